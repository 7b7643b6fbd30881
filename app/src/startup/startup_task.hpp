#pragma once
// The one-shot task that turns a freshly made window into a working
// program: it creates the data folder, opens the database, seeds demo
// servers for --seed, reads what the server list needs, starts the desktop
// registration and the background tasks, hands the list service its share
// in one command (or the text to show when it can't), and publishes what
// the other services start from: the settings, the active account and the
// services' handles (app/src/services/shared_watches.hpp).

#include "app/src/list_inbox/command.hpp"
#include "app/src/mods/modcheck.hpp"
#include "app/src/mods_screen/window.hpp"
#include "app/src/services/app_window.hpp"
#include "app/src/services/shared_watches.hpp"
#include "db/src/paths.hpp"
#include "db/src/servers_mods.hpp"
#include "db/src/service.hpp"
#include "rt/src/cancel.hpp"
#include "rt/src/channel.hpp"
#include "rt/src/watch.hpp"
#include "steam-install/src/steam_state.hpp"
#include "steam-install/src/watch_task.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

namespace tarnik::rt {
class Runtime;
}
namespace tarnik::mods {
class ModsService;
}

namespace tarnik::app {

// What the start-up hands the services that wait for the open database
// (the maintenance and updates services).
struct StartupOpened {
    db::DatabaseService db;
    db::DataPaths paths;
    std::vector<std::filesystem::path> libraries;
    std::filesystem::path backups_folder;
    std::optional<std::filesystem::path> profile_folder;
    std::shared_ptr<mods::ModsService> mods;
};

struct StartupInputs {
    rt::Runtime* runtime = nullptr; // where the background tasks run
    std::optional<std::uint64_t> seed;
    // --snapshots: the window is rendered from what is stored; nothing is
    // refreshed, pinged or asked of a web service.
    bool snapshots = false;
    db::DataPaths paths;
    std::optional<db::PreviousDatabase> previous; // always absent with --data
    rt::Sender<ListCommand> list;
    // Where start-up publishes what the services start from; empty in a
    // test that doesn't follow them.
    SharedWatchWriter<SettingsValue> settings_watch;
    SharedWatchWriter<AccountValue> account_watch;
    std::optional<rt::WatchSender<SharedServicesValue>> services_watch;
    rt::CancelToken shutdown;
    // Steam's state as its watcher shows it now (handed to the services).
    std::function<steam_install::SteamStatus()> steam_status = {};
    // The same state as a channel, handed on for launches.
    std::shared_ptr<const rt::WatchReceiver<steam_install::SteamStatus>> steam_watch = {};
    std::optional<rt::Sender<steam_install::SteamNotice>> steam_notices = {};
    // The installed-mods check service, which gets one Start, and the
    // window it posts to.
    std::optional<rt::Sender<ModcheckCommand>> modcheck;
    AppPosts app_posts;
    // The Mods screen, for the installed-mods check's notice.
    ModsPosts mods_posts;
    // Once the database is open and the mods service made (not in a
    // snapshot run).
    std::function<void(StartupOpened)> opened = {};
};

struct ProfileFolders {
    std::filesystem::path current;
    std::optional<std::filesystem::path> previous;
    bool operator==(const ProfileFolders&) const = default;
};

// "Profiles" in the data folder, and the one beside the previous version's
// database when that is another folder. Pure path arithmetic.
ProfileFolders profile_folders(const db::DataPaths& paths,
                               const std::optional<db::PreviousDatabase>& previous);

// Each mod as its Workshop id, a space, its name and a line feed.
std::string mod_list_as_text(const std::vector<db::ServerMod>& mods);

// The refresh interval in seconds: the setting when it is at least 31,
// otherwise 30.
std::int64_t refresh_interval_seconds(std::optional<std::int64_t> setting);

boost::asio::awaitable<void> startup_task(StartupInputs in);

} // namespace tarnik::app
