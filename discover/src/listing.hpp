#pragma once
// One listing as the directory sends it (the export, a user's own
// listings), read by records.cpp. The Discover service keeps what it
// receives in the cache's record, db::DiscoverListing
// (app/src/discover/cached_listing.hpp). Texts are never absent: none is ''. Timestamps are
// milliseconds since the Unix epoch.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::discover {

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
    // The signed-in user may edit it (the user's own listings).
    bool mine = false;
    // In load order.
    std::vector<DiscoverListingMod> mods;
    std::vector<DiscoverListingOwner> owners;

    bool operator==(const DiscoverListing&) const = default;
};

} // namespace tarnik::discover
