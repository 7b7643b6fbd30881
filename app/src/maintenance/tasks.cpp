/*
 * Runs the slow work behind the Maintenance page as coroutines that hold their own copies of what
 * they need. Blocking work such as reading reports, dialogs and archiving is wrapped in a lambda
 * and awaited through rt::spawn_blocking; its result is checked first for the job itself, then for
 * the answer inside. Results travel back as commands on the service's channel, as posts to the
 * maintenance window or the app window, or as toasts. Failed sends are ignored except in
 * files_task, whose loop ends on one. Formatting helpers turn epoch milliseconds into the local
 * dates and times shown.
 */
#include "app/src/maintenance/tasks.hpp"

#include "app/src/support/support_archive.hpp"
#include "app/src/view/display.hpp"
#include "db/src/backup.hpp"
#include "db/src/discover_state.hpp"
#include "db/src/settings.hpp"
#include "db/src/settings_save.hpp"
#include "discover/src/client.hpp"
#include "mods/src/mod_copy.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/text.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>

#include <algorithm>
#include <ctime>
#include <limits>

namespace tarnik::app::maintenance {

namespace fs = std::filesystem;
namespace asio = boost::asio;
using namespace asio::experimental::awaitable_operators;
using namespace maintenance_cmd;

namespace {

const std::shared_ptr<spdlog::logger>& tasks_log() {
    // The static defers the logger lookup to the first warning, so it doesn't run during static
    // initialisation.
    static const auto log = tarnik::log::get("tarnik::maintenance");
    return log;
}

// Sleeps; false when stopped meanwhile.
asio::awaitable<bool> pause(rt::Clock& clock, std::chrono::milliseconds d,
                            const rt::CancelToken& stop) {
    auto sleep = clock.sleep_until(clock.now() + d);
    auto stopped = stop.cancelled();
    // The first to finish wins and the other wait is cancelled; index 0 is the sleep.
    auto first = co_await (std::move(sleep) || std::move(stopped));
    // The token is asked again because the sleep can win at the very moment of a stop, and a
    // caller must not go on after one.
    co_return first.index() == 0 && !stop.is_cancelled();
}

std::tm local_tm(std::int64_t ms) {
    // Division truncates toward zero, so a negative remainder takes one second more to round down:
    // -1500 ms gives -1 - 1 = -2 s, while 1500 ms gives 1 s.
    std::time_t t = static_cast<std::time_t>(ms / 1000 - (ms % 1000 < 0 ? 1 : 0));
    std::tm out{};
    // localtime_r returns null when the year doesn't fit a tm; the epoch then stands in, so
    // callers get a valid date to format.
    if (!::localtime_r(&t, &out)) {
        std::time_t epoch = 0;
        ::localtime_r(&epoch, &out);
    }
    return out;
}

std::string format_tm(const std::tm& tm, const char* format) {
    char buf[64];
    // strftime returns 0 when the text doesn't fit and leaves the buffer unspecified; building
    // from the count gives an empty string then.
    const auto n = std::strftime(buf, sizeof buf, format, &tm);
    return std::string(buf, n);
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    // The break goes before each line but the first, so {"a", "b"} gives "a\nb" with no trailing
    // break, and no lines give "".
    for (std::size_t i = 0; i < lines.size(); ++i)
        out += (i ? "\n" : "") + lines[i];
    return out;
}

} // namespace

asio::awaitable<void> files_task(fs::path logs, fs::path data, MaintenancePosts window,
                                 Commands commands, std::shared_ptr<rt::Clock> clock,
                                 std::chrono::milliseconds every, rt::CancelToken stop) {
    const auto disk = disk_free_space(data);
    // Native paths may hold bytes that aren't valid UTF-8, so they are converted for display. The
    // lambda is mutable so that it can move its strings into the window.
    window.post([logs = utf8_lossy(logs.native()), folder = utf8_lossy(data.native()),
                 shown = utf8_lossy(disk.shown.native())](MaintenanceWindow& w) mutable {
        w.folders(std::move(logs), std::move(folder), std::move(shown));
    });
    auto measured = files_size_task(data, commands);
    // Awaited in full, so the size is sent before the first request for the last session.
    co_await std::move(measured);
    for (;;) {
        // Checked before sending, so a stop that came during the measuring asks for nothing more.
        if (stop.is_cancelled() || !commands.send(Do{Act::LoadLastSession}))
            co_return;
        const bool go_on = co_await pause(*clock, every, stop);
        if (!go_on)
            co_return;
    }
}

asio::awaitable<void> files_size_task(fs::path data, Commands commands) {
    auto measure = [data = std::move(data)] { return mods::disk_size(data); };
    // Two layers: whether the job gave a result, and whether disk_size did. If either is missing
    // the size sent is 0, so the service gets an answer in both cases.
    auto size = co_await rt::spawn_blocking(std::move(measure));
    (void)commands.send(FilesSize{size && *size ? **size : 0});
}

asio::awaitable<void> install_id_task(db::DatabaseService db, Commands commands,
                                      std::shared_ptr<rt::Clock> clock,
                                      std::chrono::milliseconds every, int reads,
                                      rt::CancelToken stop) {
    // Polls because the id may be stored only later. With 3 reads and a pause of 1 s, it looks at
    // about 0, 1 and 2 s and ends after the third pause without sending anything.
    for (int i = 0; i < reads; ++i) {
        auto state = co_await db::load_discover_state(db);
        // A failed read, no id and an empty id all count as not there yet and lead to another try.
        // What is sent is the id's SHA-256 in hex, not the id itself.
        if (state && state->install_id && !state->install_id->empty()) {
            (void)commands.send(InstallIdReady{discover::sha256_hex(*state->install_id)});
            co_return;
        }
        const bool go_on = co_await pause(*clock, every, stop);
        if (!go_on)
            co_return;
    }
}

// Builds the view from its arguments and the local time zone alone. The crash texts come from
// `findings`, so they stay empty when the caller found no report.
SessionView session_view(const db::LastSession& session, const CrashFindings& findings,
                         bool dismissed, std::int64_t now_ms) {
    SessionView v;
    switch (session.outcome) {
    case db::SessionOutcome::Normal:
        v.state = ui::SessionState::Normal;
        break;
    case db::SessionOutcome::Crashed:
        v.state = ui::SessionState::Crashed;
        break;
    case db::SessionOutcome::DidNotStart:
        v.state = ui::SessionState::DidNotStart;
        break;
    }
    v.crash_dismissed = dismissed;
    const auto start = local_tm(session.started_at);
    const auto end = local_tm(session.ended_at);
    const auto today = local_tm(now_ms);
    // Steps back one calendar day instead of 24 hours, since a day with a clock change has 23 or
    // 25. Noon keeps clear of the change itself, -1 lets mktime work out daylight time, and mktime
    // normalises day 0: on 1 March this gives the last day of February.
    std::tm yesterday_at = today;
    yesterday_at.tm_mday -= 1;
    yesterday_at.tm_hour = 12;
    yesterday_at.tm_isdst = -1;
    std::time_t y = std::mktime(&yesterday_at);
    std::tm yesterday{};
    ::localtime_r(&y, &yesterday);
    // The year is compared too, as the day of the year alone would match the same day of another
    // year.
    auto same_day = [](const std::tm& a, const std::tm& b) {
        return a.tm_year == b.tm_year && a.tm_yday == b.tm_yday;
    };
    // The start decides: a session from 23:50 yesterday to 00:20 today is Yesterday's. A start
    // later than today falls under Earlier.
    v.day = same_day(start, today)       ? ui::SessionDay::Today
            : same_day(start, yesterday) ? ui::SessionDay::Yesterday
                                         : ui::SessionDay::Earlier;
    // The "-" is a glibc extension that drops the leading zero, giving "5 Mar" rather than "05
    // Mar".
    v.date = format_tm(start, "%-d %b");
    v.start_time = format_tm(start, "%H:%M");
    v.end_time = format_tm(end, "%H:%M");
    std::int64_t span = 0;
    // An end at or before the start leaves the span 0. On overflow the builtin still stores the
    // wrapped difference, which is negative here, and the clamp below makes it 0.
    if (session.ended_at > session.started_at &&
        !__builtin_sub_overflow(session.ended_at, session.started_at, &span))
        span /= 1000;
    // Clamped to what an int32 holds before the cast, as a larger value wouldn't survive it. A
    // session of 90,500 ms shows 90 seconds.
    v.seconds = static_cast<std::int32_t>(
        std::min<std::int64_t>(std::max<std::int64_t>(span, 0), 2147483647));
    v.server = session.server_name;
    v.crash_mod = findings.mod_name.value_or("");
    v.crash_error = joined(findings.lines);
    v.crash_report_exists = findings.report.has_value();
    return v;
}

// Loads the stored session, adds crash details if it crashed, then hands the raw data to the
// service and the formatted view to both windows. With no session, or when the read fails, nothing
// is sent or posted.
asio::awaitable<void> last_session_task(std::optional<fs::path> profile_folder,
                                        db::DatabaseService db, MaintenancePosts window,
                                        AppPosts app, Commands commands,
                                        std::function<std::int64_t()> now_ms) {
    auto loaded = co_await db::load_last_session(db);
    if (!loaded || !*loaded)
        co_return;
    const db::LastSession session = **loaded;
    bool dismissed = false;
    // A dismissal is stored as the start time of the session it was for, so a later crash with
    // another start time shows again. If the settings can't be read, the crash counts as not
    // dismissed.
    if (auto settings = co_await db::load_settings(db))
        dismissed = settings->app_setting.crash_dismissed_at == session.started_at;
    CrashFindings findings;
    if (session.outcome == db::SessionOutcome::Crashed) {
        // The folder recorded with the session wins over the one passed in, since the report lies
        // where that session ran.
        std::optional<fs::path> folder = profile_folder;
        if (session.profile_path)
            folder = fs::path(*session.profile_path);
        if (folder) {
            // A negative start is raised to 0, which keeps the nanoseconds in range. 1,234,567 ms
            // becomes 1234 s and 567,000,000 ns.
            const std::int64_t ms = std::max<std::int64_t>(session.started_at, 0);
            const timespec since{static_cast<std::time_t>(ms / 1000),
                                 static_cast<long>((ms % 1000) * 1'000'000)};
            auto read = [f = *folder, since] { return read_crash_report(f, since); };
            if (auto found = co_await rt::spawn_blocking(std::move(read)))
                findings = std::move(*found);
        }
    }
    const auto view =
        session_view(session, findings, dismissed, now_ms ? now_ms() : db::now_unix_ms());
    (void)commands.send(
        LastSessionLoaded{std::make_shared<const CrashFindings>(findings), session});
    window.post([view](MaintenanceWindow& w) { w.session(view); });
    // Posted for sessions of every outcome, with `shown` false unless it is a crash not yet
    // dismissed.
    const bool shown = view.state == ui::SessionState::Crashed && !dismissed;
    app.post([shown, view](AppWindow& w) {
        w.last_session(shown, view.start_time, view.seconds, view.crash_mod);
    });
}

asio::awaitable<void> dismiss_crash_task(db::DatabaseService db) {
    auto loaded = co_await db::load_last_session(db);
    if (!loaded || !*loaded)
        co_return;
    // Saves the start time that last_session_task compares with. The session is read afresh, so
    // the dismissal applies to the one stored now.
    auto saved = co_await db::save_setting(db, std::nullopt,
                                           db::setting::CrashDismissedAt{(*loaded)->started_at});
    if (!saved)
        tasks_log()->warn("the dismissed crash couldn't be saved: {}", saved.error().display());
}

asio::awaitable<void> measure_task(MeasureInput in, Commands commands,
                                   std::shared_ptr<rt::Clock> clock,
                                   std::chrono::milliseconds least) {
    const auto started = clock->now();
    // Progress holds its own copy of the sender, as the result is sent through `commands`
    // afterwards.
    auto progress = [commands](std::int32_t place) { (void)commands.send(StorageProgress{place}); };
    auto findings = co_await measure_storage(std::move(in), std::move(progress));
    const auto until = started + least;
    // Holds a quick result back until `least` has passed since the start: with 800 ms asked and
    // 200 ms used, it sleeps 600 ms more. A slower measurement is sent at once.
    if (clock->now() < until)
        co_await clock->sleep_until(until);
    (void)commands.send(
        StorageMeasured{std::make_shared<const StorageFindings>(std::move(findings))});
}

asio::awaitable<void> free_task(FreeInput in, std::function<bool()> dayz_running,
                                Commands commands) {
    // Looked up just before freeing, so the state is fresh rather than from when the request was
    // built. Without the hook, the value already in `in` stays.
    if (dayz_running) {
        auto look = [dayz_running] { return dayz_running(); };
        auto running = co_await rt::spawn_blocking(std::move(look));
        in.dayz_running = running && *running;
    }
    const auto freed = co_await free_storage(std::move(in));
    (void)commands.send(SpaceFreed{freed});
}

asio::awaitable<void> pick_place_task(std::shared_ptr<FileDialogs> dialogs, Commands commands) {
    // The command is sent even when there are no dialogs, the job gave no result or nothing was
    // picked; the empty choice tells the service that the picking is over.
    std::optional<fs::path> chosen;
    if (dialogs) {
        auto pick = [dialogs] {
            return dialogs->pick_folder("Move Tarnik's files to", std::nullopt);
        };
        if (auto answer = co_await rt::spawn_blocking(std::move(pick)))
            chosen = std::move(*answer);
    }
    (void)commands.send(NewPlaceChosen{std::move(chosen)});
}

asio::awaitable<void> move_preview_task(fs::path place, MaintenancePosts window) {
    // The new folder itself may not exist yet, so its parent is measured: /mnt/big/tarnik looks at
    // /mnt/big. A path without a parent is used as it is.
    const auto parent = place.has_parent_path() ? place.parent_path() : place;
    auto ask = [parent] {
        // A parent that doesn't exist yet: its nearest existing folder.
        fs::path p = parent;
        std::error_code ec;
        // With only /mnt present, /mnt/new/a climbs to /mnt. The root is its own parent, so that
        // comparison ends the loop there, and the error_code overload makes an unreadable path
        // count as absent instead of throwing.
        while (!p.empty() && !fs::exists(p, ec) && p.has_parent_path() && p != p.parent_path())
            p = p.parent_path();
        return disk_free_space(p);
    };
    auto free = co_await rt::spawn_blocking(std::move(ask));
    std::string text = free && free->known ? format_byte_size(free->free) : std::string("?");
    // Both calls share one post, so the texts are in place before the window turns to Confirm.
    window.post(
        [place = utf8_lossy(place.native()), text = std::move(text)](MaintenanceWindow& w) mutable {
            w.move_preview(std::move(place), std::move(text));
            w.move_state(ui::MoveState::Confirm);
        });
}

asio::awaitable<void> move_task(MoveInput in, Commands commands) {
    auto moved = co_await run_move(std::move(in));
    // The error is filled in only on failure; a command without one means the move succeeded.
    MoveEnded ended;
    if (!moved)
        ended.error = moved.error();
    (void)commands.send(std::move(ended));
}

asio::awaitable<std::vector<std::string>>
support_secrets(db::DatabaseService db, std::function<std::vector<std::string>()> extra) {
    std::vector<std::string> out;
    // Only the password is taken from each stored entry, then the hook's secrets follow.
    // Duplicates are kept.
    for (auto& p : co_await db::load_stored_passwords(db))
        out.push_back(std::move(p.password));
    if (extra)
        for (auto& s : extra())
            out.push_back(std::move(s));
    co_return out;
}

asio::awaitable<void> copy_latest_log_task(fs::path logs, db::DatabaseService db,
                                           std::function<std::vector<std::string>()> extra,
                                           AppPosts app) {
    // Gathered before the log is read, because read_newest_log takes the secrets along with the
    // folder.
    auto secrets = co_await support_secrets(db, std::move(extra));
    auto read = [logs, secrets = std::move(secrets)] { return read_newest_log(logs, secrets); };
    auto text = co_await rt::spawn_blocking(std::move(read));
    // A job without a result and a folder without a log end alike: a warning in the log, no toast,
    // and the clipboard untouched.
    if (!text || !*text) {
        tasks_log()->warn("there is no log to copy yet");
        co_return;
    }
    // The text is posted before the toast that announces it.
    app.post([t = std::move(**text)](AppWindow& w) mutable { w.copy_to_clipboard(std::move(t)); });
    show_toast(app, static_cast<std::int32_t>(ui::ToastKind::LogCopied), "");
}

std::string support_file_name(std::int64_t now_ms) {
    return "tarnik-support-" + format_tm(local_tm(now_ms), "%Y-%m-%d") + ".zip";
}

asio::awaitable<void> save_support_file_task(std::shared_ptr<FileDialogs> dialogs,
                                             fs::path state_folder,
                                             std::optional<fs::path> profile_folder,
                                             db::DatabaseService db,
                                             std::function<std::vector<std::string>()> extra,
                                             AppPosts app, std::string proposed_name) {
    if (!dialogs)
        co_return;
    auto ask = [dialogs, proposed_name] { return dialogs->save_file("Zip", "zip", proposed_name); };
    auto answer = co_await rt::spawn_blocking(std::move(ask));
    // Closing the dialog isn't a failure, so it ends here without a toast.
    if (!answer || !*answer)
        co_return;
    // Loaded only once a target is chosen, so a cancelled dialog reads no passwords.
    auto secrets = co_await support_secrets(db, std::move(extra));
    auto target = **answer;
    auto write = [state_folder, target, profile_folder, secrets = std::move(secrets)] {
        return write_support_archive(state_folder, target, profile_folder, secrets);
    };
    auto written = co_await rt::spawn_blocking(std::move(write));
    // A job without a result has no error text to log, so it gets its own message; the toast is
    // the same as for a failed write.
    if (!written) {
        tasks_log()->warn("the support file stopped: {}", "its job ended without a result");
        show_toast(app, static_cast<std::int32_t>(ui::ToastKind::SupportFileFailed), "");
    } else if (!*written) {
        tasks_log()->warn("the support file couldn't be saved: {}", written->error());
        show_toast(app, static_cast<std::int32_t>(ui::ToastKind::SupportFileFailed), "");
    } else {
        show_toast(app, static_cast<std::int32_t>(ui::ToastKind::SupportFileSaved), "");
    }
}

asio::awaitable<void>
open_folder_task(std::function<Result<void, std::string>(const fs::path&)> open, fs::path path) {
    if (!open)
        co_return;
    // The opener may block, so it runs off the coroutine's thread. A failure it reports goes to
    // the log only.
    auto work = [open, path] { return open(path); };
    auto opened = co_await rt::spawn_blocking(std::move(work));
    if (opened && !*opened)
        tasks_log()->warn("couldn't be opened: {} path={}", opened->error(),
                          utf8_lossy(path.native()));
}

} // namespace tarnik::app::maintenance
