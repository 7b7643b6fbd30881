/*
 * Restarts Steam under another login name: it looks again for a reason to refuse, asks a running
 * client to close and waits, writes the name, starts the client and flushes the written files.
 * Blocking steps run through rt::spawn_blocking, while the wait follows the status watch and the
 * clock. The order matters: a client that was running must be seen closed before the write, and
 * the write must be done before the start.
 */
#include "app/src/accounts/switch.hpp"

#include "app/src/accounts/state.hpp"
#include "launch/src/process.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"
#include "steam-install/src/registry.hpp"
#include "steam-install/src/start.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>

namespace tarnik::app {

namespace asio = boost::asio;

namespace {

using RestartResult = Result<void, RestartFailure>;

// The logger is fetched on the first call and kept for later ones.
const std::shared_ptr<spdlog::logger>& switch_log() {
    static const auto log = tarnik::log::get("tarnik::accounts");
    return log;
}

// Runs a Steam step on the blocking pool; a step that fails abnormally
// ends the restart with that text.
template <class F>
asio::awaitable<RestartResult> restart_blocking_step(F step) {
    // Two results are nested here: the outer one tells whether the pool ran the step to its end,
    // the inner one is the step's own.
    auto done = co_await rt::spawn_blocking(std::move(step));
    if (!done)
        co_return err(RestartFailure{"a step of the restart failed unexpectedly"});
    if (!*done)
        co_return err(RestartFailure{std::move(*done).error()});
    co_return RestartResult{};
}

} // namespace

RestartRefusal restart_refusal(bool dayz_running, bool mods_busy) {
    if (dayz_running)
        return RestartRefusal::DayzRunning;
    if (mods_busy)
        return RestartRefusal::ModsBusy;
    return RestartRefusal::None;
}

asio::awaitable<RestartResult> restart_steam(RestartInput in,
                                             steam_install::SteamStatusReceiver watch,
                                             std::shared_ptr<steam_install::SteamClock> clock) {
    using namespace asio::experimental::awaitable_operators;
    // DayZ or a download may have started since the user confirmed.
    {
        // The lambda owns copies, as it runs on the pool; mods_busy is therefore called there too
        // and not on the coroutine's thread.
        auto look = [proc = in.proc, busy = in.mods_busy] {
            const bool dayz = !proc.empty() && launch::dayz_is_running(proc);
            return restart_refusal(dayz, busy && busy());
        };
        auto refused = co_await rt::spawn_blocking(std::move(look));
        if (!refused)
            co_return err(RestartFailure{"a step of the restart failed unexpectedly"});
        if (*refused == RestartRefusal::DayzRunning)
            co_return err(RestartFailure{"DayZ is running", *refused});
        if (*refused == RestartRefusal::ModsBusy)
            co_return err(RestartFailure{"mods are downloading", *refused});
    }
    const auto install = in.install;
    if (in.was_running) {
        auto ask = [install] {
            return steam_install::start_steam_client(install, std::string("-shutdown"),
                                                     "be asked to close");
        };
        if (auto asked = co_await restart_blocking_step(std::move(ask)); !asked)
            co_return asked;
        // Set once before the loop, so status changes that leave Steam running don't lengthen the
        // wait.
        const auto deadline = clock->now() + steam_close_limit;
        for (;;) {
            // Tested before the deadline, so a Steam that closes just at the limit still counts as
            // closed.
            if (!watch.borrow().running)
                break;
            if (clock->now() >= deadline)
                co_return err(RestartFailure{"Steam didn't close within a minute"});
            auto changed = watch.changed();
            auto slept = clock->sleep_until(deadline);
            auto woke = co_await (std::move(changed) || std::move(slept));
            // With the writer gone no further change can come, so the last state decides: still
            // running fails at once, closed goes round once more and leaves the loop at its top.
            if (woke.index() == 0 && !std::get<0>(woke) && watch.borrow().running)
                co_return err(RestartFailure{"Steam didn't close within a minute"});
        }
    }
    auto write = [install, login = in.login_name, folder = in.backup_folder] {
        return steam_install::write_auto_login_user(install, login, folder);
    };
    auto written = co_await rt::spawn_blocking(std::move(write));
    auto start = [install] {
        return steam_install::start_steam_client(install, std::nullopt, "start");
    };
    if (!written || !*written) {
        // The user had a running Steam before: they get it back, signed in
        // as it was.
        if (in.was_running) {
            // The result is dropped so that the caller gets the error of the write, which is what
            // stopped the restart.
            auto again = co_await restart_blocking_step(std::move(start));
            (void)again;
        }
        co_return err(RestartFailure{written ? std::move(*written).error()
                                             : "a step of the restart failed unexpectedly"});
    }
    // Steam reads the renamed file as it starts; the flush to disk waits on
    // the rest of the disk's writes and would hold up the start for nothing.
    auto started = co_await restart_blocking_step(std::move(start));
    // The successful write left a pending flush, moved into this lambda. It runs even when the
    // start failed, because the file has been replaced by then.
    auto flush = [pending = std::move(**written)]() mutable { return pending.flush(); };
    // A value that tests true here is an error. It is only logged: the restart's outcome stays
    // that of the start.
    if (auto flushed = co_await rt::spawn_blocking(std::move(flush)); flushed && *flushed)
        switch_log()->warn("Steam's registry.vdf and its copy couldn't be flushed to disk: {}",
                           flushed->message());
    co_return started;
}

} // namespace tarnik::app
