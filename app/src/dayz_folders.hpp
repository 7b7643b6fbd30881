#pragma once
// File-system operations on DayZ's folders: cache folders, profile folders,
// copying a profile without its caches and reports, and the newest file with
// a name prefix. They block: callers run them on the blocking pool.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

namespace tarnik::app {

// "cache", "shadercache" or "datacache", compared after lower-casing.
bool is_cache_folder_name(std::string_view name);

// Appends the cache folders found below `root` down to `depth` levels
// (0: its children only). Links are not followed; a cache folder is not
// looked into; what can't be read is left out.
void find_cache_folders(std::vector<std::filesystem::path>& out, const std::filesystem::path& root,
                        std::uint8_t depth);

// The cache folders under the first root (depth 2) and the second (depth 0),
// sorted by path.
std::vector<std::filesystem::path>
cache_folders_under(const std::optional<std::filesystem::path>& first,
                    const std::filesystem::path& second);

// The profile folders of a DayZ profiles root, sorted: its folders, with a
// folder named by a Steam ID (more than 9 digits) replaced by the folders inside it.
std::vector<std::filesystem::path> list_profile_dirs(const std::filesystem::path& root);

// Copies a profile folder without its cache folders, reports, logs and
// crash dumps. Stops at the first error and leaves what it copied.
std::error_code copy_profile_tree(const std::filesystem::path& source,
                                  const std::filesystem::path& target);

// The most recently modified entry whose name starts with `prefix` (exact
// bytes); among equal times the one listed last.
std::optional<std::filesystem::path> newest_file_with_prefix(const std::filesystem::path& folder,
                                                             std::string_view prefix);

} // namespace tarnik::app
