/*
 * Applies one list command at a time to ListState and answers whether the list is to be published
 * at once. Each command goes by its role to the request, dialog or result handlers, which change
 * the state, tell other services, or spawn tasks that report back through list_sender as later
 * commands. Around that, the view and the selection are compared with their earlier values, so the
 * choices are stored and the details read in one place, whichever handler changed them.
 */
#include "app/src/list/dispatch.hpp"

#include "app/src/desktop/desktop_tools.hpp"
#include "app/src/launch/launch_findings.hpp"
#include "app/src/launch/launch_state.hpp"
#include "app/src/list/actions_dispatch.hpp"
#include "app/src/list/bar.hpp"
#include "app/src/list/demo.hpp"
#include "app/src/list/dialogs.hpp"
#include "app/src/list/launching.hpp"
#include "app/src/list/loadorder.hpp"
#include "app/src/list/posts.hpp"
#include "app/src/list/publish.hpp"
#include "app/src/list/refresh_results.hpp"
#include "app/src/list/rows.hpp"
#include "app/src/list/selection.hpp"
#include "app/src/list/settings_apply.hpp"
#include "app/src/list/startup_results.hpp"
#include "app/src/list/tasks.hpp"
#include "app/src/services/settings_in_force.hpp"
#include "app/src/view/server_view_rules.hpp"
#include "rt/src/log.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <ctime>
#include <limits>

