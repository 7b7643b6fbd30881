// Launch pressed in the list: the list sends it to the launch service, which
// runs it as a task of its own; the list refuses a second one meanwhile,
// follows the service's statuses, takes the launch's question, hands the
// summary's answer back and reads the server again at the end.

#include "app/src/launch/launch_findings.hpp"
#include "app/src/launch/start_launch.hpp"
#include "app/src/list/demo.hpp"
#include "app/src/list/dialogs.hpp"
#include "app/src/list/launching.hpp"
#include "app/src/list/rows.hpp"
#include "app/src/list/search.hpp"
#include "app/src/list_inbox/send_command.hpp"
#include "app/src/prefs/list_prefs.hpp"
#include "app/tests/list/list_fixture.hpp"
#include "app/tests/log_capture.hpp"
#include "launch/src/fix_tasks.hpp"
#include "steam-install/src/install.hpp"
#include "ui/bridge/enums/launch_enums.hpp"

#include <gtest/gtest.h>

using namespace tarnik;
using namespace tarnik::app;
using namespace tarnik::app::test;

namespace {

class LaunchTest : public ListTest {
protected:
    LaunchTest() { run_launch_service(); }

    // The list's hand-over, and its services to the launch service.
    void start_both() {
        start();
        launch_side->pump();
    }

    // The launch's statuses as the list followed them, in order.
    std::vector<LaunchStatus> statuses;
    std::vector<std::vector<launch::PreLaunchFinding>> findings;

    // Hands one command to the list, noting the launch's statuses and
    // closing the summary without an answer when the launch asks.
    void take(ListCommand c) {
        if (auto* s = command_as<cmd::LaunchChanged>(c))
            statuses.push_back(s->launch.launch_status);
        if (auto* f = command_as<cmd::LaunchFindings>(c)) {
            findings.push_back(f->findings->request.findings);
            dispatch(std::move(c));
            // The panel closed without an answer.
            dispatch(cmd::Dialog{make_dialog(dialog::CancelDialog{})});
            return;
        }
        dispatch(std::move(c));
    }

    // Takes what the launch service and the list hold now, until both are
    // quiet.
    void settle() {
        for (;;) {
            const auto handled = launch_side->pump();
            auto c = try_receive_list_command(channel.second);
            if (!c && handled == 0)
                return;
            if (c)
                take(std::move(*c));
        }
    }

    // The launch has ended, and the list has followed it to the service's
    // last value.
    bool list_followed_the_end() const {
        return launch_side->launch().launch_status.phase == ui::LaunchPhase::None &&
               state.launch == launch_side->view();
    }

    // Applies the tasks' commands until the launched server's fresh record
    // (sent after the launch's last status), then what the service still
    // holds.
    bool follow_launch() {
        while (auto c = next_command()) {
            const bool fresh = command_as<cmd::ServerChanged>(*c) != nullptr;
            take(std::move(*c));
            if (fresh) {
                settle();
                return true;
            }
        }
        return false;
    }
};

} // namespace

TEST_F(LaunchTest, WithoutSteamTheLaunchEndsAndASecondLaunchWaitsForIt) {
    const auto alpha = save_server("Alpha", "10.0.0.5", 2302);
    start_both();
    LogCapture log;
    dispatch(cmd::LaunchServer{alpha});
    dispatch(cmd::LaunchServer{alpha});
    EXPECT_TRUE(
        log.has("info tarnik::list: a launch is under way; Launch waits for it (LAUNCH-005)"));

    ASSERT_TRUE(follow_launch());
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back().phase, ui::LaunchPhase::None);
    EXPECT_EQ(statuses.back().counters[3], 4u); // NoSteam
    EXPECT_EQ(state.launch.launch_status.phase, ui::LaunchPhase::None);
    EXPECT_EQ(launch_side->launch().launch_status.phase, ui::LaunchPhase::None);
    EXPECT_TRUE(log.has("info tarnik::launcher: the launch ended server=" + std::to_string(alpha)));
}

