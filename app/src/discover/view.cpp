/*
 * Works out which listings a view shows and in what order, and applies the user's changes to that
 * view. `listing_text` prepares lower-case texts, one per listing at the same index.
 * `discover_shown_order` splits the search into terms, asks `filter_listing` and `sort_value`
 * about each listing, and returns indices into the listings, not copies. The caller owns the sort
 * cache and passes it in again, so a later call needs to move just the listings whose sort value
 * changed. The setters edit the `DiscoverView` alone; the new order comes with the next call.
 */
#include "app/src/discover/view.hpp"

#include "app/src/view/map_names.hpp"
#include "app/src/view/text_util.hpp"
#include "discover/src/reboot.hpp"

#include <algorithm>
#include <iterator>
#include <limits>

namespace tarnik::app {

namespace {

using SortValue = DiscoverSortValue;

// A null probe, meaning none is known for the listing, counts as not answering.
bool answered(const ListingProbe* p) {
    return p && p->answering == Answering::Yes;
}

// Gives either a number or a pointer to a text, and one key gives the same kind for each listing,
// which the comparison relies on. The pointer borrows from `t`, so it is good just as long as `t`
// stays in place.
SortValue sort_value(std::int32_t key, const db::DiscoverListing& l, const ListingText& t,
                     const ListingProbe* p, std::int64_t now) {
    constexpr auto lowest = std::numeric_limits<std::int64_t>::min();
    constexpr auto highest = std::numeric_limits<std::int64_t>::max();
    switch (key) {
    case 1:
        return {0, &t.name};
    case 2:
        // A missing ping counts as larger than measured ones: last when ascending, first when
        // descending.
        return {p && p->ping ? std::int64_t{*p->ping} : std::int64_t{4'294'967'295}, nullptr};
    case 3:
        return {0, &t.map};
    case 4:
        // A listing without a wipe time counts as the oldest, so it comes last when the newest
        // wipes lead.
        return {l.wipe_at.value_or(lowest), nullptr};
    case 5:
        // The instant of the next reboot, which orders as the time left
        // does and stays put as the clock moves (a kept order holds).
        if (const auto left = discover::next_reboot_in(l.reboot_utc_min, l.reboot_every_min, now))
            return {now + *left, nullptr};
        return {highest, nullptr};
    case 6:
        return {l.listed_at.value_or(lowest), nullptr};
    default:
        // -1 puts a server that doesn't answer below an empty one that does, which has 0.
        return {answered(p) ? p->players : -1, nullptr};
    }
}

} // namespace

// An unknown key falls back to index 0, which `sort_value` handles in its default branch, the
// player count.
std::int32_t discover_sort_index(std::string_view sort) {
    for (std::size_t i = 0; i < discover_sort_keys.size(); ++i)
        if (discover_sort_keys[i] == sort)
            return static_cast<std::int32_t>(i);
    return 0;
}

// The spaces between the fields keep a term from matching across two of them: "ab" followed by
// "cd" isn't found by "bc".
ListingText listing_text(const db::DiscoverListing& l) {
    ListingText t;
    t.name = to_lower_unicode(l.name);
    t.map = to_lower_unicode(l.map);
    // The map by its code and by the name the rows show, so that what the
    // player reads finds it.
    std::string hay = l.name + ' ' + l.map + ' ' + map_display_name(l.map) + ' ' + l.group_name +
                      ' ' + l.language + ' ' + l.country;
    for (const auto& m : l.mods) {
        hay += ' ';
        hay += m.name;
    }
    t.haystack = to_lower_unicode(hay);
    return t;
}

// The terms are compared with the lower-case haystack in `filter_listing`, where each one must
// occur, in whatever order. No terms let each listing pass.
std::vector<std::string> discover_search_terms(std::string_view search) {
    return search_words(search);
}

// The checks are joined by "and": the first that fails hides the listing. Chip 0 and unset filters
// let it through.
bool filter_listing(const db::DiscoverListing& l, const ListingText& text,
                    const db::DiscoverView& v, const std::vector<std::string>& terms,
                    const ListingProbe* probe, const std::vector<db::DiscoverList>& lists,
                    std::int64_t now) {
    // 1. The chip.
    switch (v.chip) {
    case 1:
    case 2:
    case 3:
    case 4:
        // For chips 1 to 4 the chip's number is the mode itself. A roleplay listing is left out
        // whatever its mode and has chip 5 instead.
        if (l.roleplay || l.mode != v.chip)
            return false;
        break;
    case 5:
        if (!l.roleplay)
            return false;
        break;
    case 6:
        // A wipe that lies in the future doesn't count as new, nor does one exactly
        // `discover_new_wipe_ms` old.
        if (!l.wipe_at || *l.wipe_at > now || now - *l.wipe_at >= discover_new_wipe_ms)
            return false;
        break;
    default:
        break;
    }
    // 2. The search.
    for (const auto& term : terms)
        if (text.haystack.find(term) == std::string::npos)
            return false;
    // 3. What the probe says.
    const bool full = probe && probe->answering == Answering::Yes && probe->max_players > 0 &&
                      probe->players >= probe->max_players;
    // Either source is enough, so a listing that doesn't mention a password is still hidden when
    // the probe found one.
    const bool passworded = l.passworded || (probe && probe->passworded);
    // 4 to 7. The text filters.
    if (v.language && l.language != *v.language)
        return false;
    // The chosen list is matched by name or alias. If several lists match, being on one of them is
    // enough; if none does, nothing is shown.
    if (v.list_id) {
        const bool on_list = std::any_of(lists.begin(), lists.end(), [&](const auto& list) {
            return (list.name == *v.list_id || list.alias == *v.list_id) &&
                   std::find(list.items.begin(), list.items.end(), l.id) != list.items.end();
        });
        if (!on_list)
            return false;
    }
    if (v.group_name && l.group_name != *v.group_name)
        return false;
    if (v.map && l.map != *v.map)
        return false;
    // 8. The ping limit: a listing without a measured ping is hidden.
    if (v.max_ping && (!probe || !probe->ping || *probe->ping > *v.max_ping))
        return false;
    // 9 to 13. The switches.
    if (v.hide_full && full)
        return false;
    if (v.hide_passworded && passworded)
        return false;
    // Hides only servers probed without an answer. One that hasn't been probed stays, unlike under
    // the ping limit above.
    if (v.hide_down && probe && probe->answering == Answering::No)
        return false;
    if (v.ai_only && !l.ai)
        return false;
    if (v.mine_only && !l.mine)
        return false;
    return true;
}

// Uses a cache that is dropped on return, so nothing carries over between calls.
std::vector<std::size_t> discover_shown_order(const std::vector<db::DiscoverListing>& listings,
                                              const std::vector<ListingText>& texts,
                                              const db::DiscoverView& view, std::string_view search,
                                              const ProbeMap& probes,
                                              const std::vector<db::DiscoverList>& lists,
                                              std::int64_t now) {
    DiscoverSortCache cache;
    return discover_shown_order(listings, texts, view, search, probes, lists, now, cache);
}

// Keeps in the cache the order of all listings, hidden ones included, and applies the filters
// last. A change of chip or search therefore needs no new sort.
std::vector<std::size_t> discover_shown_order(const std::vector<db::DiscoverListing>& listings,
                                              const std::vector<ListingText>& texts,
                                              const db::DiscoverView& view, std::string_view search,
                                              const ProbeMap& probes,
                                              const std::vector<db::DiscoverList>& lists,
                                              std::int64_t now, DiscoverSortCache& cache) {
    const auto terms = discover_search_terms(search);
    const auto key = discover_sort_index(view.sort);
    const std::size_t n = listings.size();
    // The cached values and order are indexed by place in `listings`, so another count makes them
    // useless, just as another key or direction does.
    const bool fresh =
        cache.key != key || cache.descending != view.descending || cache.values.size() != n;
    if (fresh) {
        cache.key = key;
        cache.descending = view.descending;
        cache.values.assign(n, SortValue{});
    }
    // Each listing's filter and sort value; the listings whose value moved.
    static const ListingText none;
    std::vector<std::uint8_t> shown(n, 0);
    std::vector<std::size_t> moved;
    for (std::size_t i = 0; i < n; ++i) {
        const auto& l = listings[i];
        const ListingText& t = i < texts.size() ? texts[i] : none;
        const auto found = probes.find(l.id);
        const ListingProbe* p = found == probes.end() ? nullptr : &found->second;
        shown[i] = filter_listing(l, t, view, terms, p, lists, now);
        const auto value = sort_value(key, l, t, p, now);
        // All values are brought up to date in this loop before a comparison is made, since
        // `before` reads them from the cache.
        if (fresh || !(value == cache.values[i])) {
            cache.values[i] = value;
            if (!fresh)
                moved.push_back(i);
        }
    }
    // By the value in the view's direction, then by name, then by place in
    // the cache: one order, however the listings were gathered.
    const bool down = view.descending;
    const auto name_of = [&](std::size_t i) -> const std::string& {
        return i < texts.size() ? texts[i].name : none.name;
    };
    // The direction applies to the main value only; equal values go by name from A to Z either
    // way. The final step by index leaves no ties, so the result is fixed even though `std::sort`
    // isn't stable.
    const auto before = [&](std::size_t a, std::size_t b) {
        const SortValue& va = cache.values[a];
        const SortValue& vb = cache.values[b];
        if (va.text) {
            const int c = va.text->compare(*vb.text);
            if (c != 0)
                return down ? c > 0 : c < 0;
        } else if (va.number != vb.number) {
            return down ? va.number > vb.number : va.number < vb.number;
        }
        if (const int c = name_of(a).compare(name_of(b)); c != 0)
            return c < 0;
        return a < b;
    };
    if (fresh) {
        cache.order.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            cache.order[i] = i;
        std::sort(cache.order.begin(), cache.order.end(), before);
    } else if (!moved.empty()) {
        // The rest keep their values, so their order holds: the moved ones
        // are sorted alone and merged in.
        std::vector<std::uint8_t> is_moved(n, 0);
        for (const auto i : moved)
            is_moved[i] = 1;
        // `std::merge` needs both ranges sorted by `before`, so the moved ones must leave the old
        // order first. With players 5, 3, 9 descending the order is 2, 0, 1; if listing 1 goes to
        // 7, the order shrinks to 2, 0 and merging in 1 gives 2, 1, 0.
        std::erase_if(cache.order, [&](std::size_t i) { return is_moved[i] != 0; });
        std::sort(moved.begin(), moved.end(), before);
        std::vector<std::size_t> merged;
        merged.reserve(n);
        std::merge(cache.order.begin(), cache.order.end(), moved.begin(), moved.end(),
                   std::back_inserter(merged), before);
        cache.order = std::move(merged);
    }
    std::vector<std::size_t> out;
    out.reserve(n);
    for (const auto i : cache.order)
        if (shown[i])
            out.push_back(i);
    return out;
}

// Counts the chip and the raw search text as filters too. `clear_filters` touches neither, so this
// can still be true after it.
bool discover_filters_active(const db::DiscoverView& v, std::string_view search) {
    return v.chip != 0 || !search.empty() || v.language || v.list_id || v.group_name || v.map ||
           v.max_ping || v.hide_full || v.hide_passworded || v.hide_down || v.ai_only ||
           v.mine_only;
}

// Choosing the current key again flips the direction. An index past the end changes nothing, while
// a negative one is taken as 0.
void choose_sort(db::DiscoverView& v, std::int64_t index) {
    if (index >= static_cast<std::int64_t>(discover_sort_keys.size()))
        return;
    const std::string_view key =
        discover_sort_keys[static_cast<std::size_t>(std::max<std::int64_t>(index, 0))];
    if (v.sort == key) {
        v.descending = !v.descending;
        return;
    }
    v.sort = std::string(key);
    // A newly chosen key starts with the largest number or latest time on top for these three and
    // ascending for the others, whatever the direction was before.
    v.descending = key == "players" || key == "wiped" || key == "newest";
}

// Clamping comes before the narrowing cast, so 300 becomes 6 and -1 becomes 0 instead of wrapping
// round.
void set_chip(db::DiscoverView& v, std::int64_t chip) {
    v.chip = static_cast<std::uint8_t>(std::clamp<std::int64_t>(chip, 0, 6));
}

// An empty text removes the filter; stored as a value, it would match just the listings whose
// field is empty. Numbers other than 0 to 2 set the map.
void set_text_filter(db::DiscoverView& v, std::int64_t which, std::string text) {
    std::optional<std::string> value;
    if (!text.empty())
        value = std::move(text);
    switch (which) {
    case 0:
        v.language = std::move(value);
        break;
    case 1:
        v.list_id = std::move(value);
        break;
    case 2:
        v.group_name = std::move(value);
        break;
    default:
        v.map = std::move(value);
        break;
    }
}

// Zero or a negative number means no limit, which also brings back listings without a measured
// ping.
void set_max_ping(db::DiscoverView& v, std::int64_t ms) {
    if (ms >= 1)
        v.max_ping = ms;
    else
        v.max_ping.reset();
}

// Numbers other than 0 to 3 set `mine_only`.
void set_flag(db::DiscoverView& v, std::int64_t which, bool on) {
    switch (which) {
    case 0:
        v.hide_full = on;
        break;
    case 1:
        v.hide_passworded = on;
        break;
    case 2:
        v.hide_down = on;
        break;
    case 3:
        v.ai_only = on;
        break;
    default:
        v.mine_only = on;
        break;
    }
}

// Resets the text filters, the ping limit and the switches. The chip and the sort stay as they
// are.
void clear_filters(db::DiscoverView& v) {
    v.language.reset();
    v.list_id.reset();
    v.group_name.reset();
    v.map.reset();
    v.max_ping.reset();
    v.hide_full = v.hide_passworded = v.hide_down = v.ai_only = v.mine_only = false;
}

// Moves the selection by `delta` rows and stops at either end. Without a selection, or with one
// that is no longer shown, the first row is taken whatever the step.
std::optional<std::int64_t> step_selection(const std::vector<std::int64_t>& shown,
                                           std::optional<std::int64_t> selected,
                                           std::int64_t delta) {
    if (shown.empty())
        return std::nullopt;
    const auto at = selected ? std::find(shown.begin(), shown.end(), *selected) : shown.end();
    if (at == shown.end())
        return shown.front();
    const auto last = static_cast<std::int64_t>(shown.size()) - 1;
    // Clamped without overflow for any step.
    const std::int64_t from = at - shown.begin();
    std::int64_t to = from;
    // The step is compared with the room left before anything is added. With five rows and the
    // selection at 3, a step of 4 exceeds the room of 1 and gives 4; a step of -9 is below -3 and
    // gives 0.
    if (delta > 0)
        to = delta > last - from ? last : from + delta;
    else if (delta < 0)
        to = delta < -from ? 0 : from + delta;
    return shown[static_cast<std::size_t>(to)];
}

ui::DiscoverItemView discover_list_row(const db::DiscoverList& list) {
    ui::DiscoverItemView row;
    row.id = list.id;
    row.info = list.alias;
    row.kind = list.owner_name;
    row.title = list.name;
    // Capped before the cast, so a size too large for 32 bits can't turn into a negative count.
    row.count = static_cast<std::int32_t>(
        std::min<std::size_t>(list.items.size(), std::numeric_limits<std::int32_t>::max()));
    return row;
}

// Returns a reference into `list`, so it mustn't be used after the list is gone.
const std::string& discover_list_label(const db::DiscoverList& list) {
    return list.alias.empty() ? list.name : list.alias;
}

} // namespace tarnik::app