namespace tarnik::app {

// The logger is looked up on the first call and kept in a function static, so the returned
// reference stays valid for later callers.
const std::shared_ptr<spdlog::logger>& list_logger() {
    static const auto log = tarnik::log::get("tarnik::list");
    return log;
}

namespace {

// This just sends the request on. Nothing in the list has changed when it returns, so its callers
// have nothing to publish on its account.
void refresh_server(const ListState& state, std::int64_t id) {
    send_to_refresher(state, RefreshRequest::one(id));
}

// The action number comes from the launch preferences, one for the double click and one for the
// middle click. The row is a place in the visible list and is turned into a server id first, so a
// row that is no longer there does nothing. A number without a case does nothing either.
void click_action(ListState& state, std::uint8_t action, std::int32_t row) {
    auto id = list_visible_row_id(state, row);
    if (!id)
        return;
    switch (action) {
    case click_launch:
        launch_server(state, *id);
        return;
    case click_refresh:
        refresh_server(state, *id);
        return;
    // The mod update is handed the visible row and not the id, so it goes by the list as it stands
    // now.
    case click_update_mods:
        update_mods_guard(state, row);
        return;
    case click_edit:
        dispatch_action(state, action::OpenEditForm{*id});
        return;
    default:
        return;
    }
}

void row_menu_action(ListState& state, ui::RowAction action, std::int32_t row) {
    using ui::RowAction;
    // Handled before the id lookup because update_mods_guard takes the row itself. It therefore
    // runs even for a row that has no id here.
    if (action == RowAction::UpdateMods) {
        update_mods_guard(state, row);
        return;
    }
    auto id = list_visible_row_id(state, row);
    if (!id)
        return;
    switch (action) {
    case RowAction::Refresh:
        refresh_server(state, *id);
        return;
    case RowAction::CopyAddress:
        copy_visible_address(state, row);
        return;
    // These four share one entry point, which gets both the action and the row to tell them apart.
    case RowAction::Edit:
    case RowAction::ShareLink:
    case RowAction::Export:
    case RowAction::Remove:
        open_row_dialog(state, action, row);
        return;
    case RowAction::Website:
    case RowAction::Discord:
        // A server without listing facts gives null here, and then no page is opened.
        if (const auto* facts = listing_facts_of(state, id))
            open_web_link(action == RowAction::Website ? facts->website : facts->discord);
        return;
    case RowAction::DiscoverListing:
        // A server with a listing of the user's own opens that listing for editing. Any other
        // starts a new listing with its address filled in, and an id that has left the rows does
        // neither.
        if (state.own_listings.contains(*id)) {
            tell(state.listing_news, listing_news::EditListing{*id});
        } else if (const auto* r = list_row_by_id(state, *id)) {
            tell(state.listing_news, listing_news::AddListing{address_line(r->server)});
        }
        return;
    // The address changes are a choice within the edit form, so this opens the same form.
    case RowAction::AddressChanges:
        dispatch_action(state, action::OpenEditForm{*id});
        return;
    default:
        list_logger()->debug("an action that isn't in this build action={}",
                             static_cast<std::int32_t>(action));
        return;
    }
}

// Moves the selection within the visible rows and stops at either end. With 5 rows, the third
// selected (place 2) and 4 steps, 2 + 4 = 6 is clamped to place 4, the last row. When the selected
// server isn't visible, place stays 0 and the first row is selected whatever the steps.
void move_selection(ListState& state, std::int32_t steps) {
    if (state.visible.empty())
        return;
    const auto last = static_cast<std::int64_t>(state.visible.size()) - 1;
    std::int64_t place = 0;
    // The sum is made in 64 bits, so a very large step count can't overflow before it is clamped.
    if (auto at = visible_position_of(state, state.selected_server))
        place = std::clamp<std::int64_t>(static_cast<std::int64_t>(*at) + steps, 0, last);
    if (auto id = list_visible_row_id(state, static_cast<std::int32_t>(place)))
        state.selected_server = id;
}

// DayZ started or ended: the overlay follows the session.
void tell_overlay_of_session(ListState& state) {
    // Each phase other than DayZRunning counts as the end of the session for the overlay.
    if (state.launch.launch_status.phase != ui::LaunchPhase::DayZRunning) {
        tell(state.overlay_news, overlay_news::SessionEnded{});
        return;
    }
    overlay_news::SessionStarted started;
    // The sign of the target tells what was launched: above zero is a saved server's id, below
    // zero a launched profile. With zero, or a server no longer in the rows, the session is still
    // announced, but with neither server nor profile.
    const auto target = state.launch.launch_status.target_id;
    if (const auto* row = target > 0 ? list_row_by_id(state, target) : nullptr) {
        started.server = row->server;
        started.group_id = row->server.group_id;
    } else if (target < 0 && state.launch.launched_profile) {
        const auto& p = *state.launch.launched_profile;
        started.profile = overlay_news::SessionProfile{p.name, p.id, p.overlay};
    }
    tell(state.overlay_news, std::move(started));
}

// The launch service's watch showed a new value: the list keeps its copy
// and shows what changed.
void launch_changed(ListState& state, LaunchView view) {
    // Both comparisons need the old status, so they come before state.launch is replaced.
    // fix_before keeps the old fix bar past the replacement, because show_fix_bar is handed it at
    // the end.
    const auto change = launch_status_change(state.launch.launch_status, view.launch_status);
    const bool status_changed = !(state.launch.launch_status == view.launch_status);
    auto fix_before = state.launch.fix_bar;
    state.launch = std::move(view);
    if (change.game_running_changed) {
        // The presence shows the launched server's players as the list
        // last counted them.
        if (state.launch.launch_status.phase == ui::LaunchPhase::DayZRunning)
            publish_saved_servers(state);
        // Reads the phase and the target from state.launch, so it has to run after the new view is
        // in place.
        tell_overlay_of_session(state);
    }
    if (status_changed)
        post_launch_status(state, state.launch.launch_status);
    if (state.launch.fix_bar != fix_before)
        show_fix_bar(state, fix_before.get());
}

// Only a positive target is a saved server with a play time to read again; a launched profile has
// a negative one. The read is for the active account, so without an account or the services there
// is nothing to do.
void launch_ended(ListState& state, std::int64_t target) {
    // The launched server's play time and last-played time changed.
    if (target > 0 && state.services && state.active_account)
        spawn_list_task(state, "read_played_server_task",
                        read_played_server_task(state.services->db, state.active_account->id,
                                                target, state.list_sender));
}

// Puts the stored server into its row. An id that has no row changes nothing in the list, but the
// saved servers are published all the same.
void server_changed(ListState& state, db::SavedServer server) {
    if (auto* row = list_row_by_id(state, server.id)) {
        // Compared before the row is overwritten. A new address or game port means the earlier
        // query answers belong to another place, so they are dropped and the server is asked
        // again. A new name or group alone keeps them.
        const bool moved =
            row->server.address != server.address || row->server.game_port != server.game_port;
        const auto id = server.id;
        row->group_name = group_name_of(state.groups, server.group_id);
        row->server = std::move(server);
        if (moved) {
            row->reset_query_state();
            refresh_server(state, id);
        }
    }
    publish_saved_servers(state);
}

// Each server gets its row before its refresh is asked for, so the answer finds a row to go to.
// The id is read first because the server is moved into the row.
void servers_imported(ListState& state, std::vector<db::SavedServer> servers) {
    for (auto& s : servers) {
        const auto id = s.id;
        add_row(state, std::move(s));
        refresh_server(state, id);
    }
    // New servers are pinged from the next sweep on.
    send_ping_targets(state);
    publish_saved_servers(state);
    // Sent to the list's own channel, so the groups are read as a later command and not in the
    // middle of this one.
    state.list_sender.send(cmd::ReloadGroups{});
}

// The row names are worked out from the new groups before these are moved into the state; after
// the move the parameter could no longer be relied on. All rows are gone through, so a renamed or
// removed group shows correctly too.
void groups_loaded(ListState& state, std::vector<db::ServerGroup> groups) {
    for (auto& row : state.rows)
        row.group_name = group_name_of(groups, row.server.group_id);
    state.groups = std::move(groups);
    post_groups(state);
}

// The settings watch showed a new value: the rows' clicks follow it at once; the view, the account
// and the play times only a new read of the store (the list stores its view choices itself).
void settings_in_force_changed(ListState& state, const SettingsInForce& in_force) {
    // reads counts the reads of the store. With settings_reads at 3, a value with 3 changes just
    // launch_prefs below, while one with 4 also brings the account and the view. Without this
    // check an older stored view could overwrite what the user has just chosen in the list.
    if (in_force.reads > state.settings_reads) {
        state.settings_reads = in_force.reads;
        state.active_account = in_force.account;
        apply_settings(state, in_force.settings);
    }
    const auto account = in_force.account_id();
    state.launch_prefs = build_launch_prefs(in_force.settings, account);
}

// Results are matched by server id, and one for a server removed while the ping was under way is
// skipped. An unanswered ping clears the number, so the row doesn't go on showing an old one.
void ping_results(ListState& state, const std::vector<a2s::PingResult>& results) {
    for (const auto& p : results) {
        auto it = state.row_index.find(p.server_id);
        if (it == state.row_index.end())
            continue;
        auto& ping = state.rows[it->second].ping_ms;
        const auto now = p.answered ? std::optional<std::uint32_t>(p.milliseconds) : std::nullopt;
        // The row is marked only when its number differs, so a sweep with the same results remakes
        // no rows. The overlay is sent the ping either way.
        if (ping != now) {
            ping = now;
            touch_row(state, it->second);
        }
        send_row_ping_to_overlay(state, it->second);
    }
}

// A missing last-played time leaves the one in the row, while the play time is replaced every
// time. The rows aren't marked here: the PlayStatsLoaded handler answers true, and
// apply_and_follow then marks them.
void play_stats_loaded(ListState& state, const std::vector<PlayStats>& stats) {
    for (const auto& s : stats) {
        if (auto* row = list_row_by_id(state, s.server_id)) {
            row->play_seconds = s.play_seconds;
            if (s.last_played_at)
                row->server.last_played_at = s.last_played_at;
        }
    }
}

// The list requests, each applied to the state; the answer is whether to
// publish at once.
struct ApplyRequest {
    // Held by reference and used within the one std::visit call in apply, so it must not be kept
    // longer than the command.
    ListState& state;

