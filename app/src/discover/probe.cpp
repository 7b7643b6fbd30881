/*
 * Runs availability checks in passes and turns what comes back into per-listing records. A pass
 * resolves the target list into distinct IPs and query addresses, then starts detached ping and
 * query tasks that report over one channel; a single loop receives those events, so the records
 * and the batch need no lock. A listing can appear twice in a pass's output, and its later record
 * includes what the earlier one held. Batches go to the service as they fill, and a failed send
 * ends the task. Between passes the task sleeps or wakes early for a new target list.
 */
#include "app/src/discover/probe.hpp"

#include "a2s/src/icmp.hpp"
#include "a2s/src/resolve.hpp"
#include "app/src/discover/task_result.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/semaphore.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/this_coro.hpp>

#include <algorithm>
#include <map>
#include <unordered_map>
#include <utility>

namespace tarnik::app {

namespace asio = boost::asio;
using namespace asio::experimental::awaitable_operators;

namespace {

// One finished ping or query of a pass.
struct ProbeEvent {
    // Tells which list key indexes: on_ip for a ping, on_address for a query.
    bool ping = false;
    std::size_t key = 0; // into the pass's IPs or query addresses
    std::optional<std::uint32_t> ms;
    std::optional<a2s::InfoReply> info;
};

// Sends exactly one event whether or not the ping succeeds, because run_pass counts events to know
// when it is done. The parameters are taken by value since the task is detached and can outlast
// the pass that started it.
asio::awaitable<void> ping_one(rt::Semaphore permits, ProbePing ping, asio::ip::address ip,
                               std::chrono::milliseconds limit, std::size_t key,
                               rt::Sender<ProbeEvent> out) {
    // Held until the coroutine ends, so the permits bound how many pings occupy blocking threads
    // at once.
    auto permit = co_await permits.acquire();
    auto work = [ping = std::move(ping), ip, limit] { return ping(ip, limit); };
    auto rtt = co_await rt::spawn_blocking(std::move(work));
    ProbeEvent e;
    e.ping = true;
    e.key = key;
    // Two layers: the outcome of the blocking job, then the ping's own optional time. If either is
    // empty, ms stays empty and the listing's ping is cleared.
    if (rtt && *rtt)
        e.ms = **rtt;
    out.send(std::move(e));
}

asio::awaitable<void> query_one(a2s::Querier querier, a2s::SocketAddr at, rt::CancelToken token,
                                std::size_t key, rt::Sender<ProbeEvent> out) {
    auto query = a2s::query_info(querier, at, std::move(token));
    auto reply = co_await std::move(query);
    ProbeEvent e;
    e.key = key;
    // Without a reply info stays empty, which run_pass reads as not answering; the event is still
    // sent so that the count comes down.
    if (reply)
        e.info = std::move(*reply);
    out.send(std::move(e));
}

// An empty batch counts as success without sending a message. The swap leaves the caller's batch
// empty and ready to be filled again.
bool send_batch(const ProbeSetup& s, ProbeBatch& batch) {
    if (batch.empty())
        return true;
    ProbeBatch sent;
    sent.swap(batch);
    return discover_send_task_result(s.reply, discover_result::ProbeResults{std::move(sent)});
}

// One pass over the targets; false once the service's channel has closed.
asio::awaitable<bool> run_pass(ProbeSetup& s, const std::vector<ProbeTarget>& targets,
                               const rt::Semaphore& permits) {
    auto ex = co_await asio::this_coro::executor;
    // Resolve and group, in list order.
    std::vector<asio::ip::address> ips;
    // Parallel to ips: on_ip[i] holds the ids of the listings on ips[i]. on_address pairs with
    // addresses in the same way.
    std::vector<std::vector<std::int64_t>> on_ip;
    std::vector<a2s::SocketAddr> addresses;
    std::vector<std::vector<std::int64_t>> on_address;
    // Host names already looked up in this pass. A failed lookup is kept as an empty value, so a
    // name shared by many listings is not tried again until the next pass.
    std::map<std::string, std::optional<asio::ip::address>> looked_up;
    // Where each IP and query address is in the lists above.
    std::map<asio::ip::address, std::size_t> ip_at;
    std::map<std::pair<asio::ip::address, std::uint16_t>, std::size_t> address_at;
    for (const auto& t : targets) {
        std::optional<asio::ip::address> ip = a2s::parse_ip(t.address);
        if (!ip) {
            auto known = looked_up.find(t.address);
            if (known == looked_up.end()) {
                std::string host = t.address;
                auto lookup = a2s::lookup_server_host(std::move(host), t.query_port);
                auto found = co_await std::move(lookup);
                std::optional<asio::ip::address> first;
                if (found)
                    first = found->ip;
                known = looked_up.emplace(t.address, first).first;
            }
            ip = known->second;
        }
        // An unresolved target gets no record in this pass, not even a "No".
        if (!ip)
            continue;
        // The candidate index is the current size, so getting that size back means the IP is new.
        // With two IPs known, a third gets 2 and is appended; a repeat of the first gets 0.
        const auto i = ip_at.try_emplace(*ip, ips.size()).first->second;
        if (i == ips.size()) {
            ips.push_back(*ip);
            on_ip.emplace_back();
        }
        on_ip[i].push_back(t.listing_id);
        const auto a =
            address_at.try_emplace(std::pair(*ip, t.query_port), addresses.size()).first->second;
        if (a == addresses.size()) {
            addresses.push_back({*ip, t.query_port});
            on_address.emplace_back();
        }
        on_address[a].push_back(t.listing_id);
    }

    std::unordered_map<std::int64_t, ListingProbe> records;
    ProbeBatch batch;
    auto [tx, rx] = rt::channel<ProbeEvent>();
    // Stops the pass's queries when the program ends.
    const rt::CancelToken token = rt::shutdown_token().child();
    for (std::size_t i = 0; i < ips.size(); ++i)
        rt::spawn_detached(ex, "discover_ping_task",
                           ping_one(permits, s.ping, ips[i], s.ping_limit, i, tx));
    const std::size_t bound = std::max<std::size_t>(s.querier.config().concurrency, 1);
    std::size_t next_query = 0;
    std::size_t querying = 0;
    // Keeps up to bound queries running. With a bound of 2 and five addresses, 0 and 1 start
    // first, and the end of either starts 2.
    const auto start_queries = [&] {
        while (next_query < addresses.size() && querying < bound) {
            rt::spawn_detached(ex, "discover_query_task",
                               query_one(s.querier, addresses[next_query], token, next_query, tx));
            ++next_query;
            ++querying;
        }
    };
    start_queries();
    std::size_t pinging = ips.size();
    // The counts end the loop, not the closing of the channel, since this coroutine keeps tx for
    // queries still to start.
    while (pinging > 0 || querying > 0) {
        auto event = co_await rx.receive();
        if (!event)
            break;
        const auto now = s.clock->unix_ms();
        if (event->ping) {
            --pinging;
            for (const auto id : on_ip[event->key]) {
                auto& r = records[id];
                r.ping = event->ms;
                batch.emplace_back(id, r);
            }
        } else {
            --querying;
            for (const auto id : on_address[event->key]) {
                auto& r = records[id];
                // Set whether or not the query was answered, while answered_at is set just for an
                // answer.
                r.checked_at = now;
                if (event->info) {
                    const auto& info = *event->info;
                    r.answered_at = now;
                    r.players = info.players;
                    r.max_players = info.max_players;
                    r.queue = info.keywords.lqs.value_or(0);
                    r.passworded = info.password;
                    r.answering = Answering::Yes;
                } else {
                    r.answering = Answering::No;
                }
                batch.emplace_back(id, r);
            }
            start_queries();
        }
        // Tested after all of an event's listings are added, so a batch can exceed the limit: 63
        // entries plus an IP with 5 listings sends 68.
        if (batch.size() >= s.batch && !send_batch(s, batch)) {
            token.cancel();
            co_return false;
        }
    }
    co_return send_batch(s, batch);
}

// Waits for a pause or a new target list; false once the list's writer
// has gone.
asio::awaitable<bool> wait_for_next_pass(ProbeSetup& s) {
    // Index 0 of the race is the list's change and its bool, index 1 the end of the pause. The
    // pause counts from the end of the pass.
    auto changed = s.targets.changed();
    auto slept = s.clock->sleep_until(s.clock->now() + s.pause);
    auto race = std::move(changed) || std::move(slept);
    auto woke = co_await std::move(race);
    co_return woke.index() == 1 || std::get<0>(woke);
}

} // namespace

ProbePing icmp_probe_ping() {
    return [](const asio::ip::address& ip,
              std::chrono::milliseconds limit) -> std::optional<std::uint32_t> {
        const auto rtt = a2s::ping_address(ip, limit);
        if (!rtt)
            return std::nullopt;
        return a2s::round_trip_ms(*rtt);
    };
}

asio::awaitable<void> discover_probe_task(ProbeSetup setup) {
    // At least one permit, as with none the pings would wait forever and the pass would not end.
    const rt::Semaphore permits(std::max<std::size_t>(setup.ping_permits, 1));
    for (;;) {
        // Holding the shared pointer keeps the list alive while run_pass refers to it across its
        // suspensions. Marking it seen here lets a list published during the pass cut the next
        // wait short.
        const ProbeTargets targets = setup.targets.borrow_and_mark_seen();
        if (targets && !targets->empty()) {
            const bool alive = co_await run_pass(setup, *targets, permits);
            if (!alive)
                co_return;
        }
        const bool more = co_await wait_for_next_pass(setup);
        if (!more)
            co_return;
    }
}

// Derives the records from the listing id and the pass number, so a listing's values shift a
// little from pass to pass and are the same on each run.
asio::awaitable<void> discover_demo_probe_task(ProbeSetup setup) {
    for (std::uint64_t pass = 0;; ++pass) {
        const ProbeTargets targets = setup.targets.borrow_and_mark_seen();
        if (targets) {
            ProbeBatch batch;
            const auto now = setup.clock->unix_ms();
            for (std::size_t j = 0; j < targets->size(); ++j) {
                const auto id = (*targets)[j].listing_id;
                const std::uint64_t n = static_cast<std::uint64_t>(id < 0 ? -id : id);
                ListingProbe r;
                r.checked_at = now;
                // Stays within 20 to 199: id 7 in pass 0 gives 20 + 91 = 111, and 112 in pass 1.
                r.ping = static_cast<std::uint32_t>(20 + (n * 13 + pass) % 180);
                if ((n + pass) % 11 != 0) {
                    r.answering = Answering::Yes;
                    r.answered_at = now;
                    r.max_players = 60;
                    // Ranges over 0 to 60, and a full server gets a queue of 3. Id 7 has 49
                    // players in pass 0 and 60 in pass 11.
                    r.players = static_cast<std::int64_t>((n * 7 + pass) % 61);
                    r.queue = r.players == 60 ? 3 : 0;
                } else {
                    r.answering = Answering::No;
                }
                batch.emplace_back(id, r);
                if (batch.size() >= setup.batch && !send_batch(setup, batch))
                    co_return;
            }
            if (!send_batch(setup, batch))
                co_return;
        }
        const bool more = co_await wait_for_next_pass(setup);
        if (!more)
            co_return;
    }
}

} // namespace tarnik::app
