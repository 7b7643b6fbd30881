// libFuzzer target of the readers of Steam's files and the Web API's answers
// (built with TARNIK_FUZZ=ON under clang). Run with a scratch folder first,
// which receives the new inputs:
//   tarnik_mods_fuzz -runs=2000000 -malloc_limit_mb=128 SCRATCH mods/fuzz/corpus
#include "mods/fuzz/fuzz_entry.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tarnik::mods::fuzz_one_input(data, size);
    return 0;
}
