#pragma once
// The installed-mods check service: it runs the check on the first start
// with Steam (and when the user asks), shows the stored result otherwise,
// and answers the window's three actions: check again, look for Steam again
// (restarting the program once Steam is found, since every service reads
// Steam only at start) and open Steam's download page.

#include "app/src/desktop/desktop_tools.hpp"
#include "app/src/mods_screen/window.hpp"
#include "app/src/services/app_window.hpp"
#include "db/src/settings.hpp"
#include "mods/src/service.hpp"
#include "rt/src/cancel.hpp"
#include "rt/src/channel.hpp"
#include "rt/src/oneshot.hpp"

#include <boost/asio/awaitable.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace tarnik::app {

namespace modcheck {
// The start-up's one message.
struct Start {
    bool run_now = false;
    // Fired when the check this message started has ended (with run_now).
    std::optional<rt::OneshotSender<Unit>> done;
    db::PathSettings paths;
    AppPosts posts;
    // The Mods screen, which tells what a check found.
    ModsPosts mods_posts;
    // None when no Steam was found at start-up.
    std::shared_ptr<mods::ModsService> mods;
};
struct CheckAgain {};
struct FindSteam {};
struct OpenSteamSite {};
} // namespace modcheck

using ModcheckCommand = std::variant<modcheck::Start, modcheck::CheckAgain, modcheck::FindSteam,
                                     modcheck::OpenSteamSite>;

// What the service does outside itself; tests replace them.
struct ModcheckHooks {
    // Looks for Steam with the path settings: its root, or why not.
    std::function<boost::asio::awaitable<Result<std::filesystem::path, std::string>>(
        db::PathSettings)>
        find_steam;
    // Starts this program anew (relaunch_self).
    std::function<Result<void, std::string>()> relaunch;
    // Opens a web page in the desktop's browser.
    std::function<void(std::string)> open_url;
};

ModcheckHooks default_modcheck_hooks();

boost::asio::awaitable<void> modcheck_service(rt::Receiver<ModcheckCommand> commands,
                                              rt::CancelToken shutdown, ModcheckHooks hooks);

} // namespace tarnik::app
