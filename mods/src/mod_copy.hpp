#pragma once
// The blocking file work behind keeping a mod's previous version and
// removing a damaged one: where a backup lies, copying a folder tree,
// removing a tree, and measuring one. Symbolic links are never followed:
// copies skip them, removals remove the link itself, sizes count nothing.

#include "rt/src/result.hpp"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace tarnik::mods {

// The system's error and the path it came from.
struct FsError {
    std::filesystem::path path;
    std::error_code code;
    // "<path>: <the system's text>"
    std::string display() const;
    bool operator==(const FsError&) const = default;
};

template <class T>
using FsResult = Result<T, FsError>;

struct CopyTreeOptions {
    // Names at the top of the source left out, ASCII case ignored.
    std::vector<std::string> leave_out;
    // Set by another thread to stop before the next entry (an error with
    // std::errc::operation_canceled).
    const std::atomic<bool>* cancel = nullptr;
    // After each file: the bytes copied so far, and the file's own.
    std::function<void(std::uint64_t total, std::uint64_t file)> progress;
    // After each file copied and each folder made: its path below the
    // source, and whether it is a folder.
    std::function<void(const std::filesystem::path& relative, bool folder)> copied;
};

// Copies the regular files and folders of `source` into `destination`
// (created with any missing parents), with their permissions; links and
// other kinds of entries are skipped. Returns the bytes copied. On failure
// what was copied stays: the caller decides what to remove.
FsResult<std::uint64_t> copy_tree_into(const std::filesystem::path& source,
                                       const std::filesystem::path& destination,
                                       const CopyTreeOptions& options = {});

// The same, and a failed copy removes `destination` again.
FsResult<std::uint64_t> copy_tree(const std::filesystem::path& source,
                                  const std::filesystem::path& destination);

// Removes what lies at `path` when anything does: a link itself (never its
// target), a folder with everything inside. Anything else isn't removed
// and gives the error of the attempt. A missing path is no error.
FsResult<Unit> remove_path_if_present(const std::filesystem::path& path);

// Removes <parent>/<id>. The parent must be absolute.
FsResult<Unit> remove_mod_folder(const std::filesystem::path& parent, std::uint64_t workshop_id);

// The bytes of a file or a folder tree: regular files' lengths, nothing for
// links (never followed). The first error fails it.
FsResult<std::uint64_t> disk_size(const std::filesystem::path& path);
// The same for the entry `name` of the open folder `parent` (AT_FDCWD for
// the working folder), which stays open, named `path` in an error: one who
// measures many entries of one folder looks up only the last part of each.
FsResult<std::uint64_t> disk_size_at(int parent, const char* name,
                                     const std::filesystem::path& path);

// <root>/<id in decimal>/<hash as eight upper-case hexadecimal digits>
std::filesystem::path backup_folder_path(const std::filesystem::path& root,
                                         std::uint64_t workshop_id, std::uint32_t hash);

struct BackupFolder {
    std::filesystem::path path;
    std::uint64_t size = 0;
    bool operator==(const BackupFolder&) const = default;
};

// Keeps a copy of the mod's folder as its backup for that hash: an existing
// backup of the hash is measured and kept; otherwise the copy is made beside
// the mod's backups and swapped in for them, so a failed copy leaves the
// backup kept before. The root must be absolute.
FsResult<BackupFolder> backup_mod_folder(const std::filesystem::path& root,
                                         std::uint64_t workshop_id, std::uint32_t hash,
                                         const std::filesystem::path& mod_folder);

} // namespace tarnik::mods