// A start that reaches the service while a launch runs (it crossed the
// watch's news on its way) is refused there, and the list tells the user as
// if it had refused it itself; the list isn't left counting it as waiting.
TEST_F(LaunchTest, TheServiceRefusesAStartThatCrossedItsWatchAndTheListShowsTheNotice) {
    const auto alpha = save_server("Alpha", "10.0.0.5", 2302);
    start_both();
    LogCapture log;
    dispatch(cmd::LaunchServer{alpha});
    // A second start the list's early refusal never saw.
    const auto* row = list_row_by_id(state, alpha);
    ASSERT_TRUE(row);
    ASSERT_TRUE(launch_side->link()->sender.send(
        to_launch::LaunchServer{launch_input_of(state, row->server, std::nullopt)}));
    ASSERT_EQ(launch_side->pump(2), 2u);
    EXPECT_EQ(launch_side->launch().starts_taken, 2u);

    bool refused = false;
    bool fresh = false;
    while (!refused) {
        auto c = next_command();
        ASSERT_TRUE(c) << "the refusal didn't reach the list";
        refused = command_as<cmd::LaunchRefused>(*c) != nullptr;
        fresh = fresh || command_as<cmd::ServerChanged>(*c) != nullptr;
        take(std::move(*c));
    }
    run_posts();
    ASSERT_EQ(window->notices.size(), 1u);
    EXPECT_EQ(window->notices[0].first, ui::OutcomeKind::LaunchBusy);
    EXPECT_TRUE(
        log.has("info tarnik::list: a launch is under way; Launch waits for it (LAUNCH-005)"));

    // The first launch ends without Steam; the list may start the next.
    if (fresh)
        settle();
    else
        ASSERT_TRUE(follow_launch());
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back().phase, ui::LaunchPhase::None);
    EXPECT_FALSE(list_launch_busy(state));
}

TEST_F(LaunchTest, TheSummaryClosedWithoutAnAnswerCancelsTheLaunch) {
    const auto alpha = save_server("Alpha", "alpha.example", 2302);
    start_both();
    steam_install::SteamInstall steam;
    steam.root = dir / "steam";
    steam.dayz_dir = dir / "steam/steamapps/common/DayZ";
    steam.libraries = {steam.root};
    launch_side->services().steam = steam;

    dispatch(cmd::LaunchServer{alpha});
    ASSERT_TRUE(follow_launch());
    // A host name isn't queried: the server gave no answer.
    ASSERT_EQ(findings.size(), 1u);
    ASSERT_FALSE(findings[0].empty());
    EXPECT_TRUE(std::holds_alternative<launch::finding::NoAnswer>(findings[0].back()));
    EXPECT_EQ(statuses.back().phase, ui::LaunchPhase::None);
    EXPECT_EQ(statuses.back().counters[3], 11u); // Cancelled
    EXPECT_FALSE(state.actions.prompt_reply);
}

TEST_F(LaunchTest, AServerJoinedOnceGoesThroughThePipelineAndIsNeitherStoredNorReread) {
    const auto alpha = save_server("Alpha", "10.0.0.5", 2302);
    start_both();
    steam_install::SteamInstall steam;
    steam.root = dir / "steam";
    steam.dayz_dir = dir / "steam/steamapps/common/DayZ";
    steam.libraries = {steam.root};
    launch_side->services().steam = steam;

    db::SavedServer once;
    once.id = 0;
    once.name = "Just Once";
    once.address = "once.example";
    once.game_port = 2402;
    once.password_state = db::PasswordState::Needed;
    // The list's own hook, as start-up leaves it: the real launch.
    ASSERT_TRUE(state.actions.start_one_time_launch);
    LogCapture log;
    state.actions.start_one_time_launch(state, OneTimeLaunch{once, std::string("secret")});
    ASSERT_EQ(launch_side->pump(1), 1u); // the launch service starts it
    EXPECT_EQ(launch_side->launch().launch_status.target_id, 0);
    EXPECT_NE(launch_side->launch().launch_status.phase, ui::LaunchPhase::None);
    // A saved server's Launch waits for it, and so does another join.
    dispatch(cmd::LaunchServer{alpha});
    state.actions.start_one_time_launch(state, OneTimeLaunch{once, std::nullopt});
    EXPECT_EQ(log.count("info tarnik::list: a launch is under way; Launch waits for it "
                        "(LAUNCH-005)"),
              2u);

    // A host name isn't queried: the summary asks, and goes unanswered.
    while (!list_followed_the_end() || statuses.empty()) {
        auto c = next_command();
        ASSERT_TRUE(c);
        ASSERT_EQ(command_as<cmd::ServerChanged>(*c), nullptr) << "a one-time server re-read";
        if (auto* f = command_as<cmd::LaunchFindings>(*c)) {
            EXPECT_EQ(f->findings->request.server_id, 0);
            // The password came with the join: it isn't asked for again.
            EXPECT_EQ(f->findings->request.password, launch::PasswordNeed::Known);
        }
        take(std::move(*c));
    }
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<launch::finding::NoAnswer>(findings[0].back()));
    EXPECT_EQ(statuses.back().target_id, 0);
    EXPECT_EQ(statuses.back().counters[3], 11u); // Cancelled
    EXPECT_TRUE(log.has("info tarnik::launcher: the launch ended server=0"));
    EXPECT_EQ(stored_servers().size(), 1u);
}

