/*
 * Starts the launch command as a child process, hands its session to a watcher task and lets the
 * caller follow that session. The hand-off takes the Steam operations permit, lists the running
 * game processes and reads both clocks before the start, so that all of it describes the moment
 * before the launch. Three detached pieces of work then go on by themselves: reaping the child,
 * watching the game and giving the permit back. The watcher reports through a status that can be
 * read at any time and a one-time final value, and following a session uses both.
 */
#include "launch/src/start.hpp"
#include "rt/src/text.hpp"

#include "rt/src/child_process.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <fmt/format.h>
#include <spdlog/logger.h>

#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

extern char** environ;

namespace tarnik::launch {

namespace fs = std::filesystem;
namespace asio = boost::asio;
using namespace boost::asio::experimental::awaitable_operators;

namespace {

const std::shared_ptr<spdlog::logger>& start_log() {
    static const auto log = tarnik::log::get("tarnik_launch::start");
    return log;
}

// The whole name before the first '=' must match: removing "FOO" drops "FOO=1" but keeps
// "FOOBAR=1". An entry without '=' counts as a name in full. The strings are copies, so they don't
// depend on environ afterwards.
std::vector<std::string> inherited_environment(const std::vector<std::string>& removals) {
    std::vector<std::string> out;
    for (char** e = environ; e && *e; ++e) {
        std::string_view entry(*e);
        auto name = entry.substr(0, entry.find('='));
        if (std::find(removals.begin(), removals.end(), name) == removals.end())
            out.emplace_back(entry);
    }
    return out;
}

// Gives -1 with errno set on failure; the caller takes that as the sign to use a waiting thread
// instead.
int open_pidfd(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

// Collects the started process's exit status when it ends, so that it never
// lingers as a zombie; an fd that becomes readable at the end stands in for
// a thread blocked in waitpid.
asio::awaitable<void> reap_when_done(pid_t pid, int pidfd, std::function<void(int)> on_reaped,
                                     rt::CancelToken stop) {
    // The descriptor object owns pidfd from here and closes it when the coroutine ends.
    asio::posix::stream_descriptor done(co_await asio::this_coro::executor, pidfd);
    boost::system::error_code ec;
    auto ended = done.async_wait(asio::posix::descriptor_base::wait_read,
                                 asio::redirect_error(asio::use_awaitable, ec));
    auto stopped = stop.cancelled();
    auto woke = co_await (std::move(ended) || std::move(stopped));
    // A Steam that started with the command and runs on holds nobody up at
    // the program's end.
    if (woke.index() == 1)
        ec = asio::error::operation_aborted;
    int status = 0;
    pid_t r;
    do {
        // Without the fd's word that it ended (the program is ending), the
        // process is left to run and is only looked at.
        r = ::waitpid(pid, &status, ec ? WNOHANG : 0);
    } while (r < 0 && errno == EINTR);
    // waitpid gives 0 when WNOHANG finds the process still running and -1 on an error; in neither
    // case is there a status to report, so on_reaped isn't called.
    if (r == pid) {
        start_log()->debug("the started {} ended status={}", pid, status);
        if (on_reaped)
            on_reaped(status);
    }
}

// Owns the permit for as long as it runs; each way out of the loop leads to the release at the
// end.
asio::awaitable<void> handoff_timeout_task(rt::WatchReceiver<WatchStatus> status,
                                           rt::Permit steam_operations, milliseconds hold) {
    // Set once, outside the loop, so status changes don't extend the limit: with a hold of 120 s,
    // a change after 30 s leaves 90 s.
    asio::steady_timer limit(co_await asio::this_coro::executor, hold);
    for (;;) {
        // Relies on the order of WatchPhase's values: DayzRunning and whatever follows it end the
        // hold. Looking before waiting also catches a phase that was reached before this task
        // first ran.
        if (status.borrow_and_mark_seen().phase >= WatchPhase::DayzRunning)
            break;
        auto changed = status.changed();
        auto timed_out = limit.async_wait(asio::use_awaitable);
        auto race = std::move(changed) || std::move(timed_out);
        auto woke = co_await std::move(race);
        if (woke.index() == 1) {
            start_log()->info("DayZ isn't running 2 minutes after the hand-off; Steam operations "
                              "may start again");
            break;
        }
        if (!std::get<0>(woke))
            break; // the watcher has ended
    }
    // Replacing the permit with an empty one gives it back now.
    steam_operations = rt::Permit();
}

} // namespace

std::string HandOffError::display() const {
    if (kind == Kind::ProfileFolder)
        return fmt::format("couldn't create the profile folder {}: {}", path, error);
    return fmt::format("couldn't start {}: {}", path, error);
}

// Success means only that the process was started; how it ends is told to on_reaped alone. The
// error is the system's text, without the program's name, which the hand-off adds.
Result<pid_t, std::string> start_launch_command(const LaunchCommand& command,
                                                asio::any_io_executor ex,
                                                std::function<void(int)> on_reaped,
                                                rt::CancelToken stop) {
    // Steam outlives this program: it holds none of our files, sockets or
    // pipes open, and starts with default signal handling.
    rt::ChildOptions options;
    options.program = command.program;
    options.args = command.arguments;
    options.search_path = true;
    options.environment = inherited_environment(command.environment_removals);
    options.std_in = options.std_out = options.std_err = rt::ChildStream::null();
    options.close_other_fds = true;
    options.default_signals = true;
    auto started = rt::start_child(options);
    if (!started)
        return err(started.error().message());
    const pid_t pid = *started;

    // Only one of the two branches may wait for this pid: a child can be reaped once, and a second
    // waitpid would fail.
    int pidfd = open_pidfd(pid);
    if (pidfd >= 0) {
        asio::co_spawn(ex, reap_when_done(pid, pidfd, std::move(on_reaped), std::move(stop)),
                       asio::detached);
    } else {
        // A kernel without process fds: a pool thread waits instead.
        start_log()->debug("no process fd for the started program: {}", errno_text(errno));
        auto wait = [pid, on_reaped = std::move(on_reaped)] {
            int status = 0;
            // A signal can interrupt the wait before the child ends, so EINTR starts it again.
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            if (on_reaped)
                on_reaped(status);
        };
        asio::post(rt::blocking_pool(), std::move(wait));
    }
    return pid;
}

asio::awaitable<Result<HandOff, HandOffError>>
hand_over_to_dayz(LaunchCommand command, std::optional<fs::path> profile_folder,
                  WatchTimings timings, rt::Semaphore steam_operations_lock, fs::path proc,
                  rt::CancelToken stop) {
    auto ex = co_await asio::this_coro::executor;
    if (profile_folder) {
        // Works on its own copy of the path, as profile_folder is moved into the watcher's inputs
        // later. A folder that already exists is no error.
        auto make = [folder = *profile_folder]() -> std::error_code {
            std::error_code ec;
            fs::create_directories(folder, ec);
            return ec;
        };
        auto made = co_await rt::spawn_blocking(std::move(make));
        // A blocking job that gave no result at all counts as an I/O error, so the launch doesn't
        // go on without knowing that the folder exists.
        auto failure = made ? *made : std::make_error_code(std::errc::io_error);
        if (failure)
            co_return err(HandOffError{HandOffError::Kind::ProfileFolder, profile_folder->string(),
                                       failure.message()});
    }

    // Suspends until a permit is free. It stays in this coroutine until the timeout task takes it
    // over, so a failed start below gives it up on return.
    auto steam_operations = co_await steam_operations_lock.acquire();

    // Must be filled before the command starts, or the new game could be listed among the old
    // ones. If the listing fails the launch still goes on, with an empty list that looks the same
    // as no game running.
    std::vector<std::uint32_t> before;
    auto listing = proc;
    auto running = co_await list_game_processes(std::move(listing));
    if (running) {
        for (const auto& p : *running)
            before.push_back(p.pid);
    } else {
        start_log()->warn("couldn't list DayZ's processes before the hand-off: {}",
                          running.error());
    }

    start_log()->info("handing DayZ over: {} password={}", command_line_text(command),
                      command.password_argument ? "given" : "none");
    // The wall clock's time is the one shown and stored; a crash dump's
    // time is compared with the file times' own.
    const auto handed_off_at = now_unix_ms();
    const auto dumps_since_ns = file_time_now_ns();
    auto started = start_launch_command(command, ex, {}, stop);
    if (!started)
        co_return err(HandOffError{HandOffError::Kind::Start, command.program, started.error()});

    // The first published status already carries the hand-off time, so a reader that comes before
    // the watcher's first update finds it.
    WatchStatus first;
    first.handed_off_at = handed_off_at;
    auto [status_tx, status_rx] = rt::watch(first);
    auto [final_tx, final_rx] = rt::oneshot<WatchStatus>();
    WatcherInputs inputs{
        std::move(before), std::move(profile_folder), handed_off_at,  dumps_since_ns,
        timings,           std::move(proc),           std::move(stop)};
    // Runs when the watcher's task ends. After an exception nothing is sent, and the receiver gets
    // no value once the sender is destroyed; follow_session then falls back on the last published
    // status.
    auto on_end = [final = std::make_shared<rt::OneshotSender<WatchStatus>>(std::move(final_tx))](
                      std::exception_ptr e, WatchStatus last) {
        if (e) {
            rt::report_task_failure("the DayZ watcher", e);
            return; // the reply is dropped: the watcher failed
        }
        final->send(std::move(last));
    };
    asio::co_spawn(ex, dayz_watcher(std::move(inputs), std::move(status_tx)), std::move(on_end));
    // The permit moves into this task, so the lock stays held after the hand-off has returned. The
    // task reads a clone of the receiver because the original goes to the caller.
    asio::co_spawn(
        ex,
        handoff_timeout_task(status_rx.clone(), std::move(steam_operations), timings.steam_hold),
        asio::detached);
    co_return HandOff{std::move(status_rx), std::move(final_rx)};
}

asio::awaitable<std::optional<WatchStatus>>
follow_session(HandOff hand_off, std::function<void(const WatchStatus&)> on_started) {
    bool told = false;
    for (;;) {
        auto now = hand_off.status.borrow_and_mark_seen();
        // Checked before the phase, so a session that started and ended between two looks is still
        // announced. One that ends without a start time never calls on_started.
        if (!told && now.started_at) {
            told = true;
            if (on_started)
                on_started(now);
        }
        if (now.phase == WatchPhase::SessionEnded)
            break;
        bool more = co_await hand_off.status.changed();
        if (!more)
            break;
    }
    // The loop can stop because the status channel closed, which doesn't yet tell how the watch
    // ended; the one-time value does. Without it the last published status decides, and anything
    // short of SessionEnded becomes none.
    auto final = co_await hand_off.watcher.receive();
    if (!final)
        final = hand_off.status.borrow();
    if (final->phase != WatchPhase::SessionEnded)
        co_return std::nullopt;
    co_return final;
}

} // namespace tarnik::launch
