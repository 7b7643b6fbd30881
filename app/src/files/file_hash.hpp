#pragma once
// The SHA-256 of a file's bytes, read through the descriptor of a regular
// file (never through a link at its name). Blocking.

#include <array>
#include <filesystem>
#include <optional>
#include <string>

namespace tarnik::app {

std::optional<std::array<unsigned char, 32>> file_sha256(const std::filesystem::path& path);

// The same as 64 lower-case hexadecimal characters.
std::optional<std::string> file_sha256_hex(const std::filesystem::path& path);

// The same of a file already open for reading, from its first byte
// whatever its offset (which it leaves as it was): a file made or checked
// through its folder's descriptor is hashed without its name.
std::optional<std::string> open_file_sha256_hex(int fd);

std::string hex_lower(const unsigned char* bytes, std::size_t n);

} // namespace tarnik::app
