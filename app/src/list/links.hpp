#pragma once
// What the list service hands to the other services: the start-up services
// bundle, and the messages it sends each service on that service's channel.
// Only the messages the list itself sends are declared here; each service
// owns the rest of its own command type and turns these into it.

#include "a2s/src/querier.hpp"
#include "db/src/accounts.hpp"
#include "db/src/paths.hpp"
#include "db/src/servers.hpp"
#include "db/src/servers_enums.hpp"
#include "db/src/servers_mods.hpp"
#include "db/src/service.hpp"
#include "db/src/settings.hpp"
#include "rt/src/result.hpp"
#include "rt/src/watch.hpp"
#include "steam-install/src/install.hpp"
#include "steam-install/src/steam_state.hpp"
#include "steam-install/src/watch_task.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tarnik::steam_op_client {
struct SteamOpClient;
}
namespace tarnik::mods {
class ModsService;
}

namespace tarnik::app {

using steam_install::SteamInstall;

// What the list needs of the mods service. The mods service implements it;
// the list's tasks hold it through the services bundle.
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

// The shared handles that start-up hands over.
struct ListServices {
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
};

// One saved server as Discover matches it with its listings.
struct SavedServerRef {
    std::string address;
    std::string display_name; // the name, or the address when the name is empty
    std::int64_t server_id = 0;
    std::optional<std::uint16_t> query_port;
    std::uint16_t game_port = 0;
    db::AddressChanges address_changes = db::AddressChanges::Ask;
};

// What the list publishes for any service that follows it, each written
// when it changes (app/src/services/shared_watches.hpp holds the readers):
// the active account, the settings in force and the saved servers. Empty
// in a test that doesn't follow them.
struct ListWatchSenders {
    std::optional<rt::WatchSender<std::optional<db::SteamAccount>>> account;
    std::optional<rt::WatchSender<std::shared_ptr<const db::Settings>>> settings;
    std::optional<rt::WatchSender<std::shared_ptr<const std::vector<SavedServerRef>>>>
        saved_servers;
};

// One saved server as the Mods screen lists it.
struct ServerRefForMods {
    std::string name;
    std::int64_t server_id = 0;
    std::int32_t mode = 0; // 1 to 5, else 0
};

// The list's messages to Discover; the saved servers reach it through
// their watch (ListWatchSenders).
namespace to_discover {
struct Focus {
    std::int64_t server_id = 0;
};
struct PageOpened {};
struct AddListing {
    std::string address; // "address:game_port"
};
struct EditListing {
    std::int64_t server_id = 0;
};
struct Startup {
    std::optional<ListServices> services;
    std::optional<db::SteamAccount> account;
};
} // namespace to_discover
using ToDiscover =
    std::variant<to_discover::Focus, to_discover::PageOpened, to_discover::AddListing,
                 to_discover::EditListing, to_discover::Startup>;

namespace to_mods {
struct Startup {
    bool account_active = false;
    std::optional<std::int64_t> account_id;
    std::optional<ListServices> services;
    db::Settings settings;
};
struct SavedServers {
    std::vector<ServerRefForMods> servers;
};
// The user cancelled the Mods screen's download in the list's bar.
struct DownloadCancelled {};
} // namespace to_mods
using ToModsScreen =
    std::variant<to_mods::Startup, to_mods::SavedServers, to_mods::DownloadCancelled>;

namespace to_settings {
struct Refresh {
    std::optional<ListServices> services;
    std::optional<db::SteamAccount> account;
    db::Settings settings;
    std::filesystem::path folder;
};
} // namespace to_settings
using ToSettings = std::variant<to_settings::Refresh>;

namespace to_overlay {
// The list has started: the store, and the active account.
struct Start {
    db::DatabaseService db;
    std::optional<std::int64_t> account_id;
};
struct OpenEditor {
    std::int32_t kind = 0;
    std::int64_t target_id = 0;
};
// A saved server's latest ping and query times.
struct PingTimes {
    std::int64_t server_id = 0;
    std::optional<std::uint32_t> ping_ms;
    std::optional<std::uint32_t> query_ms;
};
// The offline profile a game runs for, with its own overlay switch.
struct SessionProfile {
    std::string name;
    std::int64_t id = 0;
    bool overlay = false;
    bool operator==(const SessionProfile&) const = default;
};
// DayZ runs: for a saved server (with its group), or for an offline profile.
struct SessionStarted {
    std::optional<db::SavedServer> server;
    std::optional<SessionProfile> profile;
    std::optional<std::int64_t> group_id;
};
// No game runs any more.
struct SessionEnded {};
} // namespace to_overlay
using ToOverlay = std::variant<to_overlay::Start, to_overlay::OpenEditor, to_overlay::PingTimes,
                               to_overlay::SessionStarted, to_overlay::SessionEnded>;

namespace to_offline {
struct Account {
    db::SteamAccount account;
};
struct ServersChanged {};
struct Startup {
    db::DatabaseService db;
    std::shared_ptr<ModsLink> mods;
    std::optional<db::SteamAccount> account;
};
// A file or a pasted text given to the server import that is an offline
// profile file: its text, for the offline profiles service to read.
struct ProfileFileRead {
    std::string text;
};
} // namespace to_offline
using ToOffline = std::variant<to_offline::Account, to_offline::ServersChanged, to_offline::Startup,
                               to_offline::ProfileFileRead>;

namespace to_backup {
struct Account {
    db::SteamAccount account;
};
struct Startup {
    db::DatabaseService db;
    std::optional<db::SteamAccount> account;
    // The program's folders, for the export's and the preview's scratch
    // folders.
    std::optional<db::DataPaths> folders;
};
} // namespace to_backup
using ToBackup = std::variant<to_backup::Account, to_backup::Startup>;

namespace to_accounts {
struct ReadAgain {};
struct Startup {
    db::DatabaseService db;
    std::optional<SteamInstall> steam;
    std::optional<db::SteamAccount> account;
    // Whether mods download or wait in Steam's queue now (none: never).
    std::function<bool()> mods_busy = {};
};
} // namespace to_accounts
using ToAccounts = std::variant<to_accounts::ReadAgain, to_accounts::Startup>;

namespace to_tray {
struct Startup {
    bool account_active = false;
    std::optional<std::int64_t> account_id;
    ListServices services;
};
} // namespace to_tray
using ToTray = std::variant<to_tray::Startup>;

namespace to_setup {
struct Startup {
    db::DatabaseService db;
    std::optional<db::SteamAccount> account;
    std::optional<SteamInstall> steam;
    // The readers of the shared services (ListServices).
    std::function<steam_install::SteamStatus()> steam_status = {};
    std::function<std::uint64_t()> workshop_mods = {};
};
} // namespace to_setup
using ToSetup = std::variant<to_setup::Startup>;

namespace to_updates {
struct Startup {
    db::DatabaseService db;
};
} // namespace to_updates
using ToUpdates = std::variant<to_updates::Startup>;

} // namespace tarnik::app
