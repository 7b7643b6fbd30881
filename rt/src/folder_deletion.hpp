#pragma once
// The one way the program deletes folders and what lies in them. A deletion
// starts from a folder whose real place passed the guard of path_guard.hpp,
// opened by descriptor; everything below it is then reached by descriptor
// and never through a link, so a link put anywhere on the way (before the
// walk or during it) can't lead the deletion out of that folder. Callers
// name what they delete: the walk finds only the names a caller expects.
// Blocking file work.

#include "rt/src/result.hpp"
#include "rt/src/unique_fd.hpp"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace tarnik::rt {

struct DeletionError {
    std::filesystem::path path;
    std::string text; // the system's error, or why the deletion was refused
    // The system's error; operation_not_permitted for a refusal.
    std::error_code code = std::make_error_code(std::errc::operation_not_permitted);
    // "<path>: <text>"
    std::string display() const;
    bool operator==(const DeletionError&) const = default;
};

// What no deletion may reach: the folders that are neither deleted nor
// emptied from above (HOME is always one of them), and the folders nothing
// inside which is deleted (refuse_folder_deletion's two lists).
struct DeletionGuard {
    std::vector<std::filesystem::path> keep;
    std::vector<std::filesystem::path> keep_inside;
};

// A folder open for deleting inside it.
class DeletionRoot {
public:
    // `folder` is resolved to where it really lies (links on the way and at
    // its own name are followed), that place must pass the guard, and it is
    // then opened from "/" one name at a time without crossing a link: a
    // link swapped in after the check fails the open. A missing folder gives
    // ENOENT's text.
    static Result<DeletionRoot, DeletionError> open(const std::filesystem::path& folder,
                                                    const DeletionGuard& guard);

    // Where the folder really lies.
    const std::filesystem::path& path() const { return path_; }

    // The folders (never links to one) whose own names `wanted` accepts, up
    // to `depth` levels below the root (0: directly inside). A folder found
    // isn't looked into; a folder that can't be listed is passed over.
    // Relative to the root, sorted.
    std::vector<std::filesystem::path>
    find_folders(int depth, const std::function<bool(std::string_view)>& wanted) const;

    // Removes what lies at `relative` (names below the root, no "." or
    // ".."), reached through folders only: a link on the way is an error. A
    // link or a file there goes itself, a folder with all it holds (links
    // inside removed, never followed). False when nothing was there.
    Result<bool, DeletionError> remove(const std::filesystem::path& relative) const;

    // The same for a file or a link only: a folder there is left and is an
    // error.
    Result<bool, DeletionError> remove_file(const std::filesystem::path& relative) const;

    // Removes the folder at `relative` (or the root itself, for an empty
    // path) when it is empty; true when it went.
    bool remove_if_empty(const std::filesystem::path& relative) const;

    // A regular file directly inside the root (never through a link), at
    // most `limit` bytes.
    Result<std::string, std::error_code> read_file(std::string_view name, std::size_t limit) const;

private:
    DeletionRoot(UniqueFd fd, std::filesystem::path path)
        : fd_(std::move(fd)), path_(std::move(path)) {}

    UniqueFd fd_;
    std::filesystem::path path_;
};

// Removes `victim` with everything in it (a link there goes itself, never
// what it leads to). The guard checks the victim with its folder resolved
// and its own name as written; the folder is then opened as a DeletionRoot
// would be. False when nothing was there.
Result<bool, DeletionError> remove_tree(const std::filesystem::path& victim,
                                        const DeletionGuard& guard);

} // namespace tarnik::rt
