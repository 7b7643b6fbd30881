#pragma once
// The Discord presence as a service of its own: it follows the account's
// choices, the launch and the saved servers, starts the presence thread
// while presence is on and lets go of it when it goes off, and posts what
// is to be shown for the window to word it.

#include "app/src/discord/command.hpp"
#include "app/src/discord/presence_post.hpp"
#include "app/src/services/window_posts.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace tarnik::rt {
class Clock;
class Runtime;
} // namespace tarnik::rt

namespace tarnik::app::discord {

using PresencePosts = WindowPosts<PresenceWindow>;

struct PresenceServiceState {
    PresencePosts window;
    // Starts the presence thread; empty: presence stays off.
    std::function<rt::Sender<PresenceState>()> start_presence;
    // DayZ's start is stamped from it.
    std::shared_ptr<rt::Clock> clock;

    // The thread's input while it runs.
    std::optional<rt::Sender<PresenceState>> sender;
    DiscordChoices choices;
    presence_cmd::Game game;
    std::int64_t started_at = 0; // Unix seconds
    SavedServersValue servers;
};

void presence_handle(PresenceServiceState& state, PresenceCommand command);

void spawn_presence_service(rt::Runtime& runtime, PresenceServiceState state,
                            rt::Receiver<PresenceCommand> commands);

} // namespace tarnik::app::discord
