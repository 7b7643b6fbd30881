#pragma once
// Reading a small file that must hold UTF-8 text: the data folder's notes,
// Steam's manifests, the previous version's launch scripts.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace tarnik {

// Far more than any of these files holds.
inline constexpr std::size_t small_text_file_limit = 4 * 1024 * 1024;

// The whole file when it is a regular file of at most `limit` bytes that can
// be read and is valid UTF-8; nothing otherwise. The open never waits (a
// FIFO in the file's place gives nothing).
std::optional<std::string> read_utf8_file(const std::filesystem::path& path,
                                          std::size_t limit = small_text_file_limit);

} // namespace tarnik
