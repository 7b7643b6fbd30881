// What the list tells of each game session: the Discord presence (when its
// thread starts and goes, and what each publish hands to the window) and
// the overlay (which server, group or profile DayZ runs for, and its end).

#include "app/tests/list/list_fixture.hpp"

#include "app/src/list/presence.hpp"
#include "app/src/services/settings_in_force.hpp"
#include "db/src/servers_groups.hpp"

#include <gtest/gtest.h>

namespace tarnik::app::test {
namespace {

class PresenceTest : public ListTest {
protected:
    PresenceTest() {
        state.start_presence = [this] {
            auto [tx, rx] = rt::channel<discord::PresenceState>();
            threads.push_back(std::move(rx));
            return tx;
        };
    }
    void choose(bool enabled, bool show_server, bool show_playing) {
        // A change of the settings in force, no new read of them.
        auto s = std::make_shared<SettingsInForce>();
        s->settings.discord_account_setting.global = {enabled, show_server, show_playing};
        s->reads = state.settings_reads;
        dispatch(cmd::SettingsInForceChanged{std::move(s)});
    }
    void phase(ui::LaunchPhase p, std::int64_t target) {
        // The launch service's view: what the list holds, with the new status.
        auto view = state.launch;
        view.launch_status = LaunchStatus{};
        view.launch_status.phase = p;
        view.launch_status.target_id = target;
        dispatch(cmd::LaunchChanged{std::move(view)});
    }
    const PresencePost& posted() {
        run_posts();
        EXPECT_FALSE(window->presences.empty());
        return window->presences.back();
    }
    std::vector<rt::Receiver<discord::PresenceState>> threads;
};

TEST_F(PresenceTest, StartsWithTheChoiceAndFollowsTheGame) {
    const auto id = save_server("Chernarus One", "10.0.0.1", 2302);
    start();
    EXPECT_TRUE(threads.empty());
    EXPECT_TRUE(window->presences.empty());

    choose(true, true, true);
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_FALSE(posted().server_name) << "in the program, not playing";

    wall_ms = 1'750'000'123'456;
    phase(ui::LaunchPhase::DayZRunning, id);
    const auto playing = posted();
    ASSERT_TRUE(playing.server_name);
    EXPECT_EQ(*playing.server_name, "Chernarus One");
    EXPECT_EQ(playing.address_line, "10.0.0.1:2302");
    EXPECT_EQ(playing.started_at, 1'750'000'123);
    EXPECT_TRUE(playing.show_playing && playing.show_server);

    // A change of only the flags republishes on the same thread.
    choose(true, false, true);
    EXPECT_EQ(threads.size(), 1u);
    EXPECT_FALSE(posted().show_server);
    EXPECT_EQ(posted().started_at, 1'750'000'123);

    // Off while DayZ runs: cleared, and let go of.
    const auto before = window->presences.size();
    choose(false, false, false);
    run_posts();
    EXPECT_EQ(window->presences.size(), before);
    auto cleared = threads[0].try_receive();
    ASSERT_TRUE(cleared);
    EXPECT_TRUE(std::holds_alternative<discord::PresenceClear>(*cleared));
    EXPECT_FALSE(state.presence_sender);
    // On again: a new thread, shown the running server at once.
    choose(true, true, true);
    ASSERT_EQ(threads.size(), 2u);
    EXPECT_EQ(*posted().server_name, "Chernarus One");

    phase(ui::LaunchPhase::None, id);
    EXPECT_FALSE(posted().server_name);
}

TEST_F(PresenceTest, AnOfflineProfilesGameNamesNoServer) {
    start();
    choose(true, true, true);
    phase(ui::LaunchPhase::DayZRunning, -3);
    EXPECT_FALSE(posted().server_name);
}

TEST_F(PresenceTest, TheOverlayHearsEachSessionsStartAndEnd) {
    auto overlay = rt::channel<ToOverlay>();
    state.overlay_sender = overlay.first;
    const auto group = db::test::run(db::create_server_group(db, "Friends"));
    ASSERT_TRUE(group);
    const auto id = save_server("Grouped", "10.0.0.2", 2302, *group);
    start();
    // The start's own message (the store and the account) comes first.
    while (overlay.second.try_receive())
        continue;
    // The next message as its kind, or null.
    std::optional<ToOverlay> last;
    const auto next = [&]<class M>(M*) -> M* {
        last = overlay.second.try_receive();
        return last ? std::get_if<M>(&*last) : nullptr;
    };
    using Started = to_overlay::SessionStarted;
    using Ended = to_overlay::SessionEnded;

    // Steps before DayZ runs say nothing; DayZ for a saved server names it
    // and its group; the end of the game says so once.
    phase(ui::LaunchPhase::DownloadingMods, id);
    EXPECT_FALSE(overlay.second.try_receive());
    phase(ui::LaunchPhase::DayZRunning, id);
    auto* s = next(static_cast<Started*>(nullptr));
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->server);
    EXPECT_EQ(s->server->name, "Grouped");
    EXPECT_EQ(s->group_id, *group);
    EXPECT_FALSE(s->profile);
    phase(ui::LaunchPhase::DayZRunning, id);
    EXPECT_FALSE(overlay.second.try_receive()) << "no second start while the same game runs";
    phase(ui::LaunchPhase::None, id);
    EXPECT_TRUE(next(static_cast<Ended*>(nullptr)));

    // An offline profile's game carries the profile and its own switch.
    state.launch.launched_profile = LaunchedProfile{"Offline", 7, true};
    phase(ui::LaunchPhase::DayZRunning, -7);
    s = next(static_cast<Started*>(nullptr));
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->server);
    EXPECT_EQ(s->profile, (to_overlay::SessionProfile{"Offline", 7, true}));
    phase(ui::LaunchPhase::None, -7);
    EXPECT_TRUE(next(static_cast<Ended*>(nullptr)));
}

} // namespace
} // namespace tarnik::app::test
