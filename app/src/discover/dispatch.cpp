// The Discover service's commands: each applied to the state on the
// service's task, answering whether the screen is to be published now.

#include "app/src/desktop/desktop_tools.hpp"
#include "app/src/discover/context.hpp"
#include "app/src/discover/state.hpp"
#include "app/src/discover/task_result.hpp"
#include "app/src/discover/view.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"

#include <algorithm>
#include <utility>

namespace tarnik::app {

namespace asio = boost::asio;

namespace {

// Runs the state machine behind the server browser. handle_discover_command routes a command to a
// small handler that changes DiscoverServiceState, posts closures to the window or starts detached
// tasks, and the returned bool asks for a new publish. Long work comes back as a TaskResult
// command: Start begins the cache load, loaded() takes its outcome and starts the probes and the
// first fetch, and sync_done() or sync_failed() ends a fetch. The fetch token and fetch counter
// together decide whether a fetch report still counts. While demo fixtures show, fetches, probes
// and messages to the server list are held back.
constexpr std::int64_t fetch_every_ms = 3'600'000;
// Replaces the hourly time set at the start of a fetch once that fetch fails. A fetch started at 0
// puts the next one at 3,600,000 ms; if it fails at 10,000 ms, sync_failed moves that forward to
// 310,000 ms.
constexpr std::int64_t retry_after_ms = 300'000;

const std::shared_ptr<spdlog::logger>& dispatch_log() {
    static const auto log = tarnik::log::get("tarnik::discover");
    return log;
}

// Everything is taken by value because the coroutine runs detached and outlives the caller's
// scope. The fetch number travels with the report so that task_result can tell which fetch it
// belongs to. An empty report sends nothing back.
asio::awaitable<void> sync_task(DiscoverSyncInput in, std::uint64_t fetch,
                                rt::Sender<DiscoverCommand> reply) {
    auto run = discover_sync(std::move(in));
    auto report = co_await std::move(run);
    if (report)
        discover_send_task_result(reply, discover_result::Fetched{fetch, std::move(*report)});
}

// Null both when nothing is selected and when the selected id no longer has a listing, so callers
// check this one pointer for both.
const db::DiscoverListing* selected_listing(const DiscoverServiceState& s) {
    return s.selected ? find_listing(s, *s.selected) : nullptr;
}

std::uint16_t query_port_of(const db::DiscoverListing& l) {
    if (l.query_port)
        return *l.query_port;
    // Without a query port of its own a listing gets the port after the game port, so 7777 gives
    // 7778. 65535 stays as it is, since adding one would wrap to 0 in sixteen bits.
    return l.game_port == 65535 ? 65535 : static_cast<std::uint16_t>(l.game_port + 1);
}

// Acts on the selected listing and does nothing without one. Some actions depend on whether the
// listing is already among the saved servers: action 0 launches a saved one and adds any other,
// and action 1 does nothing for an unsaved one.
void listing_action(DiscoverServiceState& s, std::int64_t action) {
    const auto* l = selected_listing(s);
    if (!l)
        return;
    const auto* saved = saved_server_for_listing(s, *l);
    switch (action) {
    case 0:
        if (saved) {
            // The id is copied out first because offer_moved_listing gets the state mutable;
            // nothing after that call reads through saved. The launch goes out only when no moved
            // offer stands afterwards.
            const auto id = saved->id;
            offer_moved_listing(s, *saved);
            if (!s.moved_offer)
                send_to_list(s, discover_msg::LaunchSaved{id});
        } else {
            send_to_list(s, discover_msg::Add{DiscoverServerAddress{l->address, l->game_port,
                                                                    query_port_of(*l), l->name}});
        }
        break;
    case 1:
        if (saved)
            send_to_list(s, discover_msg::ShowSaved{saved->id});
        break;
    case 2: {
        auto text = l->address + ":" + std::to_string(l->game_port);
        // The closure owns its text because the window runs it later, when the listing may have
        // been replaced. It is mutable so that the string can be moved on.
        s.window.post([text = std::move(text)](DiscoverWindow& w) mutable {
            w.copy_to_clipboard(std::move(text));
        });
        break;
    }
    case 3: {
        std::vector<std::string> names;
        // A mod without a name is listed by its workshop id in decimal, so an empty name with id
        // 42 shows as "42".
        for (const auto& m : l->mods)
            names.push_back(m.name.empty() ? std::to_string(m.workshop_id) : m.name);
        s.window.post([names = std::move(names)](DiscoverWindow& w) mutable {
            w.listing_mods(std::move(names));
            w.panel_message({});
            w.panel_busy(false);
            w.open_panel(ui::DiscoverPanel::AdminLast);
        });
        break;
    }
    case 4:
    case 5:
        // The hook is optional, and listings of the demo states open no links.
        if (s.hooks.open_link && !s.fixtures)
            s.hooks.open_link(action == 4 ? l->website : l->discord);
        break;
    case 6:
        // Panels are asked for by listing id and not by pointer, so the request stays meaningful
        // if the listings are replaced while a sign-in is under way.
        open_panel_or_sign_in(s, {PendingPanel::Kind::AddToList, l->id, std::nullopt});
        break;
    case 7:
        open_panel_or_sign_in(s, {PendingPanel::Kind::Report, l->id, std::nullopt});
        break;
    case 8:
        open_panel_or_sign_in(s, {PendingPanel::Kind::EditListing, l->id, std::nullopt});
        break;
    default:
        break;
    }
}

// Needs both a selected listing and a known Steam id. The auth value serves only as a gate here;
// the panels opened below are given their target through the state.
void admin_action(DiscoverServiceState& s, std::int64_t action) {
    const auto* l = selected_listing(s);
    if (!l)
        return;
    const auto auth = discover_auth(s);
    if (!auth)
        return;
    const auto open_admin = [&](ui::DiscoverPanel panel) {
        s.window.post([panel](DiscoverWindow& w) {
            w.panel_message({});
            w.panel_busy(false);
            w.open_panel(panel);
        });
    };
    switch (action) {
    case 0:
        // The groups are requested only while none are held. The menu opens at once in either case
        // and doesn't wait for the answer.
        if (s.groups.empty())
            start_discover_write(s, discover::op::Groups{}, 0, false);
        s.window.post([](DiscoverWindow& w) { w.open_menu(ui::DiscoverMenu::SetGroup); });
        break;
    case 2:
    case 3: {
        const bool address = action == 2;
        // The target is either the listing's address or the Steam id of whoever added it, written
        // in decimal. A listing without added_by gives an empty value.
        AdminTarget t{address ? "server_ip" : "steam_user",
                      address ? l->address
                              : (l->added_by ? std::to_string(*l->added_by) : std::string())};
        // The closure copies entity_value here, so this has to come before t is moved into the
        // state below.
        s.window.post([kind = address ? ui::DiscoverBlacklistKind::Address
                                      : ui::DiscoverBlacklistKind::Creator,
                       value = t.entity_value](DiscoverWindow& w) mutable {
            w.blacklist_target(kind, std::move(value));
        });
        s.admin_target = std::move(t);
        open_admin(ui::DiscoverPanel::AdminFirst);
        break;
    }
    case 4:
        // Delete acts on the listing the panel opened for, even when the
        // selection moves while it is open.
        s.panel_target = l->id;
        s.window.post(
            [name = l->name](DiscoverWindow& w) mutable { w.admin_listing(std::move(name)); });
        open_admin(ui::DiscoverPanel::RemoveListing);
        break;
    default:
        break;
    }
}

void set_address_changes_of_selected(DiscoverServiceState& s, db::AddressChanges policy) {
    const auto* l = selected_listing(s);
    if (!l)
        return;
    const auto* saved = saved_server_for_listing(s, *l);
    if (!saved)
        return;
    const auto id = saved->id;
    // The copy in memory is changed along with the stored one, so that follow_moved_listings below
    // already sees the new policy.
    for (auto& server : s.saved_servers)
        if (server.id == id)
            server.address_changes = policy;
    save_address_changes(s, id, policy);
    // Choosing Follow takes effect at once for listings that have already moved, without waiting
    // for the next sync.
    if (policy == db::AddressChanges::Follow)
        follow_moved_listings(s);
}

// Resetting the token is what makes task_result drop a report that was already on its way, since
// the fetch number alone would still match. With listings at hand the status stays, because there
// is still something to show.
void cancel_fetch(DiscoverServiceState& s) {
    if (s.fetch_task) {
        s.fetch_task->cancel();
        s.fetch_task.reset();
    }
    if (s.listings.empty())
        s.fetch_status = ui::DiscoverFetchStatus::Stopped;
}

// What a message of the screen does; true when the shown listings must be
// published again.
struct DiscoverMessage {
    DiscoverServiceState& s;

