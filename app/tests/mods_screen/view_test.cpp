// The Mods screen's view: which mods show, in which order, what a click
// selects, and what the view tells the inspector and the check line.

#include "app/src/mods_screen/view.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace tarnik;
using namespace tarnik::app;

namespace {

// Builds facts whose flags follow the status: 0 sets downloading, 3 and up set installed, and 1
// (queued) or 2 (missing) set neither. Sizes, times and servers stay at their defaults until a
// test fills them in.
ModRowFacts mod(std::uint64_t id, std::string name, std::int32_t status) {
    ModRowFacts r;
    r.workshop_id = id;
    r.name = std::move(name);
    r.status = status;
    r.downloading = status == 0;
    r.installed = status >= 3;
    return r;
}

// The order holds indexes into the rows, so this turns it into Workshop ids in shown order.
// Comparing the resulting vectors checks which rows pass and their sequence at once.
std::vector<std::uint64_t> ids_of(const std::vector<ModListRow>& rows,
                                  const std::vector<std::size_t>& order) {
    std::vector<std::uint64_t> ids;
    for (auto i : order)
        ids.push_back(rows[i].facts().workshop_id);
    return ids;
}

// Takes the facts by value so that the move iterators can hand each one over to its row; a caller
// that still needs its facts passes a copy.
std::vector<ModListRow> rows_of(std::vector<ModRowFacts> mods) {
    return {std::make_move_iterator(mods.begin()), std::make_move_iterator(mods.end())};
}

// Later tests reach into this list by position as well as by id, so the order matters: index 2 is
// charlie, 3 is Delta and 5 is BRAVO. Bravo and BRAVO are equal once lower-cased, which makes
// their ids 2 and 6 decide the order between them. The mods abc, Delta and BRAVO have no size at
// all.
std::vector<ModRowFacts> sample_mods() {
    auto a = mod(41234, "abc", 7);
    a.collection = "Kit";
    auto b = mod(2, "Bravo", 3);
    b.workshop_size = 500;
    b.installed_size = 400;
    b.collection = "Kit";
    auto c = mod(3, "charlie", 2);
    c.workshop_size = 900;
    auto d = mod(4, "Delta", 0); // downloading, was out of date
    auto e = mod(5, "echo", 6);
    e.installed_size = 100;
    auto f = mod(6, "BRAVO", 4);
    return {a, b, c, d, e, f};
}

TEST(ModsView, FilterLeavesTheRowsEachChoicePasses) {
    const auto rows = rows_of(sample_mods());
    struct Case {
        const char* what;
        ModsChoices choices;
        std::vector<std::uint64_t> ids; // by name ascending
    };
    // Sets only the filters and leaves the sort at its default, which is why the expected ids
    // below are in ascending name order.
    auto with = [](std::int64_t chip, CollectionFilter coll, std::string search) {
        ModsChoices c;
        c.chip = chip;
        c.collection = std::move(coll);
        c.search = std::move(search);
        return c;
    };
    // The id search matches anywhere in the number: "123" is found inside 41234. The text search
    // ignores case, while a collection title has to match exactly, so "kit" finds nothing although
    // "Kit" holds two mods. The last case needs a row to pass all three filters: abc is in Kit but
    // fails both the chip and the search, and BRAVO matches the search but has another status and
    // no collection.
    const Case cases[] = {
        {"everything", with(0, {}, ""), {41234, 2, 6, 3, 4, 5}},
        {"out of date leaves the downloading row out", with(2, {}, ""), {2}},
        {"missing", with(3, {}, ""), {3}},
        {"unused", with(6, {}, ""), {5}},
        {"digits find the id", with(0, {}, "123"), {41234}},
        {"trimmed and any case", with(0, {}, "  BRA \t"), {2, 6}},
        {"blank search", with(0, {}, "   "), {41234, 2, 6, 3, 4, 5}},
        {"a collection",
         with(0, {tarnik::ui::ModsCollectionFilter::Collection, "Kit"}, ""),
         {41234, 2}},
        {"a collection's exact title",
         with(0, {tarnik::ui::ModsCollectionFilter::Collection, "kit"}, ""),
         {}},
        {"in no collection",
         with(0, {tarnik::ui::ModsCollectionFilter::NoCollection, ""}, ""),
         {6, 3, 4, 5}},
        {"all three together",
         with(2, {tarnik::ui::ModsCollectionFilter::Collection, "Kit"}, "bra"),
         {2}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ids_of(rows, visible_order(rows, c.choices)), c.ids) << c.what;
}

TEST(ModsView, SortKeepsMissingValuesLastAndTiesByName) {
    // The times have to be set before the rows are made, since the facts are moved into them. Only
    // abc and charlie get a last use, so the other four test where missing values go.
    auto mods = sample_mods();
    mods[0].last_used = 1000;
    mods[2].last_used = 3000;
    const auto rows = rows_of(std::move(mods));
    struct Case {
        tarnik::ui::ModsSort key;
        bool descending;
        std::vector<std::uint64_t> ids;
    };
    // For size, echo counts as 100 and Bravo as 400, both from disk, and charlie as 900 from the
    // Workshop because it isn't installed. The three without a size follow as abc, BRAVO, Delta in
    // both directions: descending turns neither their place at the end nor the name order among
    // them.
    const Case cases[] = {
        // Equal lower-cased names go by id, and descending turns the pair too.
        {tarnik::ui::ModsSort::Name, false, {41234, 2, 6, 3, 4, 5}},
        {tarnik::ui::ModsSort::Name, true, {5, 4, 3, 6, 2, 41234}},
        {tarnik::ui::ModsSort::Status, false, {4, 3, 2, 6, 5, 41234}},
        // Installed rows show their size on disk, others the Workshop's;
        // rows without one come last both ways.
        {tarnik::ui::ModsSort::Size, false, {5, 2, 3, 41234, 6, 4}},
        {tarnik::ui::ModsSort::Size, true, {3, 2, 5, 41234, 6, 4}},
        {tarnik::ui::ModsSort::LastUsed, false, {41234, 3, 2, 6, 4, 5}},
        {tarnik::ui::ModsSort::LastUsed, true, {3, 41234, 2, 6, 4, 5}},
    };
    for (const auto& c : cases) {
        ModsChoices choices;
        choices.sort = c.key;
        choices.descending = c.descending;
        EXPECT_EQ(ids_of(rows, visible_order(rows, choices)), c.ids)
            << sort_word(c.key) << (c.descending ? " descending" : "");
    }
}

// The order follows compare_lowered_mod_rows under every column both ways:
// names that differ only after their eighth byte or in length, equal names
// with other ids, bytes past ASCII, a NUL inside a name, sizes past 2^63, negative times and
// missing values.
TEST(ModsView, OrderFollowsTheRowComparisonUnderEveryColumn) {
    std::vector<ModRowFacts> mods;
    // The name with a NUL needs its length of 5 spelled out, as a string built from the bare
    // literal would end at "mod" and equal the name of id 4.
    const std::pair<std::uint64_t, std::string> names[] = {
        {7, "Mod number 10"},
        {3, "mod number 1"},
        {5, "MOD NUMBER 10"},
        {9, "mod numbe"},
        {4, "mod"},
        {8, std::string("mod\0x", 5)},
        {6, "zed"},
        {10, "Mod é"},
        {11, "mod z"},
        {2, "mod number 10"},
        {1, ""},
    };
    // Each field is filled from a different remainder of the id, so values, ties and gaps fall on
    // different rows in each column. Installed is set from the parity and no longer follows the
    // status, which mixes rows that show their disk size with rows that show the Workshop's.
    for (const auto& [id, name] : names) {
        auto m = mod(id, name, static_cast<std::int32_t>(2 + id % 3));
        m.installed = id % 2 == 0;
        if (id % 3)
            m.installed_size = id == 4 ? std::numeric_limits<std::uint64_t>::max() : id * 10;
        // Ids 4 and 8 get no Workshop size; the others get 2^63 or 2^63 + 1. Such sizes would turn
        // negative as signed numbers and can't be told apart as doubles, so only an exact unsigned
        // comparison orders them.
        if (id % 4)
            m.workshop_size = (std::uint64_t{1} << 63) + id % 2;
        if (id != 6)
            m.installed_date = id % 2 ? -static_cast<std::int64_t>(id) : 1'700'000'000;
        m.servers.resize(id % 3);
        // Even ids get -500 and odd ones 500, while ids 1, 4, 7 and 10 get no time, so a negative
        // time must stay distinct from a missing one.
        if (id % 3 != 1)
            m.last_used = static_cast<std::int64_t>(id % 2) * 1000 - 500;
        mods.push_back(std::move(m));
    }
    const auto rows = rows_of(std::move(mods));
    // The bound is inclusive, so the column number equal to mods_sort_key_count is compared too.
    for (std::int32_t column = 0; column <= mods_sort_key_count; ++column)
        for (bool descending : {false, true}) {
            // The expected order comes from sorting plain indexes with the row comparison itself.
            // The rows stay where they are, so both index lists refer to the same vector.
            std::vector<std::size_t> want(rows.size());
            for (std::size_t i = 0; i < want.size(); ++i)
                want[i] = i;
            std::stable_sort(want.begin(), want.end(), [&](std::size_t a, std::size_t b) {
                return compare_lowered_mod_rows(rows[a].sort_key(), rows[b].sort_key(), column,
                                                descending) < 0;
            });
            ModsChoices choices;
            choices.sort = static_cast<tarnik::ui::ModsSort>(column);
            choices.descending = descending;
            EXPECT_EQ(ids_of(rows, visible_order(rows, choices)), ids_of(rows, want))
                << "column " << column << (descending ? " descending" : "");
        }
}

TEST(ModsView, AccentedNamesSortAndMatchLowerCased) {
    // Names equal once lower-cased, accents included, tie by id; the
    // lower-cased bytes put "ábc" after "abd".
    const auto rows = rows_of({mod(9, "Ábc", 2), mod(8, "ábc", 2), mod(7, "abd", 2)});
    struct Case {
        bool descending;
        std::string search;
        std::vector<std::uint64_t> ids;
    };
    // The search "ÁB" becomes "áb", which both accented names contain. It doesn't find "abd", so
    // the accent counts in a match and isn't dropped.
    const Case cases[] = {
        {false, "", {7, 8, 9}},
        {true, "", {9, 8, 7}},
        {false, "ÁB", {8, 9}},
    };
    for (const auto& c : cases) {
        ModsChoices choices;
        choices.descending = c.descending;
        choices.search = c.search;
        EXPECT_EQ(ids_of(rows, visible_order(rows, choices)), c.ids)
            << (c.descending ? "descending " : "") << c.search;
    }
}

TEST(ModsView, ClicksSelect) {
    const std::vector<std::uint64_t> visible = {10, 20, 30, 40};
    struct Case {
        const char* what;
        std::vector<std::uint64_t> selection;
        std::optional<std::uint64_t> anchor;
        std::uint64_t id;
        std::int32_t mode;
        std::vector<std::uint64_t> selected;
        std::optional<std::uint64_t> new_anchor;
    };
    // Mode 1 toggles, mode 2 selects a range, and anything else is a plain click. A toggle moves
    // the anchor to the clicked id even when it removes that id, as with 20. A range keeps its
    // anchor, so a further range click starts from the same row, and it lists the ids in visible
    // order whichever way it runs. If the anchor isn't visible, the range falls back to a plain
    // click, which also replaces the anchor.
    const Case cases[] = {
        {"plain", {10, 20}, 10, 30, 0, {30}, 30},
        {"toggle adds at the end", {30}, 30, 10, 1, {30, 10}, 10},
        {"toggle removes", {10, 20, 30}, 10, 20, 1, {10, 30}, 20},
        {"range downwards", {20}, 20, 40, 2, {20, 30, 40}, 20},
        {"range upwards", {40}, 40, 20, 2, {20, 30, 40}, 40},
        {"range from a hidden anchor is a plain click", {99}, 99, 30, 2, {30}, 30},
        {"range without an anchor", {}, std::nullopt, 20, 2, {20}, 20},
        {"an unknown mode is plain", {10}, 10, 20, 7, {20}, 20},
    };
    for (const auto& c : cases) {
        auto u = update_mod_selection(c.selection, c.anchor, visible, c.id, c.mode);
        EXPECT_EQ(u.selection, c.selected) << c.what;
        EXPECT_EQ(u.anchor, c.new_anchor) << c.what;
    }
}

// Owns everything the view input points to, so those pointers stay valid while the view is built.
// Changes to the mods take effect only through build(), whereas choices, selection, snapshot and
// time are read again by view() as well. Call build() first, since the rows start empty.
struct ViewFixture {
    std::vector<ModRowFacts> mods = sample_mods();
    std::vector<ModListRow> rows;
    ModsChoices choices;
    std::vector<std::uint64_t> selection;
    std::map<std::int64_t, ScreenServer> servers = {{1, {"Alpha", 1}}, {2, {"Beta", 3}}};
    mods::ModsSnapshot snapshot;
    std::vector<std::size_t> order;
    std::int64_t now = 1'800'000'000'000;

    // The rows made again from the mods, as a new snapshot makes them, and
    // the view of them.
    ModsView build(std::int64_t interval_ms = 300'000, std::int64_t started_at = 0) {
        rows = rows_of(mods);
        return view(interval_ms, started_at);
    }

    // The view of the rows already made, as a change of the choices builds it.
    ModsView view(std::int64_t interval_ms = 300'000, std::int64_t started_at = 0) {
        // The order is worked out anew for each view, because its indexes depend on both the
        // current rows and the current choices.
        order = visible_order(rows, choices);
        ModsViewInput in;
        in.rows = &rows;
        in.order = &order;
        in.choices = &choices;
        in.selection = &selection;
        in.servers = &servers;
        in.snapshot = &snapshot;
        in.now = now;
        in.started_at = started_at;
        in.check_interval_ms = interval_ms;
        return build_mods_view(in);
    }
};

TEST(ModsView, CountsAndRowsCoverEveryMod) {
    ViewFixture f;
    f.mods.push_back(mod(7, "queued one", 1));
    f.mods[3].bytes_done = 25;
    f.mods[3].bytes_total = 100;
    // Of the seven rows only Bravo passes this chip, yet the chip and collection counts below
    // still cover all seven: two mods in Kit and five in no collection.
    f.choices.chip = 2;
    const auto v = f.build();
    // The chips count every row; downloading and queued rows only under "all".
    EXPECT_EQ(v.chip_counts, (std::vector<std::int32_t>{7, 1, 1, 1, 1, 0, 1}));
    EXPECT_TRUE(v.filtering);
    ASSERT_EQ(v.rows.size(), 1u);
    EXPECT_EQ(v.rows[0].need, 1);
    EXPECT_EQ(v.rows[0].detail, "500 B"); // the Workshop's size is the download
    EXPECT_EQ(v.collections.size(), 1u);
    EXPECT_EQ(v.collections[0].count, 2);
    EXPECT_EQ(v.no_collection_count, 5);

    f.choices.chip = 0;
    const auto all = f.build();
    // Searches the view held in "all", so the calls after the next build still see Delta at 25 of
    // 100 bytes. An id that isn't shown gives a default row.
    const auto row_of = [&](const std::string& id) {
        for (const auto& r : all.rows)
            if (r.workshop_id == id)
                return r;
        return ui::ModRowView{};
    };
    EXPECT_EQ(row_of("4").progress_percent, 25);
    EXPECT_EQ(row_of("4").need, 8);
    // More bytes than the size read as done, never past 100.
    f.mods[3].bytes_done = 150;
    const auto past = f.build();
    for (const auto& r : past.rows) {
        if (r.workshop_id == "4") {
            EXPECT_EQ(r.progress_percent, 100);
        }
    }
    // A queued mod waits behind the one before it among the downloads.
    EXPECT_EQ(row_of("7").need, 7);
    EXPECT_EQ(row_of("7").detail, "Delta");
    EXPECT_EQ(row_of("3").need_count, 0);
    // Charlie has no last use, which reads as -1 and so differs from 0, a mod used less than a day
    // ago.
    EXPECT_EQ(row_of("3").days_since_used, -1);
}

TEST(ModsView, AChoicesChangeKeepsTheSelectionAndTheDaysCurrent) {
    // A change of the choices reuses the rows made for the snapshot: what
    // depends on the selection and on the time must still follow.
    ViewFixture f;
    constexpr std::int64_t day = 86'400'000;
    // Half a day counts as 0 whole days. Moving the clock on by three days makes it 3.5, shown as
    // 3.
    f.mods[2].last_used = f.now - day / 2; // charlie
    const auto first = f.build();
    const auto charlie = [](const ModsView& v) {
        for (const auto& r : v.rows)
            if (r.workshop_id == "3")
                return r;
        return ui::ModRowView{};
    };
    EXPECT_EQ(charlie(first).days_since_used, 0);
    EXPECT_FALSE(charlie(first).selected);

    f.choices.sort = tarnik::ui::ModsSort::Size;
    f.choices.descending = true;
    f.choices.search = "ar";
    f.selection = {3};
    f.now += 3 * day;
    // Calls view() and not build(), so the rows made at the earlier time are reused. Days or a
    // selection mark stored in the rows would show up here as stale values.
    const auto later = f.view();
    ASSERT_EQ(later.rows.size(), 1u);
    EXPECT_EQ(charlie(later).days_since_used, 3);
    EXPECT_TRUE(charlie(later).selected);
    EXPECT_EQ(charlie(later).title, "charlie");
    EXPECT_EQ(charlie(later).size_text, "900 B");
}

TEST(ModsView, OneSelectedModGivesTheInspectorItsServers) {
    ViewFixture f;
    auto& m = f.mods[5]; // BRAVO, mismatch
    m.servers = {1, 2, 3, 4, 5, 6, 7};
    m.mismatch_servers = {2};
    m.workshop_date = 1'700'000'000;
    m.backup = RowBackupInfo{{1, 2}, 1'600'000'000'000, 2048};
    f.snapshot.workshop_checked_at = f.now - 700'000;
    f.selection = {6};
    const auto v = f.build();
    ASSERT_TRUE(v.single);
    EXPECT_FALSE(v.several);
    // The index is the zero-based place in the shown order, where abc and Bravo come before BRAVO;
    // it isn't the mod's position 5 in the list of facts.
    EXPECT_EQ(v.selected_index, 2);
    const auto& s = *v.single;
    // Five of the seven servers are listed and the other two are only counted in more_servers.
    // Server 2 gets mark 2 because it is among the mismatched ones, and a server missing from the
    // map shows its id as its name.
    ASSERT_EQ(s.servers.size(), 5u);
    EXPECT_EQ(s.servers[0].name, "Alpha");
    EXPECT_EQ(s.servers[0].mark, 1);
    EXPECT_EQ(s.servers[1].mark, 2);
    EXPECT_EQ(s.servers[1].status, 3);
    EXPECT_EQ(s.servers[2].name, "3"); // not in the server map
    EXPECT_EQ(s.details.more_servers, 2);
    // Times here are in milliseconds and the view gives seconds: 700,000 becomes 700. That age is
    // well past the fixture's default interval of 300 seconds, and the details count as stale.
    EXPECT_EQ(s.details.workshop_age_s, 700);
    EXPECT_TRUE(s.details.stale);
    EXPECT_TRUE(s.details.has_backup);
    EXPECT_TRUE(s.details.backup_serves_mismatch);
    // The backup lists servers 1 and 2, but only 2 is mismatched, so the view names Beta and not
    // the first one listed.
    EXPECT_EQ(s.details.backup_server, "Beta");
    EXPECT_EQ(s.details.mismatch_server, "Beta");
    EXPECT_EQ(s.details.backup_time_s, 1'600'000'000);
}

TEST(ModsView, SeveralSelectedModsSumWhatTheActionsWouldTouch) {
    ViewFixture f;
    // Charlie is missing, Bravo out of date and echo unused. The installed size is 400 + 100 =
    // 500, with nothing from charlie.
    f.selection = {3, 2, 5};
    auto v = f.build();
    ASSERT_TRUE(v.several);
    EXPECT_FALSE(v.single);
    EXPECT_EQ(v.selected_index, -1);
    const auto& s = *v.several;
    ASSERT_EQ(s.rows.size(), 3u);
    EXPECT_EQ(s.rows[0].workshop_id, "3"); // selection order
    EXPECT_EQ(s.summary.out_of_date, 1);
    EXPECT_EQ(s.summary.missing, 1);
    EXPECT_EQ(s.summary.unused, 1);
    EXPECT_EQ(s.summary.installed_size, "500 B");
    // Out-of-date mods are what a download fetches when there are any.
    EXPECT_EQ(s.summary.download_size, "500 B");
    // With Bravo gone no selected mod is out of date, so the download size falls back to the
    // missing mod's 900. In the first selection those 900 bytes were left out, not added to
    // Bravo's 500.
    f.selection = {3, 5};
    v = f.build();
    EXPECT_EQ(v.several->summary.download_size, "900 B");
}

TEST(ModsView, TheCheckLineFollowsTheIntervalInForce) {
    ViewFixture f;
    mods::WorkshopReport report;
    report.checked_at = f.now - 1'000'000;
    report.ids = 12;
    report.outdated = 2;
    report.errors = {"HTTP 503"};
    f.snapshot.workshop_report = report;
    f.snapshot.workshop_checked_at = f.now - 3'600'000;
    // The next check is counted in seconds from this start: the report came 1,000 s after it and
    // the interval adds 1,800, which makes 2,800.
    const std::int64_t started = f.now - 2'000'000;
    const auto v = f.build(1'800'000, started);
    ASSERT_TRUE(v.check);
    EXPECT_EQ(v.check->checked, 12);
    EXPECT_EQ(v.check->outdated, 2);
    EXPECT_TRUE(v.check->failed);
    EXPECT_EQ(v.check->interval_minutes, 30);
    EXPECT_EQ(v.check->next_check_s, (report.checked_at + 1'800'000 - started) / 1000);
    // The expected texts go through time_of_day too, so these lines pin which moment is shown and
    // not how it is written. The time since which nothing was checked comes from the snapshot's
    // own check time, an hour back, and not from the failed report.
    EXPECT_EQ(v.check->time, time_of_day(report.checked_at));
    EXPECT_EQ(v.check->unchecked_since, time_of_day(f.now - 3'600'000));
    EXPECT_EQ(v.check->retry_time, time_of_day(report.checked_at + 1'800'000));

    // The error stays in the report, so it is the answers that decide: a check with errors but
    // some answers doesn't count as failed, and the unchecked time goes blank.
    f.snapshot.workshop_report->answers = 3; // answered: no failure line
    const auto answered = f.build(1'800'000, started);
    EXPECT_FALSE(answered.check->failed);
    EXPECT_EQ(answered.check->unchecked_since, "");
}

TEST(ModsView, DatesThatCantBeShownAreZero) {
    const auto none = date_parts(std::nullopt);
    EXPECT_EQ(none.year, 0);
    // The largest 64-bit value lies far beyond any calendar year that can be shown, and it has to
    // give the same zero year as a missing date.
    const auto far = date_parts(std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(far.year, 0);
    EXPECT_GT(date_parts(1'700'000'000).year, 2000);
}

} // namespace
