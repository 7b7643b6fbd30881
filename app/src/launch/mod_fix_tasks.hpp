#pragma once
// The mod fix's tasks as the launch service runs them: the fix a launch asks for,
// and the Mods screen's download through the same fix bar. Apart from the
// launch's own tasks so that the two sets of coroutines compile apart.

#include "app/src/launch/command.hpp"
#include "app/src/launch/news.hpp"
#include "app/src/services/shared_services.hpp"
#include "db/src/service.hpp"
#include "launch/src/mod_fix.hpp"
#include "launch/src/pipeline.hpp"
#include "rt/src/channel.hpp"
#include "rt/src/news.hpp"
#include "steam-install/src/watch_task.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::mods {
class ModsService;
}

namespace tarnik::app {

// What a launch's mod fix needs beyond the launch's own step.
struct FixContext {
    db::DatabaseService db;
    std::shared_ptr<mods::ModsService> mods;
    std::filesystem::path space_folder;
    std::shared_ptr<rt::Receiver<std::uint8_t>> answers;
    // The launch service, which takes the fix's tasks for the fix bar.
    rt::Sender<LaunchCommand> service;
    std::optional<launch::FixSteam> steam;
    std::function<bool()> steam_running;
    std::optional<rt::Sender<steam_install::SteamNotice>> steam_notices;
};

// The fix a launch asks for; its statuses go to the list's fix bar.
boost::asio::awaitable<launch::ModFixOutcome> launch_mod_fix(FixContext ctx, launch::FixStep step);

// The Mods screen's download run as a fix with nothing to launch; a Cancel
// among the fix bar's answers is told as news (DownloadCancelled).
boost::asio::awaitable<void> mods_screen_download_task(FixContext ctx,
                                                       std::vector<launch::ModFixEntry> entries,
                                                       rt::NewsSender<LaunchNews> news);

// Update mods on one saved server: its mods that are missing or out of
// date go through the mod fix under the server's name; its end is told as
// news (UpdateModsEnded: the list reads the server's mods again, and
// launches it when the user chose Launch in the fix bar).
boost::asio::awaitable<void> update_mods_task(FixContext ctx, std::int64_t server_id,
                                              std::string name, rt::NewsSender<LaunchNews> news);

} // namespace tarnik::app
