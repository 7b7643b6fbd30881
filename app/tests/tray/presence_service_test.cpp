// The presence service: when its thread starts and goes with the account's
// choices, and what each post hands the window as the launch and the saved
// servers change.

#include "app/src/discord/service.hpp"
#include "rt/src/clock.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tarnik::app::discord {
namespace {

class PresenceServiceWallClock final : public rt::Clock {
public:
    TimePoint now() const override { return TimePoint{}; }
    std::int64_t unix_ms() const override { return ms; }
    boost::asio::awaitable<void> sleep_until(TimePoint) override { co_return; }
    std::int64_t ms = 0;
};

struct RecordingPresenceWindow final : PresenceWindow {
    void presence(PresencePost post) override { posts.push_back(std::move(post)); }
    std::vector<PresencePost> posts;
};

class PresenceServiceTest : public ::testing::Test {
protected:
    PresenceServiceTest() {
        state.window = PresencePosts(queue, window, nullptr);
        state.clock = clock;
        state.start_presence = [this] {
            auto [tx, rx] = rt::channel<PresenceState>();
            threads.push_back(std::move(rx));
            return tx;
        };
    }
    void choose(bool enabled, bool show_server, bool show_playing) {
        presence_handle(state, presence_cmd::Choices{{enabled, show_server, show_playing}});
    }
    void game(bool running, std::int64_t target) {
        presence_handle(state, presence_cmd::Game{running, target});
    }
    void servers(std::optional<std::int64_t> players, std::string name = "Chernarus One") {
        SavedServerRef s;
        s.server_id = 4;
        s.name = std::move(name);
        s.display_name = s.name;
        s.address = "10.0.0.1";
        s.game_port = 2302;
        s.players = players;
        presence_handle(state,
                        presence_cmd::Servers{std::make_shared<const std::vector<SavedServerRef>>(
                            std::vector<SavedServerRef>{s})});
    }
    // How many posts the window has had so far.
    std::size_t posted_count() {
        queue->run_pending();
        return window->posts.size();
    }
    const PresencePost& posted() {
        queue->run_pending();
        EXPECT_FALSE(window->posts.empty());
        return window->posts.back();
    }

    std::shared_ptr<HeldPostQueue> queue = std::make_shared<HeldPostQueue>();
    std::shared_ptr<RecordingPresenceWindow> window = std::make_shared<RecordingPresenceWindow>();
    std::shared_ptr<PresenceServiceWallClock> clock = std::make_shared<PresenceServiceWallClock>();
    std::vector<rt::Receiver<PresenceState>> threads;
    PresenceServiceState state;
};

TEST_F(PresenceServiceTest, StartsWithTheChoiceAndFollowsTheGame) {
    servers(17);
    game(false, 0);
    EXPECT_TRUE(threads.empty());
    EXPECT_EQ(posted_count(), 0u) << "presence is off until the choices turn it on";

    choose(true, true, true);
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_FALSE(posted().server_name) << "in the program, not playing";

    clock->ms = 1'750'000'123'456;
    game(true, 4);
    const auto playing = posted();
    ASSERT_TRUE(playing.server_name);
    EXPECT_EQ(*playing.server_name, "Chernarus One");
    EXPECT_EQ(playing.address_line, "10.0.0.1:2302");
    EXPECT_EQ(playing.players, 17);
    EXPECT_EQ(playing.started_at, 1'750'000'123);
    EXPECT_TRUE(playing.show_playing && playing.show_server);

    // The players counted again, or the server renamed: shown at once; the
    // game's start stays.
    clock->ms = 1'750'000'999'000;
    servers(18);
    EXPECT_EQ(posted().players, 18);
    servers(18, "Chernarus Two");
    EXPECT_EQ(*posted().server_name, "Chernarus Two");
    EXPECT_EQ(posted().started_at, 1'750'000'123);
    // The same servers again show nothing new.
    const auto shown = posted_count();
    servers(18, "Chernarus Two");
    EXPECT_EQ(posted_count(), shown);

    // A change of only the flags republishes on the same thread.
    choose(true, false, true);
    EXPECT_EQ(threads.size(), 1u);
    EXPECT_FALSE(posted().show_server);

    // Off while DayZ runs: cleared, and let go of.
    const auto before = posted_count();
    choose(false, false, false);
    EXPECT_EQ(posted_count(), before);
    auto cleared = threads[0].try_receive();
    ASSERT_TRUE(cleared);
    EXPECT_TRUE(std::holds_alternative<PresenceClear>(*cleared));
    EXPECT_FALSE(state.sender);
    // While off, nothing is posted.
    servers(20);
    EXPECT_EQ(posted_count(), before);
    // On again: a new thread, shown the running server at once.
    choose(true, true, true);
    ASSERT_EQ(threads.size(), 2u);
    EXPECT_EQ(*posted().server_name, "Chernarus One");
    EXPECT_EQ(posted().players, 20);

    game(false, 4);
    EXPECT_FALSE(posted().server_name);
}

TEST_F(PresenceServiceTest, AGameForNoSavedServerNamesNone) {
    servers(3);
    choose(true, true, true);
    // An offline profile's game, and a server the list no longer has.
    for (const std::int64_t target : {-3, 9}) {
        game(true, target);
        EXPECT_FALSE(posted().server_name) << target;
        game(false, target);
    }
}

} // namespace
} // namespace tarnik::app::discord
