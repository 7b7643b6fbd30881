#pragma once
// The messages the list service still sends other services on their
// channels. Each service owns the rest of its own command type and turns
// these into it. What the services start with comes from the start-up's
// watches (app/src/services/shared_watches.hpp), not from the list.

#include "app/src/services/saved_server_ref.hpp"
#include "app/src/services/shared_services.hpp"
#include "db/src/servers.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tarnik::app {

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
} // namespace to_discover
using ToDiscover = std::variant<to_discover::Focus, to_discover::PageOpened,
                                to_discover::AddListing, to_discover::EditListing>;

namespace to_mods {
struct SavedServers {
    std::vector<ServerRefForMods> servers;
};
} // namespace to_mods
using ToModsScreen = std::variant<to_mods::SavedServers>;

namespace to_overlay {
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
using ToOverlay = std::variant<to_overlay::OpenEditor, to_overlay::PingTimes,
                               to_overlay::SessionStarted, to_overlay::SessionEnded>;

namespace to_offline {
// A file or a pasted text given to the server import that is an offline
// profile file: its text, for the offline profiles service to read.
struct ProfileFileRead {
    std::string text;
};
} // namespace to_offline
using ToOffline = std::variant<to_offline::ProfileFileRead>;

} // namespace tarnik::app
