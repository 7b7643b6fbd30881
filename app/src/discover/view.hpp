#pragma once
// The Discover view: the search, the chips, the text filters, the ping
// limit and the switches applied to the cached listings, and their sort.
// Pure: the service calls it on every publish; tests call it with tables.

#include "app/src/discover/probe.hpp"
#include "db/src/discover_state.hpp"
#include "db/src/discover_store.hpp"
#include "ui/bridge/discover_records.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tarnik::app {

// The sort keys as stored, by the index the window sends.
inline constexpr std::array<std::string_view, 7> discover_sort_keys = {
    "players", "name", "ping", "map", "wiped", "reboot", "newest"};

// A wipe this recent is new.
inline constexpr std::int64_t discover_new_wipe_ms = 1'209'600'000;

// The index of a stored sort key; 0 ("players") for any other text.
std::int32_t discover_sort_index(std::string_view sort);

// What the view reads of a listing's texts, lower-cased once per cache.
struct ListingText {
    // Name, map, group, language and country joined by spaces, then a space
    // and the name of each mod.
    std::string haystack;
    std::string name;
    std::string map;
};

ListingText listing_text(const db::DiscoverListing& listing);

// The search text's terms: split at Unicode white space, lower-cased.
std::vector<std::string> discover_search_terms(std::string_view search);

using ProbeMap = std::unordered_map<std::int64_t, ListingProbe>;

// Whether the listing shows under the view, the search terms, its probe
// record (none: never probed) and the lists, at `now_ms`.
bool filter_listing(const db::DiscoverListing& listing, const ListingText& text,
                    const db::DiscoverView& view, const std::vector<std::string>& terms,
                    const ListingProbe* probe, const std::vector<db::DiscoverList>& lists,
                    std::int64_t now_ms);

// The shown listings' indexes into `listings`, sorted by the view's key and
// direction, ties by name and then by cache order.
std::vector<std::size_t> discover_shown_order(const std::vector<db::DiscoverListing>& listings,
                                              const std::vector<ListingText>& texts,
                                              const db::DiscoverView& view, std::string_view search,
                                              const ProbeMap& probes,
                                              const std::vector<db::DiscoverList>& lists,
                                              std::int64_t now_ms);

// What a listing is sorted by under one key (a number, or a lower-cased
// text of its own), before its name and its place in the cache.
struct DiscoverSortValue {
    std::int64_t number = 0;
    const std::string* text = nullptr;
    bool operator==(const DiscoverSortValue&) const = default;
};

// Every listing in the view's order, kept between publishes: a keystroke
// filters it again without sorting, and a listing whose sort value changed
// since (a new probe) is taken out and merged back in. Empty (as set_listings
// leaves it): sorted from scratch. Its texts point into the `texts` it was
// sorted with.
struct DiscoverSortCache {
    std::int32_t key = -1;
    bool descending = false;
    std::vector<std::size_t> order;
    // By index into the listings.
    std::vector<DiscoverSortValue> values;
};

// The same order, kept in `cache` for the next call with these listings.
std::vector<std::size_t> discover_shown_order(const std::vector<db::DiscoverListing>& listings,
                                              const std::vector<ListingText>& texts,
                                              const db::DiscoverView& view, std::string_view search,
                                              const ProbeMap& probes,
                                              const std::vector<db::DiscoverList>& lists,
                                              std::int64_t now_ms, DiscoverSortCache& cache);

// A chip, the search, a text filter, the ping limit or a switch narrows the
// list.
bool discover_filters_active(const db::DiscoverView& view, std::string_view search);

// The view operations of the window's commands.
void choose_sort(db::DiscoverView& view, std::int64_t index);
void set_chip(db::DiscoverView& view, std::int64_t chip);
void set_text_filter(db::DiscoverView& view, std::int64_t which, std::string text);
void set_max_ping(db::DiscoverView& view, std::int64_t ms);
void set_flag(db::DiscoverView& view, std::int64_t which, bool on);
void clear_filters(db::DiscoverView& view);

// The selection after a step through the shown listings (by id): the first
// shown one when none of them is selected, none when nothing shows.
std::optional<std::int64_t> step_selection(const std::vector<std::int64_t>& shown_ids,
                                           std::optional<std::int64_t> selected,
                                           std::int64_t delta);

// A server list as the lists panel shows it: its id, alias (info), owner's
// name (kind) and name (title) as they are, its number of listings
// (count, at most 2,147,483,647), both flags false.
ui::DiscoverItemView discover_list_row(const db::DiscoverList& list);

// A list's label: its alias, else its name.
const std::string& discover_list_label(const db::DiscoverList& list);

} // namespace tarnik::app
