#pragma once
// Opening a file that the world outside the program put in place (Steam's
// files and logs, a shared server file, a note, an entry of /proc) for
// reading. The open never waits: a FIFO or a device put where the file
// should be would otherwise hold the reading thread until something writes
// to it. Only a regular file is read.

#include "rt/src/result.hpp"
#include "rt/src/unique_fd.hpp"

#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>

namespace tarnik::rt {

// Whether a link at the file's own name is followed.
enum class AtLink { Follow, Refuse };

// The error of a path that holds something other than a regular file; its
// message is "it isn't a regular file".
std::error_code not_a_regular_file();

// The file open for reading. A folder gives EISDIR, anything else that
// isn't a regular file not_a_regular_file(); a link at the name, with
// AtLink::Refuse, ELOOP.
Result<UniqueFd, std::error_code> open_regular_file(const std::filesystem::path& path,
                                                    AtLink links = AtLink::Follow);

// The rest of an open file, at most `limit` bytes; a longer one gives
// std::errc::file_too_large without being read whole. Works for files
// whose size the file system doesn't tell (/proc).
Result<std::string, std::error_code> read_open_file(int fd, std::size_t limit);

// open_regular_file, then read_open_file.
Result<std::string, std::error_code> read_regular_file(const std::filesystem::path& path,
                                                       std::size_t limit,
                                                       AtLink links = AtLink::Follow);

} // namespace tarnik::rt
