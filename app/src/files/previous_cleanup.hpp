#pragma once
// After Tarnik 3's data was taken over: its folders "Profiles", "backups"
// and "themes" are moved into the data folder, its Wine prefix is deleted,
// and the desktop files that belonged to it, or that Wine made for it, are
// removed. Runs unattended on the blocking pool; reports through the log.

#include <filesystem>
#include <optional>
#include <vector>

namespace tarnik::app {

// Where Tarnik 3's data was found at start.
struct PreviousVersionLocation {
    std::optional<std::filesystem::path> database; // its database file
    std::optional<std::filesystem::path> prefix;   // the Wine prefix that holds it
    // The prefix stays: something this store uses (a mod backup, a profile
    // folder) lies in it.
    bool keep_prefix = false;
};

// Removes the path when it names a regular file (links followed), logging
// the removal or its failure; anything else is left alone without a word.
void remove_previous_file(const std::filesystem::path& path);

// The desktop entries below `folder` (links to folders not followed) whose
// text sets WINEPREFIX to exactly this prefix.
void find_wine_entries(const std::filesystem::path& folder, const std::filesystem::path& prefix,
                       std::vector<std::filesystem::path>& out);

// Removes empty folders from the bottom up, `folder` last.
void remove_empty_folders(const std::filesystem::path& folder);

// The whole job. The prefix is deleted only when every folder was moved out
// whole (an entry whose name was taken in the data folder keeps the prefix),
// when nothing in use lies in it (`keep_prefix`),
// when it still holds Tarnik 3's database, and when it is none of HOME, "/",
// the data folder or anything above it.
void clean_up_previous_version(const std::filesystem::path& data_folder,
                               const PreviousVersionLocation& previous);

// Starts the job on the blocking pool and returns at once.
void start_previous_version_cleanup(std::filesystem::path data_folder,
                                    PreviousVersionLocation previous);

} // namespace tarnik::app
