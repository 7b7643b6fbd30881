// The Discover screen as one record: the filtered and sorted rows, the
// selected listing's details, the counts, the fetch and sign-in state and
// the menus, posted to the window in one closure.

#include "app/src/discover/about.hpp"
#include "app/src/discover/local_time.hpp"
#include "app/src/discover/rows.hpp"
#include "app/src/discover/state.hpp"
#include "app/src/discover/view.hpp"
#include "app/src/view/country_index.hpp"
#include "app/src/view/dlc_names.hpp"
#include "app/src/view/map_names.hpp"
#include "discover/src/reboot.hpp"
#include "rt/src/numbers.hpp"
#include "rt/src/text.hpp"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace tarnik::app {

namespace {

constexpr std::int64_t hour_ms = 3'600'000;
using rt::day_ms;
constexpr auto max32 = std::numeric_limits<std::int32_t>::max();

// Replaces a value that doesn't fit instead of clamping it: narrow(-5, 0) is 0, and
// narrow(3'000'000'000, -1) is -1.
std::int32_t narrow(std::int64_t v, std::int32_t fallback) {
    return v < 0 || v > max32 ? fallback : static_cast<std::int32_t>(v);
}

// Unlike narrow, caps at the largest 32-bit value, since a count has no "unknown".
std::int32_t narrow_count(std::size_t n) {
    return static_cast<std::int32_t>(std::min<std::size_t>(n, max32));
}

// Skips empty parts, so no separator is left dangling: "", "English", "", "DLC X" gives two parts
// with one separator between them.
std::string joined(const std::vector<std::string>& parts, std::string_view between) {
    std::string out;
    for (const auto& p : parts) {
        if (p.empty())
            continue;
        if (!out.empty())
            out += between;
        out += p;
    }
    return out;
}

// The labels of the user's followed and own lists, in list order.
std::vector<const db::DiscoverList*> shown_lists(const std::vector<db::DiscoverList>& lists) {
    // The pointers refer into the caller's vector, so it must not change while they are in use.
    std::vector<const db::DiscoverList*> out;
    for (const auto& l : lists)
        if (l.subscribed || l.mine)
            out.push_back(&l);
    return out;
}

// Sorting must come before unique, which removes just neighbouring duplicates. Empty values are
// dropped so that the menus show no blank entry.
std::vector<std::string> distinct_sorted(std::vector<std::string> values) {
    std::erase_if(values, [](const std::string& v) { return v.empty(); });
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

// Extends an already built row with what the details pane needs. The row is taken by value because
// its fields are moved out. address_changes is -1 when no saved server is linked to the listing.
ui::DiscoverListingView details_of(const DiscoverServiceState& s, const db::DiscoverListing& l,
                                   ui::DiscoverRowView row,
                                   const std::vector<const db::DiscoverList*>& lists,
                                   std::int32_t address_changes, std::int64_t now) {
    ui::DiscoverListingView d;
// Expands once per field in the row's field list, so a field added to that list reaches the
// details without a change here.
#define TARNIK_DISCOVER_COPY_ROW(kind, name, init) d.name = std::move(row.name);
    TARNIK_DISCOVER_ROW_FIELDS(TARNIK_DISCOVER_COPY_ROW)
#undef TARNIK_DISCOVER_COPY_ROW
    d.address = l.address + ":" + std::to_string(l.game_port);
    d.dlc = listing_dlc_text(l);
    d.language = l.language;
    d.group = l.group_name;
    std::vector<std::string> labels;
    for (const auto* list : lists)
        if (std::find(list->items.begin(), list->items.end(), l.id) != list->items.end())
            labels.push_back(discover_list_label(*list));
    d.lists = joined(labels, ", ");
    std::optional<std::int64_t> answered = l.answered_at;
    // An answer from the probes replaces the stored time; a probe record without an answer leaves
    // the stored one standing.
    if (const auto p = s.probes.find(l.id); p != s.probes.end() && p->second.answered_at)
        answered = p->second.answered_at;
    // With no answer known, the age and date fields keep their defaults.
    if (answered) {
        d.last_answer_s = age_seconds(now - *answered);
        const auto date = local_date_of(*answered);
        d.last_answer_day = date.day;
        d.last_answer_month = date.month;
        d.last_answer_year = date.year;
        d.last_answer_time = local_clock_of(*answered);
    }
    if (l.listed_at) {
        const auto date = local_date_of(*l.listed_at);
        d.listed_day = date.day;
        d.listed_month = date.month;
        d.listed_year = date.year;
    }
    // Ids of zero or below are rejected before the cast, which would turn a negative id into a
    // huge unsigned one.
    std::size_t installed = 0;
    for (const auto& m : l.mods)
        if (m.workshop_id > 0 &&
            s.installed_ids.contains(static_cast<std::uint64_t>(m.workshop_id)))
            ++installed;
    d.installed_mods = narrow_count(installed);
    d.address_changes = address_changes;
    d.can_edit = can_edit_listing(s, l);
    d.has_website = !l.website.empty();
    d.has_discord = !l.discord.empty();
    // An about text of nothing but white space counts as none, and then neither text form is
    // built.
    d.has_about = !trim_unicode_space(l.about).empty();
    d.has_adder = l.added_by.has_value();
    if (d.has_about) {
        d.about = about_markdown(l.about);
        d.about_plain = about_plain_text(l.about);
    }
    return d;
}

// Group, language, the first list and the DLC names, those there are.
void make_detail(ListingWords& w, const db::DiscoverListing& l) {
    // Reads w.dlc and w.detail_list, so both must be set beforehand. The separator is a middle dot
    // in UTF-8, with a space on either side.
    w.detail = joined(
        {l.group_name, l.language, w.detail_list, w.dlc.empty() ? std::string() : "DLC " + w.dlc},
        " \xC2\xB7 ");
}

} // namespace

// Whole seconds, rounded down and clamped to 0 through the 32-bit maximum: 1999 gives 1, and a
// negative span gives 0. The upper bound is 2^31 seconds in milliseconds, the first value whose
// quotient would not fit.
std::int32_t age_seconds(std::int64_t ms) {
    if (ms < 1000)
        return 0;
    if (ms >= 2'147'483'648'000)
        return max32;
    return static_cast<std::int32_t>(ms / 1000);
}

// Just the low 16 bits of the flags are looked up.
std::string listing_dlc_text(const db::DiscoverListing& l) {
    return joined(dlc_names(static_cast<std::uint16_t>(l.dlc_flags & 0xFFFF)), ", ");
}

// Builds the texts that depend on the listing alone, so they can be kept between publishes. The
// detail line comes last because it uses the DLC text, and it starts without a list label.
ListingWords listing_words(const db::DiscoverListing& l) {
    ListingWords w;
    // The directory gives the map's code; a player knows it by its name.
    w.map = map_display_name(l.map);
    w.flag = country_name_for_code(l.country);
    w.dlc = listing_dlc_text(l);
    make_detail(w, l);
    return w;
}

// Rebuilds the detail line just when the label differs. An empty label on fresh words returns at
// once, which relies on listing_words having already built the line.
void set_detail_list(ListingWords& w, const db::DiscoverListing& l, std::string_view first_list) {
    if (w.detail_list == first_list)
        return;
    w.detail_list = std::string(first_list);
    make_detail(w, l);
}

ListingChoices listing_choices(const std::vector<db::DiscoverListing>& listings) {
    std::vector<std::string> languages, groups, maps;
    for (const auto& l : listings) {
        languages.push_back(l.language);
        groups.push_back(l.group_name);
        // The map's code goes in here, not the display name that the rows show.
        maps.push_back(l.map);
    }
    return {distinct_sorted(std::move(languages)), distinct_sorted(std::move(groups)),
            distinct_sorted(std::move(maps))};
}

// For a caller without kept words: builds them for this one row, then hands over to the other
// overload.
ui::DiscoverRowView discover_row(const db::DiscoverListing& l, const ListingProbe* p,
                                 std::string_view first_list, bool saved, bool selected,
                                 std::int64_t now) {
    auto words = listing_words(l);
    set_detail_list(words, l, first_list);
    return discover_row(l, words, p, saved, selected, now);
}

// Merges the stored listing with its latest probe record. p may be null, meaning that nothing has
// been probed yet; the probe fields then keep the row's defaults.
ui::DiscoverRowView discover_row(const db::DiscoverListing& l, const ListingWords& w,
                                 const ListingProbe* p, bool saved, bool selected,
                                 std::int64_t now) {
    ui::DiscoverRowView r;
    r.country = l.country;
    r.detail = w.detail;
    r.map = w.map;
    r.name = l.name;
    r.flag = w.flag;
    // An id outside the 32-bit range becomes -1 instead of being cut to some other listing's id.
    r.id = l.id >= 0 && l.id <= max32 ? static_cast<std::int32_t>(l.id) : -1;
    // The directory's modes 1 to 4 are PvE to weekend PvP; roleplay goes over them.
    r.kind = l.roleplay                               ? ui::TypeChoice::Roleplay
             : l.mode && *l.mode >= 1 && *l.mode <= 4 ? static_cast<ui::TypeChoice>(*l.mode)
                                                      : ui::TypeChoice::PvE;
    r.mod_count = narrow_count(l.mods.size());
    const bool answered = p && p->answering == Answering::Yes;
    if (p) {
        r.max_players = narrow(p->max_players, 0);
        r.queue = narrow(p->queue, 0);
        if (p->ping)
            r.ping = narrow(*p->ping, -1);
    }
    // Taken just from an answering server, so the zero in an unanswered record is not shown as an
    // empty server.
    if (answered)
        r.players = narrow(p->players, -1);
    if (const auto next = discover::next_reboot_in(l.reboot_utc_min, l.reboot_every_min, now))
        r.reboot_in = age_seconds(*next);
    // The answer, and the last-answer line under it.
    using ui::DiscoverLastAnswer;
    // A record that so far holds just a ping is still Unknown, so it shows as Checking until its
    // query ends.
    r.answer = !p || p->answering == Answering::Unknown ? ui::DiscoverAnswer::Checking
               : answered                               ? ui::DiscoverAnswer::Online
                                                        : ui::DiscoverAnswer::NotResponding;
    if (answered) {
        r.status = DiscoverLastAnswer::Checked;
        r.status_secs = age_seconds(now - p->checked_at);
    } else if (p && p->answering == Answering::No) {
        // A record marked No may lack an answer time of its own, so the stored time stands in. If
        // neither exists, the status keeps its default.
        const auto last = p->answered_at ? p->answered_at : l.answered_at;
        if (last) {
            // An hour is the turning point: an answer 59 minutes old reads as LastAnswered, one 60
            // minutes old as DownFor with 3600 seconds.
            r.status = now - *last >= hour_ms ? DiscoverLastAnswer::DownFor
                                              : DiscoverLastAnswer::LastAnswered;
            r.status_secs = age_seconds(now - *last);
        }
    } else if (l.answered_at) {
        // No verdict from the probes yet, so the stored answer time fills the line meanwhile.
        r.status = DiscoverLastAnswer::LastAnswered;
        r.status_secs = age_seconds(now - *l.answered_at);
    }
    if (l.wipe_at) {
        const auto since = now - *l.wipe_at;
        // Counts whole days, so 36 hours gives 1. A wipe time still ahead gives 0 days but is not
        // marked as new, because new_wipe requires since to be at least 0.
        r.wiped_days = since <= 0 ? 0 : narrow(since / day_ms, max32);
        r.new_wipe = since >= 0 && since < discover_new_wipe_ms;
    }
    // Either source is enough: a probe reporting no password does not clear the listing's own
    // flag.
    r.passworded = l.passworded || (p && p->passworded);
    r.saved = saved;
    r.selected = selected;
    return r;
}

// Rebuilds the whole record from the service's state and also updates that state: the shown order,
// the selection and the kept words. s.shown holds indexes into s.listings, and s.words is indexed
// the same way, so the three must agree when this is called.
void publish_discover(DiscoverServiceState& s) {
    // 1 to 3. The shown order; a selection it hides goes.
    const auto now = discover_now(s);
    s.shown = discover_shown_order(s.listings, s.texts, s.view, s.search, s.probes, s.lists, now,
                                   s.sort_cache);
    // Done before the rows are built, so that no row or details are made for a selection the
    // filters have hidden.
    if (s.selected && std::none_of(s.shown.begin(), s.shown.end(),
                                   [&](std::size_t i) { return s.listings[i].id == *s.selected; }))
        s.selected.reset();
    // 4. Which listings are saved servers', with their policy.
    std::unordered_map<std::int64_t, std::int32_t> linked;
    // If two saved servers match the same listing, the later one's count replaces the earlier
    // one's.
    for (const auto& server : s.saved_servers)
        if (const auto* l = listing_for_saved_server(s, server))
            linked[l->id] = static_cast<std::int32_t>(server.address_changes);
    // The first of the user's lists that holds each listing.
    const auto lists = shown_lists(s.lists);
    std::unordered_map<std::int64_t, const std::string*> first_list;
    // emplace keeps the first entry for an id, so list order decides which label a listing shows.
    // The pointers need the labels returned by reference to stay valid until the rows are done.
    for (const auto* list : lists)
        for (const auto id : list->items)
            first_list.emplace(id, &discover_list_label(*list));

    DiscoverScreenState out;
    out.rows.reserve(s.shown.size());
    // 5 and 6. The rows, and the selected listing's place and details.
    for (std::size_t pos = 0; pos < s.shown.size(); ++pos) {
        const auto at = s.shown[pos];
        const auto& l = s.listings[at];
        const auto p = s.probes.find(l.id);
        const auto f = first_list.find(l.id);
        const bool selected = s.selected && *s.selected == l.id;
        // A reference, so that a changed list label is kept in s.words and the next publish can
        // reuse the line.
        auto& words = s.words[at];
        set_detail_list(words, l, f == first_list.end() ? std::string_view() : *f->second);
        out.rows.push_back(discover_row(l, words, p == s.probes.end() ? nullptr : &p->second,
                                        linked.contains(l.id), selected, now));
        // The place within the shown order, not the index into s.listings.
        if (selected)
            out.selected_position = narrow_count(pos);
    }
    if (s.selected)
        if (const auto* l = find_listing(s, *s.selected)) {
            const auto link = linked.find(l->id);
            const auto p = s.probes.find(l->id);
            const auto f = first_list.find(l->id);
            // The pointer difference gives the listing's index, which requires find_listing to
            // return an element of s.listings.
            auto& words = s.words[static_cast<std::size_t>(l - s.listings.data())];
            set_detail_list(words, *l, f == first_list.end() ? std::string_view() : *f->second);
            // Built a second time because the first copy was moved into out.rows and details_of
            // takes this one apart.
            auto row = discover_row(*l, words, p == s.probes.end() ? nullptr : &p->second,
                                    link != linked.end(), true, now);
            out.details = details_of(s, *l, std::move(row), lists,
                                     link == linked.end() ? -1 : link->second, now);
        }
    // 7. Counts, the fetch, the sign-in and the menus.
    out.view = s.view;
    out.search = s.search;
    out.filters_active = discover_filters_active(s.view, s.search);
    out.listing_count = narrow_count(s.listings.size());
    // Counts over all the probe records, so filtering the rows does not change it.
    out.answering_count = narrow_count(
        static_cast<std::size_t>(std::count_if(s.probes.begin(), s.probes.end(), [](const auto& p) {
            return p.second.answering == Answering::Yes;
        })));
    out.fetch_status = s.fetch_status;
    out.sync.id = static_cast<std::int32_t>(ui::TaskKind::DiscoverSync);
    out.sync.kind = ui::TaskKind::DiscoverSync;
    out.sync.phase = s.fetch_task ? ui::TaskPhase::Working : ui::TaskPhase::None;
    // -1 means never fetched, as 0 would read as fetched just now.
    out.list_age_s = s.state.fetched_at ? age_seconds(now - *s.state.fetched_at) : -1;
    // A fetch that is already due gives a negative span, which age_seconds turns into 0.
    out.next_fetch_s = age_seconds(s.next_fetch_at - now);
    // Set just while there are older listings to show despite the failure.
    out.unreachable = s.last_failure_at.has_value() && !s.listings.empty();
    out.failed_for_s = s.last_failure_at ? age_seconds(now - *s.last_failure_at) : 0;
    out.signed_in = s.sign_in_token.has_value();
    // The name in the fetched state goes before the account's display name; with neither, the
    // label stays empty.
    if (s.state.user_name)
        out.user_label = *s.state.user_name;
    else if (s.account)
        out.user_label = s.account->display_name;
    out.admin_allowed = s.admin_allowed;
    out.admin_mode = s.admin_mode;
    out.languages = s.choices.languages;
    out.groups = s.choices.groups;
    out.maps = s.choices.maps;
    for (const auto* list : lists)
        out.lists.push_back(discover_list_label(*list));
    out.my_listings = my_listing_items(s);
    // 8. One post.
    s.window.post([out = std::move(out)](DiscoverWindow& w) mutable { w.publish(std::move(out)); });
}

} // namespace tarnik::app
