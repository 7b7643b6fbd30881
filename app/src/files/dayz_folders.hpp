#pragma once
// File-system operations on DayZ's folders: the profile folders of a
// profiles root and the newest file with a name prefix. They block: callers
// run them on the blocking pool. (Cache folders and profile copies are the
// launch library's.)

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

namespace tarnik::app {

// The profile folders of a DayZ profiles root, sorted: its folders, with a
// folder named by a Steam ID (more than 9 digits) replaced by the folders inside it.
std::vector<std::filesystem::path> list_profile_dirs(const std::filesystem::path& root);

// The most recently modified entry whose name starts with `prefix` (exact
// bytes); among equal times the one listed last.
std::optional<std::filesystem::path> newest_file_with_prefix(const std::filesystem::path& folder,
                                                             std::string_view prefix);

} // namespace tarnik::app
