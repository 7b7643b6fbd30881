// What the list tells the overlay of each game session: which server, group
// or profile DayZ runs for, and its end.

#include "app/tests/list/list_fixture.hpp"

#include "db/src/servers_groups.hpp"

#include <gtest/gtest.h>

namespace tarnik::app::test {
namespace {

class OverlaySessionTest : public ListTest {
protected:
    void phase(ui::LaunchPhase p, std::int64_t target) {
        // The launch service's view: what the list holds, with the new status.
        auto view = state.launch;
        view.launch_status = LaunchStatus{};
        view.launch_status.phase = p;
        view.launch_status.target_id = target;
        dispatch(cmd::LaunchChanged{std::move(view)});
    }
};

TEST_F(OverlaySessionTest, TheOverlayHearsEachSessionsStartAndEnd) {
    rt::NewsSender<OverlayNews> news;
    auto overlay = std::pair{news, news.follow()};
    state.overlay_news = news;
    const auto group = db::test::run(db::create_server_group(db, "Friends"));
    ASSERT_TRUE(group);
    const auto id = save_server("Grouped", "10.0.0.2", 2302, *group);
    start();
    // The start's own message (the store and the account) comes first.
    while (overlay.second.try_receive())
        continue;
    // The next message as its kind, or null.
    std::optional<OverlayNews> last;
    const auto next = [&]<class M>(M*) -> M* {
        last = overlay.second.try_receive();
        return last ? std::get_if<M>(&*last) : nullptr;
    };
    using Started = overlay_news::SessionStarted;
    using Ended = overlay_news::SessionEnded;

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
    EXPECT_EQ(s->profile, (overlay_news::SessionProfile{"Offline", 7, true}));
    phase(ui::LaunchPhase::None, -7);
    EXPECT_TRUE(next(static_cast<Ended*>(nullptr)));
}

} // namespace
} // namespace tarnik::app::test
