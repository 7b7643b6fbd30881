/*
 * Reads the installed mods of the Steam libraries into the service's state, and hashes the mods
 * whose stored record no longer fits. Reading and hashing run as jobs away from the service's
 * lock; the lock is taken to copy out what a job needs and to put results back. In a hashing scan,
 * a few detached jobs send their results over a channel to one loop, which stores them in batches,
 * updates the state and paces the snapshots. A reload should come before a scan, as the scan takes
 * its mods from the installed list the reload builds.
 */
#include "mods/src/scan.hpp"
#include "rt/src/numbers.hpp"

#include "db/src/mod_store.hpp"
#include "db/src/mods.hpp"
#include "mods/src/mod_hash.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/text.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/this_coro.hpp>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <limits>

namespace tarnik::mods {

namespace fs = std::filesystem;
namespace asio = boost::asio;
using namespace boost::asio::experimental::awaitable_operators;

namespace {

const std::shared_ptr<spdlog::logger>& scan_log() {
    static const auto log = tarnik::log::get("tarnik_mods::scan");
    return log;
}

constexpr std::size_t jobs_in_flight = 4;

// How often a scan sends a snapshot at most: each one copies every row (and
// each reader rebuilds from it), so one per hashed mod made a scan of a big
// library cost as the square of its size. Under the Mods screen's tick, so
// the screen still has something new at each of its rebuilds.
constexpr std::chrono::milliseconds scan_publish_interval{100};

using Reading = Result<InstalledMods, SteamFileError>;

// The time and size are those seen when the job was listed, and they are stored with the hash. If
// the copy on disk is replaced while it is being hashed, the record then doesn't fit the new copy
// and the next scan hashes it again.
struct HashJob {
    std::uint64_t id = 0;
    std::optional<std::int64_t> time;
    std::optional<std::int64_t> size;
    fs::path folder;
};

// Results arrive in the order the jobs finish, so `job` carries the index into the scan's `jobs`
// and `names`.
struct HashDone {
    std::size_t job = 0;
    Result<ModHashed, ModHashError> result;
};

// The store keeps signed 64-bit numbers; a larger size becomes none. still_fits sends the
// installed size through here too, so such a mod compares none with none and isn't hashed again at
// each scan.
std::optional<std::int64_t> known_size(const std::optional<std::uint64_t>& size) {
    if (!size || *size > rt::i64_max)
        return std::nullopt;
    return static_cast<std::int64_t>(*size);
}

// The hash itself isn't looked at: a record without one, from a mod with no PBO or one that
// couldn't be read, also fits and keeps the mod from being hashed again until its time or size
// changes. A record whose keys were not read never fits.
bool still_fits(const db::ModHash& r, const InstalledMod& m) {
    return r.installed_version == m.time_updated && r.size == known_size(m.size) && r.keys_read;
}

std::vector<db::ModPbo> store_form(const PboList& pbos) {
    std::vector<db::ModPbo> out;
    out.reserve(pbos.size());
    for (const auto& p : pbos)
        out.push_back(db::ModPbo{p.name, p.keys});
    return out;
}

// One job on its own: the hash's result goes to `done`, or nowhere when the
// scan has ended meanwhile.
asio::awaitable<void> run_job(std::size_t index, fs::path folder, rt::CancelToken cancel,
                              rt::Semaphore hashing, rt::Sender<HashDone> done) {
    auto result = co_await hash_mod_job(std::move(folder), std::move(cancel), std::move(hashing));
    (void)done.send(HashDone{index, std::move(result)});
}

} // namespace

Result<InstalledMods, SteamFileError> read_library(const fs::path& root) {
    std::error_code ec;
    // Without this check an unmounted disk could pass for an empty reading, which would replace
    // the last good one and turn its mods into missing ones.
    if (!fs::is_directory(root, ec))
        return err(SteamFileError::read(
            root, ec ? ec.message() : std::string("the library's folder isn't there")));
    return scan_library_mods(root);
}

// Works in three steps: read the disk without the lock, merge and publish in one hold of it, then
// clear marks in the database after letting it go. Whoever takes the lock therefore finds either
// the old list or the whole new one.
asio::awaitable<void> reload_installed_mods(ModsService& svc) {
    LibraryList libraries = svc.libraries;
    auto read_all = [libraries] {
        std::vector<Reading> out;
        out.reserve(libraries.size());
        for (const auto& lib : libraries)
            out.push_back(read_library(lib));
        return out;
    };
    auto job = co_await rt::spawn_blocking(std::move(read_all));
    std::vector<Reading> readings;
    if (job) {
        readings = std::move(*job);
    } else {
        // A job that didn't finish counts as a failed read of each library, so the code below
        // keeps the earlier readings and reports the error as usual.
        for (std::size_t i = 0; i < libraries.size(); ++i)
            readings.push_back(err(SteamFileError::read(
                {}, "the read failed unexpectedly: the blocking job didn't finish")));
    }

    std::vector<std::int64_t> resubscribed;
    {
        auto held = co_await svc.lock.acquire();
        auto& s = svc.state;
        std::optional<SteamFileError> first;
        for (std::size_t i = 0; i < libraries.size() && i < readings.size(); ++i) {
            auto& r = readings[i];
            if (r) {
                s.library_readings[libraries[i]] = std::move(*r);
                continue;
            }
            // The library's entry in `library_readings` is left alone. If A now reads 10 mods and
            // B fails after reading 5 earlier, the merge below still gets A's 10 and B's old 5.
            scan_log()->warn("couldn't read the installed mods: {} library={}", r.error().display(),
                             utf8_lossy(libraries[i].native()));
            if (!first)
                first = r.error();
        }
        // The merge starts from nothing, so a mod that has gone from its library's reading drops
        // out of the list.
        InstalledMods merged;
        std::vector<std::string> per_library;
        for (const auto& lib : libraries) {
            const auto it = s.library_readings.find(lib);
            if (it == s.library_readings.end()) {
                per_library.push_back(fmt::format("{}: unread", utf8_lossy(lib.native())));
                continue;
            }
            per_library.push_back(
                fmt::format("{}: {}", utf8_lossy(lib.native()), it->second.size()));
            merge_installed_mods(merged, it->second);
        }
        // A mark hides a mod the user uninstalled while Steam's files are still there. A marked
        // mod that isn't in the merged list keeps its mark; one that is there but not subscribed
        // is taken out of the list; one subscribed again loses its mark and stays.
        for (auto it = s.uninstalled_marks.begin(); it != s.uninstalled_marks.end();) {
            const auto m = merged.find(*it);
            if (m == merged.end()) {
                ++it;
                continue;
            }
            if (m->second.subscribed_by) {
                // Steam lists it subscribed again: the user took it back.
                if (*it <= rt::i64_max)
                    resubscribed.push_back(static_cast<std::int64_t>(*it));
                it = s.uninstalled_marks.erase(it);
            } else {
                merged.erase(m);
                ++it;
            }
        }
        scan_log()->info("read the installed mods installed={} per_library=[{}] "
                         "marked_uninstalled={}",
                         merged.size(), fmt::join(per_library, ", "), s.uninstalled_marks.size());
        s.index.installed = std::move(merged);
        // The time of reading moves on only when no library failed, while `installed_read` is set
        // either way, as the list has been built from what could be read.
        if (!first) {
            s.installed_read_at = svc.clock->unix_ms();
            s.read_error.reset();
        } else {
            s.read_error = first->display();
        }
        s.installed_read = true;
        svc.touch_all();
        svc.publish();
    }
    if (!resubscribed.empty()) {
        // The state's own mark is already gone. If this write fails, the database still holds the
        // mark, and the next load of the state brings it back until a reload clears it again.
        auto r = co_await db::mark_mods_unsubscribed(svc.db, std::move(resubscribed), false);
        if (!r)
            scan_log()->warn("the resubscribed mods' uninstalled mark couldn't be cleared: {}",
                             r.error().display());
    }
}

ui::TaskView scan_task(std::string name, std::uint64_t done, std::uint64_t total) {
    ui::TaskView t;
    t.kind = ui::TaskKind::ModScan;
    t.phase = ui::TaskPhase::Working;
    t.name = std::move(name);
    t.done = ui::task_count(done);
    t.total = ui::task_count(total);
    t.percent = ui::task_percent(done, total);
    t.cancellable = true;
    return t;
}

// The list of jobs is fixed at the start, under the lock; a mod installed later waits for the next
// scan. Only this coroutine counts and stores results, so `next` and `finished` need no lock of
// their own.
asio::awaitable<void> hash_installed_mods(ModsService& svc,
                                          std::optional<rt::Sender<ui::TaskView>> progress,
                                          rt::CancelToken cancel, bool force) {
    std::vector<HashJob> jobs;
    std::vector<std::string> names;
    {
        auto held = co_await svc.lock.acquire();
        const auto& s = svc.state;
        for (const auto& [id, m] : s.index.installed) {
            if (!force) {
                const auto r = s.hash_records.find(id);
                if (r != s.hash_records.end() && still_fits(r->second, m))
                    continue;
            }
            jobs.push_back(HashJob{id, m.time_updated, known_size(m.size), m.folder});
        }
        // The names are looked up now because progress is sent later without the lock.
        if (progress)
            for (const auto& j : jobs)
                names.push_back(mod_display_name(s, j.id));
    }
    if (jobs.empty())
        co_return;

    auto ex = co_await asio::this_coro::executor;
    auto [done_tx, done_rx] = rt::channel<HashDone>();
    std::size_t next = 0;
    // run_job takes its arguments by value: it is detached and may still be running when a
    // cancelled scan has returned and its `jobs` are gone.
    auto start_next = [&] {
        const std::size_t i = next++;
        asio::co_spawn(ex, run_job(i, jobs[i].folder, cancel, svc.hashing, done_tx),
                       asio::detached);
    };
    // With 10 mods, jobs 0 to 3 start here, and job 4 starts when the first result is handled
    // below.
    while (next < jobs.size() && next < jobs_in_flight)
        start_next();

    std::uint64_t finished = 0;
    const std::uint64_t total = jobs.size();
    // The first hashed mod shows at once; later ones at most once an
    // interval, and never later than that after they were stored.
    auto next_publish = svc.clock->now();
    bool held_back = false;
    while (finished < total) {
        auto got = done_rx.try_receive();
        if (!got && held_back) {
            // Nothing to store now: what was held back goes out when due,
            // unless a hash comes first.
            auto next_hash = done_rx.receive();
            auto due = svc.clock->sleep_until(next_publish);
            auto first = co_await (std::move(next_hash) || std::move(due));
            if (first.index() == 1) {
                auto held = co_await svc.lock.acquire();
                svc.publish_if_touched();
                held_back = false;
                next_publish = svc.clock->now() + scan_publish_interval;
                continue;
            }
            got = std::get<0>(std::move(first));
        } else if (!got) {
            got = co_await done_rx.receive();
        }
        if (!got)
            break;
        // Whatever else has finished meanwhile is stored with it, in one
        // commit: a commit per mod wrote the same pages again for each.
        std::vector<HashDone> batch;
        batch.push_back(std::move(*got));
        while (auto more = done_rx.try_receive())
            batch.push_back(std::move(*more));
        bool cancelled = false;
        std::vector<std::uint64_t> ids;
        std::vector<db::ModHashStore> records;
        for (auto& done : batch) {
            // The next job starts before this batch is stored, so hashing goes on during the
            // commit.
            if (next < jobs.size())
                start_next();
            ++finished;
            const auto& job = jobs[done.job];
            if (progress) {
                const std::string& name =
                    names[done.job].empty() ? std::to_string(job.id) : names[done.job];
                if (!progress->send(scan_task(name, finished, total)))
                    scan_log()->trace("scan progress with nobody listening");
            }
            // Stays empty when hashing failed; the record is then stored without a hash, and the
            // mod counts as having none.
            ModHashed hashed;
            if (!done.result) {
                if (done.result.error().kind == ModHashError::Kind::Cancelled) {
                    // The records already gathered from this batch are still stored below; the
                    // outer loop ends only after that.
                    cancelled = true;
                    break;
                }
                scan_log()->warn("couldn't hash the mod: {} id={}", done.result.error().display(),
                                 job.id);
            } else {
                hashed = std::move(done.result).value();
            }
            // Such an id can't be a key in the store. It was counted in `finished` above, which
            // the outer loop needs to come to its end.
            if (job.id > rt::i64_max)
                continue;
            db::ModHashStore record;
            record.hash.workshop_id = static_cast<std::int64_t>(job.id);
            record.hash.installed_version = job.time;
            record.hash.size = job.size;
            record.hash.hash = hashed.hash;
            record.hash.computed_at = svc.clock->unix_ms();
            record.hash.keys_read = true;
            record.pbos = store_form(hashed.pbos);
            ids.push_back(job.id);
            records.push_back(std::move(record));
        }
        if (!records.empty()) {
            // The store gets a copy, since the records themselves move into the state below, even
            // when the commit failed: the hashes then still count in memory.
            auto to_store = records;
            auto stored = co_await db::store_mod_hashes(svc.db, std::move(to_store));
            if (!stored)
                for (auto id : ids)
                    scan_log()->warn("couldn't store the mod's hash: {} id={}",
                                     stored.error().display(), id);
            auto held = co_await svc.lock.acquire();
            for (std::size_t i = 0; i < ids.size(); ++i) {
                svc.state.hash_records[ids[i]] = std::move(records[i].hash);
                svc.state.pbo_records[ids[i]] = std::move(records[i].pbos);
                svc.touch(ids[i]);
            }
            // The state reads the new hashes at once; the snapshot follows.
            svc.rebuild_touched();
            const auto now = svc.clock->now();
            if (now >= next_publish) {
                svc.publish_if_touched();
                next_publish = now + scan_publish_interval;
            }
            // rebuild_touched sets `unsent` and publish clears it, so this is true when the new
            // rows are in the state but not yet in a snapshot.
            held_back = svc.state.unsent;
        }
        if (cancelled)
            break;
    }
    // The scan's end, cancelled or not, shows every mod it hashed.
    auto held = co_await svc.lock.acquire();
    svc.publish_if_touched();
}

} // namespace tarnik::mods
