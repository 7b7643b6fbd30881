// The launch's question: the summary's rows from the findings, the verdict,
// the first blocker and the note, and the list carrying the question to the
// window and the user's answer back to the waiting launch.
#include "app/src/launch/launch_findings.hpp"
#include "app/src/list/demo.hpp"
#include "app/src/list/launch_summary.hpp"
#include "app/src/list/launching.hpp"
#include "app/src/list/rows.hpp"
#include "app/tests/actions/fixture.hpp"

namespace tarnik::app::test {
namespace {

namespace fnd = launch::finding;
namespace mf = launch::mods_finding;
using launch::PasswordNeed;
using launch::PreLaunchFinding;

// Takes the name first so the tables below read easily, then reorders the values for FindingMod,
// whose size comes first. An empty size stands for a mod whose download size is unknown.
launch::FindingMod mod(std::string name, std::optional<std::uint64_t> size, std::uint8_t state) {
    return launch::FindingMod{size, std::move(name), state};
}

// The defaults, a known password and no trouble, add no rows of their own, so a test that passes
// only findings gets rows for those findings and nothing else.
launch::SummaryRequest request_of(std::vector<PreLaunchFinding> findings,
                                  PasswordNeed password = PasswordNeed::Known,
                                  bool trouble = false) {
    launch::SummaryRequest r;
    r.findings = std::move(findings);
    r.password = password;
    r.trouble = trouble;
    return r;
}

// Reduces the rows to their kinds, so that one comparison checks which rows exist, how many there
// are and their order.
std::vector<std::int32_t> kinds(const std::vector<ui::FindingView>& rows) {
    std::vector<std::int32_t> out;
    for (const auto& r : rows)
        out.push_back(r.kind);
    return out;
}

// Each finding is sent through summary_rows alone, with the password known and no trouble, so its
// one row and link can be compared field by field.
TEST(SummaryRows, EachFindingGivesItsRowAndLink) {
    struct Case {
        const char* what;
        PreLaunchFinding finding;
        // Severity 0 marks the rows that first_blocker picks out in the verdict test below.
        // Warnings have 1, mods to download have 2.
        std::int32_t kind, severity;
        std::string subject, detail;
        // Fields a finding has no use for stay 0. A full server uses all three: 60 players of 60
        // with 3 waiting gives 60, 60, 3, and a missing queue becomes 0.
        std::int32_t number, limit, queue;
        std::optional<std::string> link;
    };
    // Fits in 32 unsigned bits but not in the row's signed ones. A plain conversion would wrap to
    // -294967296, so the row has to stop at 2147483647 instead.
    const std::uint32_t huge = 4000000000u;
    // Mod sizes are added up in decimal megabytes whatever the mod's state: 2000000 + 500000 bytes
    // gives "2.5 MB". One mod without a size leaves the whole total empty, since a partial sum
    // would understate the download. DLC links use the DLC's own number, with the store page for
    // one not owned and the install page for one not installed.
    const Case cases[] = {
        {"dlc not owned", fnd::DlcNotOwned{"Livonia", 1830000}, 1, 0, "Livonia", "", 1830000, 0, 0,
         "steam://store/1830000"},
        {"unknown dlc", fnd::DlcNotOwned{"", std::nullopt}, 1, 0, "", "", 0, 0, 0, std::nullopt},
        {"update running", fnd::UpdateRunning{}, 2, 0, "", "", 0, 0, 0, std::nullopt},
        {"update waiting", fnd::UpdatePending{std::pair{std::string("1.29"), std::string("1.28")}},
         3, 1, "1.29", "1.28", 0, 0, 0, "steam://install/1024020"},
        {"update waiting, no versions", fnd::UpdatePending{}, 3, 1, "", "", 0, 0, 0,
         "steam://install/1024020"},
        {"dayz older", fnd::DayzOlder{"1.29", "1.28"}, 4, 1, "1.29", "1.28", 0, 0, 0,
         "steam://install/1024020"},
        {"server older", fnd::ServerOlder{"1.28", "1.29"}, 5, 1, "1.28", "1.29", 0, 0, 0,
         std::nullopt},
        {"mods to download", fnd::Mods{mf::Ask{{mod("CF", 2000000, 1), mod("Trader", 500000, 0)}}},
         6, 2, "", "2.5 MB", 2, 0, 0, std::nullopt},
        {"a mod without a size", fnd::Mods{mf::Ask{{mod("CF", 2000000, 1), mod("X", {}, 1)}}}, 6, 2,
         "", "", 2, 0, 0, std::nullopt},
        {"mods not ready", fnd::Mods{mf::NotReady{{mod("CF", {}, 2)}}}, 7, 1, "", "", 1, 0, 0,
         std::nullopt},
        {"mod list unknown", fnd::Mods{mf::ListUnknown{}}, 8, 1, "", "", 0, 0, 0, std::nullopt},
        {"dlc not installed", fnd::DlcNotInstalled{"Badlands", 3816030}, 9, 1, "Badlands", "", 0, 0,
         0, "steam://install/3816030"},
        {"dlc unchecked", fnd::DlcUnchecked{{"Livonia", "Badlands"}}, 10, 1, "Livonia, Badlands",
         "", 0, 0, 0, std::nullopt},
        {"no answer", fnd::NoAnswer{}, 11, 1, "", "", 0, 0, 0, std::nullopt},
        {"full with a queue", fnd::Full{60, 60, 3u}, 12, 1, "", "", 60, 60, 3, std::nullopt},
        {"full, no queue", fnd::Full{60, 60, std::nullopt}, 12, 1, "", "", 60, 60, 0, std::nullopt},
        {"full, numbers past 32 bits", fnd::Full{huge, huge, huge}, 12, 1, "", "", 2147483647,
         2147483647, 2147483647, std::nullopt},
        {"dayz running", fnd::DayzRunning{}, 13, 1, "", "", 0, 0, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The app passed here is what the DayZ install links must carry, hence 1024020 in the
        // table. The other tests pass dayz_app, so a number fixed inside summary_rows would show
        // up here.
        const auto built = summary_rows(request_of({c.finding}), dayz_experimental_app);
        ASSERT_EQ(built.rows.size(), 1u);
        // Links run parallel to the rows: a row without a link still has an empty entry, so one
        // index serves both lists.
        ASSERT_EQ(built.links.size(), 1u);
        const auto& r = built.rows[0];
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.severity, c.severity);
        EXPECT_EQ(r.subject, c.subject);
        EXPECT_EQ(r.detail, c.detail);
        EXPECT_EQ(r.number, c.number);
        EXPECT_EQ(r.limit, c.limit);
        EXPECT_EQ(r.queue, c.queue);
        EXPECT_EQ(built.links[0], c.link);
    }
}

// The mods keep the finding's order, and one without a size keeps its line with an empty size text
// instead of being dropped.
TEST(SummaryRows, AModsRowCarriesItsLinesInOrder) {
    const auto built = summary_rows(
        request_of({fnd::Mods{mf::Ask{{mod("CF", 2000000, 1), mod("Trader", {}, 0)}}}}), dayz_app);
    ASSERT_EQ(built.rows[0].items.size(), 2u);
    EXPECT_EQ(built.rows[0].items[0].name, "CF");
    EXPECT_EQ(built.rows[0].items[0].size_text, "2.0 MB");
    EXPECT_EQ(built.rows[0].items[0].state, 1);
    EXPECT_EQ(built.rows[0].items[1].name, "Trader");
    EXPECT_EQ(built.rows[0].items[1].size_text, "");
    EXPECT_EQ(built.rows[0].items[1].state, 0);
}

// The password row goes in front of the first row of kind 11, 12 or 13, or at the end when there
// is none. The findings themselves are not sorted: 6, 13, 11 becomes 6, 14, 13, 11, with 13 still
// ahead of 11.
TEST(SummaryRows, ThePasswordRowGoesBeforeTheFirstUnansweredFullOrRunningRow) {
    struct Case {
        const char* what;
        std::vector<PreLaunchFinding> findings;
        PasswordNeed need;
        std::vector<std::int32_t> kinds;
        // 0 when the password is needed, 1 when it is asked every time. The -1 of the last case is
        // never compared, because a known password gives no row.
        std::int32_t password_number;
    };
    const Case cases[] = {
        {"needed, nothing else", {}, PasswordNeed::Needed, {14}, 0},
        {"asked every time, at the end",
         {fnd::ServerOlder{"1", "2"}},
         PasswordNeed::Ask,
         {5, 14},
         1},
        {"before the first of 11 to 13",
         {fnd::Mods{mf::Ask{{mod("CF", 1, 1)}}}, fnd::DayzRunning{}, fnd::NoAnswer{}},
         PasswordNeed::Needed,
         {6, 14, 13, 11},
         0},
        {"before a full server", {fnd::Full{1, 1, {}}}, PasswordNeed::Ask, {14, 12}, 1},
        {"known: no row", {fnd::NoAnswer{}}, PasswordNeed::Known, {11}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto built = summary_rows(request_of(c.findings, c.need), dayz_app);
        EXPECT_EQ(kinds(built.rows), c.kinds);
        EXPECT_EQ(built.links.size(), built.rows.size());
        // Only the password row is looked at here. That it is present, or absent, was already
        // settled by comparing the kinds above.
        for (const auto& r : built.rows)
            if (r.kind == password_row_kind) {
                EXPECT_EQ(r.number, c.password_number);
                EXPECT_EQ(r.severity, 2);
            }
    }
}

TEST(SummaryRows, TheCachesRowComesLastAndTellsAFailedStartFromACrash) {
    // Asks for the password as well, so both extra rows are present and their places show: the
    // password before the unanswered row, the caches row after everything.
    auto crashed = request_of({fnd::NoAnswer{}}, PasswordNeed::Needed, true);
    auto built = summary_rows(crashed, dayz_app);
    EXPECT_EQ(kinds(built.rows), (std::vector<std::int32_t>{14, 11, 15}));
    EXPECT_EQ(built.rows.back().severity, 3);
    EXPECT_EQ(built.rows.back().number, trouble_crashed);
    EXPECT_FALSE(built.links.back());

    // Only this flag changes between the two builds, so the different number in the last row comes
    // from it alone.
    crashed.trouble_did_not_start = true;
    EXPECT_EQ(summary_rows(crashed, dayz_app).rows.back().number, trouble_did_not_start);
}

// Runs the three decisions in the order they depend on each other: the verdict comes from the
// rows, and the note from the links together with that verdict.
TEST(SummaryRows, VerdictBlockerAndNote) {
    struct Case {
        const char* what;
        std::vector<PreLaunchFinding> findings;
        PasswordNeed need;
        bool trouble;
        // Verdict 2 is a full server and wins over warnings and mods; 1 is another warning; 3
        // needs mods to download with nothing beside them but the password or caches row; 0 is the
        // rest. The blocker is a row index, or -1 for none: with no answer, update running and DLC
        // not owned it is 1, the earlier of the two blockers. Note 2 goes with verdict 3, note 1
        // with a link in some row.
        std::int32_t verdict, blocker, note;
    };
    const PreLaunchFinding ask = fnd::Mods{mf::Ask{{mod("CF", 1, 1)}}};
    const Case cases[] = {
        {"mods to download only", {ask}, PasswordNeed::Needed, false, 3, -1, 2},
        {"mods to download and the caches notice", {ask}, PasswordNeed::Known, true, 3, -1, 2},
        {"mods and a warning", {ask, fnd::NoAnswer{}}, PasswordNeed::Needed, false, 1, -1, 0},
        {"full wins over a warning",
         {fnd::NoAnswer{}, fnd::Full{60, 60, {}}},
         PasswordNeed::Known,
         false,
         2,
         -1,
         0},
        {"full wins over mods", {ask, fnd::Full{60, 60, {}}}, PasswordNeed::Known, false, 2, -1, 0},
        {"a warning", {fnd::DayzRunning{}}, PasswordNeed::Known, false, 1, -1, 0},
        {"only the password", {}, PasswordNeed::Needed, false, 0, -1, 0},
        {"a link gives the stays-open note",
         {fnd::DayzOlder{"2", "1"}},
         PasswordNeed::Known,
         false,
         1,
         -1,
         1},
        {"the first blocker is found",
         {fnd::NoAnswer{}, fnd::UpdateRunning{}, fnd::DlcNotOwned{"Livonia", 1}},
         PasswordNeed::Known,
         false,
         1,
         1,
         1},
        {"a blocker keeps the fix away",
         {ask, fnd::UpdateRunning{}},
         PasswordNeed::Known,
         false,
         0,
         1,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto built = summary_rows(request_of(c.findings, c.need, c.trouble), dayz_app);
        // The verdict is computed once and passed on, so the note is checked against the same
        // verdict that was compared with the table.
        const auto verdict = findings_verdict(built.rows);
        EXPECT_EQ(verdict, c.verdict);
        EXPECT_EQ(first_blocker(built.rows), c.blocker);
        EXPECT_EQ(summary_note_kind(built.links, verdict), c.note);
    }
}

// The difference is in milliseconds, cut down to whole seconds and kept between 0 and 2147483647.
// 90900 ms gives 90, and a time ahead of the clock gives 0 rather than a negative age.
TEST(SummaryRows, SecondsSinceTheLastAnswer) {
    const std::int64_t now = 1'700'000'000'000;
    struct Case {
        const char* what;
        std::optional<std::int64_t> since;
        std::int32_t seconds;
    };
    // 3'000'000'000'000 ms is 3000000000 s, too many for the 32-bit result. With the smallest
    // 64-bit value even the subtraction from now would overflow, so the limit has to hold before a
    // plain difference is taken.
    const Case cases[] = {
        {"never", std::nullopt, 0},
        {"in the future", now + 5000, 0},
        {"now", now, 0},
        {"90.9 s ago", now - 90900, 90},
        {"past 32 bits", now - 3'000'000'000'000, 2147483647},
        {"the oldest stored value", std::numeric_limits<std::int64_t>::min(), 2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(seconds_since(c.since, now), c.seconds);
    }
}

// The list's side: the question reaches the window, the answer the launch.
class LaunchQuestionTest : public ActionsTest {
protected:
    std::int64_t server_id = 0;
    // The launch's end of the latest question. ask() replaces it and launch_got() empties it, so a
    // test that needs an earlier question's answer must move it out first.
    std::optional<rt::OneshotReceiver<launch::SummaryAnswer>> answer;

    // Saves the server the questions refer to and stops the clock at a fixed time, so ages in
    // seconds come out the same on every run.
    void SetUp() override {
        server_id = saved("10.0.0.1", 2302, 27016, "Chernarus Nights").id;
        state.wall_clock = [] { return std::int64_t{1'700'000'000'000}; };
    }

    // Plays the launch: creates the reply channel, hands its sending end to the list inside the
    // request and keeps the receiving end. The flush comes last so that the window's records can
    // be checked as soon as this returns.
    void ask(std::vector<PreLaunchFinding> findings, PasswordNeed need = PasswordNeed::Known) {
        auto [tx, rx] = rt::oneshot<launch::SummaryAnswer>();
        auto f = std::make_shared<LaunchFindings>();
        f->request = request_of(std::move(findings), need);
        f->request.server_id = server_id;
        f->request.reply =
            std::make_shared<rt::OneshotSender<launch::SummaryAnswer>>(std::move(tx));
        answer.emplace(std::move(rx));
        launch_findings_arrived(state, std::move(f));
        flush();
    }

    // Plays the user pressing a button: 0 cancels, 1 is the primary action, 2 launches without
    // fixing or without the mods, 3 returns from the skip panel to the summary.
    void answer_with(std::string password, std::int32_t n, bool remember) {
        request(dialog::AnswerPrompt{std::move(password), n, remember});
    }

    // What reached the launch; none when the question went unanswered.
    std::optional<launch::SummaryAnswer> launch_got() {
        // Needs an ask() before it, and an answer too, since the receive blocks until the channel
        // is settled. The reset is needed because moving out of an optional leaves it holding a
        // value.
        auto rx = std::move(*answer);
        answer.reset();
        return rx.receive_blocking();
    }
};

// The short way to the skip panel needs both conditions: mods not ready as the only finding, and
// no password row to show. Breaking either one gives the summary.
TEST_F(LaunchQuestionTest, AloneModsNotReadyWithoutAPasswordGoStraightToTheSkipPanel) {
    const PreLaunchFinding not_ready = fnd::Mods{mf::NotReady{{mod("CF", 2000000, 2)}}};
    ask({not_ready});
    ASSERT_EQ(window->skips.size(), 1u);
    EXPECT_TRUE(window->summaries.empty());
    EXPECT_EQ(window->skips[0].name, "Chernarus Nights");
    EXPECT_EQ(window->skips[0].address_line, "10.0.0.1:2302");
    ASSERT_EQ(window->skips[0].lines.size(), 1u);
    EXPECT_EQ(window->skips[0].lines[0].state, 2);
    EXPECT_EQ(window->skips[0].lines[0].size_text, "2.0 MB");

    // "Launch anyway" there goes on without fixing.
    answer_with("", 2, false);
    auto got = launch_got();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->choice, launch::SummaryChoice::WithoutFixing);
    EXPECT_EQ(window->panels.back(), ServerPanel::None);

    // With a password to ask, or beside another finding, it is the summary.
    ask({not_ready}, PasswordNeed::Needed);
    // Asked while the question above is still open. Both summaries are counted because the window
    // records each one shown.
    ask({not_ready, fnd::DayzRunning{}});
    EXPECT_EQ(window->skips.size(), 1u);
    EXPECT_EQ(window->summaries.size(), 2u);
}

TEST_F(LaunchQuestionTest, TheSummaryCarriesTheRowsAndTheSecondsSinceTheLastAnswer) {
    // 90'000 ms before the fixed clock, which the unanswered row must show as 90.
    list_row_by_id(state, server_id)->server.last_known.last_reachable_at =
        1'700'000'000'000 - 90'000;
    ask({fnd::NoAnswer{}, fnd::DlcNotInstalled{"Badlands", 3816030}}, PasswordNeed::Needed);
    ASSERT_EQ(window->summaries.size(), 1u);
    const auto& s = window->summaries[0];
    EXPECT_EQ(s.name, "Chernarus Nights");
    EXPECT_EQ(s.address_line, "10.0.0.1:2302");
    EXPECT_EQ(kinds(s.rows), (std::vector<std::int32_t>{14, 11, 9}));
    // Index 1, because the password row took the place before it. summary_rows leaves this number
    // at 0; the list fills in the seconds from the server's last answer.
    EXPECT_EQ(s.rows[1].number, 90);
    EXPECT_EQ(s.blocker, -1);
    EXPECT_EQ(s.verdict, 1);
    EXPECT_EQ(s.note, 1);
    // The links follow the rows, so the row's index opens the DLC's page.
    EXPECT_EQ(state.actions.prompt_links,
              (std::vector<std::optional<std::string>>{std::nullopt, std::nullopt,
                                                       "steam://install/3816030"}));
}

// The typed password goes along only when the launch asked for one and the user did not cancel.
// The remember flag is passed on in every case, even with cancel.
TEST_F(LaunchQuestionTest, AnswersReachTheLaunchAsItsChoices) {
    struct Case {
        const char* what;
        PasswordNeed need;
        std::int32_t n;
        launch::SummaryChoice choice;
        std::optional<std::string> password;
    };
    const Case cases[] = {
        {"the primary action with the typed password", PasswordNeed::Needed, 1,
         launch::SummaryChoice::GoOn, "hunter2"},
        {"asked every time", PasswordNeed::Ask, 1, launch::SummaryChoice::GoOn, "hunter2"},
        {"the password is known", PasswordNeed::Known, 1, launch::SummaryChoice::GoOn,
         std::nullopt},
        {"launch without the mods", PasswordNeed::Needed, 2, launch::SummaryChoice::WithoutFixing,
         "hunter2"},
        {"cancel sends no password", PasswordNeed::Needed, 0, launch::SummaryChoice::NoAnswer,
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A running DayZ has no mods to download, so button 2 answers at once here instead of
        // opening the skip panel first.
        ask({fnd::DayzRunning{}}, c.need);
        // Always sends a password, so the cases that expect none show that the list drops it.
        answer_with("hunter2", c.n, true);
        auto got = launch_got();
        ASSERT_TRUE(got);
        EXPECT_EQ(got->choice, c.choice);
        EXPECT_EQ(got->password, c.password);
        EXPECT_TRUE(got->remember);
        EXPECT_EQ(window->panels.back(), ServerPanel::None);
        EXPECT_FALSE(state.actions.prompt_reply);
    }
}

TEST_F(LaunchQuestionTest, LaunchingWithoutModsToDownloadAsksInTheSkipPanelFirst) {
    ask({fnd::Mods{mf::Ask{{mod("CF", 2000000, 1), mod("Trader", {}, 0)}}}}, PasswordNeed::Needed);
    ASSERT_EQ(window->summaries.size(), 1u);
    EXPECT_EQ(window->summaries[0].verdict, 3);

    // With mods to download, the first press of 2 only switches panels. The reply stays with the
    // list until the press is confirmed in the skip panel.
    answer_with("secret", 2, false);
    ASSERT_EQ(window->prompt_lists.size(), 1u);
    // The skip panel gets the same mod lines as the summary's mods row, including the one without
    // a size.
    EXPECT_EQ(window->prompt_lists[0], window->summaries[0].rows[0].items);
    EXPECT_EQ(window->panels.back(), ServerPanel::SkipMods);
    EXPECT_TRUE(state.actions.prompt_reply) << "the launch still waits";

    // Cancel there brings the summary back; its "Launch without them" asks again.
    answer_with("secret", 3, false);
    EXPECT_EQ(window->panels.back(), ServerPanel::LaunchSummary);
    answer_with("secret", 2, false);
    ASSERT_EQ(window->prompt_lists.size(), 2u);
    EXPECT_EQ(window->prompt_lists[1], window->prompt_lists[0]);

    // "Launch anyway" answers; Return pressed twice changes nothing more.
    answer_with("secret", 2, true);
    auto got = launch_got();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->choice, launch::SummaryChoice::WithoutFixing);
    EXPECT_EQ(got->password, "secret");
    // Counted after the reply has gone out, so the two late presses below must neither show a
    // panel nor reach the launch again.
    const auto panels = window->panels.size();
    answer_with("secret", 2, true);
    answer_with("secret", 3, true);
    EXPECT_EQ(window->panels.size(), panels);
}

TEST_F(LaunchQuestionTest, NewFindingsAnswerTheWaitingQuestionFirst) {
    ask({fnd::DayzRunning{}});
    // Takes the first receiver out before the next ask() overwrites it, so the first question's
    // outcome can still be read.
    auto first = std::move(*answer);
    ask({fnd::NoAnswer{}});
    // Nobody pressed a button: the new findings settle the old question with NoAnswer, so the
    // earlier launch does not wait forever.
    auto got = first.receive_blocking();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->choice, launch::SummaryChoice::NoAnswer);

    // This press belongs to the second question only, the one now on screen.
    answer_with("", 1, false);
    auto second = launch_got();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->choice, launch::SummaryChoice::GoOn);
}

} // namespace
} // namespace tarnik::app::test

