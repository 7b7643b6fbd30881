#pragma once
// One saved server as the services that follow the saved servers see it
// (the value of SharedWatches::saved_servers, which the list writes after
// every addition, edit, removal and import, and as DayZ starts).

#include "db/src/servers_enums.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::app {

struct SavedServerRef {
    std::string address;
    std::string display_name; // the name, or the address when the name is empty
    std::string name;         // the name as stored, empty when it has none
    std::int64_t server_id = 0;
    std::optional<std::uint16_t> query_port;
    std::uint16_t game_port = 0;
    db::AddressChanges address_changes = db::AddressChanges::Ask;
    std::int32_t mode = 0; // the game mode, 1 to 5, else 0
    // The players its last answer counted, none before one; the list writes
    // the servers again when those of the server DayZ runs for change.
    std::optional<std::int64_t> players;
};

using SavedServersValue = std::shared_ptr<const std::vector<SavedServerRef>>;

} // namespace tarnik::app
