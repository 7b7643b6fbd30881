#include "app/src/discover/service.hpp"

#include "app/src/discover/context.hpp"
#include "app/src/discover/task_result.hpp"
#include "mods/src/service.hpp"
#include "rt/src/runtime.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>

namespace tarnik::app {

namespace asio = boost::asio;
using namespace asio::experimental::awaitable_operators;

namespace {

asio::awaitable<void> installed_mods_feed(rt::WatchReceiver<mods::SnapshotPtr> snapshots,
                                          rt::Sender<DiscoverCommand> to, rt::CancelToken stop) {
    for (;;) {
        discover_cmd::InstalledMods installed;
        if (const auto snapshot = snapshots.borrow_and_mark_seen())
            for (const auto& row : snapshot->rows)
                if (row && row->installed)
                    installed.ids.insert(row->workshop_id);
        if (!to.send(std::move(installed)))
            co_return;
        auto changed = snapshots.changed();
        auto stopped = stop.cancelled();
        auto race = std::move(changed) || std::move(stopped);
        auto woke = co_await std::move(race);
        if (woke.index() == 1 || !std::get<0>(woke))
            co_return;
    }
}

bool is_probe_batch(const DiscoverCommand& c) {
    const auto* r = std::get_if<discover_cmd::TaskResult>(&c);
    return r && r->result &&
           std::holds_alternative<discover_result::ProbeResults>(r->result->value);
}

DiscoverSavedServer saved_server_of(SavedServerRef ref) {
    DiscoverSavedServer s;
    s.address = std::move(ref.address);
    s.name = std::move(ref.display_name);
    s.id = ref.server_id;
    s.query_port = ref.query_port;
    s.game_port = ref.game_port;
    s.address_changes = ref.address_changes;
    return s;
}

} // namespace

void start_installed_mods_feed(DiscoverServiceState& s) {
    if (s.mods_feed) {
        s.mods_feed->cancel();
        s.mods_feed.reset();
    }
    if (!s.context || !s.context->mods || !s.own_sender)
        return;
    const rt::CancelToken stop = rt::shutdown_token().child();
    s.mods_feed = stop;
    start_discover_task(s, "discover_installed_mods_feed",
                        installed_mods_feed(s.context->mods->clone(), *s.own_sender, stop));
}

asio::awaitable<void> discover_service(DiscoverServiceState state,
                                       rt::Receiver<DiscoverCommand> commands) {
    auto& s = state;
    const auto clock = s.hooks.clock;
    // The interval's first tick comes at once; after a late one it waits a
    // whole period from that tick, catching nothing up.
    auto next_tick = clock->now();
    // Probe results wait for a quiet second before they are published.
    bool pending = false;
    rt::Clock::TimePoint quiet_at{};
    for (;;) {
        const bool quiet_first = pending && quiet_at < next_tick;
        auto arrived = commands.ready();
        auto sleep = clock->sleep_until(quiet_first ? quiet_at : next_tick);
        auto race = std::move(arrived) || std::move(sleep);
        auto woke = co_await std::move(race);
        if (woke.index() == 1) {
            if (quiet_first) {
                pending = false;
                publish_discover(s);
            } else {
                next_tick = clock->now() + discover_tick;
                if (s.ready && !s.fixtures) {
                    if (discover_now(s) >= s.next_fetch_at && !s.fetch_task &&
                        s.fetch_status != ui::DiscoverFetchStatus::Stopped)
                        discover_start_fetch(s, false);
                    pending = false;
                    publish_discover(s);
                }
            }
            if (pending)
                quiet_at = clock->now() + discover_quiet;
            continue;
        }
        auto command = commands.try_receive();
        if (!command) {
            if (commands.all_senders_gone())
                break;
            continue;
        }
        if (is_probe_batch(*command)) {
            auto& result = *std::get<discover_cmd::TaskResult>(*command).result;
            apply_probe_results(
                s, std::move(std::get<discover_result::ProbeResults>(result.value).batch));
            pending = true;
        } else if (handle_discover_command(s, std::move(*command))) {
            pending = false;
            publish_discover(s);
        }
        if (pending)
            quiet_at = clock->now() + discover_quiet;
    }
}

std::vector<DiscoverCommand> discover_commands_from_list(ToDiscover message) {
    std::vector<DiscoverCommand> out;
    std::visit(
        [&](auto& m) {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, to_discover::Startup>) {
                discover_cmd::Start start;
                start.account = std::move(m.account);
                if (m.services) {
                    auto context = std::make_shared<DiscoverContext>();
                    context->db = m.services->db;
                    context->querier = m.services->querier;
                    if (m.services->mods)
                        if (auto mods = m.services->mods->mods_service())
                            context->mods = mods->subscribe();
                    start.context = std::move(context);
                }
                out.emplace_back(std::move(start));
            } else if constexpr (std::is_same_v<T, to_discover::SavedServers>) {
                discover_cmd::SavedServers c;
                for (auto& ref : m.servers)
                    c.servers.push_back(saved_server_of(std::move(ref)));
                out.emplace_back(std::move(c));
            } else if constexpr (std::is_same_v<T, to_discover::PageOpened>) {
                out.emplace_back(discover_cmd::Plain{discover_cmd::Act::ScreenShown});
            } else if constexpr (std::is_same_v<T, to_discover::Focus>) {
                out.emplace_back(
                    discover_cmd::Plain{discover_cmd::Act::ServerLaunching, m.server_id});
            } else if constexpr (std::is_same_v<T, to_discover::AddListing>) {
                out.emplace_back(discover_cmd::OpenPanelFromServers{
                    PendingPanel{PendingPanel::Kind::NewListing, 0, std::move(m.address)}});
            } else if constexpr (std::is_same_v<T, to_discover::EditListing>) {
                out.emplace_back(
                    discover_cmd::Plain{discover_cmd::Act::EditListingOfServer, m.server_id});
            }
        },
        message);
    return out;
}

asio::awaitable<void> forward_list_to_discover(rt::Receiver<ToDiscover> from,
                                               rt::Sender<DiscoverCommand> to) {
    for (;;) {
        auto message = co_await from.receive();
        if (!message)
            co_return;
        for (auto& command : discover_commands_from_list(std::move(*message)))
            if (!to.send(std::move(command)))
                co_return;
    }
}

} // namespace tarnik::app
