/*
 * Fills a demo store with things for maintenance to show and free: kept mod backups, a crashed
 * last session with its reports, and an old log. Files are made on disk first, and the matching
 * database rows then point at their paths. A stored last session ends the run early, so the
 * backups are seeded before that session is recorded. Most failures are logged as warnings and the
 * remaining steps go on.
 */
#include "app/src/startup/seeding.hpp"

#include "app/src/list/demo.hpp"

#include "db/src/mod_store.hpp"
#include "db/src/session.hpp"
#include "rt/src/log.hpp"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <fstream>

namespace tarnik::app {

namespace fs = std::filesystem;

namespace {

// The logger is fetched on first use and kept for later calls.
const std::shared_ptr<spdlog::logger>& seed_maintenance_log() {
    static const auto log = tarnik::log::get("tarnik");
    return log;
}

std::int64_t wall_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A file of `size` bytes that takes no room on disk.
bool make_sparse_file(const fs::path& path, std::uint64_t size) {
    // O_TRUNC empties an existing file, so the ftruncate below extends it from zero as one hole
    // instead of keeping old blocks.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool sized = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    ::close(fd);
    return sized;
}

bool write_text(const fs::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushes before testing the stream, since a full disk may only show once the buffered text is
    // written out.
    return static_cast<bool>(out.flush());
}

// Splits milliseconds into seconds and nanoseconds: 1500 becomes 1 s and 500,000,000 ns. Expects a
// time after 1970, as a negative remainder isn't a valid nanosecond count.
void set_mtime(const fs::path& path, std::int64_t unix_ms) {
    const timespec t{static_cast<time_t>(unix_ms / 1000),
                     static_cast<long>(unix_ms % 1000 * 1'000'000)};
    // The pair is access time, then modification time; both get the same value.
    const std::array<timespec, 2> times{t, t};
    (void)::utimensat(AT_FDCWD, path.c_str(), times.data(), AT_SYMLINK_NOFOLLOW);
}

// What DayZ leaves in its profile folder after a script error took it down.
constexpr std::string_view demo_script_log =
    "08:14:02.117 SCRIPT       : Creating listbox 'Demo'\n"
    "08:39:51.904 SCRIPT    (E): NULL pointer to instance\n"
    "Class:      'DemoVehicleHud'\n"
    "Function: 'OnUpdate'\n"
    "Stack trace:\n"
    "DemoVehicles/scripts/5_Mission/gui/demohud.c:212 Function OnUpdate\n"
    "scripts/5_Mission/mission/missiongameplay.c:540 Function OnUpdate\n";

constexpr std::string_view demo_crash_log = "08:39:52.010 Crash: Access violation\n"
                                            "  The game crashed while running scripts.\n";

} // namespace

boost::asio::awaitable<void> seed_demo_maintenance(db::DatabaseService db, db::DataPaths paths) {
    const std::int64_t now = wall_ms();
    const std::int64_t day = 86'400'000;
    std::error_code ec;
    // The demo session marks a store seeded before: what freeing took
    // meanwhile stays gone.
    auto last = co_await db::load_last_session(db);
    // Stops when the session can't be read as well as when one exists, so a failed read never
    // leads to seeding over real data.
    if (!last || *last)
        co_return;

    // Three kept mod versions no launch used for a fortnight or more, named
    // as the mods service names them ("<backups>/<id>/<HASH>"), each a
    // sparse file that looks large and takes no room.
    auto kept = co_await db::load_mod_backups(db);
    // Only an empty backup table is filled, so demo rows are never mixed with existing ones. It
    // also keeps a second run from adding them again if the session wasn't recorded the first
    // time.
    if (kept && kept->empty()) {
        struct Demo {
            std::uint64_t k;
            std::uint32_t hash;
            std::uint64_t bytes;
            std::int64_t last_used_days;
        };
        // The sizes come to about 1.2 GiB, 640 MiB and 210 MiB. Each is used both as the sparse
        // file's length and as the size stored in its row.
        constexpr std::array<Demo, 3> demos{{{7, 0x5EED0007u, 1'288'490'189ull, 21},
                                             {8, 0x5EED0008u, 671'088'640ull, 14},
                                             {9, 0x5EED0009u, 220'200'960ull, 40}}};
        for (const auto& d : demos) {
            // Takes the first entry of the list made for k to k + 1, which must therefore not be
            // empty.
            const auto id = seed_mod_list(d.k, d.k + 1)[0].workshop_id;
            const fs::path folder =
                paths.data / "backups" / std::to_string(id) / fmt::format("{:08X}", d.hash);
            fs::create_directories(folder / "addons", ec);
            // create_directories clears ec when it succeeds, so one demo's failure doesn't carry
            // over to the next. A backup whose file can't be made gets no row.
            if (ec ||
                !make_sparse_file(folder / "addons" / fmt::format("mod_{}.pbo", d.k), d.bytes)) {
                seed_maintenance_log()->warn("a demo mod backup couldn't be made: {}",
                                             folder.string());
                continue;
            }
            db::ModBackup row;
            row.workshop_id = static_cast<std::int64_t>(id);
            row.mod_hash = d.hash;
            row.backup_path = folder.string();
            // Creation is put ten days before the last use, so the first demo was made 31 days ago
            // and used 21 days ago.
            row.created_at = now - (d.last_used_days + 10) * day;
            row.used_at = now - d.last_used_days * day;
            row.size = static_cast<std::int64_t>(d.bytes);
            if (auto stored = co_await db::store_mod_backup(db, std::move(row)); !stored)
                seed_maintenance_log()->warn("a demo mod backup couldn't be stored: {}",
                                             stored.error().display());
        }
    }

    // A crashed last session, with DayZ's reports in a demo profile folder.
    {
        const fs::path profile = paths.data / "Demo DayZ profile";
        fs::create_directories(profile, ec);
        // The session starts two hours ago and lasts 25 minutes, so it ended 95 minutes before
        // now.
        const std::int64_t started = now - 2 * 3'600'000;
        const std::int64_t ended = started + 25 * 60'000;
        // The dates in the file names and the times in the texts are fixed; only the modification
        // times follow the current clock.
        const auto script = profile / "script_2026-12-19_08-14-01.log";
        const auto crash = profile / "crash_2026-12-19_08-39-52.log";
        if (!ec && write_text(script, demo_script_log) && write_text(crash, demo_crash_log)) {
            // Set after writing, because writing moves the modification time to the present. Both
            // reports then carry the moment the session ended.
            set_mtime(script, ended);
            set_mtime(crash, ended);
        } else {
            seed_maintenance_log()->warn("the demo DayZ profile couldn't be made: {}",
                                         profile.string());
        }
        // Recorded even when the report files couldn't be written. This row is what the check at
        // the top looks for on the next run.
        db::LastSession s;
        s.server_name = seed_server_row(0, 0).name;
        s.started_at = started;
        s.ended_at = ended;
        s.outcome = db::SessionOutcome::Crashed;
        s.profile_path = profile.string();
        if (auto recorded = co_await db::record_last_session(db, std::move(s)); !recorded)
            seed_maintenance_log()->warn("the demo session couldn't be stored: {}",
                                         recorded.error().display());
    }

    // An old log, for the old files that freeing takes.
    const fs::path logs = paths.state / "logs";
    const fs::path old_log = logs / "tarnik-demo-old.log";
    fs::create_directories(logs, ec);
    // The age lies in the modification time, set 45 days back once the text is written. A failure
    // here is passed over without a warning.
    if (!ec && write_text(old_log, "a log of a session 45 days ago, kept for the demo\n"))
        set_mtime(old_log, now - 45 * day);
}

} // namespace tarnik::app
