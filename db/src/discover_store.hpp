#pragma once
// The Discover cache: the directory's listings with their mods, owners and
// every address each has had, and the server lists the user follows or
// owns. The sync replaces it after each fetch; the Discover service and the
// start-up read it, so the screen can show the saved copy when the
// directory can't be reached and saved servers can be matched to listings.
//
// Each write is one transaction: a store applies every listing of its batch
// or none, and a reader sees the whole old cache or the whole new one.

#include "db/src/error.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::db {

class Connection;
class DatabaseService;

struct DiscoverListingMod {
    // The Workshop item; 0 or negative when the directory gave only a name.
    std::int64_t workshop_id = 0;
    std::string name;

    bool operator==(const DiscoverListingMod&) const = default;
};

struct DiscoverListingOwner {
    std::uint64_t steam_id = 0;
    std::string name;

    bool operator==(const DiscoverListingOwner&) const = default;
};

// One cached directory listing. Texts are never absent: none is ''.
// Timestamps are milliseconds since the Unix epoch.
struct DiscoverListing {
    std::int64_t id = 0;
    std::string address;
    std::uint16_t game_port = 0;
    std::optional<std::uint16_t> query_port;
    std::string name;
    std::string country;
    // The directory's server type, 1 to 4.
    std::optional<std::uint8_t> mode;
    bool roleplay = false;
    bool ai = false;
    std::string map;
    // A bit set of DLCs, never negative.
    std::int64_t dlc_flags = 0;
    bool passworded = false;
    std::string language;
    std::string group_name;
    std::optional<std::int64_t> group_id;
    std::optional<std::int64_t> wipe_at;
    // Minute of the UTC day of a reboot, 0 to 1439.
    std::optional<std::uint16_t> reboot_utc_min;
    // Minutes between reboots, above 0.
    std::optional<std::int64_t> reboot_every_min;
    std::string website;
    std::string discord;
    std::string about;
    std::optional<std::int64_t> listed_at;
    // When the server was last seen online.
    std::optional<std::int64_t> answered_at;
    std::int64_t offline_days = 0;
    std::optional<std::uint64_t> added_by;
    std::optional<std::int64_t> updated_at;
    // The signed-in user may edit it.
    bool mine = false;
    // In load order.
    std::vector<DiscoverListingMod> mods;
    std::vector<DiscoverListingOwner> owners;

    bool operator==(const DiscoverListing&) const = default;
};

// One address a listing has had.
struct DiscoverAddress {
    std::int64_t listing_id = 0;
    std::string address;
    std::uint16_t game_port = 0;
    std::optional<std::uint16_t> query_port;

    bool operator==(const DiscoverAddress&) const = default;
};

// One server list.
struct DiscoverList {
    std::string id;
    std::string alias;
    std::string name;
    std::string owner_name;
    // Listing ids; an id need not name a cached listing.
    std::vector<std::int64_t> items;
    bool subscribed = false; // the user follows it
    bool mine = false;       // the user owns it

    bool operator==(const DiscoverList&) const = default;
};

struct StoredListings {
    std::size_t stored = 0;
    // Cached listings deleted because a complete store didn't hold them.
    std::size_t removed = 0;

    bool operator==(const StoredListings&) const = default;
};

// Writes the listings (updating cached ones in place, so their address
// history stays), records each one's current address, and merges into each
// the other cached listing on its address and game port. With `complete`
// (the whole directory), cached listings missing from `listings` go; an
// empty batch changes nothing either way. Values a column can't hold are
// adjusted first (an unknown mode is NULL, a negative count 0, a Steam id
// past the signed range the largest signed value).
boost::asio::awaitable<DbResult<StoredListings>>
store_discover_listings(const DatabaseService& db, std::vector<DiscoverListing> listings,
                        bool complete);

// Every cached listing with its mods (load order) and owners (by Steam id),
// by ascending id.
boost::asio::awaitable<DbResult<std::vector<DiscoverListing>>>
load_discover_listings(const DatabaseService& db);

// Every recorded address of the cached listings, in no particular order.
boost::asio::awaitable<DbResult<std::vector<DiscoverAddress>>>
load_discover_addresses(const DatabaseService& db);

// Replaces every list (a list without an id is left out; an item given
// twice is kept once).
boost::asio::awaitable<DbResult<void>> replace_discover_lists(const DatabaseService& db,
                                                              std::vector<DiscoverList> lists);

// Every list by name, then id, with its items by ascending listing id.
boost::asio::awaitable<DbResult<std::vector<DiscoverList>>>
load_discover_lists(const DatabaseService& db);

// The request bodies, for a caller's own transaction (the demo seeding).
// SQLite failures throw DbException.
StoredListings store_discover_listings_sql(Connection& c, const std::vector<DiscoverListing>& in,
                                           bool complete);
std::vector<DiscoverListing> load_discover_listings_sql(Connection& c);
void replace_discover_lists_sql(Connection& c, const std::vector<DiscoverList>& lists);

} // namespace tarnik::db
