#pragma once
// Reading a file the user chose (a setup backup, a shared profile) whole
// into memory, with the guards a file from anywhere needs: no link is
// followed, nothing but a regular file is opened (a FIFO or a device would
// hold the reading thread), a file over the size limit is refused before it
// is read, and a read that stalls (a hung network mount) gives up.

#include "rt/src/result.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

namespace tarnik::app {

// The bytes, or why they weren't read: "the file is a link", "it isn't a
// regular file", "the file is larger than {n} MiB", "the file took too long
// to read" or the system's text. Blocking.
Result<std::string, std::string>
read_chosen_file(const std::filesystem::path& file, std::uint64_t max_bytes,
                 std::chrono::milliseconds time_limit = std::chrono::seconds(30));

} // namespace tarnik::app
