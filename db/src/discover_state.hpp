#pragma once
// What the Discover service keeps besides the cached directory: the one
// Discover state row (which export is cached, when it was fetched, who is
// signed in to the directory and with which rights, this installation's
// random id), the screen's view choices per Steam account plus a global
// set, and the directory sign-in token, which lives only in the desktop
// keyring.
//
// The token's keyring item is owned by "{store id}/{Steam id}", as server
// passwords are, so that each data folder keeps its own sign-in. The token
// never reaches a log line or client.db.

#include "db/src/error.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarnik::db {

class DatabaseService;

struct DiscoverState {
    // The directory export the cache holds.
    std::optional<std::string> version;
    // When the cache was last fetched (ms since the Unix epoch).
    std::optional<std::int64_t> fetched_at;
    // The Steam account signed in to the directory, and its name.
    std::optional<std::uint64_t> steam_id;
    std::optional<std::string> user_name;
    bool is_admin = false;
    // This installation's random id; the directory only ever gets its hash.
    std::optional<std::string> install_id;

    bool operator==(const DiscoverState&) const = default;
};

struct DiscoverView {
    // "players", "name", "ping", "map", "wiped", "reboot" or "newest".
    std::string sort = "players";
    bool descending = true;
    bool cards = false;
    std::uint8_t chip = 0;
    std::optional<std::string> language;
    std::optional<std::string> list_id;
    std::optional<std::string> group_name;
    std::optional<std::string> map;
    std::optional<std::int64_t> max_ping;
    bool hide_full = false;
    bool hide_passworded = false;
    bool hide_down = false;
    bool ai_only = false;
    bool mine_only = false;

    bool operator==(const DiscoverView&) const = default;
};

// The state; every field empty when the row is missing.
boost::asio::awaitable<DbResult<DiscoverState>> load_discover_state(const DatabaseService& db);

// Replaces the whole row ('' as the install id is stored as none, a Steam id
// past the signed range as the largest signed value).
boost::asio::awaitable<DbResult<void>> save_discover_state(const DatabaseService& db,
                                                           DiscoverState state);

// What one directory fetch learned.
struct DiscoverFetched {
    std::optional<std::string> version;
    std::int64_t fetched_at = 0;
    // Unknown leaves the stored right as it is.
    std::optional<bool> is_admin;
};

// A fetch's write: only the version, the fetch time and (when known) the
// administrator right change, so a sign-in saved meanwhile stays. Answers
// the whole row as it then stands, read in the same transaction.
boost::asio::awaitable<DbResult<DiscoverState>> save_discover_fetch(const DatabaseService& db,
                                                                    DiscoverFetched fetched);

// A sign-in's write: only who is signed in (and the name) changes, so a
// fetch saved meanwhile stays.
boost::asio::awaitable<DbResult<void>> save_discover_account(const DatabaseService& db,
                                                             std::optional<std::uint64_t> steam_id,
                                                             std::optional<std::string> user_name);

// The account's own choices, else the global ones, else the defaults.
boost::asio::awaitable<DbResult<DiscoverView>>
load_discover_view(const DatabaseService& db, std::optional<std::int64_t> account_id);

// Replaces the account's row (or the global one), never another. Values the
// table can't hold are adjusted: an unknown sort is stored as none (read
// back as "players"), a chip above 6 as 6, an empty filter and a ping limit
// of 0 or less as none.
boost::asio::awaitable<DbResult<void>> save_discover_view(const DatabaseService& db,
                                                          std::optional<std::int64_t> account_id,
                                                          DiscoverView view);

// Keeps the sign-in token in the keyring for that Steam account, or with no
// token forgets it. Never fails: keyring trouble is logged at warn.
boost::asio::awaitable<void> set_discover_sign_in(const DatabaseService& db,
                                                  std::optional<std::string> token,
                                                  std::uint64_t steam_id);

// The kept token of that Steam account; none when there is none, when the
// keyring can't give it (logged at warn) or when it isn't one plain line of
// text, which no header could carry.
boost::asio::awaitable<std::optional<std::string>> load_discover_sign_in(const DatabaseService& db,
                                                                         std::uint64_t steam_id);

// True when the token is text that a header can carry: not empty, valid
// UTF-8, no control characters.
bool usable_sign_in_token(std::string_view token);

// The keyring owner of a Steam account's sign-in: "{store id}/{steam id}".
std::string discover_sign_in_owner(std::string_view store_id, std::uint64_t steam_id);

} // namespace tarnik::db
