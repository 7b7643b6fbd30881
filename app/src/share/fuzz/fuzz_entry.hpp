#pragma once
// The one entry point through which the fuzz target and the corpus replay
// feed text to the readers of shared servers.

#include <cstddef>
#include <cstdint>

namespace tarnik::app::share {

// Reads `data` as a pasted text, as a link and as a server file. A crash,
// an oversized allocation, or a server file that doesn't read back to the
// record it was written from is a fault (the last one aborts).
void fuzz_one_share(const std::uint8_t* data, std::size_t size);

} // namespace tarnik::app::share
