/*
 * Keeps one PresenceServiceState in step with three kinds of command and posts a fresh
 * PresencePost when what is shown may have changed. Each command reaches presence_handle, which
 * picks the handler for its type; the handler updates the state first and publishes after, since
 * presence_publish reads nothing but the state. The optional sender acts as the on/off switch:
 * without one, game and server changes are still recorded but nothing is posted, so turning
 * presence on later shows the current situation.
 */
#include "app/src/discord/service.hpp"

#include "rt/src/clock.hpp"
#include "rt/src/serve.hpp"

#include <algorithm>
#include <string>
#include <tuple>

namespace tarnik::app::discord {
namespace {

// The result points into the list that state.servers holds, so it must not be used after that list
// is replaced. An id of zero or less counts as no target.
const SavedServerRef* presence_target(const PresenceServiceState& state) {
    if (!state.game.running || state.game.target_id <= 0 || !state.servers)
        return nullptr;
    const auto& all = *state.servers;
    auto it = std::find_if(all.begin(), all.end(), [&](const SavedServerRef& s) {
        return s.server_id == state.game.target_id;
    });
    return it == all.end() ? nullptr : &*it;
}

// What of the launched server the presence shows.
auto presence_shown_of(const SavedServerRef* s) {
    // The tuple holds copies, which lets presence_servers compare the row from before with the one
    // after the old list is gone. The leading flag keeps a missing row distinct from one whose
    // fields are empty.
    return s ? std::make_tuple(true, s->name, s->address, s->game_port, s->players)
             : std::make_tuple(false, std::string(), std::string(), std::uint16_t{0},
                               std::optional<std::int64_t>());
}

void presence_publish(const PresenceServiceState& state) {
    if (!state.sender)
        return;
    PresencePost post;
    if (const auto* row = presence_target(state)) {
        post.server_name = row->name;
        post.address_line = row->address + ":" + std::to_string(row->game_port);
        post.players = row->players.value_or(0);
    }
    post.sender = *state.sender;
    post.started_at = state.started_at;
    post.show_playing = state.choices.show_playing;
    post.show_server = state.choices.show_server;
    state.window.post(
        [post = std::move(post)](PresenceWindow& w) mutable { w.presence(std::move(post)); });
}

void presence_choices(PresenceServiceState& state, DiscordChoices choices) {
    if (choices == state.choices)
        return;
    state.choices = choices;
    if (choices.enabled) {
        // A presence that couldn't start still takes the sends, and drops them.
        if (!state.sender && state.start_presence)
            state.sender = state.start_presence();
        presence_publish(state);
        return;
    }
    auto sender = std::move(state.sender);
    // Moving from an optional leaves it engaged with a moved-from value, so without the reset the
    // state would still look switched on.
    state.sender.reset();
    if (sender)
        (void)sender->send(PresenceClear{});
}

void presence_game(PresenceServiceState& state, presence_cmd::Game game) {
    const bool began = game.running && !state.game.running;
    // A new target id counts only while the game runs; going from server 3 to 5 mid-run publishes
    // again but keeps started_at.
    const bool changed = game.running != state.game.running ||
                         (game.running && game.target_id != state.game.target_id);
    state.game = game;
    if (began)
        state.started_at = state.clock ? state.clock->unix_ms() / 1000 : 0;
    if (changed)
        presence_publish(state);
}

void presence_servers(PresenceServiceState& state, SavedServersValue servers) {
    const auto before = presence_shown_of(presence_target(state));
    state.servers = std::move(servers);
    // The launched server renamed, moved or its players counted again.
    if (presence_shown_of(presence_target(state)) != before)
        presence_publish(state);
}

struct PresenceService {
    PresenceServiceState state;
    void handle(PresenceCommand c) { presence_handle(state, std::move(c)); }
};

} // namespace

void presence_handle(PresenceServiceState& state, PresenceCommand command) {
    std::visit(
        [&](auto&& c) {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, presence_cmd::Choices>)
                presence_choices(state, c.choices);
            else if constexpr (std::is_same_v<C, presence_cmd::Game>)
                presence_game(state, c);
            else
                presence_servers(state, std::move(c.servers));
        },
        std::move(command));
}

void spawn_presence_service(rt::Runtime& runtime, PresenceServiceState state,
                            rt::Receiver<PresenceCommand> commands) {
    rt::spawn_serve(runtime, "discord_presence_service", std::move(commands),
                    PresenceService{std::move(state)});
}

} // namespace tarnik::app::discord
