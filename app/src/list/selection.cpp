/*
 * Passes what the list knows about its servers on to the window, the overlay and other listeners,
 * and applies the messages that come from Discover. Outgoing functions read the state and send
 * copies or start a task. apply_discover_message is where the state changes: it sets the selection
 * or replaces the listing facts, then calls the posting functions so that the window follows. That
 * order matters, because those functions read the state at the moment they are called.
 */
#include "app/src/list/selection.hpp"

#include "app/src/list/actions_dispatch.hpp"
#include "app/src/list/dispatch.hpp"
#include "app/src/list/posts.hpp"
#include "app/src/list/rows.hpp"
#include "app/src/list/tasks.hpp"

namespace tarnik::app {

namespace {

std::vector<SavedServerRef> saved_server_refs(const ListState& state) {
    std::vector<SavedServerRef> refs;
    refs.reserve(state.rows.size());
    for (const auto& row : state.rows) {
        const auto& s = row.server;
        SavedServerRef ref;
        ref.address = s.address;
        // A server without a name is displayed by its address, while `name` below stays empty so
        // that a reader can tell the two cases apart.
        ref.display_name = s.name.empty() ? s.address : s.name;
        ref.name = s.name;
        ref.server_id = s.id;
        ref.query_port = s.query_port;
        ref.game_port = s.game_port;
        ref.players = s.last_known.players;
        ref.address_changes = s.address_changes;
        const auto mode = s.mode.value_or(0);
        // Modes outside 1 to 5 and absent ones both become 0, so a stored 7 reads as no mode.
        // Testing the range first also means the narrowing cast can't change the value.
        ref.mode = mode >= 1 && mode <= 5 ? static_cast<std::int32_t>(mode) : 0;
        refs.push_back(std::move(ref));
    }
    return refs;
}

} // namespace

void publish_saved_servers(const ListState& state) {
    // Sends a fresh, read-only snapshot, which receivers can share and keep while the rows go on
    // changing.
    if (state.saved_servers_watch)
        state.saved_servers_watch->send(
            std::make_shared<const std::vector<SavedServerRef>>(saved_server_refs(state)));
}

void post_selected_listing_flags(const ListState& state) {
    // The flags start as false and are posted even without a selection, which clears those of the
    // server selected before.
    bool website = false;
    bool discord = false;
    bool own = false;
    if (state.selected_server) {
        if (const auto* facts = listing_facts_of(state, state.selected_server)) {
            website = !facts->website.empty();
            discord = !facts->discord.empty();
        }
        own = state.own_listings.contains(*state.selected_server);
    }
    state.window.post([website, discord, own](ListWindow& w) {
        w.selected_listing_flags(website, discord, own);
    });
}

void load_selected_details(const ListState& state) {
    // Both are dereferenced below, so without a selection or without services no task is started.
    if (!state.selected_server || !state.services)
        return;
    spawn_list_task(
        state, "selection_details_task",
        selection_details_task(*state.services, state.list_sender, *state.selected_server));
}

void copy_visible_address(const ListState& state, std::int32_t position) {
    auto id = list_visible_row_id(state, position);
    if (!id)
        return;
    const auto* row = list_row_by_id(state, *id);
    if (!row)
        return;
    // The copied text carries the game port, not the query port.
    post_clipboard(state, address_line(row->server));
}

void relay_to_overlay(const ListState& state, std::int32_t kind, std::int64_t target_id) {
    tell(state.overlay_news, overlay_news::OpenEditor{kind, target_id});
}

void send_row_ping_to_overlay(const ListState& state, std::size_t row) {
    // `row` is an index into `rows`, not a visible position as in copy_visible_address.
    if (!state.overlay_news || row >= state.rows.size())
        return;
    const auto& r = state.rows[row];
    tell(state.overlay_news, overlay_news::PingTimes{r.server.id, r.ping_ms, r.answer_ms});
}

void launch_visible(ListState& state, std::int32_t position) {
    // An out-of-range position launches nothing.
    if (auto id = list_visible_row_id(state, position))
        launch_server(state, *id);
}

void apply_discover_message(ListState& state, DiscoverToList message) {
    // The message is passed on as an rvalue so that the branches can move its strings out. The
    // final else takes whatever alternative is not named before it and reads `facts`, so a new
    // message type needs a branch of its own above it.
    std::visit(
        [&](auto&& m) {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, discover_msg::Add>) {
                action::AddServer add;
                add.address = std::move(m.server.address);
                add.game_port = m.server.game_port;
                add.query_port = m.server.query_port;
                add.name = std::move(m.server.name);
                add.name_source = db::NameSource::Discover;
                add.announce = false;
                dispatch_action(state, std::move(add));
            } else if constexpr (std::is_same_v<M, discover_msg::LaunchSaved>) {
                // The selection is set before the servers are shown and the launch starts, so both
                // steps already see the launched server as the selected one.
                state.selected_server = m.server_id;
                post_show_servers(state);
                launch_server(state, m.server_id);
            } else if constexpr (std::is_same_v<M, discover_msg::ShowSaved>) {
                // A new selection is followed by the dispatch itself; the same
                // one is read again here.
                const bool same = state.selected_server == m.server_id;
                // `same` had to be worked out before this assignment. With 12 selected, a message
                // for 12 reloads the details and flags here; with 8 selected, it just changes the
                // selection and shows the servers.
                state.selected_server = m.server_id;
                if (same) {
                    load_selected_details(state);
                    post_selected_listing_flags(state);
                }
                post_show_servers(state);
            } else if constexpr (std::is_same_v<M, discover_msg::ServerChanged>) {
                // The message carries just an id, so the server is read from the database again by
                // a task; without services the message has no effect.
                if (state.services)
                    spawn_list_task(
                        state, "reload_server_task",
                        reload_server_task(state.services->db, m.server_id, state.list_sender));
            } else {
                // The message replaces the earlier facts as a whole. Clearing first makes a server
                // that is no longer among them lose its listed mark, its own mark and its links.
                state.discover_listed.clear();
                state.own_listings.clear();
                state.listing_facts.clear();
                for (auto& f : m.facts) {
                    state.discover_listed.insert(f.server_id);
                    if (f.own)
                        state.own_listings.insert(f.server_id);
                    state.listing_facts[f.server_id] =
                        ListingTexts{std::move(f.website), std::move(f.discord)};
                }
                // Posted after the loop because the selected server may have gained or lost its
                // website, Discord or own mark.
                post_selected_listing_flags(state);
            }
        },
        std::move(message));
}

} // namespace tarnik::app
