#pragma once
// Reading a small file that must hold UTF-8 text: the data folder's notes,
// Steam's manifests, the previous version's launch scripts.

#include <filesystem>
#include <optional>
#include <string>

namespace tarnik {

// The whole file when it can be read and is valid UTF-8; nothing otherwise.
std::optional<std::string> read_utf8_file(const std::filesystem::path& path);

} // namespace tarnik
