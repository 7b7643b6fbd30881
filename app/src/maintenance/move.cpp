/*
 * Moves the data folder while the program keeps running on it. run_move judges the new place and
 * hands over to attempt_move, which copies and checks the plain files in a blocking job, then
 * copies the database on its own writer thread and keeps that thread waiting. The two sides meet
 * in a shared WriteHold: the writer sleeps in it until the move ends as Released or Moved. Each
 * failure returns its text up to run_move, which removes the partial copy where that is allowed.
 */
#include "app/src/maintenance/move.hpp"

#include "app/src/files/data_folder_move.hpp"
#include "app/src/files/file_hash.hpp"
#include "app/src/files/file_write.hpp"
#include "db/src/sqlite.hpp"
#include "mods/src/mod_copy.hpp"
#include "rt/src/folder_deletion.hpp"
#include "rt/src/oneshot.hpp"
#include "rt/src/regular_file.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/text.hpp"
#include "rt/src/text_file.hpp"

#include <boost/asio/this_coro.hpp>
#include <sqlite3.h>

#include <condition_variable>
#include <mutex>
#include <sys/statvfs.h>
#include <unistd.h>

namespace tarnik::app {

namespace fs = std::filesystem;
namespace asio = boost::asio;

namespace {

// Left out of the file copy: these change while the program runs and could be caught at different
// moments, so the database goes over through SQLite instead.
const std::vector<std::string> database_names{"client.db", "client.db-wal", "client.db-shm"};

// A path's bytes needn't be valid UTF-8, but an error text must be.
std::string shown(const fs::path& p) {
    return utf8_lossy(p.native());
}

// Where a path really lies: links and ".." resolved as far as it exists.
fs::path real_place(const fs::path& p) {
    // Made absolute first, because weakly_canonical can leave a relative path relative when none
    // of it exists. When a step fails, the best form so far is used.
    std::error_code ec;
    auto abs = fs::absolute(p, ec);
    if (ec)
        abs = p;
    auto real = fs::weakly_canonical(abs, ec);
    return (ec ? abs : real).lexically_normal();
}

// Compares whole components, not characters: "/home/a/data2" is not inside "/home/a/data", though
// the text starts the same. If `inner` runs out first it is a parent, and the answer is no.
bool inside_or_same(const fs::path& inner, const fs::path& outer) {
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty())
            continue;
        if (i == inner.end() || *i != *o)
            return false;
    }
    return true;
}

// The writer's hold: the database's writer thread waits inside it, after the
// copy, until the move has ended one way or the other.
struct WriteHold {
    enum class State { Held, Released, Moved };
    std::mutex m;
    std::condition_variable cv;
    State state = State::Held;

    // The first ending wins. After Moved, the Released that HoldGuard sends on its way out changes
    // nothing.
    void end(State s) {
        {
            std::lock_guard lock(m);
            if (state != State::Held)
                return;
            state = s;
        }
        cv.notify_all();
    }
};

// Releases the writes on every way out, unless the move has finished.
struct HoldGuard {
    std::shared_ptr<WriteHold> hold;
    // Without this an early return would leave the writer thread asleep for good, and all later
    // writes with it.
    ~HoldGuard() {
        if (hold)
            hold->end(WriteHold::State::Released);
    }
};

