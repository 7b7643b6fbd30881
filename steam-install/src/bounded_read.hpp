#pragma once
// Reading small files whole, with a size bound: a file larger than the bound
// counts as unreadable rather than being read into memory. Works for /proc
// entries, whose size the file system doesn't tell. Only regular files are
// read, and the open never waits (a FIFO at steam.pid gives an error).

#include "rt/src/result.hpp"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace tarnik::steam_install {

// Bounds for the files read here.
inline constexpr std::size_t proc_small_limit = 64 * 1024;       // comm, stat, steam.pid
inline constexpr std::size_t proc_large_limit = 4 * 1024 * 1024; // cmdline, environ, /proc/stat
inline constexpr std::size_t flatpak_file_limit = 1024 * 1024;
inline constexpr std::size_t steam_vdf_limit = 4 * 1024 * 1024; // loginusers.vdf, registry.vdf

// The file's bytes, or the error; a file over `limit` bytes gives
// std::errc::file_too_large, anything but a regular file an error too.
Result<std::string, std::error_code> read_bounded(const std::filesystem::path& p,
                                                  std::size_t limit);

// The same, with every error as none.
std::optional<std::string> read_bounded_or_none(const std::filesystem::path& p, std::size_t limit);

} // namespace tarnik::steam_install
