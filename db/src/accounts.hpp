#pragma once
// The Steam accounts seen signed in on this PC. The local row id is the
// account key of every per-account table (settings, list views, play time,
// profile choices). Exactly one account is active: the one Steam last
// reported signed in.

#include "db/src/error.hpp"
#include "db/src/sqlite.hpp"
#include "rt/src/player_name.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::db {

class DatabaseService;

struct SteamAccount {
    std::int64_t id = 0;
    std::uint64_t steam_id = 0; // a negative stored value reads as 0
    std::string display_name;
    bool is_active = false;
    std::optional<std::string> default_name; // the default DayZ player name
    std::optional<std::string> profile_path; // the account's own DayZ profile folder
    bool operator==(const SteamAccount&) const = default;
};

// The longest player name (rt/src/player_name.hpp, the one rule).
using tarnik::kMaxPlayerNameChars;

// Builds the record from columns 0 to 5: id, steam_id, display_name,
// is_active, default_name, profile_path. A value of the wrong type throws
// the binding's error.
SteamAccount steam_account_from_row(const Statement& row);

// Every account, the active one first, then by ascending id.
boost::asio::awaitable<DbResult<std::vector<SteamAccount>>>
load_steam_accounts(const DatabaseService& db);

// Records the account Steam reports signed in and makes it the only active
// one. A new account gets `display_name` as given; a known one keeps its
// stored name when `display_name` is empty. Refused, with nothing written,
// for a Steam ID that does not fit a signed 64-bit integer.
boost::asio::awaitable<DbResult<SteamAccount>>
activate_steam_account(const DatabaseService& db, std::uint64_t steam_id, std::string display_name);

// Sets the account's default player name, trimmed; a blank name clears it.
// Refused, before anything is sent, when the trimmed name is longer than 24
// characters. A missing account changes nothing.
boost::asio::awaitable<DbResult<void>>
set_default_player_name(const DatabaseService& db, std::int64_t account_id, std::string name);

// Changes the display name (trimmed; a blank one is ignored) and/or the
// profile folder (stored as given, the empty text included). An absent
// argument leaves its column alone; a missing account changes nothing.
boost::asio::awaitable<DbResult<void>>
update_steam_account(const DatabaseService& db, std::int64_t account_id,
                     std::optional<std::string> display_name,
                     std::optional<std::string> profile_path);

// The accepted form of a player name: trimmed, not empty, at most 24
// characters; any characters are allowed. Refused otherwise.
DbResult<std::string> validate_player_name(std::string_view name);

} // namespace tarnik::db