// Copies the database into `target` on the writer and keeps the writer
// waiting there. The answer comes as soon as the copy is made.
asio::awaitable<db::DbResult<Unit>> hold_and_copy_database(const db::DatabaseService& db,
                                                           fs::path target,
                                                           std::shared_ptr<WriteHold> hold) {
    // The answer travels by its own channel because the write request itself doesn't finish until
    // the hold ends.
    auto [tx, rx] = rt::oneshot<db::DbResult<Unit>>();
    auto body = [target = target.string(), hold,
                 tx = std::move(tx)](db::Connection& c) mutable -> db::DbResult<Unit> {
        try {
            // VACUUM INTO refuses a target that already holds data, so no client.db may be in the
            // new place by now; the file copy leaves it out and an old unfinished copy is cleared
            // first.
            c.execute("VACUUM INTO ?1", target);
        } catch (const db::DbException& e) {
            // A failed copy is reported and the body returns without waiting, so the writer is
            // free again at once.
            tx.send(err(e.error));
            return Unit{};
        }
        tx.send(Unit{});
        // The state is tested under the lock before sleeping, so an ending that came first isn't
        // missed.
        std::unique_lock lock(hold->m);
        hold->cv.wait(lock, [&] { return hold->state != WriteHold::State::Held; });
        // The data now lives in the new place: a write here would be lost
        // there, so the writer refuses every later one.
        if (hold->state == WriteHold::State::Moved)
            (void)c.try_exec("PRAGMA query_only = ON");
        return Unit{};
    };
    auto executor = co_await asio::this_coro::executor;
    auto request = db.write_unframed(std::move(body));
    // Awaiting the request here would deadlock: it finishes when the hold ends, and the hold ends
    // only after this function has returned to attempt_move.
    rt::spawn_detached(executor, "move_write_hold",
                       [](asio::awaitable<db::DbResult<Unit>> r) -> asio::awaitable<void> {
                           (void)co_await std::move(r);
                       }(std::move(request)));
    auto answer = co_await rx.receive();
    // No answer means the body went away without sending one, so it never got to the copy.
    if (!answer)
        co_return err(db::DbError::service_stopped());
    co_return std::move(*answer);
}

Result<void, std::string> check_files(const fs::path& copy, const std::vector<CopiedFile>& files) {
    for (const auto& f : files) {
        const auto path = copy / f.relative;
        std::error_code ec;
        const auto size = fs::file_size(path, ec);
        const auto hash = ec ? std::nullopt : file_sha256(path);
        if (ec || size != f.size || !hash || *hash != f.sha256)
            return err(std::string("the copy didn't match"));
    }
    return {};
}

// Compares one sum for the whole folder, so a stray file shows as well as a missing one. With a
// database of 4096 bytes, files of 1000 and a marker of 20, the folder must measure 5116; one
// extra byte fails it.
Result<void, std::string> check_sizes_and_database(const fs::path& copy,
                                                   const std::vector<CopiedFile>& files) {
    const fs::path database = copy / "client.db";
    std::error_code ec;
    const auto db_size = fs::file_size(database, ec);
    // An empty file has to be refused here, since SQLite opens it as a valid empty database and
    // would report it "ok".
    if (ec || db_size == 0)
        return err(std::string("the copy didn't match"));
    std::uint64_t expected = db_size;
    for (const auto& f : files)
        expected += f.size;
    // Counted only if present, so the check holds both before and after the marker is removed.
    if (const auto marker = fs::file_size(copy / unfinished_copy_marker, ec); !ec)
        expected += marker;
    auto measured = mods::disk_size(copy);
    if (!measured || *measured != expected)
        return err(std::string("the copy didn't match"));
    // Opened read-only, and after the folder was measured, so the check can't disturb what it
    // checks.
    auto conn = db::Connection::open(database.string(), SQLITE_OPEN_READONLY);
    if (!conn)
        return err(std::string("the copy didn't match"));
    try {
        auto st = conn->query("PRAGMA quick_check");
        if (!st.step() || st.text(0) != "ok")
            return err(std::string("the copy didn't match"));
    } catch (const db::DbException&) {
        return err(std::string("the copy didn't match"));
    }
    return {};
}

// What the new place is when the move looks at it.
enum class PlaceWas { Missing, Empty, Unlistable, OurUnfinishedCopy, Full };

PlaceWas look_at_place(const fs::path& place, const fs::path& data) {
    std::error_code ec;
    // Looks at the path itself, so a dangling link counts as something there and ends as
    // Unlistable, not Missing.
    const auto status = fs::symlink_status(place, ec);
    if (ec || !fs::exists(status))
        return PlaceWas::Missing;
    fs::directory_iterator it(place, ec);
    if (ec)
        return PlaceWas::Unlistable;
    if (it == fs::directory_iterator())
        return PlaceWas::Empty;
    auto marker = read_utf8_file(place / unfinished_copy_marker);
    // The marker is written with a line end, hence the trim. One that names another data folder
    // doesn't count, and the place is Full.
    if (marker && fs::path(std::string(trim_unicode_space(*marker))) == data)
        return PlaceWas::OurUnfinishedCopy;
    return PlaceWas::Full;
}

} // namespace