    ListView& view() { return state.list_view; }

    // View and filters.
    bool operator()(cmd::SortByColumn& c) {
        // A second click on the same column turns the order round. A new column starts ascending,
        // except players, last played and hours played, which start with the largest value. So the
        // first click on players gives descending and the next one ascending.
        const auto key = sort_key(c.column);
        if (key >= sort_key_count)
            return true;
        if (key == view().sort) {
            view().descending = !view().descending;
        } else {
            view().sort = key;
            view().descending =
                key == sort_players || key == sort_last_played || key == sort_hours_played;
        }
        return true;
    }
    bool operator()(cmd::SetSearch& c) {
        view().search = std::move(c.text);
        return true;
    }
    bool operator()(cmd::ToggleChip& c) {
        // Chips are numbered from 1 and stored from 0, so chip 3 flips chips[2]. Zero or a number
        // out of range turns all chips off.
        const auto chip = static_cast<std::int32_t>(c.chip);
        if (chip >= 1 && chip <= static_cast<std::int32_t>(chip_count))
            view().chips[static_cast<std::size_t>(chip - 1)] ^= true;
        else
            view().chips.fill(false);
        return true;
    }
    bool operator()(cmd::SetHideFull& c) {
        view().hide_full = c.on;
        return true;
    }
    bool operator()(cmd::SetHidePassworded& c) {
        view().hide_passworded = c.on;
        return true;
    }
    bool operator()(cmd::SetMapFilter& c) {
        // Empty text means no map filter, and is not stored as a map with an empty name.
        if (c.map.empty())
            view().map_filter.reset();
        else
            view().map_filter = std::move(c.map);
        return true;
    }
    bool operator()(cmd::SetPerspective& c) {
        // Only 1 and 2 are kept as a choice. Any other number becomes 0, the value ClearFilters
        // sets as well.
        const auto p = static_cast<std::int32_t>(c.perspective);
        view().perspective = p == 1 || p == 2 ? p : 0;
        return true;
    }
    bool operator()(cmd::SetMaxPing& c) {
        // The switch and the limit are set together: 150 gives on with 150, while 0 or -5 gives
        // off with 0. A negative number thus never reaches the unsigned field.
        view().max_ping_on = c.ms >= 1;
        view().max_ping = c.ms >= 1 ? static_cast<std::uint32_t>(c.ms) : 0;
        return true;
    }
    bool operator()(cmd::SetGroupFilter& c) {
        // A negative id takes the filter away. Zero is kept as a filter value of its own.
        if (c.group_id >= 0)
            view().group_filter = c.group_id;
        else
            view().group_filter.reset();
        return true;
    }
    // Resets the filters and the search but leaves the sorting and the cards choice as they are. A
    // filter added to ListView has to be reset here too, or it would go on hiding servers after
    // the user cleared them.
    bool operator()(cmd::ClearFilters&) {
        auto& v = view();
        v.chips.fill(false);
        v.hide_full = false;
        v.hide_passworded = false;
        v.map_filter.reset();
        v.group_filter.reset();
        v.max_ping_on = false;
        v.max_ping = 0;
        v.perspective = 0;
        v.search.clear();
        post_window_reset(state);
        return true;
    }
    bool operator()(cmd::SetCards& c) {
        view().cards = c.on;
        return true;
    }