TEST_F(LaunchTest, AnOfflineProfileLaunchesUnderANegativeIdentityAndReadsNoServerBack) {
    start_both();
    LogCapture log;
    // The Offline screen sends its launches to the launch service itself.
    auto offline = [&](std::int64_t id) {
        launch::OfflineLaunchInput input;
        input.profile.id = id;
        input.profile.name = "Solo";
        input.profile.overlay = true;
        ASSERT_TRUE(state.launch_link->sender.send(to_launch::LaunchOffline{std::move(input)}));
    };
    struct Case {
        std::int64_t profile_id;
        std::int64_t target;
    };
    for (const auto c : {Case{7, -7}, Case{0, -1}}) {
        statuses.clear();
        offline(c.profile_id);
        // Queued behind it before the launch's task can tell its end, so it
        // meets the launch under way whatever the task's thread does.
        offline(99);
        ASSERT_EQ(launch_side->pump(1), 1u); // the launch service starts it
        const auto& launched = launch_side->launch();
        ASSERT_TRUE(launched.launched_profile);
        EXPECT_EQ(launched.launched_profile->id, c.profile_id);
        EXPECT_TRUE(launched.launched_profile->overlay);
        EXPECT_EQ(launched.launch_status.target_id, c.target);
        ASSERT_EQ(launch_side->pump(1), 1u);
        EXPECT_EQ(launched.launched_profile->id, c.profile_id) << "the refused launch replaced it";

        // Without Steam it ends at once; nothing is read back for it.
        while (!list_followed_the_end()) {
            auto cmd = next_command();
            ASSERT_TRUE(cmd);
            ASSERT_EQ(command_as<cmd::ServerChanged>(*cmd), nullptr);
            take(std::move(*cmd));
        }
        ASSERT_FALSE(statuses.empty());
        EXPECT_EQ(statuses.back().target_id, c.target);
        EXPECT_EQ(statuses.back().counters[3], 4u); // NoSteam
        EXPECT_FALSE(launched.launch_answers);
        ASSERT_TRUE(state.launch.launched_profile);
        EXPECT_EQ(state.launch.launched_profile->id, c.profile_id);
    }
    EXPECT_EQ(log.count("info tarnik::list: a launch is under way; Launch Local waits for it "
                        "(LAUNCH-005)"),
              2u);
    EXPECT_TRUE(log.has("info tarnik::launcher::offline: the offline launch ended profile=7"));
}

// Without a mods service the Mods screen's download ends at once: its empty
// record hides the bar and frees the list for a launch or another fix; a
// second request while it runs is refused, and the list says so.
TEST_F(LaunchTest, AModsScreenDownloadWithoutAModsServiceEndsAndFreesTheFix) {
    start_both();
    LogCapture log;
    // The Mods screen sends its downloads to the launch service itself; the
    // second comes before the first could end.
    launch::ModFixEntry entry;
    entry.name = "Made Up Mod";
    entry.id = 4242;
    entry.size = 1000;
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(state.launch_link->sender.send(to_launch::FixDownload{{entry}}));
    ASSERT_EQ(launch_side->pump(1), 1u); // the launch service starts it
    EXPECT_TRUE(launch_side->launch().launch_answers);
    ASSERT_EQ(launch_side->pump(1), 1u); // and refuses the second
    EXPECT_EQ(launch_side->view().starts_taken, 2u);
    bool refused = false;
    bool ended = false;
    while (auto c = next_command()) {
        const auto* changed = command_as<cmd::LaunchChanged>(*c);
        const bool bar = changed && changed->launch.fix_bar;
        refused = refused || command_as<cmd::LaunchRefused>(*c);
        dispatch(std::move(*c));
        if (bar) {
            ended = true;
            break;
        }
    }
    ASSERT_TRUE(ended);
    EXPECT_TRUE(refused);
    EXPECT_TRUE(log.has("a launch or a mod fix is under way; the Mods screen's download waits "
                        "for it (LAUNCH-005)"));
    EXPECT_FALSE(launch_side->launch().launch_answers);
    ASSERT_TRUE(launch_side->launch().fix_bar);
    EXPECT_EQ(launch_side->launch().fix_bar->fix.phase, ui::TaskPhase::None);
    EXPECT_FALSE(state.launch.fix_can_ask);
    ASSERT_TRUE(state.launch.fix_bar);
    EXPECT_EQ(state.launch.fix_bar->fix.phase, ui::TaskPhase::None);
    EXPECT_TRUE(log.has("the mods can't be downloaded: the mods service hasn't started"));
}

