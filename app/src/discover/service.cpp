/*
 * Runs the Discover service as a handler driven by rt::serve, and turns what other services hold
 * into its commands. Commands change the one state the handler owns, and the result of handling
 * one says whether the screen is published at once. Probe batches take another path: they are
 * merged straight into the state and only set a deadline, so a burst of them ends in one publish.
 * The free functions build commands from mods snapshots, saved servers, shared services and
 * listing news without touching that state, except the feed starter, which replaces the feed kept
 * there.
 */
#include "app/src/discover/service.hpp"

#include "app/src/discover/context.hpp"
#include "app/src/discover/task_result.hpp"
#include "mods/src/service.hpp"
#include "rt/src/runtime.hpp"

#include "rt/src/serve.hpp"

namespace tarnik::app {

namespace asio = boost::asio;

namespace {

// A null snapshot gives an empty set, and null rows are skipped. The first send and the feed both
// convert through here, so they agree on what counts as installed.
discover_cmd::InstalledMods installed_of(const mods::SnapshotPtr& snapshot) {
    discover_cmd::InstalledMods installed;
    if (snapshot)
        for (const auto& row : snapshot->rows)
            if (row && row->installed)
                installed.ids.insert(row->workshop_id);
    return installed;
}

// Also checks that the result pointer is set, which lets handle() dereference it unchecked.
bool is_probe_batch(const DiscoverCommand& c) {
    const auto* r = std::get_if<discover_cmd::TaskResult>(&c.messages());
    return r && r->result &&
           std::holds_alternative<discover_result::ProbeResults>(r->result->value);
}

// The service's shape (rt/src/serve.hpp): the interval is its tick, which
// comes at once and then every 30 seconds; probe batches wait for the
// deadline, one quiet second after the last event of any kind.
struct DiscoverService {
    explicit DiscoverService(DiscoverServiceState state) : s(std::move(state)) {}

    DiscoverServiceState s;
    // When the waiting publish is due; empty while none waits. Only a probe batch sets it from
    // empty.
    std::optional<rt::Clock::TimePoint> quiet_at;

    // A publish waits: it is due a second after this event.
    void still_quiet() {
        // Moves a wait that exists and never begins one, so a command that changes nothing on
        // screen causes no publish.
        if (quiet_at)
            quiet_at = s.hooks.clock->now() + discover_quiet;
    }
    bool handle(DiscoverCommand command) {
        if (is_probe_batch(command)) {
            auto& result = *std::get<discover_cmd::TaskResult>(command.messages()).result;
            apply_probe_results(
                s, std::move(std::get<discover_result::ProbeResults>(result.value).batch));
            // Each batch restarts the second: batches at 0, 0.4 and 0.9 s leave one publish due at
            // 1.9 s.
            quiet_at = s.hooks.clock->now() + discover_quiet;
            return false;
        }
        if (handle_discover_command(s, std::move(command)))
            return true;
        still_quiet();
        return false;
    }
    void publish() {
        // Any publish shows the merged batches too, so the wait ends here whichever path led to
        // it.
        quiet_at.reset();
        publish_discover(s);
    }
    void tick() {
        if (s.ready && !s.fixtures) {
            // Starting a fetch aborts a running one, so without the fetch_task check a tick could
            // cut off a slow sync once the next fetch is due.
            if (discover_now(s) >= s.next_fetch_at && !s.fetch_task &&
                s.fetch_status != ui::DiscoverFetchStatus::Stopped)
                discover_start_fetch(s, false);
            // Published even when no fetch starts, as ages and countdowns move on with time alone.
            publish();
            return;
        }
        still_quiet();
    }
    std::optional<rt::Clock::TimePoint> deadline() const { return quiet_at; }
    void at_deadline() { publish(); }
};

DiscoverSavedServer saved_server_of(const SavedServerRef& ref) {
    DiscoverSavedServer s;
    s.address = ref.address;
    s.name = ref.display_name;
    s.id = ref.server_id;
    s.query_port = ref.query_port;
    s.game_port = ref.game_port;
    s.address_changes = ref.address_changes;
    return s;
}

} // namespace

void start_installed_mods_feed(DiscoverServiceState& s) {
    // The old feed ends before the checks below, so it stops even when the new context has no mods
    // service.
    if (s.mods_feed) {
        s.mods_feed->cancel();
        s.mods_feed.reset();
    }
    if (!s.context || !s.context->mods || !s.own_sender)
        return;
    auto snapshots = s.context->mods->clone();
    // The snapshot in force now is the first: the mods service may not
    // publish again for a long while.
    s.own_sender->send(installed_of(snapshots.borrow_and_mark_seen()));
    // A child token lets the next call end this feed alone, while shutdown still ends it as well.
    const rt::CancelToken stop = rt::shutdown_token().child();
    s.mods_feed = stop;
    start_discover_task(
        s, "discover_installed_mods_feed",
        rt::forward_changes(std::move(snapshots), *s.own_sender, &installed_of, stop));
}

asio::awaitable<void> discover_service(DiscoverServiceState state,
                                       rt::Receiver<DiscoverCommand> commands,
                                       rt::CancelToken stop) {
    rt::ServeOptions options;
    options.stop = std::move(stop);
    // Copies the clock while the state still holds it; the next line moves the state away.
    options.tick = rt::ServeTick{discover_tick, state.hooks.clock};
    return rt::serve(std::move(commands), DiscoverService(std::move(state)), std::move(options));
}

discover_cmd::SavedServers discover_saved_servers(const SavedServersValue& servers) {
    discover_cmd::SavedServers c;
    if (servers)
        for (const auto& ref : *servers)
            c.servers.push_back(saved_server_of(ref));
    return c;
}

discover_cmd::Start discover_start(std::optional<db::SteamAccount> account,
                                   const SharedServicesValue& services) {
    discover_cmd::Start start;
    start.account = std::move(account);
    // Without services the context stays null, and neither a sync nor the mods feed starts.
    // Without a mods service only the feed is missing.
    if (services) {
        auto context = std::make_shared<DiscoverContext>();
        context->db = services->db;
        context->querier = services->querier;
        if (services->mods)
            if (auto mods = services->mods->mods_service())
                context->mods = mods->subscribe();
        start.context = std::move(context);
    }
    return start;
}

DiscoverCommand discover_command_of(ListingNews news) {
    return std::visit(
        [](auto& m) -> DiscoverCommand {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, listing_news::Focus>) {
                return discover_cmd::ServerLaunching{m.server_id};
            } else if constexpr (std::is_same_v<T, listing_news::AddListing>) {
                return discover_cmd::OpenPanelFromServers{
                    PendingPanel{PendingPanel::Kind::NewListing, 0, std::move(m.address)}};
            } else {
                // A new kind of news fails to compile here instead of being taken for an edit.
                static_assert(std::is_same_v<T, listing_news::EditListing>);
                return discover_cmd::EditListingOfServer{m.server_id};
            }
        },
        news);
}

} // namespace tarnik::app
