// The Discover service's pure pieces as tables: the view's filters and
// sorts, the rows, the About text, local time, the editor's form and the
// address check's words, the lists panel's rows and the overlay check.

#include "app/src/discover/about.hpp"
#include "app/src/discover/editor_form.hpp"
#include "app/src/discover/local_time.hpp"
#include "app/src/discover/rows.hpp"
#include "app/src/discover/view.hpp"
#include "app/src/view/country_index.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace tarnik::app {
namespace {

// Checks functions that turn cached server listings, probe results and typed text into what is
// shown or submitted, mostly by running tables of inputs against expected outputs. The two helpers
// below build a plain listing and a probe that answered, and a case changes only the fields it is
// about. View tests go through one path: listings become search texts, an order of indexes is
// computed from view, search, probes, lists and clock, and the indexes are read back as ids. Time
// is passed in as a fixed instant, so ages, wipes and reboots don't depend on the day the tests
// run.
constexpr std::int64_t now = 1'772'919'600'000; // 2026-03-07 21:40 UTC
constexpr std::int64_t minute = 60'000;
constexpr std::int64_t day = 86'400'000;

// The defaults matter to the expected results: mode 1 puts a listing under the PvE chip, and the
// wipe, reboot, country and group stay unset until a test fills them in. The id doubles as the end
// of the address, which keeps addresses distinct.
db::DiscoverListing listing(std::int64_t id, std::string name = "Server") {
    db::DiscoverListing l;
    l.id = id;
    l.name = std::move(name);
    l.address = "192.0.2." + std::to_string(id);
    l.game_port = 2302;
    l.mode = 1;
    l.language = "English";
    return l;
}

// The capacity is fixed at 60, so 60 players makes a full server and 61 an overfull one. Leaving
// the ping out means answered but not measured, which filters and sorts treat differently from a
// low ping. Both times lie 10 seconds before now, which is the age the row test expects.
ListingProbe answered(std::int64_t players, std::optional<std::uint32_t> ping = std::nullopt) {
    ListingProbe p;
    p.answering = Answering::Yes;
    p.players = players;
    p.max_players = 60;
    p.ping = ping;
    p.checked_at = now - 10'000;
    p.answered_at = now - 10'000;
    return p;
}

// The ids shown under the view and search, in order.
std::vector<std::int64_t> shown(const std::vector<db::DiscoverListing>& ls,
                                const db::DiscoverView& v, std::string_view search = {},
                                const ProbeMap& probes = {},
                                const std::vector<db::DiscoverList>& lists = {}) {
    // Texts run parallel to the listings: entry i must belong to listing i, because the order that
    // comes back is made of indexes into both.
    std::vector<ListingText> texts;
    for (const auto& l : ls)
        texts.push_back(listing_text(l));
    std::vector<std::int64_t> ids;
    for (auto i : discover_shown_order(ls, texts, v, search, probes, lists, now))
        ids.push_back(ls[i].id);
    return ids;
}

using Ids = std::vector<std::int64_t>;

TEST(DiscoverView, SearchTermsAreWordsOfTheFoldedText) {
    auto chern = listing(1, "Alpha");
    chern.map = "chernarusplus";
    auto de = listing(2, "Beta");
    de.country = "DE";
    auto accented = listing(3, "Caf\xC3\xA9");
    auto greek =
        listing(4, "\xCE\x9F\xCE\x94\xCE\xA5\xCE\xA3\xCE\xA3\xCE\x95\xCE\xA5\xCE\xA3"); // ΟΔΥΣΣΕΥΣ
    auto modded = listing(5, "Gamma");
    modded.mods = {{1, "Expansion Core"}};
    std::vector<db::DiscoverListing> ls{chern, de, accented, greek, modded};
    // The helper's "English" is taken out so that a match can only come from what a case sets
    // itself: name, map, country or mods.
    for (auto& l : ls)
        l.language.clear();
    const db::DiscoverView v;
    // Terms are split on runs of spaces and a listing has to match every one, though in different
    // fields if need be: "alpha  chernarus" finds listing 1 by name and map, while "alpha beta"
    // finds nothing because no listing has both. "chernarus" matching "chernarusplus" shows that
    // the start of a word is enough.
    const struct {
        std::string search;
        Ids ids;
    } cases[] = {
        {"   ", {1, 2, 3, 5, 4}}, // none answered: by name
        {"chernarus", {1}},
        {"de", {2}},
        {"cafe", {}}, // é isn't e
        {"caf\xC3\xA9", {3}},
        {"CAF\xC3\x89", {3}},
        // The final sigma: ΟΔΥΣΣΕΥΣ folds to οδυσσευς.
        {"\xCE\xBF\xCE\xB4\xCF\x85\xCF\x83\xCF\x83\xCE\xB5\xCF\x85\xCF\x82", {4}},
        {"\xCE\x9F\xCE\x94\xCE\xA5\xCE\xA3\xCE\xA3\xCE\x95\xCE\xA5\xCE\xA3", {4}},
        {"\xCF\x83\xCF\x83\xCE\xB5\xCF\x85\xCF\x83", {}}, // a medial sigma at the end isn't ς
        {"alpha  chernarus", {1}},
        {"alpha beta", {}},
        {"expansion", {5}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown(ls, v, c.search), c.ids) << c.search;
}

TEST(DiscoverView, ChipsTextFiltersAndSwitches) {
    auto pve = listing(1, "A");
    auto pvp = listing(2, "B");
    pvp.mode = 2;
    // Mode 2 together with roleplay: the PvP chip has to skip this one although its mode fits, and
    // only the roleplay chip shows it.
    auto rp = listing(3, "C");
    rp.mode = 2;
    rp.roleplay = true;
    rp.ai = true;
    auto wiped = listing(4, "D");
    // Three wipes stand around the 14-day limit: 13 days ago is inside, exactly 14 days ago is
    // already outside, and tomorrow's doesn't count as a recent wipe. The wipe chip therefore
    // shows only listing 4.
    wiped.wipe_at = now - 13 * day;
    wiped.language = "Deutsch";
    wiped.group_name = "Net";
    wiped.map = "enoch";
    auto old_wipe = listing(5, "E");
    old_wipe.wipe_at = now - 14 * day;
    old_wipe.passworded = true;
    old_wipe.mine = true;
    auto future_wipe = listing(6, "F");
    future_wipe.wipe_at = now + day;
    const std::vector<db::DiscoverListing> ls{pve, pvp, rp, wiped, old_wipe, future_wipe};
    // Listing 1 is full at 60 of 60 with a ping right on the tested limit of 80, and listing 2 is
    // one over it. Listings 3, 4 and 5 get no entry, which stands for never probed and must not be
    // taken for down.
    ProbeMap probes{{1, answered(60, 80)}, {2, answered(10, 81)}};
    probes[6].answering = Answering::No;
    // The view's list_id is compared with the alias and the name here, not just the id, so both
    // "fav" and "Favourites" have to lead to items 2 and 4.
    const std::vector<db::DiscoverList> lists{{"L1", "fav", "Favourites", "", {2, 4}, true, false}};
    struct Case {
        const char* what;
        std::function<void(db::DiscoverView&)> set;
        Ids ids;
    };
    const Case cases[] = {
        {"no chip", [](auto&) {}, {1, 2, 3, 4, 5, 6}},
        {"PvE", [](auto& v) { v.chip = 1; }, {1, 4, 5, 6}},
        {"PvP leaves roleplay out", [](auto& v) { v.chip = 2; }, {2}},
        {"roleplay", [](auto& v) { v.chip = 5; }, {3}},
        {"wiped within 14 days", [](auto& v) { v.chip = 6; }, {4}},
        {"a chip past 6 filters nothing", [](auto& v) { v.chip = 9; }, {1, 2, 3, 4, 5, 6}},
        {"language", [](auto& v) { v.language = "Deutsch"; }, {4}},
        {"language is exact", [](auto& v) { v.language = "deutsch"; }, {}},
        {"list by alias", [](auto& v) { v.list_id = "fav"; }, {2, 4}},
        {"list by name", [](auto& v) { v.list_id = "Favourites"; }, {2, 4}},
        {"group", [](auto& v) { v.group_name = "Net"; }, {4}},
        {"map", [](auto& v) { v.map = "enoch"; }, {4}},
        {"ping 80 keeps 80 and hides the unpinged", [](auto& v) { v.max_ping = 80; }, {1}},
        {"hide full", [](auto& v) { v.hide_full = true; }, {2, 3, 4, 5, 6}},
        {"hide passworded", [](auto& v) { v.hide_passworded = true; }, {1, 2, 3, 4, 6}},
        {"hide down keeps the never probed", [](auto& v) { v.hide_down = true; }, {1, 2, 3, 4, 5}},
        {"AI only", [](auto& v) { v.ai_only = true; }, {3}},
        {"mine only", [](auto& v) { v.mine_only = true; }, {5}},
    };
    for (const auto& c : cases) {
        db::DiscoverView v;
        // Sorting by name ascending makes the expected ids read in rising order, since the names A
        // to F follow ids 1 to 6. Any difference then comes from the filter and not from the
        // players sort.
        v.sort = "name";
        v.descending = false;
        c.set(v);
        EXPECT_EQ(shown(ls, v, {}, probes, lists), c.ids) << c.what;
    }
    // No lists at all: a list filter shows nothing.
    db::DiscoverView v;
    // A list that can't be found must hide everything; ignoring the filter would show listings
    // that aren't in the list.
    v.list_id = "fav";
    EXPECT_EQ(shown(ls, v, {}, probes, {}), Ids{});
}

TEST(DiscoverView, SortsWithTheirMissingValuesAndTies) {
    // Names 2 and 4 differ only in case, so they tie once folded and fall back to their place in
    // the vector: 2 before 4 whatever the direction.
    auto a = listing(1, "bravo");
    auto b = listing(2, "Alpha");
    auto c = listing(3, "charlie");
    auto d = listing(4, "alpha");
    a.listed_at = now - 3 * day;
    c.listed_at = now - day;
    b.reboot_utc_min = 1300; // 21:40 now, so 80 minutes on
    // The clock stands at minute 21 * 60 + 40 = 1300 of the day. A reboot at 1310 is 10 minutes
    // off, while one at 1300 is the current minute and counts as the next day's, 1440 minutes off.
    // Listings without a reboot time come after both.
    c.reboot_utc_min = 1310;
    const std::vector<db::DiscoverListing> ls{a, b, c, d};
    const ProbeMap probes{{1, answered(10, 50)}, {2, answered(30, 20)}, {4, answered(30)}};
    // Direction reverses the compared values but not the tie-break. By players descending the
    // order is 30, 30, 10, none; ascending gives none, 10, 30, 30, with the two 30s still as 2
    // then 4. A missing ping acts as the largest value, so it is last ascending and first
    // descending.
    const struct {
        const char* sort;
        bool descending;
        Ids ids;
    } cases[] = {
        {"players", true, {2, 4, 1, 3}},  // 30, 30 (by name), 10, none
        {"players", false, {3, 1, 2, 4}}, // ties keep the name's order both ways
        {"name", false, {2, 4, 1, 3}},    // alpha, alpha (cache order), bravo, charlie
        {"name", true, {3, 1, 2, 4}},     //
        {"ping", false, {2, 1, 4, 3}},    // the unmeasured last
        {"ping", true, {4, 3, 1, 2}},     // and first
        {"newest", true, {3, 1, 2, 4}},   // none counts as oldest
        {"reboot", false, {3, 2, 4, 1}},  // 10 min, a whole day (its own minute), none
        {"unknown", true, {2, 4, 1, 3}},  // any other text is players
    };
    for (const auto& k : cases) {
        db::DiscoverView v;
        v.sort = k.sort;
        v.descending = k.descending;
        EXPECT_EQ(shown(ls, v, {}, probes), k.ids) << k.sort << " " << k.descending;
    }
}

// The order kept between publishes is the order sorted from scratch, step
// after step: new probes (players, pings, a probe gone), a changed search,
// another sort or direction, and the clock passing reboots.
TEST(DiscoverView, AKeptOrderIsTheFreshOrder) {
    std::vector<db::DiscoverListing> ls;
    // The moduli are chosen to mix values: 37 names over 300 listings force ties, the reboot
    // minute wraps past midnight from i = 206 (1442 becomes 2), and every fifth listing has no
    // wipe, so missing values get sorted too.
    for (std::int64_t i = 1; i <= 300; ++i) {
        // Names repeat, so ties go to the name and then the cache order.
        auto l = listing(i, "Server " + std::to_string(i % 37));
        l.map = i % 3 ? "chernarusplus" : "enoch";
        l.reboot_utc_min = static_cast<std::uint16_t>((i * 7) % 1440);
        l.reboot_every_min = i % 2 ? 240 : 1440;
        if (i % 5)
            l.wipe_at = now - i * day / 3;
        ls.push_back(std::move(l));
    }
    std::vector<ListingText> texts;
    for (const auto& l : ls)
        texts.push_back(listing_text(l));
    ProbeMap probes;
    std::uint32_t seed = 7;
    // A small linear congruential generator with a fixed seed, so a failing step can be repeated.
    // The 32-bit unsigned arithmetic wraps by definition, and the shift drops the low bits, which
    // repeat with short periods in such generators.
    const auto next = [&seed] { return seed = seed * 1'103'515'245u + 12'345u, seed >> 8; };
    const auto probe_some = [&](int n) {
        // Ids are drawn from 1 to 300 with repeats, and a repeated id overwrites its earlier
        // probe. A call with n = 200 therefore usually touches fewer than 200 listings and leaves
        // some never probed.
        for (int k = 0; k < n; ++k) {
            const auto id = static_cast<std::int64_t>(next() % 300 + 1);
            probes[id] = answered(next() % 61, next() % 200);
        }
    };
    probe_some(200);
    db::DiscoverView v;
    std::string search;
    std::int64_t at = now;
    // One cache lives through all the steps, which is the point of the test: what it kept from one
    // step must not leak into the next when probes, search, sort or time have changed. Creating it
    // inside the loop would test nothing but first sorts.
    DiscoverSortCache cache;
    const auto ids_of = [&](const std::vector<std::size_t>& order) {
        Ids ids;
        for (auto i : order)
            ids.push_back(ls[i].id);
        return ids;
    };
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // Steps add up and their order matters: the search stays until it is cleared, and the flipped
    // direction carries on into the later sorts. The clock moves 1, 300 and 3 minutes, from minute
    // 1300 to 1301, then past midnight to 161 and 164, so the time until a reboot has to wrap as
    // well.
    const Step steps[] = {
        {"the first", [] {}},
        {"a few new probes", [&] { probe_some(5); }},
        {"many new probes", [&] { probe_some(150); }},
        {"a probe gone", [&] { probes.erase(probes.begin()); }},
        {"a search", [&] { search = "server 1"; }},
        {"new probes under the search", [&] { probe_some(20); }},
        {"no search", [&] { search.clear(); }},
        {"by ping", [&] { v.sort = "ping"; }},
        {"pings change", [&] { probe_some(30); }},
        {"ascending", [&] { v.descending = !v.descending; }},
        {"by name", [&] { v.sort = "name"; }},
        {"by map", [&] { v.sort = "map"; }},
        {"by wipe", [&] { v.sort = "wiped"; }},
        {"by reboot", [&] { v.sort = "reboot"; }},
        {"a minute on", [&] { at += minute; }},
        {"reboots pass", [&] { at += 5 * 60 * minute; }},
        {"probes and the clock",
         [&] {
             probe_some(10);
             at += 3 * minute;
         }},
        {"players again", [&] { v.sort = "players"; }},
    };
    for (const auto& step : steps) {
        step.change();
        // Both calls get the same inputs after the change and differ only in the cache argument.
        // The uncached result is the reference, so no expected ids need writing down for 300
        // listings.
        const auto kept = discover_shown_order(ls, texts, v, search, probes, {}, at, cache);
        const auto fresh = discover_shown_order(ls, texts, v, search, probes, {}, at);
        EXPECT_EQ(ids_of(kept), ids_of(fresh)) << step.what;
    }
}

TEST(DiscoverView, ChoosingASortAndSteppingTheSelection) {
    db::DiscoverView v;
    v.sort = "name";
    v.descending = false;
    // The rows act on one view in turn, so each result depends on the row before. Choosing a new
    // key sets that key's own first direction: descending for players, wiped and newest, ascending
    // for name, ping, map and reboot. Choosing players a second time flips it. Index 7 is past the
    // last key and leaves the view alone, while a negative index falls to players.
    const struct {
        std::int64_t index;
        const char* sort;
        bool descending;
    } steps[] = {
        {0, "players", true},  // a new key: most first
        {0, "players", false}, // the same again: fewest first
        {1, "name", false},    // A to Z
        {7, "name", false},    // changes nothing
        {-1, "players", true}, // a negative index is players
        {4, "wiped", true},    {6, "newest", true}, {5, "reboot", false},
        {2, "ping", false},    {3, "map", false},
    };
    for (const auto& s : steps) {
        choose_sort(v, s.index);
        EXPECT_EQ(v.sort, s.sort) << s.index;
        EXPECT_EQ(v.descending, s.descending) << s.index;
    }
    EXPECT_EQ(discover_sort_index("reboot"), 5);
    EXPECT_EQ(discover_sort_index(""), 0);

    const Ids ids{10, 20, 30};
    // With nothing selected, or an id that is no longer shown such as 99, any step lands on the
    // first row, even a backward one. Otherwise the position is clamped to the ends. The extreme
    // deltas check that clamping happens without overflow: adding the largest 64-bit value to
    // position 1 directly would be undefined.
    const struct {
        std::optional<std::int64_t> selected;
        std::int64_t delta;
        std::optional<std::int64_t> after;
    } moves[] = {
        {std::nullopt, 1, 10},
        {99, -1, 10},
        {10, 1, 20},
        {30, 1, 30},
        {10, -5, 10},
        {20, std::numeric_limits<std::int64_t>::max(), 30},
        {20, std::numeric_limits<std::int64_t>::min(), 10},
    };
    for (const auto& m : moves)
        EXPECT_EQ(step_selection(ids, m.selected, m.delta), m.after);
    EXPECT_EQ(step_selection({}, 10, 1), std::nullopt);

    // The setter clamps to 0 to 6, so 40 becomes 6. The filter itself treats a larger chip stored
    // in the view as no filter, so the two behave differently for the same number.
    set_chip(v, -3);
    EXPECT_EQ(v.chip, 0);
    set_chip(v, 40);
    EXPECT_EQ(v.chip, 6);
    set_text_filter(v, 7, "enoch");
    EXPECT_EQ(v.map, "enoch");
    set_text_filter(v, 7, "");
    EXPECT_EQ(v.map, std::nullopt);
    // Zero means no limit and is stored as an absent value; kept as a number it would hide nearly
    // everything.
    set_max_ping(v, 0);
    EXPECT_EQ(v.max_ping, std::nullopt);
    // Flags are chosen by number, and 9 is mine_only. Renumbering them on one side only would
    // switch the wrong filter.
    set_flag(v, 9, true);
    EXPECT_TRUE(v.mine_only);
    EXPECT_TRUE(discover_filters_active(v, ""));
    clear_filters(v);
    EXPECT_FALSE(v.mine_only);
    EXPECT_EQ(v.chip, 6) << "clearing the filters keeps the chip";
}

TEST(DiscoverRows, WhatARowSays) {
    auto l = listing(7, "Server");
    l.answered_at = now - 59 * minute;
    ListingProbe down;
    down.answering = Answering::No;
    down.checked_at = now - 1000;

    // The last answer: 59 minutes is "last answered", 60 "for".
    auto r = discover_row(l, &down, {}, false, false, now);
    EXPECT_EQ(r.answer, ui::DiscoverAnswer::NotResponding);
    EXPECT_EQ(r.status, ui::DiscoverLastAnswer::LastAnswered);
    EXPECT_EQ(r.status_secs, 59 * 60);
    // The last answer is still 60 minutes old for the next check too, but there without a probe.
    // "Down for" needs a probe that failed; age alone leaves the row at "last answered".
    l.answered_at = now - 60 * minute;
    EXPECT_EQ(discover_row(l, &down, {}, false, false, now).status,
              ui::DiscoverLastAnswer::DownFor);
    // Never probed, with the directory's last answer.
    r = discover_row(l, nullptr, {}, false, false, now);
    EXPECT_EQ(r.answer, ui::DiscoverAnswer::Checking);
    EXPECT_EQ(r.status, ui::DiscoverLastAnswer::LastAnswered);
    // Unknown players and ping are -1, since 0 is a real count for an empty server.
    EXPECT_EQ(r.players, -1);
    EXPECT_EQ(r.ping, -1);
    // Answered.
    const auto up = answered(61, 42);
    r = discover_row(l, &up, {}, true, true, now);
    EXPECT_EQ(r.answer, ui::DiscoverAnswer::Online);
    EXPECT_EQ(r.status, ui::DiscoverLastAnswer::Checked);
    EXPECT_EQ(r.status_secs, 10);
    EXPECT_EQ(r.players, 61);
    EXPECT_EQ(r.ping, 42);
    EXPECT_TRUE(r.saved && r.selected);
    // Wiped exactly 14 days ago: no longer new.
    l.wipe_at = now - 14 * day;
    r = discover_row(l, nullptr, {}, false, false, now);
    EXPECT_EQ(r.wiped_days, 14);
    EXPECT_FALSE(r.new_wipe);
    // A wipe in the future gives 0 days and not a negative count.
    l.wipe_at = now + day;
    EXPECT_EQ(discover_row(l, nullptr, {}, false, false, now).wiped_days, 0);
    // The detail line.
    auto bare = listing(8);
    bare.language.clear();
    EXPECT_EQ(discover_row(bare, nullptr, {}, false, false, now).detail, "");
    // Each set bit names one DLC by its position: 2 is bit 1 and reads "DLC 1", a stand-by name
    // for a bit without its own. Below, 5 is bits 0 and 2, giving "DLC 0" and "Badlands". The
    // first "DLC" in the text is the label for the whole part.
    bare.dlc_flags = 2;
    EXPECT_EQ(discover_row(bare, nullptr, {}, false, false, now).detail, "DLC DLC 1");
    bare.group_name = "Net";
    bare.language = "English";
    bare.dlc_flags = 5;
    EXPECT_EQ(discover_row(bare, nullptr, "favs", false, false, now).detail,
              "Net \xC2\xB7 English \xC2\xB7 favs \xC2\xB7 DLC DLC 0, Badlands");
    // The kind, the flag, an id past 32 bits.
    bare.roleplay = true;
    // The spaces and lower case check that the code is trimmed and upper-cased before the country
    // is looked up.
    bare.country = " de ";
    // The row's id can't hold 2^40, so it becomes -1; a truncated id could point at another
    // listing. The LL is needed because shifting a plain int by 40 is undefined.
    bare.id = 1LL << 40;
    r = discover_row(bare, nullptr, {}, false, false, now);
    EXPECT_EQ(r.kind, ui::TypeChoice::Roleplay);
    EXPECT_EQ(r.flag, country_name_for_code("DE"));
    EXPECT_EQ(r.id, -1);
    EXPECT_EQ(age_seconds(999), 0);
    // Milliseconds are divided down to 2,147,483,648 seconds, one more than a signed 32-bit value
    // holds, so the result stops at the maximum instead of turning negative.
    EXPECT_EQ(age_seconds(2'147'483'648'000), 2'147'483'647);
}

TEST(DiscoverAbout, EachRuleAndTheFallback) {
    // Block marks become inline ones. A heading needs one to six hashes and a space, so "#Welcome"
    // stays as typed. A quote turns italic unless it already has emphasis inside. Table cells are
    // joined by a middle dot and the dashed row goes. Fenced lines become code spans, except that
    // a line with its own backticks is escaped instead. An underline of equals signs goes only
    // when there is text above it, and indentation goes only after a blank line.
    const struct {
        const char* about;
        const char* markdown;
    } cases[] = {
        {"# Welcome", "**Welcome**"},
        {"#Welcome", "#Welcome"},
        {"####### seven", "####### seven"},
        {"## Rules ##", "**Rules**"},
        {"#", ""},
        {"> be kind", "*be kind*"},
        {"> be **kind**", "be **kind**"},
        {">>>", ""},
        {"| a | b |\n|---|---|\n| c | d |", "a \xC2\xB7 b\nc \xC2\xB7 d"},
        {"---", ""},
        {"Title\n==", "Title\n"},
        {"\n==", "\n=="},
        {"```\nplain\nwith `tick`\n```", "`plain`\nwith \\`tick\\`"},
        {"<https://example.com/a>", "<https://example.com/a>"},
        {"<b>bold</b>", "\\<b>bold\\</b>"},
        {"<https://a b>", "\\<https://a b>"},
        {"<http://>", "<http://>"},
        {"![logo](https://example.com/a.png)", "[logo](https://example.com/a.png)"},
        {"\n    code", "\ncode"},
        {"text\n    indented", "text\n    indented"},
        {"a\xEE\x95\x81"
         "b",
         "ab"},
        {"- item  ", "- item"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(about_markdown(c.about), c.markdown) << c.about;
    // A link shrinks to its label and paired marks vanish, while a bracket that never closes is
    // ordinary text and stays.
    EXPECT_EQ(about_plain_text("Read the [rules](https://x.example) **now** __here__ [not a link"),
              "Read the rules now here [not a link");
    EXPECT_EQ(about_plain_text("[a) b](c)"), "[a) b](c)");
}

// Sets the process's zone for one test and puts it back.
struct ZoneScope {
    explicit ZoneScope(const char* tz) {
        // The value is copied into a string because setenv may invalidate the pointer getenv
        // returned.
        if (const char* was = std::getenv("TZ"))
            before = was;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    // Runs on any exit from the scope, so a failed check can't leave a foreign zone to later
    // tests. A TZ that wasn't set is removed again, which isn't the same as setting it to an empty
    // text, and tzset makes the C library take the change.
    ~ZoneScope() {
        if (before)
            ::setenv("TZ", before->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    std::optional<std::string> before;
};

TEST(DiscoverLocalTime, OffsetsLabelsAndClockTexts) {
    // POSIX zone texts count westward, so "-5:45" is east of UTC and gives +345 minutes. For
    // UTC-3:30, minute 90 - 210 = -120 wraps to 1320, which is 22:00. The last zone is 30 seconds
    // off UTC and comes out as zero whole minutes.
    const struct {
        const char* tz;
        std::int32_t minutes;
        const char* label;
        const char* at_0130_utc; // minute 90
    } zones[] = {
        {"UTC0", 0, "UTC", "01:30"},
        {"<+0545>-5:45", 345, "UTC+5:45", "07:15"},
        {"<-0330>3:30", -210, "UTC-3:30", "22:00"},
        {"<+02>-2", 120, "UTC+2", "03:30"},
        {"<+0000>-0:00:30", 0, "UTC", "01:30"},
    };
    for (const auto& z : zones) {
        // Built inside the loop so that the old zone is back before the next one is set.
        ZoneScope scope(z.tz);
        const auto o = local_utc_offset(now);
        EXPECT_EQ(o.minutes, z.minutes) << z.tz;
        EXPECT_EQ(o.label, z.label) << z.tz;
        EXPECT_EQ(format_minute_of_day(90, o.minutes), z.at_0130_utc) << z.tz;
    }
    // Wrapping forward: 1380 + 120 = 1500, less 1440 is minute 60. The next line wraps backward,
    // from -120 to 1320.
    EXPECT_EQ(format_minute_of_day(1380, 120), "01:00");
    EXPECT_EQ(format_minute_of_day(180, -300), "22:00");
    // Reading goes the other way and subtracts the offset: 240 - 60 = 180, and 240 + 300 = 540 for
    // a zone west of UTC.
    EXPECT_EQ(utc_minute_of_local_text("04:00", 60).utc_minute, 180);
    EXPECT_EQ(utc_minute_of_local_text(" 04:00 ", -300).utc_minute, 540);
    EXPECT_FALSE(utc_minute_of_local_text("4:00pm", 0).read);
    EXPECT_FALSE(utc_minute_of_local_text("24:00", 0).read);
    // The date depends on the zone: at 21:40 UTC, an offset of 2:20 or more east would already
    // make it the 8th.
    ZoneScope utc("UTC0");
    const auto date = local_date_of(now);
    EXPECT_EQ(date.day, 7);
    EXPECT_EQ(date.month, 3);
    EXPECT_EQ(date.year, 2026);
    EXPECT_EQ(local_clock_of(now), "21:40");
}

TEST(DiscoverEditorForm, WhatASubmitSends) {
    ListingForm base;
    // Outer spaces and a plus sign before the port are accepted, which the first case confirms by
    // expecting port 2402.
    base.address = " example.net:+2402 ";
    base.name = "Typed";
    FormContext c;
    c.languages = {"Deutsch", "English"};
    c.group_ids = {11, 12};
    struct Case {
        const char* what;
        std::function<void(ListingForm&, FormContext&)> set;
        std::function<void(const FormCheck&)> check;
    };
    using S = ui::DiscoverSubmit;
    const Case cases[] = {
        {"the address", [](auto&, auto&) {},
         [](const FormCheck& r) {
             EXPECT_EQ(r.draft.address, "example.net");
             EXPECT_EQ(r.draft.port, 2402);
         }},
        {"no port is 2302", [](auto& f, auto&) { f.address = "example.net"; },
         [](const FormCheck& r) { EXPECT_EQ(r.draft.port, 2302); }},
        {"IPv6 keeps its brackets", [](auto& f, auto&) { f.address = "[2001:db8::1]:2402"; },
         [](const FormCheck& r) {
             EXPECT_EQ(r.draft.address, "[2001:db8::1]");
             EXPECT_EQ(r.draft.port, 2402);
         }},
        {"a bare colon refuses a new listing", [](auto& f, auto&) { f.address = "example.net:"; },
         [](const FormCheck& r) { EXPECT_EQ(r.refusal, S::BadAddress); }},
        {"70000 refuses it", [](auto& f, auto&) { f.address = "example.net:70000"; },
         [](const FormCheck& r) { EXPECT_EQ(r.refusal, S::BadAddress); }},
        {"an edit sends no address, so its port doesn't matter",
         [](auto& f, auto& c) {
             // Port 0 would be refused for a new listing; with is_new off the address isn't judged
             // at all.
             f.address = "example.net:0";
             c.is_new = false;
         },
         [](const FormCheck& r) { EXPECT_EQ(r.refusal, S::None); }},
        {"reboot 04:00 at +60",
         [](auto& f, auto& c) {
             // 04:00 local is minute 240, and an hour east of UTC makes it 180.
             f.reboot_time = "04:00";
             c.utc_offset_minutes = 60;
         },
         [](const FormCheck& r) { EXPECT_EQ(r.draft.reboot_utc_min, 180); }},
        {"4:00pm stops it", [](auto& f, auto&) { f.reboot_time = "4:00pm"; },
         [](const FormCheck& r) { EXPECT_EQ(r.refusal, S::BadReboot); }},
        {"an interval alone", [](auto& f, auto&) { f.reboot_interval = "4 h"; },
         [](const FormCheck& r) {
             EXPECT_EQ(r.draft.reboot_every_min, 240);
             EXPECT_EQ(r.draft.reboot_utc_min, std::nullopt);
         }},
        {"an interval not understood", [](auto& f, auto&) { f.reboot_interval = "often"; },
         [](const FormCheck& r) { EXPECT_EQ(r.refusal, S::BadReboot); }},
        {"kind 7 is 4, -2 is 1", [](auto& f, auto&) { f.kind_index = 7; },
         [](const FormCheck& r) { EXPECT_EQ(r.draft.kind, 4); }},
        {"kind -2", [](auto& f, auto&) { f.kind_index = -2; },
         [](const FormCheck& r) { EXPECT_EQ(r.draft.kind, 1); }},
        {"a language out of range is English", [](auto& f, auto&) { f.language_index = 5; },
         [](const FormCheck& r) { EXPECT_EQ(r.draft.language, "English"); }},
        {"a chosen language", [](auto& f, auto&) { f.language_index = 0; },
         [](const FormCheck& r) { EXPECT_EQ(r.draft.language, "Deutsch"); }},
        {"the wipe day at 00:00 UTC", [](auto& f, auto&) { f.wipe_date = "2024-12-31"; },
         [](const FormCheck& r) { EXPECT_EQ(r.draft.wipe_at, 1'735'603'200'000); }},
        {"yesterday stops it", [](auto& f, auto&) { f.wipe_date = "yesterday"; },
         [](const FormCheck& r) { EXPECT_EQ(r.refusal, S::BadWipe); }},
        {"the found name",
         [](auto& f, auto& c) {
             f.use_server_name = true;
             c.live_name = "Live";
         },
         [](const FormCheck& r) { EXPECT_EQ(r.draft.name, "Live"); }},
        {"a group by its place, a new one trimmed",
         [](auto& f, auto&) {
             // The index is a place in group_ids, not an id: place 1 holds 12.
             f.group_index = 1;
             f.new_group = "  Fresh ";
         },
         [](const FormCheck& r) {
             EXPECT_EQ(r.draft.group_id, 12);
             EXPECT_EQ(r.new_group, "Fresh");
         }},
        // Texts: controls dropped, caps refused with their words, never cut.
        {"controls dropped, About keeps its lines",
         [](auto& f, auto&) {
             // A line break in a one-line field becomes a single space, and the other controls,
             // U+0085 included, vanish. The literal is split because b and d are hex digits and
             // would be read into the escapes before them.
             f.name = "a\x01"
                      "b\r\nc\xC2\x85"
                      "d\x7F";
             f.about = "one\r\ntwo\tthree\x07\xC2\x9B";
         },
         [](const FormCheck& r) {
             EXPECT_EQ(r.refusal, S::None);
             EXPECT_EQ(r.draft.name, "ab cd");
             EXPECT_EQ(r.draft.about, "one\ntwo\tthree");
         }},
        {"a 100-character name in scalar values",
         [](auto& f, auto&) {
             // A hundred é take 200 bytes, so a limit counted in bytes would refuse a name that is
             // within 100 characters.
             f.name.clear();
             for (int i = 0; i < 100; ++i)
                 f.name += "\xC3\xA9";
         },
         [](const FormCheck& r) { EXPECT_EQ(r.refusal, S::None); }},
        {"a 101-character name", [](auto& f, auto&) { f.name = std::string(101, 'n'); },
         [](const FormCheck& r) {
             EXPECT_EQ(r.refusal, S::BadText);
             EXPECT_EQ(r.words, "The name is longer than 100 characters.");
         }},
        {"About past 4000", [](auto& f, auto&) { f.about = std::string(4001, 'a'); },
         [](const FormCheck& r) { EXPECT_EQ(r.refusal, S::BadText); }},
        {"a new group's name past 200", [](auto& f, auto&) { f.new_group = std::string(201, 'g'); },
         [](const FormCheck& r) { EXPECT_EQ(r.refusal, S::BadText); }},
        {"a website that isn't http(s)", [](auto& f, auto&) { f.website = "javascript:x"; },
         [](const FormCheck& r) {
             EXPECT_EQ(r.refusal, S::BadText);
             EXPECT_EQ(r.words, "The website must start with http:// or https://.");
         }},
        {"HTTPS in capitals", [](auto& f, auto&) { f.website = " HTTPS://example.org "; },
         [](const FormCheck& r) {
             EXPECT_EQ(r.refusal, S::None);
             // The scheme is compared without regard to case, but the website is sent as typed,
             // only trimmed.
             EXPECT_EQ(r.draft.website, "HTTPS://example.org");
         }},
    };
    for (const auto& k : cases) {
        // Each case works on copies, so what it sets doesn't reach the next one.
        auto f = base;
        auto ctx = c;
        k.set(f, ctx);
        // The checks run inside lambdas, where a failure would point only at the lambda's line;
        // the trace adds the case's name and has to be in place before the check runs.
        SCOPED_TRACE(k.what);
        k.check(check_listing_form(f, ctx));
    }
    // Whole hours are written as hours and anything else as minutes: 240 / 60 = 4, but 90 isn't a
    // multiple of 60.
    EXPECT_EQ(reboot_interval_text(240), "4 h");
    EXPECT_EQ(reboot_interval_text(90), "90 min");
}

TEST(DiscoverLookup, TheStatusLine) {
    EXPECT_EQ(lookup_status_text(true, "Demo", 2303, {}), "Found \xE2\x80\x9C"
                                                          "Demo\xE2\x80\x9D (query port 2303).");
    EXPECT_EQ(lookup_status_text(false, {}, 0, "2303, 2302"),
              "Nothing answered. Check the address and the game port, and that the server is "
              "running. Query ports tried: 2303, 2302.");
    // With no ports tried, nothing was asked yet, so the line explains what to type and doesn't
    // report a failure.
    EXPECT_EQ(lookup_status_text(false, {}, 0, {}),
              "Type the address with its game port, for example 203.0.113.12:2302.");
    // The port is 2302 both when none was typed and when it couldn't be read, so only port_read
    // tells the two apart. 70000 is unreadable because it doesn't fit in 16 bits.
    const struct {
        const char* typed;
        bool read;
        std::uint16_t port;
    } addresses[] = {{"203.0.113.12", true, 2302},        {"203.0.113.12:0", false, 2302},
                     {"203.0.113.12:", false, 2302},      {"203.0.113.12:abc", false, 2302},
                     {"203.0.113.12:70000", false, 2302}, {" 203.0.113.12:+27015 ", true, 27015}};
    for (const auto& a : addresses) {
        const auto t = split_typed_address(a.typed);
        EXPECT_EQ(t.port_read, a.read) << a.typed;
        EXPECT_EQ(t.port, a.port) << a.typed;
    }
}

TEST(DiscoverLists, ARowPerList) {
    db::DiscoverList l{"id-1", "", "Name", "", {4, 5, 6}, true, true};
    auto row = discover_list_row(l);
    EXPECT_EQ(row.id, "id-1");
    EXPECT_EQ(row.info, "");
    EXPECT_EQ(row.kind, "");
    EXPECT_EQ(row.title, "Name");
    EXPECT_EQ(row.count, 3);
    // Both stay false although the list's own two flags are true: they aren't derived from those
    // flags.
    EXPECT_FALSE(row.has_server || row.marked);
    l.items.clear();
    EXPECT_EQ(discover_list_row(l).count, 0);
    EXPECT_EQ(discover_list_label(l), "Name");
    // The alias wins over the name once there is one; until then the label falls back to the name.
    l.alias = "nm";
    EXPECT_EQ(discover_list_label(l), "nm");
}

} // namespace
} // namespace tarnik::app
