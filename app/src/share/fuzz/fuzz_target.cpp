// libFuzzer target of the share link and server file readers (built with
// TARNIK_FUZZ=ON under clang). Run with a scratch folder first, which
// receives the new inputs:
//   tarnik_share_fuzz -runs=2000000 -malloc_limit_mb=256 SCRATCH app/src/share/fuzz/corpus
#include "app/src/share/fuzz/fuzz_entry.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tarnik::app::share::fuzz_one_share(data, size);
    return 0;
}