DiskFree disk_free_space(const fs::path& path) {
    DiskFree d;
    // "/home/a/data" splits into "/", "home", "a", "data", and the first two give "/home". It is
    // filled in before statvfs, so a caller has a name to show even when the space is unknown.
    for (const auto& part : path) {
        if (std::distance(d.shown.begin(), d.shown.end()) >= 2)
            break;
        d.shown /= part;
    }
    struct statvfs st {};
    if (::statvfs(path.c_str(), &st) != 0)
        return d;
    d.known = true;
    // Blocks times block size can pass 64 bits, so the product is taken in 128 and capped.
    // 1,000,000 blocks of 4096 give 4,096,000,000 bytes.
    const unsigned __int128 bytes =
        static_cast<unsigned __int128>(st.f_bavail) * static_cast<unsigned __int128>(st.f_frsize);
    d.free = bytes > UINT64_MAX ? UINT64_MAX : static_cast<std::uint64_t>(bytes);
    return d;
}

// With data in "/home/a/tarnik", choosing "/mnt/big" gives "/mnt/big/tarnik", while choosing
// "/mnt/tarnik" gives that folder itself.
fs::path new_place_for(const fs::path& chosen, const fs::path& data_folder) {
    auto last = [](const fs::path& p) {
        auto n = p.lexically_normal();
        // "/mnt/tarnik/" has an empty last component; stepping to the parent makes it compare like
        // "/mnt/tarnik".
        if (!n.has_filename() && n.has_parent_path())
            n = n.parent_path();
        return n.filename();
    };
    const auto name = last(data_folder);
    if (last(chosen) == name)
        return chosen.lexically_normal();
    return (chosen / name).lexically_normal();
}

std::optional<std::string> refuse_new_place(const fs::path& place, const fs::path& data_folder) {
    const auto p = real_place(place);
    const auto d = real_place(data_folder);
    // A copy into its own source would meet itself, and a place that holds the data folder can't
    // be cleared after a failure. The same folder is caught by this first test.
    if (inside_or_same(p, d))
        return std::string("it is the data folder or inside it");
    if (inside_or_same(d, p))
        return std::string("it holds the data folder");
    return std::nullopt;
}

// attempt_move calls the two halves apart, because the database isn't in the place yet when the
// files are checked.
Result<void, std::string> check_copy(const fs::path& copy, const std::vector<CopiedFile>& files) {
    if (auto r = check_files(copy, files); !r)
        return r;
    return check_sizes_and_database(copy, files);
}