    // Selection and custom order.
    bool operator()(cmd::SelectRow& c) {
        // A row that no longer exists keeps the old selection, and the focus is then told again
        // for that one. Selecting the selected row also tells the focus, although the selection
        // doesn't change.
        if (auto id = list_visible_row_id(state, c.row))
            state.selected_server = id;
        if (state.selected_server)
            tell(state.listing_news, listing_news::Focus{*state.selected_server});
        return true;
    }
    bool operator()(cmd::MoveSelection& c) {
        move_selection(state, c.steps);
        return true;
    }
    // The order helpers decide whether anything moved, and their answer is passed on as the
    // publish answer.
    bool operator()(cmd::MoveSelectedServer& c) {
        return apply_custom_order(state, move_in_custom_order(state, state.selected_server, c.up));
    }
    bool operator()(cmd::MoveServer& c) {
        return apply_custom_order(state, move_server_order(state, c.from_row, c.to_row));
    }

    // Row actions and pages.
    bool operator()(cmd::RefreshAll&) {
        send_to_refresher(state, RefreshRequest::all());
        return false;
    }
    bool operator()(cmd::RowDoubleClicked& c) {
        click_action(state, state.launch_prefs.double_click, c.row);
        return false;
    }
    bool operator()(cmd::RowMiddleClicked& c) {
        click_action(state, state.launch_prefs.middle_click, c.row);
        return false;
    }
    bool operator()(cmd::RowMenuAction& c) {
        row_menu_action(state, c.action, c.row);
        return false;
    }
    bool operator()(cmd::LaunchRow& c) {
        launch_visible(state, c.row);
        return false;
    }
    bool operator()(cmd::LaunchServer& c) {
        // A launch that follows a fix goes straight to start_launch. launch_server would first
        // check for a launch or fix under way and could refuse it. The focus is told here because
        // that path is skipped.
        if (c.after_fix) {
            tell(state.listing_news, listing_news::Focus{c.server_id});
            start_launch(state, c.server_id);
        } else {
            launch_server(state, c.server_id);
        }
        return false;
    }
    bool operator()(cmd::OpenLoadOrder& c) {
        open_load_order(state, c.row);
        return false;
    }
    bool operator()(cmd::EditServer& c) {
        // The Servers page is shown before the form is asked for. An id without a row changes
        // neither.
        if (list_row_by_id(state, c.server_id)) {
            post_show_servers(state);
            dispatch_action(state, action::OpenEditForm{c.server_id});
        }
        return false;
    }

