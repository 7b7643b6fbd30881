/*
 * Checks four conversions that take plain values and need no running list. Search text is split
 * into lower-cased words, a launch status becomes the task the window shows, and a server's mods
 * become references with 32-bit hashes. The rest covers the mods screen, where filters and a sort
 * turn the rows into a list of indexes. Those tests share one set of ten rows, so the expected
 * numbers are positions in that set.
 */
#include "app/src/launch/launch_status_view.hpp"
#include "app/src/list/search.hpp"
#include "app/src/list_inbox/command.hpp"
#include "db/src/servers_mods.hpp"
#include "ui/bridge/enums/launch_enums.hpp"

#include <gtest/gtest.h>

using namespace tarnik;
using namespace tarnik::app;

using Words = std::vector<std::string>;

// Runs of white space must not produce empty words: blank text gives an empty list, and the padded
// "Dead   Falls" gives exactly two words.
TEST(SearchWords, SplitsAtUnicodeWhiteSpaceAndLowerCases) {
    struct Case {
        const char* text;
        Words want;
    } cases[] = {
        {"", {}},
        {"  \t", {}},
        {"  Dead   Falls ", {"dead", "falls"}},
        {"dead\u00A0falls", {"dead", "falls"}},   // no-break space
        {"dead\u200Bfalls", {"dead\u200Bfalls"}}, // zero-width space is not white space
        {"a\u3000b\u2028c\u0085d\u202Fe", {"a", "b", "c", "d", "e"}},
        {"\u00C4RGER \u00DCber", {"\u00E4rger", "\u00FCber"}}, // not only ASCII
        {"\r\nPvE\v\f", {"pve"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(search_words(c.text), c.want) << '"' << c.text << '"';
}

TEST(LaunchTask, CopiesFieldsAndNarrowsTheTarget) {
    LaunchStatus s;
    s.text = "@CF";
    // Too low for 32 bits, so the view reports -1 instead. That is still negative, and the kind
    // stays an offline launch.
    s.target_id = -3'000'000'000;
    s.phase = ui::LaunchPhase::DownloadingMods;
    s.counters[launch_counter_downloaded] = 3;
    s.counters[launch_counter_mods_total] = 5;
    s.counters[launch_counter_percent] = 4'000'000'000u; // held at the signed maximum
    auto v = launch_task(s);
    EXPECT_EQ(v.detail, "@CF");
    EXPECT_EQ(v.subject_id, -1);
    // The step is the phase's own enum value.
    EXPECT_EQ(v.step, 2);
    EXPECT_EQ(v.done, 3);
    EXPECT_EQ(v.total, 5);
    EXPECT_EQ(v.percent, 2147483647);
    EXPECT_EQ(v.kind, ui::TaskKind::OfflineLaunch);

    s.target_id = -4; // an offline profile
    EXPECT_EQ(launch_task(s).subject_id, -4);
    EXPECT_EQ(launch_task(s).kind, ui::TaskKind::OfflineLaunch);
    // The sign of the target decides the kind: a negative id is an offline launch, while 42 is a
    // launch for a saved server.
    s.target_id = 42;
    EXPECT_EQ(launch_task(s).subject_id, 42);
    EXPECT_EQ(launch_task(s).kind, ui::TaskKind::Launch);
}

TEST(LaunchTask, RunningWaitingAndEndedLaunches) {
    using ui::LaunchEnd;
    using ui::LaunchPhase;
    using ui::TaskOutcome;
    using ui::TaskPhase;
    // One row gives a phase and an end kind, then what the task must show for that pair.
    struct Case {
        LaunchPhase phase;
        LaunchEnd end;
        TaskPhase task_phase;
        TaskOutcome outcome;
        bool cancellable;
    };
    const Case cases[] = {
        {LaunchPhase::None, LaunchEnd::None, TaskPhase::None, TaskOutcome::None, false},
        {LaunchPhase::CheckingMods, LaunchEnd::None, TaskPhase::Working, TaskOutcome::None, true},
        {LaunchPhase::DayZRunning, LaunchEnd::None, TaskPhase::Working, TaskOutcome::None, true},
        {LaunchPhase::WaitingForAnswer, LaunchEnd::None, TaskPhase::Waiting, TaskOutcome::None,
         true},
        {LaunchPhase::WaitingForSignIn, LaunchEnd::None, TaskPhase::Waiting, TaskOutcome::None,
         true},
        {LaunchPhase::None, LaunchEnd::DayZDidNotStart, TaskPhase::Ended, TaskOutcome::Failed,
         false},
        {LaunchPhase::None, LaunchEnd::ModsReadyNotLaunched, TaskPhase::Ended, TaskOutcome::Done,
         false},
        {LaunchPhase::None, LaunchEnd::Unreported, TaskPhase::Ended, TaskOutcome::Cancelled, false},
        // DayZ ran; only its end went unseen.
        {LaunchPhase::None, LaunchEnd::DayZEndNotSeen, TaskPhase::Ended, TaskOutcome::Done, false},
    };
    for (const Case& c : cases) {
        LaunchStatus s;
        s.target_id = 7;
        s.phase = c.phase;
        // The end kind travels as a number among the counters, next to the percentage and the mod
        // counts, so it needs a cast on the way in.
        s.counters[launch_counter_end_kind] = static_cast<std::uint32_t>(c.end);
        const auto t = launch_task(s);
        // Names the failing case by both enum values: a phase of 2 with an end of 0 prints 200.
        const int n = static_cast<int>(c.phase) * 100 + static_cast<int>(c.end);
        EXPECT_EQ(t.phase, c.task_phase) << n;
        EXPECT_EQ(t.outcome, c.outcome) << n;
        EXPECT_EQ(t.cancellable, c.cancellable) << n;
        EXPECT_EQ(t.step, static_cast<std::int32_t>(c.phase)) << n;
        // The reason passes on the end kind unchanged, even when the outcome reads Done, as it
        // does for DayZEndNotSeen.
        EXPECT_EQ(t.reason, static_cast<std::int32_t>(c.end)) << n;
    }
}

TEST(ServerModRefs, KeepLoadOrderAndOnlyHashesThatFit) {
    // A hash is kept only if it fits 32 unsigned bits. 5'000'000'000, -1 and a missing hash all
    // become 0, while 4'294'967'295 is the largest that passes.
    std::vector<db::ServerMod> mods = {
        {1559212036, "@CF", 7},     {2, "", 5'000'000'000},     {3, "@Big", -1},
        {4, "@None", std::nullopt}, {5, "@Top", 4'294'967'295},
    };
    EXPECT_EQ(server_mod_refs(mods), (std::vector<ServerModRef>{{"@CF", 1559212036, 7},
                                                                {"", 2, 0},
                                                                {"@Big", 3, 0},
                                                                {"@None", 4, 0},
                                                                {"@Top", 5, 4294967295u}}));
}

namespace {

// For the first eight rows the index equals the state, which makes the expected orders easy to
// read. Rows 8 and 9 both have state 2 and differ only in the case of their collection's name.
std::vector<ModsScreenRow> mod_rows() {
    // One row per state 0 to 7, then two rows in collections.
    std::vector<ModsScreenRow> rows;
    for (int s = 0; s < 8; ++s)
        rows.push_back({s, std::nullopt, "Mod " + std::to_string(s), 100u + s});
    rows.push_back({2, "Base", "\u00C9cole Weapons", 1559212036});
    rows.push_back({2, "base", "Zed Pack", 9});
    return rows;
}

// Passes an empty comparison, so these views are filtered only and keep the list's order.
std::vector<std::size_t> order_of(const ModsScreenView& view) {
    return visible_mod_order(mod_rows(), view, {});
}

} // namespace

// Chip numbers are not state numbers: chip 1 picks state 7, chip 2 state 3 and chip 3 state 2,
// which also brings in rows 8 and 9. Chip 0 lets every row through.
TEST(VisibleModOrder, StateChipPassesItsStateOnly) {
    struct Case {
        std::int32_t chip;
        std::vector<std::size_t> want;
    } cases[] = {
        {0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {1, {7}},
        {2, {3}},
        {3, {2, 8, 9}},
        {4, {4}},
        {5, {5}},
        {6, {6}},
    };
    for (const auto& c : cases) {
        ModsScreenView v;
        v.state_chip = c.chip;
        EXPECT_EQ(order_of(v), c.want) << "chip " << c.chip;
    }
}

TEST(VisibleModOrder, CollectionAndSearchFilters) {
    ModsScreenView v;
    v.collections = ModsScreenView::Collections::Named;
    v.collection = "Base";
    EXPECT_EQ(order_of(v), (std::vector<std::size_t>{8})) << "names compare case-sensitively";
    v.collections = ModsScreenView::Collections::None;
    // Only the first eight rows belong to no collection.
    EXPECT_EQ(order_of(v).size(), 8u);

    // Resets the view, as the collection filter would otherwise hide the rows the searches look
    // for.
    v = {};
    // The spaces around the text are ignored, and part of the id 1559212036 is enough to match.
    v.search = "  1559 ";
    EXPECT_EQ(order_of(v), (std::vector<std::size_t>{8})) << "the Workshop id matches";
    v.search = "\u00C9COLE";
    EXPECT_EQ(order_of(v), (std::vector<std::size_t>{8})) << "names compare lower-cased";
    // Rows 0 to 7 have "Mod" in the name and "10" in the ids 100 to 107, yet none may match: a hit
    // can't be pieced together from name and id.
    v.search = "mod 10";
    EXPECT_TRUE(order_of(v).empty());
}

TEST(VisibleModOrder, SortIsStableUnderTheScreensComparison) {
    ModsScreenView v;
    v.sort_column = 2;
    v.descending = true;
    // Compares the state only, so rows of one state keep their list order.
    const ModRowLess by_state = [](std::int32_t column, bool descending, const ModsScreenRow& a,
                                   const ModsScreenRow& b) {
        // Makes sure the view's column reaches the comparison unchanged.
        EXPECT_EQ(column, 2);
        // The comparison handles the direction itself. Equal states give false both ways, which
        // leaves their order to the stable sort.
        return descending ? a.state > b.state : a.state < b.state;
    };
    // Rows 2, 8 and 9 share state 2 and stay in that order even though the sort is descending;
    // reversing an ascending result would give 9, 8, 2.
    EXPECT_EQ(visible_mod_order(mod_rows(), v, by_state),
              (std::vector<std::size_t>{7, 6, 5, 4, 3, 2, 8, 9, 1, 0}));
}