namespace {

// Every step after the look at the new place; the caller cleans up.
asio::awaitable<Result<void, std::string>> attempt_move(const MoveInput& in, PlaceWas was) {
    const fs::path data = in.paths.data;
    const fs::path place = in.new_place;
    std::vector<CopiedFile> files;

    // The copy of the files, with the marker that names it unfinished.
    auto stop = in.stop;
    auto progress = in.progress;
    const auto total = in.total;
    auto work = [data, place, stop, progress, total,
                 was]() -> Result<std::vector<CopiedFile>, std::string> {
        std::error_code ec;
        // Cleared before copying: leftovers of the earlier try would spoil the size sum and stand
        // in the way of VACUUM INTO.
        if (was == PlaceWas::OurUnfinishedCopy) {
            if (auto cleared = rt::remove_tree(place, rt::DeletionGuard{{data}, {data}}); !cleared)
                return err(cleared.error().display());
        }
        fs::create_directories(place, ec);
        if (ec)
            return err(fmt::format("{}: {}", shown(place), ec.message()));
        // Written before the first file, so a kill at any later point of the copy leaves a place
        // that look_at_place recognises.
        if (auto marked = replace_file(place / unfinished_copy_marker, data.native() + "\n");
            !marked)
            return err(marked.error());
        std::vector<CopiedFile> copied_files;
        std::atomic<std::uint64_t> copied{0};
        auto leave_out = database_names;
        leave_out.emplace_back("client.lock");
        // A marker lying in the data folder itself must not overwrite the one just written, which
        // names the right source.
        leave_out.emplace_back(unfinished_copy_marker);
        // Size and hash are taken from the file in the new place, right after it was written;
        // check_files later reads it again.
        auto on_file = [&](const fs::path& relative) {
            CopiedFile f;
            f.relative = relative;
            std::error_code size_ec;
            f.size = fs::file_size(place / relative, size_ec);
            if (auto h = file_sha256(place / relative))
                f.sha256 = *h;
            copied_files.push_back(std::move(f));
        };
        const std::atomic<bool> never{false};
        auto copy = copy_data_folder_tree(
            data, place, leave_out, copied, stop ? *stop : never,
            [&](std::uint64_t so_far, std::uint64_t) {
                if (progress)
                    progress(so_far, total);
            },
            on_file);
        if (!copy)
            return err(copy.error());
        // Reading everything back happens here, while writes still go through, so the slow part
        // doesn't hold them up.
        if (auto checked = check_files(place, copied_files); !checked)
            return err(checked.error());
        return copied_files;
    };
    auto done = co_await rt::spawn_blocking(std::move(work));
    // The outer result is empty when the job gave none at all; the inner one carries the copy's
    // own error.
    if (!done)
        co_return err(std::string("the copy stopped: its job ended without a result"));
    if (!*done)
        co_return err(done->error());
    files = std::move(**done);
    // The last look at the stop flag: from here on a stop no longer ends the move.
    if (in.stop && in.stop->load())
        co_return err(std::string("cancelled"));

    // The database, with its writes held from here on.
    auto hold = std::make_shared<WriteHold>();
    // Covers all the failure returns below; success ends the hold as Moved first.
    HoldGuard guard{hold};
    const fs::path database = place / "client.db";
    auto copied_db = co_await hold_and_copy_database(in.db, database, hold);
    if (!copied_db)
        co_return err(copied_db.error().display());
    auto check = [place, files] { return check_sizes_and_database(place, files); };
    auto checked = co_await rt::spawn_blocking(std::move(check));
    if (!checked || !*checked)
        co_return err(std::string("the copy didn't match"));

    // The note, whole, then the restart.
    const auto previous = read_utf8_file(in.note);
    // Two lines, such as "/mnt/big/tarnik" and "old:/home/a/tarnik".
    const std::string note = place.native() + "\nold:" + data.native() + "\n";
    if (auto written = replace_file(in.note, note); !written)
        co_return err(written.error());
    std::error_code ec;
    // Only after the note is written: until then the marker is what lets a later try clear this
    // copy. It goes before the relaunch, so the next instance starts on an unmarked folder.
    fs::remove(place / unfinished_copy_marker, ec);
    auto relaunched =
        in.relaunch ? in.relaunch() : Result<void, std::string>(err(std::string("no restart")));
    if (!relaunched) {
        // The note goes back to what it said, so the next start keeps the
        // folder in use.
        if (previous)
            (void)replace_file(in.note, *previous);
        else
            fs::remove(in.note, ec);
        co_return err("Tarnik couldn't restart after the move: " + relaunched.error());
    }
    // Set only once the restart has begun; the writer then turns its connection read-only instead
    // of taking up the waiting writes.
    hold->end(WriteHold::State::Moved);
    co_return Result<void, std::string>{};
}

} // namespace

// `in` is taken by value and lives in this coroutine, which is what keeps the reference in
// attempt_move valid across its waits.
asio::awaitable<Result<void, std::string>> run_move(MoveInput in) {
    const fs::path data = in.paths.data;
    const fs::path place = in.new_place;
    if (auto why = refuse_new_place(place, data))
        co_return err(fmt::format("{} can't take the data folder: {}", shown(place), *why));
    const auto was = look_at_place(place, data);
    if (was == PlaceWas::Full)
        co_return err(fmt::format("{} isn't empty", shown(place)));
    auto moved = co_await attempt_move(in, was);
    // A Full place has already returned above, and an Unlistable one is left alone because nobody
    // could see what it held. What remains was missing, empty or our own copy, so it may be
    // removed.
    if (!moved && was != PlaceWas::Unlistable) {
        auto remove = [place, data] {
            return rt::remove_tree(place, rt::DeletionGuard{{data}, {data}});
        };
        (void)co_await rt::spawn_blocking(std::move(remove));
    }
    co_return moved;
}

} // namespace tarnik::app