namespace tarnik::app::test {
namespace {

TEST_F(LaunchQuestionTest, DemoScenesShowTheirPanelForTheSelectedServer) {
    // The call returns false here and also for the scenes shown below, so the result does not tell
    // whether a panel appeared; the window's records do.
    EXPECT_FALSE(apply_demo_scene(state, "summary-full"));
    EXPECT_TRUE(window->summaries.empty()) << "nothing selected";

    state.selected_server = server_id;
    struct Case {
        const char* scene;
        std::vector<std::int32_t> kinds; // empty: the skip panel
        std::int32_t verdict;
    };
    // summary-all puts the rules together: the password before the full row, the caches row last,
    // and verdict 2 even though a blocking row of kind 1 is present.
    const Case cases[] = {
        {"summary-all", {1, 4, 6, 10, 14, 12, 15}, 2},
        {"summary-ask", {6}, 3},
        {"summary-full", {12}, 2},
        {"summary-password", {14}, 0},
        {"summary-password-ask", {14}, 0},
        {"summary-noanswer", {11}, 1},
        {"skip", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        // Both records are emptied for each scene, so the count of one below belongs to this scene
        // and not to an earlier one.
        window->summaries.clear();
        window->skips.clear();
        EXPECT_FALSE(apply_demo_scene(state, c.scene));
        flush();
        // The verdict of the skip case is never compared, since that panel is checked by its three
        // mod lines and the server's name.
        if (c.kinds.empty()) {
            ASSERT_EQ(window->skips.size(), 1u);
            EXPECT_EQ(window->skips[0].lines.size(), 3u);
            EXPECT_EQ(window->skips[0].name, "Chernarus Nights");
            continue;
        }
        ASSERT_EQ(window->summaries.size(), 1u);
        EXPECT_EQ(kinds(window->summaries[0].rows), c.kinds);
        EXPECT_EQ(window->summaries[0].verdict, c.verdict);
    }
}

} // namespace
} // namespace tarnik::app::test
