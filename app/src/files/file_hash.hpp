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

std::string hex_lower(const unsigned char* bytes, std::size_t n);

} // namespace tarnik::app