    // From other services.
    bool operator()(cmd::ShowDemoScene& c) { return apply_demo_scene(state, c.scene); }
    bool operator()(cmd::SettingsInForceChanged& c) {
        if (!c.settings)
            return false;
        // Has to be worked out before the call below, which raises settings_reads to the same
        // count; afterwards this would be false every time.
        const bool read = c.settings->reads > state.settings_reads;
        settings_in_force_changed(state, *c.settings);
        return read;
    }
    bool operator()(cmd::SetRefreshInterval& c) {
        post_refresh_interval(state, c.seconds);
        // The largest whole number of seconds a nanosecond count can hold, 9223372036. An interval
        // that long or longer becomes the maximum, because converting it would overflow. Anything
        // shorter is added up as given: 30 seconds and 500000000 nanoseconds make 30.5 seconds.
        const auto max_s = static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::nanoseconds::max())
                .count());
        const auto every = c.seconds >= max_s ? std::chrono::nanoseconds::max()
                                              : std::chrono::seconds(c.seconds) +
                                                    std::chrono::nanoseconds(c.nanos);
        send_to_refresher(state, RefreshRequest::interval(every));
        return false;
    }
    bool operator()(cmd::SetRefreshConcurrency& c) {
        send_to_refresher(state, RefreshRequest::concurrency(c.at_once));
        return false;
    }
    bool operator()(cmd::ReloadGroups&) {
        // Without the services there is no database to read from, and the groups stay as they are.
        if (state.services)
            spawn_list_task(state, "load_groups_task",
                            load_groups_task(state.services->db, state.list_sender));
        return false;
    }
    bool operator()(cmd::FromDiscover& c) {
        apply_discover_message(state, std::move(c.message));
        return true;
    }
    bool operator()(cmd::ServersImported& c) {
        servers_imported(state, std::move(c.servers));
        return true;
    }
    bool operator()(cmd::OpenLink& c) {
        open_link(state, std::move(c.link));
        return false;
    }
};

// What the start-up, the feeds and the service's own tasks report; the
// answer is whether to publish at once.
struct ApplyResult {
    ListState& state;

    bool operator()(cmd::StartupReady& c) {
        // An empty result changes nothing but is still published, so the window gets the list as
        // it stands.
        if (c.results)
            apply_startup_results(state, std::move(*c.results));
        return true;
    }
    bool operator()(cmd::StartupFailed& c) {
        post_startup_error(state, std::move(c.text));
        return false;
    }
    bool operator()(cmd::QueryResults& c) {
        apply_refresh_event(state, std::move(c.event));
        return false;
    }
    bool operator()(cmd::PingResults& c) {
        ping_results(state, c.results);
        return false;
    }
    bool operator()(cmd::ModsStateChanged&) {
        load_selected_details(state);
        return false;
    }
    bool operator()(cmd::SelectionModsLoaded& c) {
        // The selection may have moved on while the details were being read. A late answer for
        // another server is dropped, or its mods would be shown under the wrong one.
        if (state.selected_server == c.server_id)
            post_selected_details(state, std::move(c.mod_names), c.to_download);
        return false;
    }
    bool operator()(cmd::PlayStatsLoaded& c) {
        play_stats_loaded(state, c.stats);
        return true;
    }
    bool operator()(cmd::GroupsLoaded& c) {
        groups_loaded(state, std::move(c.groups));
        return true;
    }
    bool operator()(cmd::ServerChanged& c) {
        if (c.server)
            server_changed(state, std::move(*c.server));
        return true;
    }
    bool operator()(cmd::LaunchChanged& c) {
        launch_changed(state, std::move(c.launch));
        return false;
    }
    bool operator()(cmd::LaunchEnded& c) {
        launch_ended(state, c.target_id);
        return false;
    }
    bool operator()(cmd::LaunchRefused& c) {
        launch_refused(state, c.what);
        return false;
    }
    bool operator()(cmd::LaunchFindings& c) {
        launch_findings_arrived(state, std::move(c.findings));
        return false;
    }
};

// Applies the command in the handler of its role.
bool apply(ListState& state, ListCommand& command) {
    // One overload for each role a command can have, so a new role doesn't compile until it is
    // handled here. A dialog command without a request does nothing and answers false.
    struct Roles {
        ListState& state;
        bool operator()(ListRequest& r) { return std::visit(ApplyRequest{state}, r); }
        bool operator()(cmd::Dialog& d) { return d.request && dialog_dispatch(state, *d.request); }
        bool operator()(TaskResult& r) { return std::visit(ApplyResult{state}, r); }
    };
    return std::visit(Roles{state}, command.roles());
}

} // namespace

