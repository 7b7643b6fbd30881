/*
 * Deletes files and folder trees through open descriptors, so that a symbolic link met on the way
 * is never followed out of the tree. DeletionRoot::open resolves a folder, asks the guard about
 * the real path and holds the folder open; the members then reach entries below it name by name.
 * remove_tree does the same for a single victim, starting from its parent. Both end in
 * remove_entry, which empties a folder with empty_folder before removing it. An entry that is
 * already gone is not an error, and a failure partway leaves earlier deletions in effect.
 */
#include "rt/src/folder_deletion.hpp"

#include "rt/src/path_guard.hpp"
#include "rt/src/regular_file.hpp"
#include "rt/src/text.hpp"

#include <fmt/format.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

namespace tarnik::rt {

namespace fs = std::filesystem;

namespace {

// Deeper than any tree the program deletes (a mod, a Wine prefix, a cache);
// the bound keeps the descriptors a removal holds open few.
constexpr int max_depth = 128;

Err<DeletionError> refused(const fs::path& where, std::string why) {
    return err(DeletionError{where, "refused: " + why,
                             std::make_error_code(std::errc::operation_not_permitted)});
}

// Takes the error number as an argument, so it serves both errno and the numbers carried in a
// Result.
Err<DeletionError> fail(const fs::path& where, int e) {
    return err(DeletionError{where, errno_text(e), std::error_code(e, std::system_category())});
}

struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};
using Dir = std::unique_ptr<DIR, DirCloser>;

// A listing of the folder open as `fd`, with a descriptor of its own.
Dir list(int fd) {
    // fdopendir takes over its descriptor and closedir closes it, so the caller's `fd` can't be
    // handed in. Opening "." anew also gives the listing a read position of its own.
    const int own = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (own < 0)
        return nullptr;
    DIR* d = ::fdopendir(own);
    if (!d)
        ::close(own);
    return Dir(d);
}

fs::path without_trailing_separator(const fs::path& p) {
    auto normal = p.lexically_normal();
    // "/a/b/" has no filename and becomes "/a/b". The second condition stops at "/", whose parent
    // is itself and would loop forever.
    while (!normal.has_filename() && normal.has_relative_path())
        normal = normal.parent_path();
    return normal;
}

bool is_dot_or_dot_dot(const char* name) {
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// The names of a relative path below a root, or none when one of them is
// ".", ".." or the path isn't relative.
std::optional<std::vector<std::string>> names_of(const fs::path& relative) {
    if (relative.is_absolute() || relative.has_root_name())
        return std::nullopt;
    std::vector<std::string> names;
    for (const auto& part : relative) {
        const auto& n = part.native();
        if (n.empty())
            continue; // a trailing separator
        if (n == "." || n == "..")
            return std::nullopt;
        names.push_back(n);
    }
    return names;
}

// The folder at `resolved` (an absolute path without links), opened from "/"
// one name at a time without following a link.
Result<UniqueFd, int> open_without_links(const fs::path& resolved) {
    // O_PATH asks only for the right to pass through the folders, so one that can't be listed
    // doesn't stop the walk.
    UniqueFd at(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!at)
        return err(errno);
    for (const auto& part : resolved.relative_path()) {
        if (part.empty())
            continue;
        // O_PATH with O_NOFOLLOW alone would open a link itself; O_DIRECTORY makes that fail. A
        // link put in place after the path was resolved therefore ends the walk with an error.
        UniqueFd next(
            ::openat(at.get(), part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next)
            return err(errno);
        // The move closes the previous folder, so the walk never holds more than two descriptors.
        at = std::move(next);
    }
    // Listing needs the folder opened for reading.
    UniqueFd readable(::openat(at.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!readable)
        return err(errno);
    return readable;
}

// Empties the folder open as `fd`; `where` names it in errors.
Result<void, DeletionError> empty_folder(int fd, const fs::path& where, int depth) {
    Dir d = list(fd);
    if (!d)
        return fail(where, errno);
    for (;;) {
        // readdir returns null both at the end and on failure, and only errno tells them apart, so
        // it is cleared before each call.
        errno = 0;
        const dirent* ent = ::readdir(d.get());
        if (!ent) {
            if (errno != 0)
                return fail(where, errno);
            return {};
        }
        const char* name = ent->d_name;
        if (is_dot_or_dot_dot(name))
            continue;
        struct stat st {};
        if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // Something else removed the entry after it was listed, which is what was wanted
            // anyway.
            if (errno == ENOENT)
                continue;
            return fail(where / name, errno);
        }
        // The status is that of the entry itself, so a link to a folder lands here and is unlinked
        // while its target stays.
        if (!S_ISDIR(st.st_mode)) {
            if (::unlinkat(fd, name, 0) != 0 && errno != ENOENT)
                return fail(where / name, errno);
            continue;
        }
        // remove_entry starts at depth 0, so a folder found at depth 128 is refused with ELOOP,
        // even an empty one. Each level holds two descriptors, its own and its listing's, which
        // makes 258 for the 129 levels from 0 to 128.
        if (depth >= max_depth)
            return fail(where / name, ELOOP);
        // O_NOFOLLOW makes this fail if the folder was swapped for a link since the check above.
        UniqueFd sub(::openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!sub)
            return fail(where / name, errno);
        if (auto r = empty_folder(sub.get(), where / name, depth + 1); !r)
            return r;
        // Works only on an empty folder, so it must follow the recursion; an entry added in the
        // meantime makes it fail rather than be lost.
        if (::unlinkat(fd, name, AT_REMOVEDIR) != 0 && errno != ENOENT)
            return fail(where / name, errno);
    }
}

// Removes the entry `name` of the folder open as `parent`.
Result<bool, DeletionError> remove_entry(int parent, const std::string& name, const fs::path& where,
                                         bool folders_too) {
    // The result is true when the entry was removed and false when it wasn't there to begin with;
    // `where` only names it in errors.
    struct stat st {};
    if (::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return false;
        return fail(where, errno);
    }
    if (!S_ISDIR(st.st_mode)) {
        if (::unlinkat(parent, name.c_str(), 0) != 0) {
            if (errno == ENOENT)
                return false;
            return fail(where, errno);
        }
        return true;
    }
    // The refusal comes before anything inside the folder is touched.
    if (!folders_too)
        return fail(where, EISDIR);
    UniqueFd sub(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!sub)
        return fail(where, errno);
    if (auto r = empty_folder(sub.get(), where, 0); !r)
        return err(std::move(r).error());
    if (::unlinkat(parent, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT)
        return fail(where, errno);
    return true;
}

// The folder that holds the last of `names`, reached from `root` through
// folders only; none (with ENOENT) when a folder on the way is missing.
Result<UniqueFd, int> open_parent(int root, const std::vector<std::string>& names) {
    // A descriptor of its own, since the walk closes each folder it leaves and must not close the
    // caller's root.
    UniqueFd at(::openat(root, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!at)
        return err(errno);
    // Stops before the last name: for a/b/c it opens a, then b, and returns b. A single name
    // returns the root folder itself.
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        UniqueFd next(
            ::openat(at.get(), names[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next)
            return err(errno);
        at = std::move(next);
    }
    return at;
}

void find_below(int fd, const fs::path& relative, int left,
                const std::function<bool(std::string_view)>& wanted, std::vector<fs::path>& out) {
    // A folder that can't be listed or opened is passed over without an error, so the search
    // returns what it could reach.
    Dir d = list(fd);
    if (!d)
        return;
    while (const dirent* ent = ::readdir(d.get())) {
        const char* name = ent->d_name;
        if (is_dot_or_dot_dot(name))
            continue;
        struct stat st {};
        if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode))
            continue;
        // A match isn't searched further, so no result lies inside another.
        if (wanted(name)) {
            out.push_back(relative / name);
            continue;
        }
        // `left` is the number of levels still to descend. With 0 only the root's direct
        // subfolders are tested, with 1 theirs as well.
        if (left <= 0)
            continue;
        UniqueFd sub(::openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (sub)
            find_below(sub.get(), relative / name, left - 1, wanted, out);
    }
}

} // namespace

std::string DeletionError::display() const {
    return fmt::format("{}: {}", utf8_lossy(path.native()), text);
}

Result<DeletionRoot, DeletionError> DeletionRoot::open(const fs::path& folder,
                                                       const DeletionGuard& guard) {
    if (folder.empty() || !folder.is_absolute())
        return refused(folder, "it is not an absolute path");
    std::error_code ec;
    // Resolves every link and needs the folder to exist, so a missing one is an error here, where
    // remove_tree would return false.
    auto resolved = fs::canonical(folder, ec);
    if (ec)
        return err(DeletionError{folder, ec.message(), ec});
    // The guard judges the resolved path, so a link can't hide a folder that must be kept. If
    // /a/link leads to /b, the message names /b as the reason; without a link it speaks of the
    // folder itself.
    if (auto why = refuse_folder_deletion(resolved, guard.keep, guard.keep_inside)) {
        return refused(folder, resolved == without_trailing_separator(folder)
                                   ? fmt::format("it {}", *why)
                                   : fmt::format("it leads to {}, which {}",
                                                 utf8_lossy(resolved.native()), *why));
    }
    auto fd = open_without_links(resolved);
    if (!fd)
        return fail(folder, fd.error());
    return DeletionRoot(std::move(*fd), std::move(resolved));
}

std::vector<fs::path>
DeletionRoot::find_folders(int depth, const std::function<bool(std::string_view)>& wanted) const {
    std::vector<fs::path> out;
    find_below(fd_.get(), fs::path(), depth, wanted, out);
    // readdir gives no particular order; sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

Result<bool, DeletionError> DeletionRoot::remove(const fs::path& relative) const {
    const auto where = path_ / relative;
    // An empty path is refused too, so this can't be used to remove the root itself.
    auto names = names_of(relative);
    if (!names || names->empty())
        return refused(where, "it isn't a name below the folder");
    auto parent = open_parent(fd_.get(), *names);
    if (!parent) {
        // A missing folder on the way means the entry can't exist, which counts as nothing to
        // remove.
        if (parent.error() == ENOENT)
            return false;
        return fail(where, parent.error());
    }
    return remove_entry(parent->get(), names->back(), where, true);
}

// Goes the same way as remove, but has remove_entry refuse a folder with EISDIR; a link to a
// folder is still removed as a link.
Result<bool, DeletionError> DeletionRoot::remove_file(const fs::path& relative) const {
    const auto where = path_ / relative;
    auto names = names_of(relative);
    if (!names || names->empty())
        return refused(where, "it isn't a name below the folder");
    auto parent = open_parent(fd_.get(), *names);
    if (!parent) {
        if (parent.error() == ENOENT)
            return false;
        return fail(where, parent.error());
    }
    return remove_entry(parent->get(), names->back(), where, false);
}

// Leaves the emptiness test to the kernel, which refuses a folder with entries, so nothing can
// slip in between a check and the removal. False covers every failure alike, a missing folder
// included.
bool DeletionRoot::remove_if_empty(const fs::path& relative) const {
    auto names = names_of(relative);
    if (!names)
        return false;
    if (names->empty()) {
        // The root itself: by its real path, which rmdir never follows a
        // link at, and which only goes while empty.
        return ::rmdir(path_.c_str()) == 0;
    }
    auto parent = open_parent(fd_.get(), *names);
    if (!parent)
        return false;
    return ::unlinkat(parent->get(), names->back().c_str(), AT_REMOVEDIR) == 0;
}

Result<std::string, std::error_code> DeletionRoot::read_file(std::string_view name,
                                                             std::size_t limit) const {
    const std::string own(name);
    // Only a direct entry of the root is accepted, so no folder on the way needs checking.
    if (own.empty() || own.find('/') != std::string::npos || own == "." || own == "..")
        return err(std::make_error_code(std::errc::invalid_argument));
    // O_NONBLOCK keeps the open of a FIFO without a writer from hanging, and O_NOCTTY keeps a
    // terminal from becoming ours; the type check below then turns both away.
    UniqueFd fd(::openat(fd_.get(), own.c_str(),
                         O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd)
        return err(std::error_code(errno, std::system_category()));
    // Asks about the open descriptor, not the name, so that what is checked is what gets read.
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return err(std::error_code(errno, std::system_category()));
    if (!S_ISREG(st.st_mode))
        return err(not_a_regular_file());
    return read_open_file(fd.get(), limit);
}

Result<bool, DeletionError> remove_tree(const fs::path& victim, const DeletionGuard& guard) {
    if (victim.empty() || !victim.is_absolute())
        return refused(victim, "it is not an absolute path");
    const auto normal = without_trailing_separator(victim);
    if (!normal.has_relative_path())
        return refused(victim, "it is the root folder");
    const auto name = normal.filename();
    std::error_code ec;
    // Only the parent is resolved, so a victim that is a link is removed as a link. With /x/link
    // leading to /data, the victim /x/link/mod becomes /data/mod, and the guard is asked about
    // that path.
    auto parent = fs::canonical(normal.parent_path(), ec);
    if (ec) {
        if (ec == std::errc::no_such_file_or_directory)
            return false;
        return err(DeletionError{victim, ec.message(), ec});
    }
    const auto resolved = parent / name;
    if (auto why = refuse_folder_deletion(resolved, guard.keep, guard.keep_inside))
        return refused(victim, fmt::format("it {}", *why));
    auto fd = open_without_links(parent);
    if (!fd) {
        // The parent went away after it was resolved, and the victim with it.
        if (fd.error() == ENOENT)
            return false;
        return fail(victim, fd.error());
    }
    return remove_entry(fd->get(), name.native(), victim, true);
}

} // namespace tarnik::rt
