#pragma once
// Every folder the mods service deletes passes one guard first, and is then
// removed without following a single link. The service only ever deletes
// two shapes of folder: a mod's folder `<content>/<id>` in a Workshop content
// folder of the Steam in use, and a kept version `<backups>/<id>/<HASH8>`.
// Anything else, or anything that holds the home folder or the data folder,
// is refused. Blocking file work.

#include "rt/src/result.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::mods {

struct RemoveError {
    std::filesystem::path path;
    std::string text; // the system's error, or why the removal was refused
    // "<path>: <text>"
    std::string display() const;
    bool operator==(const RemoveError&) const = default;
};

// What the guard protects and allows.
struct RemovalGuard {
    // Folders never removed nor emptied from above: the data folder. The
    // home folder is always among them.
    std::vector<std::filesystem::path> protect;
    // The Workshop content folders of the Steam in use's own libraries.
    std::vector<std::filesystem::path> content_folders;
};

// Why `folder` may not be removed as mod `id`'s folder, or none.
std::optional<std::string> refuse_mod_folder_removal(const RemovalGuard& guard,
                                                     const std::filesystem::path& folder,
                                                     std::uint64_t id);

// Why `backup` may not be removed as the kept version of mod `id` with
// `hash`, or none.
std::optional<std::string> refuse_backup_removal(const RemovalGuard& guard,
                                                 const std::filesystem::path& backup,
                                                 std::uint64_t id, std::uint32_t hash);

// Removes what lies at `path`: a link itself, a folder with everything in
// it (links inside removed, never followed; the tree is walked by file
// descriptors, so a folder swapped for a link meanwhile is not entered). A
// missing path is no error; another kind of file is not removed.
Result<void, RemoveError> remove_tree_no_follow(const std::filesystem::path& path);

// The guard, then the removal.
Result<void, RemoveError> remove_mod_folder_guarded(const RemovalGuard& guard,
                                                    const std::filesystem::path& folder,
                                                    std::uint64_t id);
Result<void, RemoveError> remove_backup_guarded(const RemovalGuard& guard,
                                                const std::filesystem::path& backup,
                                                std::uint64_t id, std::uint32_t hash);

// Removes `folder` only when it is an empty folder (not a link); anything
// else stays and is no error.
void remove_folder_if_empty(const std::filesystem::path& folder);

} // namespace tarnik::mods
