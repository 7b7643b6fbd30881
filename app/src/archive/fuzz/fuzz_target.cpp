// libFuzzer target of the ZIP reader (built with TARNIK_FUZZ=ON under
// clang). Run with a scratch folder, which receives the new inputs:
//   tarnik_zip_fuzz -runs=2000000 -malloc_limit_mb=256 SCRATCH
#include "app/src/archive/zip_reader.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarnik::app::archive;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ZipReadRules rules;
    rules.max_archive_bytes = 1 << 20;
    auto read = read_zip_archive(bytes, rules);
    // Nothing read may be larger than the expansion bound allows.
    if (read) {
        std::uint64_t total = 0;
        for (const auto& e : *read)
            total += e.data.size();
        if (total > std::uint64_t{size} * rules.max_expansion)
            std::abort();
    }
    return 0;
}
