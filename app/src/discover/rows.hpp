#pragma once
// A cached listing as one row of the Discover screen, with what its last
// probe says. Pure; the publish and the tests call it.

#include "app/src/discover/probe.hpp"
#include "db/src/discover_store.hpp"
#include "ui/bridge/discover_records.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::app {

// A difference of milliseconds as whole seconds: below a second 0, past the
// signed 32-bit range 2,147,483,647.
std::int32_t age_seconds(std::int64_t ms);

// What a row shows of a listing that only a new copy of the listing
// changes, made once as the listings arrive rather than at every publish.
struct ListingWords {
    // The map's name as players know it.
    std::string map;
    // The country's place in the flag table.
    std::int32_t flag = -1;
    // Its DLC names joined by ", ".
    std::string dlc;
    // The detail line, as made for the list label `detail_list`.
    std::string detail;
    std::string detail_list;
};

ListingWords listing_words(const db::DiscoverListing& listing);

// Makes `words.detail` the line with `first_list`; only a changed label
// builds it again.
void set_detail_list(ListingWords& words, const db::DiscoverListing& listing,
                     std::string_view first_list);

// `first_list`: the label of the first of the user's lists that holds it.
ui::DiscoverRowView discover_row(const db::DiscoverListing& listing, const ListingProbe* probe,
                                 std::string_view first_list, bool saved, bool selected,
                                 std::int64_t now_ms);
// The same from the listing's words, their detail line already set.
ui::DiscoverRowView discover_row(const db::DiscoverListing& listing, const ListingWords& words,
                                 const ListingProbe* probe, bool saved, bool selected,
                                 std::int64_t now_ms);

// The distinct non-empty languages, groups and maps of the listings, each
// sorted: the filter menus' choices.
struct ListingChoices {
    std::vector<std::string> languages;
    std::vector<std::string> groups;
    std::vector<std::string> maps;
};

ListingChoices listing_choices(const std::vector<db::DiscoverListing>& listings);

// The listing's DLC names joined by ", ".
std::string listing_dlc_text(const db::DiscoverListing& listing);

} // namespace tarnik::app