namespace {

// A request that changes the view or the selection and nothing of the
// rows: the publish that follows remakes no row's records.
bool leaves_rows_alone(const ListCommand& c) {
    // A request that touches a row must stay out of this list, or its publish would be marked as a
    // view change and the row would keep its old records. The two commands that move servers are
    // missing because they change the custom order.
    return command_as<cmd::SortByColumn>(c) || command_as<cmd::SetSearch>(c) ||
           command_as<cmd::ToggleChip>(c) || command_as<cmd::SetHideFull>(c) ||
           command_as<cmd::SetHidePassworded>(c) || command_as<cmd::SetMapFilter>(c) ||
           command_as<cmd::SetPerspective>(c) || command_as<cmd::SetMaxPing>(c) ||
           command_as<cmd::SetGroupFilter>(c) || command_as<cmd::ClearFilters>(c) ||
           command_as<cmd::SetCards>(c) || command_as<cmd::SelectRow>(c) ||
           command_as<cmd::MoveSelection>(c);
}

// Runs `change` and what follows a change of the view or the selection:
// the choices are stored and the new selection's details are read.
// `handover`: the start-up hand-over, which reads the selection's details
// itself; `from_store`: a view just read from the store, not written back;
// `rows_alone`: the change leaves every row as it was (leaves_rows_alone).
template <class Change>
bool apply_and_follow(ListState& state, bool handover, bool from_store, bool rows_alone,
                      Change change) {
    // Copies, not references, because the change writes to the same fields and the comparisons
    // below need the old values.
    const auto view_before = state.list_view;
    const auto selected_before = state.selected_server;

    const bool publish = change();
    // What is published at once has changed; other changes of the rows mark
    // them where they happen, so that a command that leaves the list alone
    // (a notice clearing, a page shown) rebuilds nothing.
    if (publish && rows_alone)
        state.view_changed = true;
    else if (publish)
        state.rows_changed = true;

    // Compared by value, so a click on the row already selected or a filter set to what it was
    // stores nothing. The account and the row of choices are taken now, and the task writes these
    // even if the list changes while it runs.
    if (state.list_view != view_before || state.selected_server != selected_before) {
        if (state.services && !from_store) {
            auto account = active_account_id(state);
            auto row = list_view_row(state.list_view, state.selected_server);
            spawn_list_task(state, "save_list_view_task",
                            save_list_choices(state.services->db, account, std::move(row)));
        }
    }
    // The listing flags are posted for each change of the selection, the start-up hand-over
    // included; only the details are left to the hand-over itself.
    if (state.selected_server != selected_before) {
        if (!handover)
            load_selected_details(state);
        post_selected_listing_flags(state);
    }
    return publish;
}

} // namespace

// StartupReady counts both as the hand-over and as coming from the store, so it neither reads the
// details a second time nor writes back the view it brought.
bool list_dispatch(ListState& state, ListCommand command) {
    const bool handover = command_as<cmd::StartupReady>(command) != nullptr;
    const bool from_store = handover || command_as<cmd::SettingsInForceChanged>(command) != nullptr;
    const bool rows_alone = leaves_rows_alone(command);
    return apply_and_follow(state, handover, from_store, rows_alone,
                            [&] { return apply(state, command); });
}

// The listing follows the server even when the launch is then refused, because the focus is told
// before the check. refuse_second_launch answers true when the launch must not go on.
void launch_server(ListState& state, std::int64_t server_id) {
    tell(state.listing_news, listing_news::Focus{server_id});
    if (refuse_second_launch(state, "Launch"))
        return;
    start_launch(state, server_id);
}

// Links that come before the start-up has finished wait in pending_links in the order they came,
// since the import works on a list that isn't filled yet.
void open_link(ListState& state, StartLink link) {
    if (!state.started) {
        state.pending_links.push_back(std::move(link));
        return;
    }
    // The window is brought up for every kind of link, before any reading, so the user sees
    // something at once. For Show that is all there is to do.
    state.window.post([](ListWindow& w) { w.bring_up_servers(); });
    switch (link.kind) {
    case StartLink::Kind::Show:
        return;
    case StartLink::Kind::Url:
        // The import goes back through the list's channel as a dialog command, so it runs in
        // dialog_dispatch like one that came from the window.
        state.list_sender.send(cmd::Dialog{import_text_request(std::move(link.url))});
        return;
    case StartLink::Kind::File:
        // The file is read in a task of its own, so a slow disk doesn't hold up the list's other
        // commands.
        spawn_list_task(state, "read_tnk_file_task",
                        read_tnk_file_task(std::move(link.file), state.list_sender));
        return;
    }
}

} // namespace tarnik::app
