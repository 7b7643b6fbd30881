#pragma once
// Small shared operations on the records the services hand on: taking one
// saved server or collection out of a list, walking to the next server with
// a stored password, gathering installed Workshop ids and copying the path
// settings.

#include "db/src/mod_store.hpp"
#include "db/src/servers.hpp"

#include <cstdint>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

namespace tarnik::app {

// The first server with that id; the list is consumed.
std::optional<db::SavedServer> take_server_by_id(std::vector<db::SavedServer> servers,
                                                 std::int64_t id);

// Advances `it` past the next server whose password is stored and gives it
// (moved out); none at `end`.
template <class It>
std::optional<db::SavedServer> next_server_with_stored_password(It& it, It end) {
    for (; it != end; ++it) {
        if (it->password_state == db::PasswordState::Stored)
            return std::move(*it++);
    }
    return std::nullopt;
}

// The first collection whose title equals `name` byte for byte; the list is
// consumed.
std::optional<db::ModCollection> take_collection_by_name(std::vector<db::ModCollection> collections,
                                                         std::string_view name);

// Adds the Workshop id of every installed mod (`installed` set) to `ids`.
template <class Mod>
void installed_workshop_ids(const std::vector<Mod>& mods, std::set<std::uint64_t>& ids) {
    for (const auto& m : mods)
        if (m.installed)
            ids.insert(static_cast<std::uint64_t>(m.workshop_id));
}

// The newest file with a name prefix (the current log file) is
// newest_file_with_prefix of dayz_folders.hpp.

} // namespace tarnik::app
