// libFuzzer target of the A2S reply parsers (built with TARNIK_FUZZ=ON under
// clang). Run with a scratch folder first, which receives the new inputs:
//   tarnik_a2s_fuzz -runs=3000000 -malloc_limit_mb=64 SCRATCH a2s/fuzz/corpus
#include "a2s/fuzz/fuzz_entry.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tarnik::a2s::fuzz_one_reply(data, size);
    return 0;
}
