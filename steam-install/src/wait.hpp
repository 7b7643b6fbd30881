#pragma once
// The wait for Steam before a launch: start Steam when it isn't running
// (and may be started), then follow the watcher's status until an account
// is signed in, the account turns out to play on another PC, Steam is
// closed, the caller cancels, or 2 minutes pass without Steam coming up.

#include "rt/src/cancel.hpp"
#include "rt/src/result.hpp"
#include "steam-install/src/clock.hpp"
#include "steam-install/src/install.hpp"
#include "steam-install/src/watch_task.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tarnik::steam_install {

// How a wait ended without an account signed in.
struct SteamWaitEnd {
    enum class Kind {
        Cancelled,        // cancelled, or the status channel closed
        TimedOut,         // Steam didn't come up within 2 minutes
        StartFailed,      // `text`: Steam couldn't be started
        AskUser,          // not running and may not be started, or closed while waiting
        PlayingElsewhere, // `since`: the status that reported it, or 0
    };
    Kind kind = Kind::Cancelled;
    std::string text;
    std::int64_t since = 0;
    bool operator==(const SteamWaitEnd&) const = default;
};

// Where the wait reports what it waits for (the launch's status, the mod
// fix's notice).
class SteamWaitReporter {
public:
    virtual ~SteamWaitReporter() = default;
    // Steam isn't up yet; the whole seconds waited so far.
    virtual void waiting_for_steam(std::int32_t waited_s) = 0;
    // Steam waits for the user to sign in. Called on every pass while it
    // does: the reporter passes it on only when it isn't its phase already.
    virtual void waiting_for_sign_in() = 0;
    // Steam runs and its logs say signed in, but the Steam helper couldn't
    // reach it; the seconds waited so far. A wait for Steam unless told
    // otherwise.
    virtual void waiting_for_answer(std::int32_t waited_s) { waiting_for_steam(waited_s); }
};

// A sign-out for playing elsewhere that the user has already been shown.
struct ReportedSignOut {
    bool known = false;
    std::int64_t since = 0;
};

// Starts Steam for the named caller; start_steam_for unless a test hands in
// its own.
using SteamStarter = std::function<boost::asio::awaitable<Result<void, std::string>>(
    std::optional<SteamInstall>, std::string)>;

struct SteamWaitInputs {
    std::string caller; // "the launch"
    std::optional<SteamInstall> install;
    SteamStatusReceiver status;
    rt::CancelToken cancel;
    std::shared_ptr<SteamWaitReporter> report;
    bool may_start = true; // Steam may be started when it isn't running
    bool no_limit = false; // wait past 2 minutes and after a failed start
    ReportedSignOut reported;
    std::shared_ptr<SteamClock> clock = system_steam_clock();
    SteamStarter start;
};

// The status with the account signed in, or how the wait ended.
boost::asio::awaitable<Result<SteamStatus, SteamWaitEnd>> wait_for_steam_window(SteamWaitInputs in);

} // namespace tarnik::steam_install
