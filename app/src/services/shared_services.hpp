#pragma once
// The handles the services work with once start-up has opened the store:
// the store itself, Steam's install, the mods service, the helper's client,
// the A2S querier, Steam's state, and the program's folders. The start-up
// task makes them once and publishes them (SharedWatches::services); a
// service's start subscribes to them, or a service borrows them where it
// needs them.

#include "a2s/src/querier.hpp"
#include "db/src/paths.hpp"
#include "db/src/servers_mods.hpp"
#include "db/src/service.hpp"
#include "rt/src/result.hpp"
#include "rt/src/watch.hpp"
#include "steam-install/src/install.hpp"
#include "steam-install/src/steam_state.hpp"
#include "steam-install/src/watch_task.hpp"
#include "ui/bridge/enums/mods_enums.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::steam_op_client {
struct SteamOpClient;
}
namespace tarnik::mods {
class ModsService;
}

namespace tarnik::app {

using steam_install::SteamInstall;

// What the server list needs of the mods service. The mods service's handle
// (app/src/mods/mods_link.hpp) implements it.
class ModsLink {
public:
    virtual ~ModsLink() = default;
    // Reads the servers' mod lists and the offline profiles' Workshop ids again.
    virtual boost::asio::awaitable<Result<void, std::string>> reload_mod_lists() = 0;
    // How many of the server's mods are missing or outdated; none while the
    // installed mods have not been read yet.
    virtual boost::asio::awaitable<std::optional<std::size_t>>
    count_to_download(std::vector<db::ServerMod> mods, std::vector<std::string> key_names) = 0;
    // The leading field of the published state: a number that changes when
    // the mods' state changes.
    virtual std::optional<std::int64_t> state_mark() = 0;
    // Waits until the published state is replaced; false once the
    // publishing side has gone.
    virtual boost::asio::awaitable<bool> state_replaced() = 0;
    // The service itself, for a launch's mod states, links and fix.
    virtual std::shared_ptr<mods::ModsService> mods_service() { return nullptr; }
};

// One installed Workshop mod as a saved server's load order reads it.
struct InstalledModInfo {
    std::uint64_t workshop_id = 0;
    std::optional<std::string> title;
    ui::ModStatus state = ui::ModStatus::Missing;
    std::optional<std::uint64_t> size;
};

// What the mods service offers the load order: a copy of its installed-mods
// list, taken under its read lock and released at once. The mods service's
// handle implements it beside ModsLink.
class InstalledModsSource {
public:
    virtual ~InstalledModsSource() = default;
    virtual std::vector<InstalledModInfo> installed_mods() = 0;
};

// The DayZ profiles folders: "Profiles" in the data folder, and the one
// beside the previous version's database when that is another folder.
struct ProfilesFolders {
    std::filesystem::path folder;
    std::optional<std::filesystem::path> second;
};

struct SharedServices {
    db::DatabaseService db;
    std::optional<SteamInstall> steam;
    std::shared_ptr<ModsLink> mods;
    // The one client that runs Steam operations through the helper.
    std::shared_ptr<steam_op_client::SteamOpClient> steam_ops;
    // The A2S querier, for a launch's own look at the server.
    std::optional<a2s::Querier> querier;
    // Steam's state as its watcher shows it now; empty while nothing
    // watches Steam.
    std::function<steam_install::SteamStatus()> steam_status = {};
    // The same state as a channel, for a launch's wait for Steam (each
    // launch follows its own clone); empty while nothing watches Steam.
    std::shared_ptr<const rt::WatchReceiver<steam_install::SteamStatus>> steam_watch = {};
    // How many installed mods came from the Workshop; empty while nothing
    // has read the installed mods.
    std::function<std::uint64_t()> workshop_mods = {};
    // Whether mods download or wait in Steam's queue now; empty while no
    // mods service runs.
    std::function<bool()> mods_busy = {};
    // Where a mod fix tells Steam's watcher that the helper couldn't reach
    // Steam; empty while nothing watches Steam.
    std::optional<rt::Sender<steam_install::SteamNotice>> steam_notices = {};
    // The system's process table, where a launch looks for DayZ already
    // running; tests point it at a folder of their own, so that a game
    // another test starts can't change what theirs finds.
    std::filesystem::path proc = "/proc";
    // The program's folders (the data folder, where the backup service and
    // the settings work), and the DayZ profiles folders a launch uses.
    db::DataPaths folders = {};
    ProfilesFolders profiles = {};
};

using SharedServicesValue = std::shared_ptr<const SharedServices>;

} // namespace tarnik::app
