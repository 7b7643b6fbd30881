/*
 * Turns a listing received from the directory into the row type the cache stores, field by field.
 * Both functions take their argument by value and move strings and lists out of it, so a caller
 * that passes its listing with std::move avoids copying the text.
 */
#include "app/src/discover/cached_listing.hpp"

#include <utility>

namespace tarnik::app {

db::DiscoverListing cached_listing(discover::DiscoverListing l) {
    db::DiscoverListing c;
    c.id = std::move(l.id);
    c.address = std::move(l.address);
    c.game_port = std::move(l.game_port);
    c.query_port = std::move(l.query_port);
    c.name = std::move(l.name);
    c.country = std::move(l.country);
    c.mode = std::move(l.mode);
    c.roleplay = std::move(l.roleplay);
    c.ai = std::move(l.ai);
    c.map = std::move(l.map);
    c.dlc_flags = std::move(l.dlc_flags);
    c.passworded = std::move(l.passworded);
    c.language = std::move(l.language);
    c.group_name = std::move(l.group_name);
    c.group_id = std::move(l.group_id);
    c.wipe_at = std::move(l.wipe_at);
    c.reboot_utc_min = std::move(l.reboot_utc_min);
    c.reboot_every_min = std::move(l.reboot_every_min);
    c.website = std::move(l.website);
    c.discord = std::move(l.discord);
    c.about = std::move(l.about);
    c.listed_at = std::move(l.listed_at);
    c.answered_at = std::move(l.answered_at);
    c.offline_days = std::move(l.offline_days);
    c.added_by = std::move(l.added_by);
    c.updated_at = std::move(l.updated_at);
    c.mine = std::move(l.mine);
    // Mods and owners have their own element types on each side, so they are rebuilt one by one.
    // An empty list stays empty, and the order is kept.
    c.mods.reserve(l.mods.size());
    for (auto& m : l.mods)
        c.mods.push_back({m.workshop_id, std::move(m.name)});
    c.owners.reserve(l.owners.size());
    for (auto& o : l.owners)
        c.owners.push_back({o.steam_id, std::move(o.name)});
    return c;
}

std::vector<db::DiscoverListing> cached_listings(std::vector<discover::DiscoverListing> listings) {
    std::vector<db::DiscoverListing> out;
    // One row comes out for each listing, in the same order; nothing is filtered or merged here.
    out.reserve(listings.size());
    for (auto& l : listings)
        out.push_back(cached_listing(std::move(l)));
    return out;
}

} // namespace tarnik::app
