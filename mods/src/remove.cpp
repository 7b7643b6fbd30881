/*
 * Decides whether a folder may be deleted, then deletes it. Both guarded removals first ask their
 * refuse function for a reason; a reason becomes an error before anything is deleted, and no
 * reason hands the path to the shared tree removal. The refusals judge a path by its last name as
 * written and by its parent with links resolved, on top of the general check against the protected
 * folders.
 */
#include "mods/src/remove.hpp"

#include "rt/src/folder_deletion.hpp"
#include "rt/src/path_guard.hpp"
#include "rt/src/text.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnik::mods {

namespace fs = std::filesystem;

namespace {

fs::path resolved(const fs::path& p) {
    std::error_code ec;
    auto r = fs::weakly_canonical(p, ec);
    return ec ? p.lexically_normal() : r;
}

// The path with its parents resolved but its own name kept as written.
fs::path resolved_parent(const fs::path& p) {
    // A trailing slash leaves an empty file name, so `/c/123/` is first cut to `/c/123` and gives
    // `/c`. Resolving the whole path instead would judge a linked mod folder by its target, not by
    // where the link lies.
    auto n = p.lexically_normal();
    while (!n.has_filename() && n.has_relative_path())
        n = n.parent_path();
    return resolved(n.parent_path());
}

std::string last_name(const fs::path& p) {
    auto n = p.lexically_normal();
    while (!n.has_filename() && n.has_relative_path())
        n = n.parent_path();
    return n.filename().string();
}

} // namespace

std::string RemoveError::display() const {
    return fmt::format("{}: {}", utf8_lossy(path.native()), text);
}

std::optional<std::string> refuse_mod_folder_removal(const RemovalGuard& guard,
                                                     const fs::path& folder, std::uint64_t id) {
    if (auto why = refuse_folder_deletion(folder, guard.protect, {}))
        return why;
    if (last_name(folder) != std::to_string(id))
        return "isn't named by the mod's id";
    const auto parent = resolved_parent(folder);
    // Empty and relative entries are skipped, since a relative one would resolve against the
    // working directory and could match by chance.
    for (const auto& c : guard.content_folders)
        if (!c.empty() && c.is_absolute() && resolved(c) == parent)
            return std::nullopt;
    return "isn't in a Workshop folder of this Steam's libraries";
}

std::optional<std::string> refuse_backup_removal(const RemovalGuard& guard, const fs::path& backup,
                                                 std::uint64_t id, std::uint32_t hash) {
    if (auto why = refuse_folder_deletion(backup, guard.protect, {}))
        return why;
    // The name must have all eight digits in upper case: hash 0xAB needs a folder named
    // `000000AB`.
    if (last_name(backup) != fmt::format("{:08X}", hash))
        return "isn't named by the kept version's hash";
    if (last_name(resolved_parent(backup)) != std::to_string(id))
        return "isn't in a folder named by the mod's id";
    return std::nullopt;
}

Result<void, RemoveError> remove_tree_no_follow(const fs::path& path) {
    struct stat st {};
    // lstat looks at a link itself, so a link whose target is gone still counts as present and
    // gets removed.
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT)
            return {};
        return err(RemoveError{path, errno_text(errno)});
    }
    if (!S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode))
        return err(RemoveError{path, errno_text(ENOTDIR)});
    auto removed = rt::remove_tree(path, {});
    if (!removed)
        return err(RemoveError{removed.error().path, removed.error().text});
    return {};
}

Result<void, RemoveError> remove_mod_folder_guarded(const RemovalGuard& guard,
                                                    const fs::path& folder, std::uint64_t id) {
    if (auto why = refuse_mod_folder_removal(guard, folder, id))
        return err(RemoveError{folder, "refused: it " + *why});
    return remove_tree_no_follow(folder);
}

Result<void, RemoveError> remove_backup_guarded(const RemovalGuard& guard, const fs::path& backup,
                                                std::uint64_t id, std::uint32_t hash) {
    if (auto why = refuse_backup_removal(guard, backup, id, hash))
        return err(RemoveError{backup, "refused: it " + *why});
    return remove_tree_no_follow(backup);
}

void remove_folder_if_empty(const fs::path& folder) {
    struct stat st {};
    // rmdir itself refuses a folder that isn't empty, so no separate look inside is needed that
    // could be outdated by the time of the removal.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    (void)::rmdir(folder.c_str());
}

} // namespace tarnik::mods
