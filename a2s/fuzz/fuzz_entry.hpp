#pragma once
// The one entry point through which the fuzz target and the corpus replay
// feed bytes to the reply parsers.

#include <cstddef>
#include <cstdint>

namespace tarnik::a2s {

// Treats `data` as received datagrams and as whole replies, and runs every
// parser over them. Any crash, read out of bounds or oversized allocation
// is a fault; the parsers' results themselves are not judged here.
void fuzz_one_reply(const std::uint8_t* data, std::size_t size);

} // namespace tarnik::a2s