// Update mods from the row menu and from a click set to it runs as a fix of
// the launch service; without a mods service nothing needs a download, so
// its empty record hides the bar and frees the list. A second one meanwhile
// is refused with its own words.
TEST_F(LaunchTest, UpdateModsRunsAsAFixAndASecondOneWaitsForIt) {
    save_server("Alpha", "10.0.0.5", 2302);
    start_both();
    LogCapture log;
    state.launch_prefs.middle_click = click_update_mods;
    dispatch(cmd::RowMiddleClicked{0});
    ASSERT_EQ(launch_side->pump(1), 1u); // the launch service starts it
    EXPECT_TRUE(launch_side->launch().launch_answers);
    dispatch(cmd::RowMenuAction{ui::RowAction::UpdateMods, 0});
    EXPECT_TRUE(log.has("info tarnik::list::bar: a launch or a mod fix is under way; Update mods "
                        "waits for it (LAUNCH-005)"));
    bool ended = false;
    while (auto c = next_command()) {
        const auto* changed = command_as<cmd::LaunchChanged>(*c);
        const bool bar = changed && changed->launch.fix_bar;
        dispatch(std::move(*c));
        if (bar) {
            ended = true;
            break;
        }
    }
    ASSERT_TRUE(ended);
    EXPECT_FALSE(launch_side->launch().launch_answers);
    EXPECT_EQ(launch_side->launch().fix_bar->fix.phase, ui::TaskPhase::None);
    EXPECT_FALSE(state.launch.fix_can_ask);
    EXPECT_TRUE(log.has("Update mods: nothing to download server=1"));
    EXPECT_EQ(launch_side->launch().starts_taken, 1u) << "the second never left the list";
}

// Update mods ends with Launch once its fix's last record went to the launch
// service, which the list may not have seen yet: that launch goes to the
// service, which alone judges it; an ordinary Launch is refused on the
// list's copy.
TEST_F(LaunchTest, TheLaunchAfterUpdateModsIsJudgedByTheLaunchServiceAlone) {
    const auto alpha = save_server("Alpha", "10.0.0.5", 2302);
    start_both();
    LogCapture log;
    state.launch.fix_can_ask = true; // the fix's end hasn't reached the list
    dispatch(cmd::LaunchServer{alpha});
    EXPECT_EQ(launch_side->pump(), 0u);
    EXPECT_TRUE(log.has("a launch is under way; Launch waits for it (LAUNCH-005)"));
    dispatch(cmd::LaunchServer{alpha, true});
    ASSERT_EQ(launch_side->pump(1), 1u);
    EXPECT_EQ(launch_side->launch().launch_status.target_id, alpha);
    EXPECT_NE(launch_side->launch().launch_status.phase, ui::LaunchPhase::None);
    EXPECT_TRUE(follow_launch());
}

TEST(LaunchStatusOfTheList, TheSecondsWaitedForSteamReachTheWindowsRecord) {
    launch::LaunchStatus s;
    s.server_id = 4;
    s.phase = launch::LaunchPhase::WaitingSteam;
    s.wait_seconds = 42;
    auto view = launch_task(list_launch_status(s));
    EXPECT_EQ(view.step, static_cast<std::int32_t>(ui::LaunchPhase::WaitingForSteam));
    EXPECT_EQ(view.seconds, 42);
    s.wait_seconds = 4'000'000'000u; // held at the signed maximum
    EXPECT_EQ(launch_task(list_launch_status(s)).seconds, 2147483647);
}
