/*
 * Finds disk space that can be given back and later deletes it, in two passes joined by
 * StorageFindings. measure_storage lists three kinds: mod backups past a cutoff, Workshop folders
 * that neither Steam's manifest lists nor the database needs, and old files in the logs and
 * takeover folders. free_storage treats that list as a proposal and checks its entries again
 * before deleting, because a launch, a Steam download or a write may have come in between. Folder
 * scans run through spawn_blocking, while database reads are awaited. When a source can't be read,
 * the entries that depend on it are left out, not taken as freeable.
 */
#include "app/src/maintenance/storage.hpp"

#include "db/src/mod_store.hpp"
#include "db/src/offline.hpp"
#include "db/src/servers_mods.hpp"
#include "mods/src/backups.hpp"
#include "mods/src/mod_copy.hpp"
#include "mods/src/remove.hpp"
#include "mods/src/steam_files.hpp"
#include "rt/src/folder_deletion.hpp"
#include "rt/src/last_error.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/text.hpp"
#include "rt/src/unique_fd.hpp"

#include <algorithm>
#include <cerrno>
#include <set>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace tarnik::app {

namespace fs = std::filesystem;
namespace asio = boost::asio;

namespace {

const std::shared_ptr<spdlog::logger>& storage_log() {
    static const auto log = tarnik::log::get("tarnik::maintenance");
    return log;
}

// Whether a file's age is at least max_age_s, to the nanosecond. A time stamp that is malformed or
// lies in the future counts as not old, so in doubt the file is kept.
bool old_enough(const timespec& mtime, std::int64_t max_age_s, const timespec& now) {
    if (mtime.tv_nsec < 0 || mtime.tv_nsec >= 1'000'000'000)
        return false;
    if (mtime.tv_sec > now.tv_sec || (mtime.tv_sec == now.tv_sec && mtime.tv_nsec > now.tv_nsec))
        return false; // from the future
    std::int64_t secs = now.tv_sec - mtime.tv_sec;
    std::int64_t nanos = now.tv_nsec - mtime.tv_nsec;
    // Borrows a second when the nanoseconds go below zero. With now at 100.2 s and the file at
    // 70.5 s the difference is first 30 s and -0.3 s, then 29 s and 0.7 s, so a limit of 30 s
    // isn't reached yet.
    if (nanos < 0) {
        --secs;
        nanos += 1'000'000'000;
    }
    return secs > max_age_s || (secs == max_age_s && nanos >= 0);
}

// The real-time clock, because file times are wall-clock times too. Should the call fail, the time
// stays 0 and ordinary files look as if from the future, so none counts as old.
timespec wall_now() {
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return t;
}

// A listing of an open folder, closed with it.
using Listing = std::unique_ptr<DIR, int (*)(DIR*)>;

// Takes the descriptor over in each case: closedir closes it with the listing, and it is closed
// here when no listing can be made. A negative descriptor gives an empty listing and leaves errno
// as the failed open set it, which scan_one reads.
Listing listing_of(int fd) {
    DIR* d = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!d && fd >= 0)
        ::close(fd);
    return Listing(d, &::closedir);
}

// What an entry of a listing is, never through a link: the listing's own
// word where the file system gives it, else one fstatat, which also fills
// `st` (left empty otherwise).
enum class EntryKind { Folder, File, Other };
// A folder is known from the listing alone and costs no call. A regular file is looked up even
// when the listing names its kind, because old_files_of needs its size and time from `st`.
EntryKind entry_kind(DIR* d, const dirent& e, struct stat& st) {
    if (e.d_type == DT_DIR)
        return EntryKind::Folder;
    if (e.d_type != DT_REG && e.d_type != DT_UNKNOWN)
        return EntryKind::Other;
    // An entry that vanished since it was listed ends up as Other, which the callers skip.
    if (::fstatat(::dirfd(d), e.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return EntryKind::Other;
    return S_ISDIR(st.st_mode)   ? EntryKind::Folder
           : S_ISREG(st.st_mode) ? EntryKind::File
                                 : EntryKind::Other;
}

// Lists the item folders of one library and marks those its manifest names. A manifest that can't
// be read or parsed is an error: going on with an empty one would mark each folder as unlisted,
// and so as a candidate for deletion.
Result<std::vector<WorkshopItem>, std::string> scan_one(const fs::path& library) {
    std::vector<WorkshopItem> out;
    const auto paths = mods::workshop_paths(library);
    mods::WorkshopManifest manifest;
    auto text = mods::read_steam_file(paths.manifest);
    if (!text)
        return err(text.error().display());
    if (*text) {
        auto read = mods::read_workshop_manifest(paths.manifest, **text);
        if (!read)
            return err(read.error().display());
        manifest = std::move(*read);
    }
    const auto failed = [&](std::error_code ec) {
        return err(utf8_lossy(paths.content.native()) + ": " + ec.message());
    };
    const Listing content =
        listing_of(::open(paths.content.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!content) {
        const auto ec = rt::last_error();
        // A library without a content folder simply has no items. Other failures are reported, so
        // that an unreadable folder isn't taken for an empty one.
        if (ec == std::errc::no_such_file_or_directory)
            return out;
        return failed(ec);
    }
    for (;;) {
        // readdir returns null both at the end and on an error, and leaves errno alone at the end.
        // Cleared before each call, errno tells the two apart.
        errno = 0;
        const dirent* e = ::readdir(content.get());
        if (!e) {
            if (errno != 0)
                return failed(rt::last_error());
            return out;
        }
        // The name first: it costs no system call, and most entries that
        // fail are named wrongly, not of the wrong kind.
        const std::string_view name(e->d_name);
        const auto id = mods::parse_plus_u64(name);
        // Only the plain decimal spelling of an ID counts: a folder named "007" doesn't match "7",
        // the text of the number, and is skipped. This leaves at most one folder per ID in a
        // library.
        if (!id || std::to_string(*id) != name)
            continue;
        struct stat st {};
        if (entry_kind(content.get(), *e, st) != EntryKind::Folder)
            continue; // a link is never a Workshop folder of ours to measure or free
        // The content folder is kept beside the item's own path, so measured_leftovers can open it
        // once and reach the items from there.
        out.push_back({*id, paths.content / name, paths.content, manifest.contains(*id)});
    }
}

// Appends the regular files of the open folder `d`, named `where`, that are
// old enough, in listing order; with `folders`, the names of its
// subfolders (never links) go there.
void old_files_of(DIR* d, const fs::path& where, std::int64_t max_age_s, const timespec& now,
                  std::vector<std::string>* folders, std::vector<FreeablePath>& out) {
    for (;;) {
        // A read error ends the loop as the end of the listing does. The list may then be short,
        // which just means that some old files aren't offered.
        const dirent* e = ::readdir(d);
        if (!e)
            return;
        const std::string_view name(e->d_name);
        // Both are folders to entry_kind, so without this check ".." would be collected as a
        // subfolder and the walk would leave its root.
        if (name == "." || name == "..")
            continue;
        struct stat st {};
        const EntryKind kind = entry_kind(d, *e, st);
        if (kind == EntryKind::Folder) {
            if (folders)
                folders->emplace_back(name);
            continue;
        }
        if (kind != EntryKind::File || !old_enough(st.st_mtim, max_age_s, now))
            continue;
        // `st` is filled here, since entry_kind returns File only after a lookup that worked. The
        // ID of 0 and the empty content path are placeholders that matter just for Workshop
        // folders.
        out.push_back({where / name, static_cast<std::uint64_t>(st.st_size), 0, {}});
    }
}

// The Workshop folders of `libraries` that Steam doesn't list and nothing
// needs, each measured; none when a library can't be read. Blocking.
std::vector<FreeablePath> measured_leftovers(const std::vector<fs::path>& libraries,
                                             const std::vector<std::uint64_t>& needed) {
    auto scanned = scan_workshop_items(libraries);
    if (!scanned)
        return {};
    // A set, so each of the scanned folders is checked against the needed IDs without a walk
    // through the whole list.
    const std::set<std::uint64_t> keep(needed.begin(), needed.end());
    std::vector<FreeablePath> leftovers;
    for (auto& item : *scanned)
        if (!item.listed && !keep.contains(item.workshop_id))
            leftovers.push_back(
                {std::move(item.folder), 0, item.workshop_id, std::move(item.content)});
    // Each folder is measured from its content folder, opened once: the
    // whole path of every folder isn't looked up again.
    rt::UniqueFd parent;
    for (std::size_t i = 0; i < leftovers.size(); ++i) {
        auto& l = leftovers[i];
        // The scan appends library by library, so folders with the same content folder are
        // neighbours. Forty leftovers in one library and three in another take two opens, not 43.
        // The test for i == 0 also keeps the look at the previous entry in range.
        if (i == 0 || l.content != leftovers[i - 1].content)
            parent = rt::UniqueFd(::open(l.content.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        // A folder that can't be measured stays in the list with size 0: it can still be freed but
        // adds nothing to the sums shown.
        if (parent.get() < 0)
            continue;
        const auto size = mods::disk_size_at(parent.get(), l.path.filename().c_str(), l.path);
        l.size = size ? *size : 0;
    }
    return leftovers;
}

// A file of one of the two roots, named below it; none outside them.
std::optional<std::pair<fs::path, fs::path>> root_and_name(const fs::path& file,
                                                           const std::vector<fs::path>& roots) {
    for (const auto& root : roots) {
        // Works on the text of the paths without touching the disk. Below the root /s/logs, the
        // file /s/logs/old/a.log gives old/a.log, while /s/logs-x/a.log gives ../logs-x/a.log and
        // is refused, as is the root itself, which gives ".".
        const auto rel = file.lexically_normal().lexically_relative(root.lexically_normal());
        if (rel.empty() || rel.is_absolute() || *rel.begin() == ".." || *rel.begin() == ".")
            continue;
        return std::pair{root, rel};
    }
    return std::nullopt;
}

} // namespace

// One library that fails makes the whole scan fail, and both callers then leave the Workshop
// folders alone. Items come in the order of the libraries, which the measuring relies on.
Result<std::vector<WorkshopItem>, std::string>
scan_workshop_items(const std::vector<fs::path>& libraries) {
    std::vector<WorkshopItem> all;
    for (const auto& lib : libraries) {
        auto one = scan_one(lib);
        if (!one)
            return err(one.error());
        for (auto& item : *one)
            all.push_back(std::move(item));
    }
    return all;
}

// Looks at the folder itself and one level of subfolders; whatever lies deeper isn't listed. The
// folder's own files come first, then those of the subfolders in reverse order of listing. A
// folder that can't be opened gives an empty list.
std::vector<FreeablePath> list_old_files(const fs::path& folder, std::int64_t max_age_s,
                                         timespec now) {
    std::vector<FreeablePath> out;
    const Listing root = listing_of(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root)
        return out;
    std::vector<std::string> folders;
    old_files_of(root.get(), folder, max_age_s, now, &folders, out);
    for (auto name = folders.rbegin(); name != folders.rend(); ++name) {
        // Opened relative to the listed root and never through a link, so a subfolder replaced by
        // a link since the listing is passed over.
        const Listing sub = listing_of(::openat(::dirfd(root.get()), name->c_str(),
                                                O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (sub)
            old_files_of(sub.get(), folder / *name, max_age_s, now, nullptr, out);
    }
    return out;
}

// Gathers the IDs used by servers' mod lists and by offline profiles. None, unlike an empty list,
// means the answer isn't known: a caller that took a failed read for "nothing is needed" would
// offer folders that are in use.
asio::awaitable<std::optional<std::vector<std::uint64_t>>>
needed_workshop_ids(db::DatabaseService db) {
    auto servers = co_await db::load_server_mod_lists(db);
    if (!servers)
        co_return std::nullopt;
    auto profiles = co_await db::load_offline_profile_workshop_ids(db);
    if (!profiles)
        co_return std::nullopt;
    // The set drops duplicates, as servers and profiles often share mods, and returns the IDs in
    // ascending order.
    std::set<std::uint64_t> ids;
    for (const auto& s : *servers)
        for (const auto& m : s.mods)
            if (m.workshop_id > 0)
                ids.insert(static_cast<std::uint64_t>(m.workshop_id));
    for (const auto& p : *profiles)
        for (auto id : p.workshop_ids)
            if (id > 0)
                ids.insert(static_cast<std::uint64_t>(id));
    co_return std::vector<std::uint64_t>(ids.begin(), ids.end());
}

// Goes through the places in turn and calls `progress` as each next one begins, from 2 to 4; the
// caller reports place 1. A place that can't be read adds nothing, and the others are still
// measured.
asio::awaitable<StorageFindings> measure_storage(MeasureInput in,
                                                 std::function<void(std::int32_t)> progress) {
    StorageFindings f;
    const std::int64_t now = in.now_ms ? in.now_ms() : db::now_unix_ms();
    // Place 1: mod backups.
    if (auto rows = co_await db::load_mod_backups(in.db)) {
        const std::int64_t cutoff = now - stale_backup_ms;
        for (const auto& row : *rows) {
            // A backup that was never used is dated by its creation, so a fresh one isn't stale
            // just because no launch has needed it yet.
            const std::int64_t last = row.used_at.value_or(row.created_at);
            // The size is taken from the row and not measured on disk; a negative one counts as 0.
            // A backup last used exactly at the cutoff is kept.
            if (last < cutoff && row.workshop_id > 0)
                f.backups.push_back({row.backup_path, static_cast<std::uint64_t>(row.workshop_id),
                                     row.size < 0 ? 0 : static_cast<std::uint64_t>(row.size),
                                     row.mod_hash});
        }
    }
    progress(2);
    // Place 2: Workshop folders Steam doesn't list and nothing needs.
    auto needed = co_await needed_workshop_ids(in.db);
    // Without a sure list of needed IDs the step is left out, and no Workshop folder is offered.
    if (needed) {
        // One job for every folder: a round trip to the blocking pool per
        // folder costs more than measuring it.
        auto work = [libraries = in.libraries, ids = std::move(*needed)] {
            return measured_leftovers(libraries, ids);
        };
        if (auto measured = co_await rt::spawn_blocking(std::move(work)))
            f.leftover_folders = std::move(*measured);
    }
    progress(3);
    // Places 3 and 4: old logs, then old staging files.
    const timespec wall = wall_now();
    for (int place = 3; place <= 4; ++place) {
        auto folder = place == 3 ? in.logs : in.takeover;
        // Captures by value, because the walk runs on another thread and `folder` is made anew in
        // each round.
        auto walk = [folder, wall] { return list_old_files(folder, old_file_seconds, wall); };
        if (auto files = co_await rt::spawn_blocking(std::move(walk)))
            for (auto& file : *files)
                f.old_files.push_back(std::move(file));
        if (place == 3)
            progress(4);
    }
    co_return f;
}

// Returns the bytes freed, added up from the sizes found when measuring. An entry that is refused
// or fails is skipped and the rest go on, so one bad folder doesn't end the clean-up.
asio::awaitable<std::uint64_t> free_storage(FreeInput in) {
    std::uint64_t freed = 0;
    const std::int64_t now = in.now_ms ? in.now_ms() : db::now_unix_ms();
    // Computed anew from the present time, so staleness is judged at the moment of freeing and not
    // by the time of the measurement.
    const std::int64_t cutoff = now - stale_backup_ms;
    for (const auto& b : in.findings.backups) {
        Result<bool, std::string> removed = false;
        if (in.mods) {
            // The cutoff goes along so that the service can judge the backup's last use itself;
            // the findings may be out of date by now.
            removed =
                co_await mods::remove_unused_backup(*in.mods, b.workshop_id, b.backup_path, cutoff);
        } else {
            // No mods service (no Steam found): the row is read again and
            // its folder removed through the same guard.
            auto rows = co_await db::load_mod_backups(in.db);
            if (!rows)
                continue;
            const auto row = std::find_if(rows->begin(), rows->end(), [&](const auto& r) {
                return r.workshop_id == static_cast<std::int64_t>(b.workshop_id) &&
                       r.backup_path == b.backup_path;
            });
            // Keeps a backup whose row is gone or that was used since the measurement. The
            // comparison is the exact opposite of the one in measure_storage, so both draw the
            // line at the same millisecond.
            if (row == rows->end() || row->used_at.value_or(row->created_at) >= cutoff)
                continue;
            mods::RemovalGuard guard{{in.data_folder}, {}};
            const fs::path path(b.backup_path);
            const auto id = b.workshop_id;
            const auto hash = row->mod_hash;
            auto work = [guard, path, id, hash] {
                return mods::remove_backup_guarded(guard, path, id, hash);
            };
            auto done = co_await rt::spawn_blocking(std::move(work));
            // Two things can fail here: the job itself, or the removal it reports on. In both
            // cases the row stays in the database, and a later run can try again.
            if (!done || !*done)
                continue;
            mods::remove_folder_if_empty(path.lexically_normal().parent_path());
            // The row goes after the folder. The other way round, a removal that then failed would
            // leave a folder that no row names and no measurement of backups finds.
            auto forgot = co_await db::forget_mod_backup(in.db, row->workshop_id);
            removed = forgot ? Result<bool, std::string>(true)
                             : Result<bool, std::string>(err(forgot.error().display()));
        }
        if (!removed || !*removed)
            continue;
        freed += b.size;
        storage_log()->info("deleted a mod backup no launch used for 7 days workshop_id={}",
                            b.workshop_id);
    }
    // While DayZ runs, the whole step is skipped, since the game may have mod folders open.
    // Backups and old files are freed all the same.
    if (!in.dayz_running && !in.findings.leftover_folders.empty()) {
        // Checked again: still unlisted by Steam, still needed by nothing.
        auto needed = co_await needed_workshop_ids(in.db);
        auto libraries = in.libraries;
        auto scan = [libraries] { return scan_workshop_items(libraries); };
        auto scanned = co_await rt::spawn_blocking(std::move(scan));
        // The scan's answer has two layers: the outer one tells whether the job gave a result, the
        // inner one whether each library could be read. Without both, or without the needed IDs,
        // no leftover folder is deleted.
        if (needed && scanned && *scanned) {
            const std::set<std::uint64_t> keep(needed->begin(), needed->end());
            std::vector<fs::path> contents;
            for (const auto& lib : in.libraries)
                contents.push_back(mods::workshop_paths(lib).content);
            const mods::RemovalGuard guard{{in.data_folder}, contents};
            for (const auto& leftover : in.findings.leftover_folders) {
                // The path and the ID must both match an item that is still unlisted. If Steam has
                // taken the mod up again since the measurement, the new scan finds it listed and
                // the folder stays.
                const bool still = std::any_of(
                    (*scanned)->begin(), (*scanned)->end(), [&](const WorkshopItem& item) {
                        return item.folder == leftover.path && !item.listed &&
                               item.workshop_id == leftover.workshop_id;
                    });
                if (!still || keep.contains(leftover.workshop_id))
                    continue;
                const auto folder = leftover.path;
                const auto id = leftover.workshop_id;
                // Copies of the guard, path and ID go into the job, as it runs on another thread.
                auto work = [guard, folder, id] {
                    return mods::remove_mod_folder_guarded(guard, folder, id);
                };
                auto done = co_await rt::spawn_blocking(std::move(work));
                if (!done || !*done)
                    continue;
                freed += leftover.size;
                storage_log()->info("deleted a leftover mod folder Steam doesn't list folder={}",
                                    utf8_lossy(leftover.path.native()));
            }
        }
    }
    if (!in.findings.old_files.empty()) {
        const std::vector<fs::path> roots{in.logs, in.takeover};
        auto files = in.findings.old_files;
        const auto data = in.data_folder;
        // One job handles the whole list, which saves a trip to the blocking pool for each file.
        auto work = [files, roots, data] {
            std::uint64_t bytes = 0;
            const timespec now = wall_now();
            const rt::DeletionGuard guard{{data}, {}};
            for (const auto& file : files) {
                // Splits the path into an allowed root and a name below it; a file under neither
                // root is passed over.
                const auto place = root_and_name(file.path, roots);
                if (!place)
                    continue;
                // Still a regular file, still 30 days old.
                struct stat st {};
                // lstat looks at the entry itself, so a link put in the file's place isn't a
                // regular file and stays. The order counts: `st` is read only after lstat
                // succeeded. A log written to since the measurement has a new time and is kept
                // too.
                if (::lstat(file.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
                    !old_enough(st.st_mtim, old_file_seconds, now))
                    continue;
                auto root = rt::DeletionRoot::open(place->first, guard);
                if (!root)
                    continue;
                // Deletes by the name below the opened root, not by the full path. The bytes count
                // only when the call reports that a file was really removed.
                auto removed = root->remove_file(place->second);
                if (removed && *removed)
                    bytes += file.size;
            }
            return bytes;
        };
        if (auto bytes = co_await rt::spawn_blocking(std::move(work)))
            freed += *bytes;
    }
    co_return freed;
}

} // namespace tarnik::app
