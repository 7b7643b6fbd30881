/*
 * Keeps the presence sender in step with the account's choices and builds the post that the window
 * receives. Everything hangs on state.presence_sender: while it is empty, publish_presence does
 * nothing, so it may be called whether presence is on or off. Server details are filled in only
 * during the running phase.
 */
#include "app/src/list/presence.hpp"

#include "app/src/list/publish.hpp"
#include "app/src/list/rows.hpp"
#include "app/src/list/state.hpp"

namespace tarnik::app {

void apply_discord_settings(ListState& state, DiscordChoices choices) {
    state.discord = choices;
    if (choices.enabled) {
        // A presence that couldn't start still takes the sends, and drops them.
        if (!state.presence_sender && state.start_presence)
            state.presence_sender = state.start_presence();
        publish_presence(state);
        return;
    }
    auto sender = std::move(state.presence_sender);
    // A moved-from std::optional still counts as holding a value; without the reset
    // publish_presence would go on posting.
    state.presence_sender.reset();
    if (sender)
        (void)sender->send(discord::PresenceClear{});
}

void presence_on_phase_change(ListState& state) {
    // The list has kept DayZ's start (game_started_at) as it took the phase.
    publish_presence(state);
}

void publish_presence(ListState& state) {
    if (!state.presence_sender)
        return;
    PresencePost post;
    if (state.launch.launch_status.phase == ui::LaunchPhase::DayZRunning) {
        if (const auto* row = list_row_by_id(state, state.launch.launch_status.target_id)) {
            post.server_name = row->server.name;
            post.address_line = address_line(row->server);
            post.players = row->server.last_known.players.value_or(0);
        }
    }
    // A copy, so a post still waiting for the window keeps its own sender.
    post.sender = *state.presence_sender;
    post.started_at = state.game_started_at;
    post.show_playing = state.discord.show_playing;
    post.show_server = state.discord.show_server;
    state.window.post(
        [post = std::move(post)](ListWindow& w) mutable { w.presence(std::move(post)); });
}

} // namespace tarnik::app
