#pragma once
// The one entry point through which the fuzz target and the corpus replay
// feed bytes to the readers of Steam's files and of the Web API's answers.

#include <cstddef>
#include <cstdint>

namespace tarnik::mods {

// Reads `data` as a VDF text, as each Steam file read from text, and as
// both Web API answers. A crash, a read out of bounds, unbounded recursion
// or an oversized allocation is a fault; the results are not judged.
void fuzz_one_input(const std::uint8_t* data, std::size_t size);

} // namespace tarnik::mods
