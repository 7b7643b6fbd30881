#pragma once
// The in-game overlay's layouts (up to four lines per owner: global, a
// server, a group or an offline profile) and its one global style.

#include "db/src/error.hpp"
#include "db/src/service.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace tarnik::db {

// Whose layout: the global one, or that of a group, a server or a profile.
struct OverlayOwner {
    enum class Kind { Global, Group, Server, Profile };
    Kind kind = Kind::Global;
    std::int64_t id = 0; // unused for Global

    static OverlayOwner global() { return {}; }
    static OverlayOwner group(std::int64_t id) { return {Kind::Group, id}; }
    static OverlayOwner server(std::int64_t id) { return {Kind::Server, id}; }
    static OverlayOwner profile(std::int64_t id) { return {Kind::Profile, id}; }

    bool operator==(const OverlayOwner&) const = default;
};

// One line of a layout.
struct OverlayItem {
    std::int64_t slot = 1; // 1 to 4
    std::string template_text;
    std::int64_t anchor = 0; // 0 to 8, row by row from the top left
    std::int64_t offset_x = 12;
    std::int64_t offset_y = 12;

    bool operator==(const OverlayItem&) const = default;
};

// The overlay's look; each field has the value shown when nothing is stored.
struct OverlayStyle {
    std::string text_colour = "#FFFFFF";
    std::string bg_colour = "#000000";
    std::string warn_colour_hex = "#FF3B30";
    double font_size = 15.0;
    double bg_opacity = 0.66;
    double text_opacity = 1.0;
    std::int64_t warn_minutes = 10;
    bool warn_colour = true;
    bool warn_sound = false;

    bool operator==(const OverlayStyle&) const = default;
};

// Servers, groups and offline profiles that have a layout of their own.
struct OverlayLayoutCounts {
    std::int64_t servers = 0;
    std::int64_t groups = 0;
    std::int64_t profiles = 0;

    bool operator==(const OverlayLayoutCounts&) const = default;
};

// The lines of the first owner in `owners`, then of the global layout, that
// has any; an empty list when none has.
boost::asio::awaitable<DbResult<std::vector<OverlayItem>>>
load_overlay_items(const DatabaseService& db, std::vector<OverlayOwner> owners);

// One owner's own lines, without falling back.
boost::asio::awaitable<DbResult<std::vector<OverlayItem>>>
load_owner_overlay_items(const DatabaseService& db, OverlayOwner owner);

boost::asio::awaitable<DbResult<OverlayStyle>> load_overlay_style(const DatabaseService& db);

// Saves the style and replaces the owner's lines (the first four, numbered by
// their place in the list), in one transaction.
boost::asio::awaitable<DbResult<Unit>> save_overlay_layout(const DatabaseService& db,
                                                           OverlayOwner owner, OverlayStyle style,
                                                           std::vector<OverlayItem> items);

boost::asio::awaitable<DbResult<OverlayLayoutCounts>>
count_overlay_layouts(const DatabaseService& db);

// Every line of every owner.
boost::asio::awaitable<DbResult<std::int64_t>> count_overlay_items(const DatabaseService& db);

} // namespace tarnik::db
