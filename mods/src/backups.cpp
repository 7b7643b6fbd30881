/*
 * Removes and forgets the kept previous versions of mods, and runs the loop that rereads changed
 * libraries, does the Workshop check and then cleans. A version lives in three places: its files,
 * its database record and `state.index.backups`, which is read and changed under the service's
 * lock. Cleaning and single removal delete the files first, so a failed delete leaves the record;
 * deleting everything drops the records first. File work runs through `spawn_blocking`, and index
 * changes are followed by `touch` and `publish`.
 */
#include "mods/src/backups.hpp"

#include "db/src/mod_store.hpp"
#include "mods/src/remove.hpp"
#include "mods/src/scan.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <fmt/format.h>

#include <limits>
#include <sys/stat.h>

namespace tarnik::mods {

namespace fs = std::filesystem;
namespace asio = boost::asio;
using namespace asio::experimental::awaitable_operators;

namespace {

const std::shared_ptr<spdlog::logger>& backups_log() {
    static const auto log = tarnik::log::get("tarnik_mods::backups");
    return log;
}

// The database calls take signed ids. An id above the signed 64-bit maximum becomes 0, where a
// plain cast would make it negative.
std::int64_t stored_id(std::uint64_t id) {
    return id > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
               ? 0
               : static_cast<std::int64_t>(id);
}

// A copy of one index entry, so that a removal can go on after the lock is released and on another
// thread.
struct Removal {
    std::uint64_t id = 0;
    KeptVersion kept;
};

// Removes a recorded kept version, and its id's folder once it is empty.
Result<void, RemoveError> remove_kept(const RemovalGuard& guard, const Removal& r) {
    // The folder is tried only once the version itself is gone. Its path is made normal first, so
    // that the parent is the real one: `/b/42/x/../v` gives `/b/42`, not `/b/42/x/..`.
    const fs::path path(r.kept.backup_path);
    auto removed = remove_backup_guarded(guard, path, r.id, r.kept.mod_hash);
    if (removed)
        remove_folder_if_empty(path.lexically_normal().parent_path());
    return removed;
}

} // namespace

std::vector<std::uint64_t> unused_backups(const std::map<std::uint64_t, KeptVersion>& backups,
                                          std::int64_t now_ms, std::uint32_t days) {
    // Widened before the multiplication: in 32 bits the product would wrap from 50 days on, as 50
    // times 86,400,000 is 4,320,000,000. In 64 bits even the largest `days` fits.
    const std::int64_t keep_ms = static_cast<std::int64_t>(days) * 86'400'000;
    std::vector<std::uint64_t> out;
    for (const auto& [id, k] : backups) {
        // With 30 days, an age of exactly 2,592,000,000 ms keeps the version and one millisecond
        // more lists it. A last use at or after `now_ms` keeps it whatever `days` is.
        const std::int64_t last = k.used_at.value_or(k.created_at);
        // Written so that no subtraction can overflow.
        if (last < now_ms && now_ms - last > keep_ms)
            out.push_back(id);
    }
    return out;
}

ManifestStamps read_manifest_stamps(const LibraryList& libraries) {
    ManifestStamps out;
    out.reserve(libraries.size());
    for (const auto& lib : libraries) {
        struct stat st {};
        // A failed `stat` or a nanosecond part out of range still adds an empty entry. Entry i
        // thus belongs to library i, and a manifest that appears or vanishes counts as a change.
        if (::stat(workshop_paths(lib).manifest.c_str(), &st) != 0 || st.st_mtim.tv_nsec < 0 ||
            st.st_mtim.tv_nsec >= 1'000'000'000) {
            out.push_back(std::nullopt);
            continue;
        }
        out.push_back(ManifestStamp{static_cast<std::int64_t>(st.st_mtim.tv_sec),
                                    static_cast<std::int64_t>(st.st_mtim.tv_nsec),
                                    static_cast<std::uint64_t>(st.st_size)});
    }
    return out;
}

asio::awaitable<void> auto_clean_backups(ModsService& svc) {
    const auto settings = svc.backup_settings();
    if (!settings || !settings->auto_clean)
        co_return;
    const std::int64_t now = svc.clock->unix_ms();
    std::vector<Removal> removals;
    {
        // The entries are copied and the lock is released before any file is touched, so that slow
        // removals don't hold up the lock's other users.
        auto held = co_await svc.lock.acquire();
        const auto& backups = svc.state.index.backups;
        for (auto id : unused_backups(backups, now, settings->clean_days))
            removals.push_back(Removal{id, backups.at(id)});
    }
    if (removals.empty())
        co_return;
    const RemovalGuard guard = svc.removal_guard();
    for (const auto& r : removals) {
        auto work = [guard, r] { return remove_kept(guard, r); };
        auto done = co_await rt::spawn_blocking(std::move(work));
        if (!done) {
            backups_log()->warn("auto-clean stopped: the blocking job ended without a result id={}",
                                r.id);
            continue;
        }
        // The record and the index entry stay when the files couldn't be removed, so that a later
        // run can pick the version again.
        if (!*done) {
            backups_log()->warn("auto-clean couldn't remove a backup: {} id={}",
                                done->error().display(), r.id);
            continue;
        }
        // A failed forget is only logged. The files are gone by now, so the index entry goes all
        // the same.
        auto forgot = co_await db::forget_mod_backup(svc.db, stored_id(r.id));
        if (!forgot)
            backups_log()->warn("the cleaned backup's record couldn't be removed: {} id={}",
                                forgot.error().display(), r.id);
        {
            auto held = co_await svc.lock.acquire();
            svc.state.index.backups.erase(r.id);
            svc.touch(r.id);
        }
        backups_log()->info("auto-clean removed a backup no launch used id={} days={}", r.id,
                            settings->clean_days);
    }
    // One publish covers the whole run, while each removed mod was touched as it went.
    auto held = co_await svc.lock.acquire();
    svc.publish();
}

asio::awaitable<Result<bool, std::string>> remove_unused_backup(ModsService& svc, std::uint64_t id,
                                                                std::string backup_path,
                                                                std::int64_t unused_before) {
    auto held = co_await svc.lock.acquire();
    auto& backups = svc.state.index.backups;
    const auto it = backups.find(id);
    // The path comparison catches a version that was replaced by another since the caller looked.
    // A last use at exactly `unused_before` also keeps it.
    if (it == backups.end() || it->second.backup_path != backup_path ||
        it->second.used_at.value_or(it->second.created_at) >= unused_before)
        co_return false;
    const RemovalGuard guard = svc.removal_guard();
    const Removal r{id, it->second};
    auto work = [guard, r] { return remove_kept(guard, r); };
    auto done = co_await rt::spawn_blocking(std::move(work));
    if (!done)
        co_return err(std::string("the removal's job ended without a result"));
    if (!*done)
        co_return err(done->error().display());
    // The files are gone here, so the index entry is erased and published before a failed forget
    // is returned. An error from this step therefore doesn't mean that the version still exists.
    auto forgot = co_await db::forget_mod_backup(svc.db, stored_id(id));
    backups.erase(id);
    svc.touch(id);
    svc.publish();
    if (!forgot)
        co_return err(forgot.error().display());
    co_return true;
}

// Sleeps until the nearer of two deadlines, the library check and the Workshop check, and runs
// what is due. Both begin as due, so the first pass does both. Cleaning shares the Workshop
// deadline and runs even when `svc->workshop` is unset.
asio::awaitable<void> mods_autoclean_task(std::shared_ptr<ModsService> svc,
                                          rt::OneshotReceiver<Unit> start,
                                          rt::CancelToken shutdown) {
    {
        auto signal = start.receive();
        auto stop = shutdown.cancelled();
        // The index tells which wait ended first: 0 is the start signal, 1 the shutdown.
        auto first = co_await (std::move(signal) || std::move(stop));
        if (first.index() == 1)
            co_return;
    }
    auto& clock = *svc->clock;
    auto interval_changes = svc->interval_changes();
    auto facts = workshop_facts(svc);
    auto next_library = clock.now();
    auto next_workshop = clock.now();
    // Kept apart from the deadline, so that a changed interval can be counted again from the last
    // check instead of from the moment of the change.
    auto workshop_planned_from = clock.now();
    std::optional<ManifestStamps> previous;

    while (!shutdown.is_cancelled()) {
        if (clock.now() >= next_library) {
            // The period counts from the start of the work: a reload of 6 s leaves 9 s to wait,
            // and one longer than 15 s makes the next check due at once.
            const auto began = clock.now();
            LibraryList libraries = svc->libraries;
            auto read = [libraries] { return read_manifest_stamps(libraries); };
            auto stamps = co_await rt::spawn_blocking(std::move(read));
            bool changed = false;
            if (stamps) {
                // With no earlier stamps the first reading counts as a change. The stamps are kept
                // before the reload, so a manifest written during it differs at the next reading
                // and causes another. A job without a result leaves `previous` as it was.
                changed = !previous || *previous != *stamps;
                previous = std::move(*stamps);
            }
            if (changed) {
                co_await reload_installed_mods(*svc);
                co_await hash_installed_mods(*svc, std::nullopt, shutdown.child(), false);
            }
            next_library = began + library_check_period;
        }
        if (clock.now() >= next_workshop) {
            if (svc->workshop)
                co_await workshop_check(*svc->workshop, *facts, svc->db, *svc->check_interval,
                                        shutdown.child());
            co_await auto_clean_backups(*svc);
            workshop_planned_from = clock.now();
            next_workshop = workshop_planned_from + svc->check_interval->get();
        }
        if (shutdown.is_cancelled())
            break;
        auto sleep = clock.sleep_until(std::min(next_library, next_workshop));
        auto stop = shutdown.cancelled();
        auto replanned = interval_changes.changed();
        auto woke = co_await (std::move(sleep) || std::move(stop) || std::move(replanned));
        if (woke.index() == 1)
            break;
        // If a check ended at 10:00 and the interval drops from 60 to 20 minutes at 10:30, the
        // deadline becomes 10:20, already past, and the next pass runs the check at once.
        if (woke.index() == 2)
            next_workshop = workshop_planned_from + svc->check_interval->get();
    }
}

asio::awaitable<void> delete_all_backups(fs::path backups_folder, std::shared_ptr<ModsService> svc,
                                         std::function<void(std::optional<std::uint64_t>)> sized) {
    std::vector<Removal> removals;
    {
        auto held = co_await svc->lock.acquire();
        for (const auto& [id, k] : svc->state.index.backups)
            removals.push_back(Removal{id, k});
    }
    for (const auto& r : removals) {
        auto forgot = co_await db::forget_mod_backup(svc->db, stored_id(r.id));
        if (!forgot)
            backups_log()->warn("a backup's record couldn't be removed: {}",
                                forgot.error().display());
    }
    {
        auto held = co_await svc->lock.acquire();
        svc->state.index.backups.clear();
        for (const auto& r : removals)
            svc->touch(r.id);
        svc->publish();
    }
    // Only what was recorded goes: the folder may be one the user shares
    // with other files.
    const RemovalGuard guard = svc->removal_guard();
    // One job removes the versions in turn, and a failure doesn't stop the rest. The backups
    // folder comes last, since a version still in it would keep it from being empty.
    auto work = [guard, removals, backups_folder] {
        for (const auto& r : removals)
            if (auto removed = remove_kept(guard, r); !removed)
                backups_log()->warn("a backup couldn't be removed: {} id={}",
                                    removed.error().display(), r.id);
        remove_folder_if_empty(backups_folder);
    };
    (void)co_await rt::spawn_blocking(std::move(work));
    if (sized)
        sized(std::uint64_t{0});
}

} // namespace tarnik::mods