    bool operator()(discover_cmd::ScreenShown&) {
        // Probe targets are held back until the screen is first shown. loaded() and sync_done()
        // read the same flag, so that new listings reach the probes only once somebody has looked
        // at them.
        if (!s.probing_started) {
            s.probing_started = true;
            send_probe_targets(s);
        }
        return true;
    }
    bool operator()(discover_cmd::SetChip& c) {
        set_chip(s.view, static_cast<std::int64_t>(c.chip));
        return true;
    }
    bool operator()(discover_cmd::ChooseSort& c) {
        choose_sort(s.view, static_cast<std::int64_t>(c.key));
        return true;
    }
    bool operator()(discover_cmd::SetCards& c) {
        s.view.cards = c.on;
        return true;
    }
    bool operator()(discover_cmd::SetAdminMode& c) {
        // The request is cut down to the right: without admin_allowed the mode stays off whatever
        // the screen asks for.
        s.admin_mode = c.on && s.admin_allowed;
        send_discover_links(s);
        return true;
    }
    bool operator()(discover_cmd::SetMaxPing& c) {
        set_max_ping(s.view, c.ms);
        return true;
    }
    bool operator()(discover_cmd::SetFlag& c) {
        set_flag(s.view, static_cast<std::int64_t>(c.flag), c.on);
        return true;
    }
    bool operator()(discover_cmd::ClearFilters&) {
        clear_filters(s.view);
        return true;
    }
    // Goes further than ClearFilters: the chip and the search text are reset too. The window is
    // told separately because its search field holds text of its own.
    bool operator()(discover_cmd::ClearAll&) {
        clear_filters(s.view);
        s.view.chip = 0;
        s.search.clear();
        s.window.post([](DiscoverWindow& w) { w.clear_search(); });
        return true;
    }
    bool operator()(discover_cmd::SelectRow& c) {
        // A row is a position in shown, which in turn holds indexes into listings. With shown =
        // {4, 0}, row 1 selects listings[0], while row 2 or -1 is out of range and clears the
        // selection. The sign is tested before the cast to unsigned.
        if (c.shown_row >= 0 && static_cast<std::uint64_t>(c.shown_row) < s.shown.size()) {
            const auto& l = s.listings[s.shown[static_cast<std::size_t>(c.shown_row)]];
            s.selected = l.id;
            if (const auto* saved = saved_server_for_listing(s, l)) {
                // A copy is passed because offer_moved_listing may change the state that saved
                // points into.
                const DiscoverSavedServer copy = *saved;
                offer_moved_listing(s, copy);
            }
        } else {
            s.selected.reset();
        }
        return true;
    }
    bool operator()(discover_cmd::StepSelection& c) {
        // Stepping follows the order on screen, so the ids are gathered through shown and not
        // taken from listings directly.
        std::vector<std::int64_t> ids;
        ids.reserve(s.shown.size());
        for (const auto i : s.shown)
            ids.push_back(s.listings[i].id);
        s.selected = step_selection(ids, s.selected, c.step);
        return true;
    }
    bool operator()(discover_cmd::Unselect&) {
        s.selected.reset();
        return true;
    }
    bool operator()(discover_cmd::ListingAction& c) {
        listing_action(s, static_cast<std::int64_t>(c.action));
        return true;
    }
    bool operator()(discover_cmd::AdminAction& c) {
        admin_action(s, static_cast<std::int64_t>(c.action));
        return true;
    }
    bool operator()(discover_cmd::SetAddressChanges& c) {
        set_address_changes_of_selected(s, c.policy);
        return true;
    }
    bool operator()(discover_cmd::FetchNow&) {
        // Forced: the known version is left out, unlike in the fetch that follows a cache load.
        discover_start_fetch(s, true);
        return true;
    }
    bool operator()(discover_cmd::CancelFetch&) {
        cancel_fetch(s);
        return true;
    }
    bool operator()(discover_cmd::OpenLists&) {
        show_lists_panel(s);
        return false;
    }
    bool operator()(discover_cmd::OpenGroups&) {
        start_discover_write(s, discover::op::Groups{}, 7, false);
        s.window.post([](DiscoverWindow& w) {
            w.clear_group_input();
            w.panel_message({});
            w.open_panel(ui::DiscoverPanel::Groups);
        });
        return false;
    }
    bool operator()(discover_cmd::OpenBlacklist&) {
        // Without a known Steam id neither the request nor the panel starts. The auth is moved
        // into the operation, so it can't be used after this.
        auto auth = discover_auth(s);
        if (!auth)
            return false;
        start_discover_write(s, discover::op::Blacklist{std::move(*auth)}, 8, false);
        s.window.post([](DiscoverWindow& w) {
            w.panel_message({});
            w.blacklist_added(false);
            w.open_panel(ui::DiscoverPanel::Blacklist);
        });
        return false;
    }
    bool operator()(discover_cmd::EditListingOfServer& c) {
        const auto it = std::find_if(s.saved_servers.begin(), s.saved_servers.end(),
                                     [&](const auto& server) { return server.id == c.server_id; });
        if (it == s.saved_servers.end())
            return false;
        // The server needs a listing that this user can edit; otherwise the command ends before
        // the window changes page.
        const auto* l = listing_for_saved_server(s, *it);
        if (!l || !can_edit_listing(s, *l))
            return false;
        // Posted ahead of the panel, so the Discover page is asked for before anything opens on
        // it.
        s.window.post([](DiscoverWindow& w) { w.show_discover_page(); });
        open_panel_or_sign_in(s, {PendingPanel::Kind::EditListing, l->id, std::nullopt});
        return false;
    }
    // Only a possible moved offer comes from this; the launch itself isn't started or held here.
    // An unknown server id is ignored.
    bool operator()(discover_cmd::ServerLaunching& c) {
        const auto it = std::find_if(s.saved_servers.begin(), s.saved_servers.end(),
                                     [&](const auto& server) { return server.id == c.server_id; });
        if (it != s.saved_servers.end()) {
            const DiscoverSavedServer copy = *it;
            offer_moved_listing(s, copy);
        }
        return false;
    }
    bool operator()(discover_cmd::LeaveFixtures&) {
        leave_discover_fixtures(s);
        return false;
    }
    bool operator()(discover_cmd::SetSearch& c) {
        s.search = std::move(c.text);
        return true;
    }
    bool operator()(discover_cmd::SetTextFilter& c) {
        set_text_filter(s.view, static_cast<std::int64_t>(c.filter), std::move(c.text));
        return true;
    }
};

// Without a context there is no cache to load, so the service is ready at once as Unavailable, and
// a mods feed of the earlier account is cancelled. With one it answers false, as the publish comes
// when the load's result reaches loaded().
bool start(DiscoverServiceState& s, discover_cmd::Start& c) {
    s.context = std::move(c.context);
    s.account = std::move(c.account);
    // A pending view save of the account before goes on; the new account's
    // view comes with its cache.
    if (!s.context) {
        s.fetch_status = ui::DiscoverFetchStatus::Unavailable;
        s.ready = true;
        if (s.mods_feed) {
            s.mods_feed->cancel();
            s.mods_feed.reset();
        }
        return true;
    }
    start_installed_mods_feed(s);
    start_cache_load(s);
    return false;
}

void saved_servers(DiscoverServiceState& s, discover_cmd::SavedServers& c) {
    // The demo states bring saved servers of their own.
    if (s.fixtures)
        return;
    for (auto& server : c.servers) {
        // Saved servers and kept addresses can arrive in either order. If the cache isn't loaded
        // yet the map has no entry and the address is empty; loaded() runs the same match again
        // once the map is filled.
        const auto kept = s.kept_addresses.find(server.id);
        server.kept_address =
            kept == s.kept_addresses.end() ? std::nullopt : std::optional(kept->second);
    }
    // Stored before the two calls below, which work from the state and need the new servers there.
    s.saved_servers = std::move(c.servers);
    carry_listing_schedules(s);
    send_discover_links(s);
}

// Starts a probe task over a fresh watch channel that begins with an empty target list; nothing is
// probed until send_probe_targets fills it. A missing context, querier, sender or hook means no
// probes at all.
void spawn_probes(DiscoverServiceState& s) {
    if (!s.context || !s.context->querier || !s.own_sender || !s.hooks.probes || s.fixtures)
        return;
    auto [tx, rx] = rt::watch<ProbeTargets>(std::make_shared<const std::vector<ProbeTarget>>());
    // Dropping the old sender ends the old probe task at its next wait.
    s.probe_targets = std::move(tx);
    ProbeSetup setup{*s.context->querier, std::move(rx), *s.own_sender};
    setup.clock = s.hooks.clock;
    setup.pause = s.hooks.probe_pause;
    // Assigned only when set, so that an empty hook doesn't overwrite the ping ProbeSetup brings.
    if (s.hooks.ping)
        setup.ping = s.hooks.ping;
    if (s.hooks.demo_probes)
        start_discover_task(s, "discover_demo_probe_task",
                            discover_demo_probe_task(std::move(setup)));
    else
        start_discover_task(s, "discover_probe_task", discover_probe_task(std::move(setup)));
}

// The steps build on each other: the client, listings, state and token must be in place before the
// last one starts a fetch, because discover_start_fetch reads all of them.
bool loaded(DiscoverServiceState& s, DiscoverLoaded& l) {
    // Read while the demo states show: leaving them reads the cache again.
    if (s.fixtures)
        return false;
    // 1. The client, which gets the installation id's hash only.
    if (s.hooks.make_client) {
        // A failure is logged and loading goes on, so cached listings still show. With no client
        // and nothing cached, step 7 ends at Unavailable.
        auto made = s.hooks.make_client(l.state.install_id);
        if (made)
            s.client = std::move(*made);
        else
            dispatch_log()->error("Discover's HTTP client couldn't start: {}",
                                  made.error().display());
    }
    // 2 to 4. The cache, the kept addresses and the earlier addresses.
    set_listings(s, std::move(l.listings));
    s.kept_addresses.clear();
    for (auto& [id, kept] : l.kept)
        s.kept_addresses[id] = std::move(kept);
    for (auto& server : s.saved_servers) {
        const auto kept = s.kept_addresses.find(server.id);
        server.kept_address =
            kept == s.kept_addresses.end() ? std::nullopt : std::optional(kept->second);
    }
    set_old_addresses(s, l.addresses);
    s.lists = std::move(l.lists);
    // 5 and 6. The account's view, the state and the sign-in; the
    // administrator mode only with the right.
    s.view = std::move(l.view);
    // Read before l.state is moved away below. The mode is then cut down again, since it may have
    // been switched on under another account's right.
    s.admin_allowed = l.state.is_admin;
    s.admin_mode = s.admin_mode && s.admin_allowed;
    s.state = std::move(l.state);
    s.sign_in_token = std::move(l.token);
    // 7. What the screen can show: nothing cached and no client to fetch
    // with is nothing at all, not a fetch to wait for.
    if (!s.listings.empty())
        s.fetch_status = ui::DiscoverFetchStatus::Listed;
    else if (s.client)
        s.fetch_status = ui::DiscoverFetchStatus::NotFetched;
    else
        s.fetch_status = ui::DiscoverFetchStatus::Unavailable;
    s.ready = true;
    // 8 and 9. The probes, the links and the first fetch.
    spawn_probes(s);
    // spawn_probes has just replaced the channel with an empty one, so a screen that was already
    // shown needs its targets sent again.
    if (s.probing_started)
        send_probe_targets(s);
    send_discover_links(s);
    // Not forced, so the version from the cache goes along if listings were cached.
    discover_start_fetch(s, false);
    return true;
}

// Takes over a finished sync. The token goes first, which marks the fetch as ended; the listings
// are replaced before the probes, moved listings and links are worked out from them.
bool sync_done(DiscoverServiceState& s, DiscoverSyncResult& r) {
    s.fetch_task.reset();
    s.last_failure_at.reset();
    set_listings(s, std::move(r.listings));
    set_old_addresses(s, r.addresses);
    if (r.lists)
        s.lists = std::move(*r.lists);
    // The stale mark is cleared whether or not lists came, but the panel is posted again only when
    // there are new ones to show.
    if (std::exchange(s.lists_panel_stale, false) && r.lists)
        post_lists_panel(s, {}, false);
    // An absent value means the sync learned nothing about the right, so the earlier one stands.
    // Losing the right also ends the mode.
    if (r.admin) {
        s.admin_allowed = *r.admin;
        if (!*r.admin)
            s.admin_mode = false;
    }
    // The sync owns the export's version, the fetch time and the right; who
    // is signed in is the sign-in's, which may not have reached the store.
    auto steam_id = std::move(s.state.steam_id);
    auto user_name = std::move(s.state.user_name);
    s.state = std::move(r.state);
    s.state.steam_id = std::move(steam_id);
    s.state.user_name = std::move(user_name);
    // Comes after the identity is put back, so that the restored values don't overwrite what
    // signing out changes.
    if (r.sign_in_refused)
        sign_out(s);
    s.fetch_status = ui::DiscoverFetchStatus::Listed;
    if (s.probing_started)
        send_probe_targets(s);
    follow_moved_listings(s);
    carry_listing_schedules(s);
    send_discover_links(s);
    return true;
}

// The listings stay as they were, so a failed refresh still shows Listed, and only an empty list
// turns Unavailable. A refused sign-in also signs the user out.
bool sync_failed(DiscoverServiceState& s, const discover::DiscoverApiError& e) {
    s.fetch_task.reset();
    s.lists_panel_stale = false;
    if (e.is(discover::DiscoverApiError::Kind::NotKept))
        dispatch_log()->info("{}", e.display());
    else
        dispatch_log()->info("Discover's list couldn't be fetched: {}", e.display());
    if (e.is(discover::DiscoverApiError::Kind::SignInRefused))
        sign_out(s);
    const auto now = discover_now(s);
    s.last_failure_at = now;
    s.next_fetch_at = now + retry_after_ms;
    s.fetch_status =
        s.listings.empty() ? ui::DiscoverFetchStatus::Unavailable : ui::DiscoverFetchStatus::Listed;
    return true;
}

bool task_result(DiscoverServiceState& s, DiscoverTaskResult& r) {
    if (auto* l = std::get_if<discover_result::Loaded>(&r.value))
        return loaded(s, l->loaded);
    if (auto* f = std::get_if<discover_result::Fetched>(&r.value)) {
        // Two checks are needed. If fetch 4 replaced fetch 3, a late report of 3 fails on the
        // number; after cancel_fetch the number still matches, but the token is gone.
        if (f->fetch != s.fetch_count || !s.fetch_task)
            return false; // the report of a fetch that was aborted meanwhile
        if (auto* done = std::get_if<SyncDone>(&f->report))
            return done->result ? sync_done(s, *done->result) : false;
        return sync_failed(s, std::get<SyncFailed>(f->report).error);
    }
    if (auto* p = std::get_if<discover_result::ProbeResults>(&r.value)) {
        apply_probe_results(s, std::move(p->batch));
        return true;
    }
    // Results not recognised above belong to the panels.
    return handle_panel_result(s, r);
}

} // namespace

DiscoverHooks default_discover_hooks() {
    DiscoverHooks h;
    h.clock = rt::system_clock();
    h.open_link = [](const std::string& text) { open_web_link(text); };
    h.open_page = [](const std::string& address) { return open_web_address(address); };
    return h;
}

DiscoverServiceState::DiscoverServiceState() = default;
DiscoverServiceState::~DiscoverServiceState() = default;
DiscoverServiceState::DiscoverServiceState(DiscoverServiceState&&) = default;
DiscoverServiceState& DiscoverServiceState::operator=(DiscoverServiceState&&) = default;

DiscoverServiceState make_discover_state(DiscoverServiceInit init) {
    DiscoverServiceState s;
    s.window = std::move(init.window);
    s.own_sender = std::move(init.sender);
    s.list_sender = std::move(init.list_sender);
    s.executor = std::move(init.executor);
    s.hooks = std::move(init.hooks);
    // discover_now dereferences the clock without a check, so hooks that bring none get the system
    // clock here.
    if (!s.hooks.clock)
        s.hooks.clock = rt::system_clock();
    return s;
}

// A fixed time wins over the clock, which keeps everything reckoned from now at one moment while
// it is set.
std::int64_t discover_now(const DiscoverServiceState& s) {
    return s.fixed_now ? *s.fixed_now : s.hooks.clock->unix_ms();
}

// Without an executor the task is dropped unstarted and isn't counted. The count is taken before
// name is moved into the spawn call.
void start_discover_task(DiscoverServiceState& s, std::string name, asio::awaitable<void> task) {
    if (!s.executor)
        return;
    ++s.started_tasks[name];
    rt::spawn_detached(s.executor, std::move(name), std::move(task));
}

void send_to_list(const DiscoverServiceState& s, DiscoverToList message) {
    if (s.list_sender && !s.fixtures)
        s.list_sender->send(cmd::FromDiscover{std::move(message)});
}

// The signed-in Steam id takes precedence over the account's. Having neither is the one case
// without a value; the token goes along unchanged.
std::optional<discover::DiscoverAuth> discover_auth(const DiscoverServiceState& s) {
    std::uint64_t steam_id = 0;
    if (s.state.steam_id)
        steam_id = *s.state.steam_id;
    else if (s.account)
        steam_id = s.account->steam_id;
    else
        return std::nullopt;
    return discover::DiscoverAuth{s.sign_in_token, steam_id};
}

// The one place here that replaces the listings, because everything beside them refers to
// positions: texts[i] and words[i] belong to listings[i], and both maps lead to such an i.
// Changing listings alone would leave all of these pointing at the wrong entries.
void set_listings(DiscoverServiceState& s, std::vector<db::DiscoverListing> listings) {
    s.listings = std::move(listings);
    s.texts.clear();
    s.texts.reserve(s.listings.size());
    s.words.clear();
    s.words.reserve(s.listings.size());
    s.listing_at.clear();
    s.listing_by_address.clear();
    for (std::size_t i = 0; i < s.listings.size(); ++i) {
        const auto& l = s.listings[i];
        s.texts.push_back(listing_text(l));
        s.words.push_back(listing_words(l));
        s.listing_at.emplace(l.id, i);
        s.listing_by_address.emplace(address_key(l.address, l.game_port), i);
    }
    s.choices = listing_choices(s.listings);
    // An order worked out for the old listings means nothing for the new ones.
    s.sort_cache = {};
    // Probes of listings that have gone would count as answering.
    std::erase_if(s.probes, [&](const auto& p) { return !s.listing_at.contains(p.first); });
}

// Merges by listing id: a newer probe replaces the older one, and listings missing from the batch
// keep what they had.
void apply_probe_results(DiscoverServiceState& s, ProbeBatch batch) {
    for (auto& [id, probe] : batch)
        s.probes[id] = probe;
}

// Starts a sync and replaces any that is running, so at most one fetch counts at a time. Nothing
// happens without a client, context and sender, or while fixtures show.
void discover_start_fetch(DiscoverServiceState& s, bool force) {
    if (!s.client || !s.context || !s.own_sender || s.fixtures)
        return;
    if (s.fetch_task) {
        s.fetch_task->cancel();
        s.fetch_task.reset();
    }
    if (s.listings.empty() && s.fetch_status != ui::DiscoverFetchStatus::Listed)
        s.fetch_status = ui::DiscoverFetchStatus::NotFetched;
    std::optional<std::string> known;
    // The version is passed on only when there are listings for it to describe. With an empty list
    // or a forced fetch it stays empty.
    if (!force && !s.listings.empty())
        known = s.state.version;
    // Counted from the start of the fetch, not its end; sync_failed brings it forward after a
    // failure.
    s.next_fetch_at = discover_now(s) + fetch_every_ms;
    // A child of the shutdown token, so the fetch stops with the application as well as through
    // its own cancel.
    const rt::CancelToken abort = rt::shutdown_token().child();
    DiscoverSyncInput in{std::move(known), discover_auth(s), s.client, s.context->db, abort};
    s.fetch_task = abort;
    // Raised before the number is handed to the task, so the report carries the same value that
    // task_result compares with.
    ++s.fetch_count;
    start_discover_task(s, "discover_sync_task",
                        sync_task(std::move(in), s.fetch_count, *s.own_sender));
}

bool handle_discover_command(DiscoverServiceState& s, DiscoverCommand command) {
    // Kept so that a changed view is noticed at the end in one place; handlers can change s.view
    // without saving it themselves.
    const db::DiscoverView before = s.view;
    bool publish = false;
    std::visit(
        [&](auto& c) {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, discover_cmd::Start>) {
                publish = start(s, c);
            } else if constexpr (std::is_same_v<C, discover_cmd::SavedServers>) {
                saved_servers(s, c);
                publish = true;
            } else if constexpr (std::is_same_v<C, discover_cmd::InstalledMods>) {
                s.installed_ids = std::move(c.ids);
                publish = true;
            } else if constexpr (std::is_same_v<C, discover_cmd::OpenPanelFromServers>) {
                s.window.post([](DiscoverWindow& w) { w.show_discover_page(); });
                open_panel_or_sign_in(s, std::move(c.panel));
            } else if constexpr (requires { apply_panel_action(s, std::move(c)); }) {
                // Chosen at compile time for any command that has an apply_panel_action overload.
                // It must come before the last branch, where a command without an operator in
                // DiscoverMessage fails to compile.
                publish = apply_panel_action(s, std::move(c));
            } else if constexpr (std::is_same_v<C, discover_cmd::TaskResult>) {
                if (c.result)
                    publish = task_result(s, *c.result);
            } else if constexpr (std::is_same_v<C, discover_cmd::ShowFixture>) {
                discover_demo_state(s, c.name, c.width, c.height);
            } else {
                publish = DiscoverMessage{s}(c);
            }
        },
        command.messages());
    if (s.view != before)
        save_view(s);
    return publish;
}

} // namespace tarnik::app
