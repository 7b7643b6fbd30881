#pragma once
// The Steam watcher: once a second it reads Steam's traces on disk and
// publishes the SteamStatus whenever it changes. The accounts service starts
// it; the wait for Steam and the window read the status channel.

#include "rt/src/cancel.hpp"
#include "rt/src/channel.hpp"
#include "rt/src/oneshot.hpp"
#include "rt/src/result.hpp"
#include "rt/src/watch.hpp"
#include "steam-install/src/clock.hpp"
#include "steam-install/src/install.hpp"
#include "steam-install/src/steam_state.hpp"

#include <boost/asio/awaitable.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace tarnik::steam_install {

using SteamStatusSender = rt::WatchSender<SteamStatus>;
using SteamStatusReceiver = rt::WatchReceiver<SteamStatus>;

// The status channel, holding the status of nothing known yet.
inline SteamStatusSender steam_status_channel() {
    return SteamStatusSender(SteamStatus{});
}

// The Steam helper couldn't reach Steam although the logs may say signed
// in. The watcher fires `applied` once it has taken the notice into account.
struct SteamNotice {
    std::string message;
    rt::OneshotSender<Unit> applied;
};

struct SteamWatchInputs {
    std::optional<SteamInstall> install;
    SteamStatusSender status;
    rt::Receiver<SteamNotice> notices;
    std::shared_ptr<SteamClock> clock = system_steam_clock();
    std::filesystem::path proc = "/proc";
    // The program's end.
    rt::CancelToken stop = rt::shutdown_token();
};

// Runs until the notice channel closes, `stop` is cancelled or an
// observation fails abnormally; the status then keeps its last value.
boost::asio::awaitable<void> steam_watch_task(SteamWatchInputs in);

} // namespace tarnik::steam_install
