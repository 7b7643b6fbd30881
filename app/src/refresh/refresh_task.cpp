/*
 * Runs the refresh passes one after another. refresh_task waits for a request, the shutdown or the
 * timer and puts the wanted pass into `pending`, and run_pass carries it out: it loads the saved
 * servers, runs a bounded number of refresh_server steps side by side, reports each outcome on the
 * feed as it comes and stores them together at the end. Requests that arrive meanwhile are folded
 * into the State, which the task's coroutine owns and lends to its helpers by reference. The State
 * has no lock, so the task must stay on one strand.
 */
#include "app/src/refresh/refresh.hpp"

#include "a2s/src/task_group.hpp"
#include "db/src/servers.hpp"
#include "db/src/servers_query.hpp"
#include "rt/src/log.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/this_coro.hpp>

#include <algorithm>
#include <limits>
#include <map>
#include <set>

namespace tarnik::app {

// The refresher speaks A2S throughout.
using namespace tarnik::a2s;

namespace asio = boost::asio;
using namespace asio::experimental::awaitable_operators;

namespace {

const std::shared_ptr<spdlog::logger>& refresh_task_log() {
    static const auto cached = tarnik::log::get("tarnik::refresh");
    return cached;
}

constexpr auto shortest_interval = std::chrono::seconds(30);
constexpr std::size_t most_at_once = 50;

// The pass to run next: the timer's (all servers, not manual) or one asked
// for (manual; no ids meaning all servers).
struct Pending {
    bool manual = false;
    std::set<std::int64_t> ids;
};

// `setup` keeps the values given at the start; `interval` and `at_once` beside it are the ones in
// force, and requests change those.
struct State {
    RefreshSetup setup;
    std::chrono::nanoseconds interval;
    rt::Clock::TimePoint next_due;
    std::optional<Pending> pending;
    // By server id. An entry is taken out when a pass makes its job and put back when the step
    // returns one.
    std::map<std::int64_t, ServerEndpoint> endpoints;
    std::size_t at_once = 10;
    // An interval asked for during a pass: it takes effect as the pass ends.
    std::optional<std::chrono::nanoseconds> asked_interval;
};

// With 0 a pass would start no step at all, so 0 becomes 1; 200 becomes 50.
std::size_t bounded_at_once(std::size_t n) {
    return std::clamp<std::size_t>(n, 1, most_at_once);
}

// 10 s becomes 30 s, while 45 s stays as it is.
std::chrono::nanoseconds raised(std::chrono::nanoseconds d) {
    return d <= shortest_interval ? std::chrono::nanoseconds(shortest_interval) : d;
}

// `base` plus `d` in whole milliseconds; nothing added when that does not
// fit.
std::int64_t unix_after(std::int64_t base, std::chrono::nanoseconds d) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
    if (ms <= 0)
        return base;
    // Compared by subtraction, since `base + ms` could itself overflow.
    if (base > std::numeric_limits<std::int64_t>::max() - ms)
        return base;
    return base + ms;
}

void send(const State& s, RefreshFeed message) {
    // A list service that has gone drops the message; the refresher goes on.
    (void)s.setup.feed.send(std::move(message));
}

// Counts from now and not from the last pass: 60 s asked for at 12:00:20 makes the next pass due
// at 12:01:20.
void set_interval(State& s, std::chrono::nanoseconds d) {
    s.interval = raised(d);
    s.next_due = s.setup.clock->now() +
                 std::chrono::duration_cast<rt::Clock::TimePoint::duration>(s.interval);
}

// Requests that arrived during a pass, folded into `pending`. Read while
// the pass runs too, so that a new bound applies to the steps it starts
// next; an interval waits for the pass's end either way.
void fold_requests(State& s, const std::set<std::int64_t>& pass_ids) {
    const bool pass_was_all = pass_ids.empty();
    while (auto r = s.setup.requests.try_receive()) {
        switch (r->kind) {
        case RefreshRequest::Kind::Every:
            // Kept aside, because the end of a pass over all servers sets `next_due` and would
            // overwrite it. The last of several wins.
            s.asked_interval = r->every;
            break;
        case RefreshRequest::Kind::AtOnce:
            s.at_once = bounded_at_once(r->at_once);
            break;
        case RefreshRequest::Kind::All:
            // A running pass over all servers already covers this. Otherwise the next pass takes
            // all of them, and single ids that were waiting are replaced.
            if (!pass_was_all)
                s.pending = Pending{true, {}};
            break;
        case RefreshRequest::Kind::One:
            // During a pass over server 3, a request for 3 is dropped, while 7 and then 9 make a
            // pending pass of {7, 9}. A pending pass with no ids already means all servers; adding
            // an id would narrow it to that one.
            if (pass_was_all || pass_ids.contains(r->server_id))
                break;
            if (!s.pending)
                s.pending = Pending{true, {r->server_id}};
            else if (!s.pending->ids.empty())
                s.pending->ids.insert(r->server_id);
            break;
        }
    }
}

asio::awaitable<void> run_pass(State& s) {
    auto ex = co_await asio::this_coro::executor;
    // The caller must have set `pending`. It is emptied before anything is awaited, so what
    // fold_requests puts there later is the next pass.
    const Pending pass = std::move(*s.pending);
    s.pending.reset();
    const auto started = s.setup.clock->now();

    std::vector<db::SavedServer> servers;
    // If loading fails, the pass goes on with no servers, and a pass over all of them still moves
    // `next_due` on, so the next try comes an interval later.
    if (auto loaded = co_await db::load_saved_servers(s.setup.db))
        servers = std::move(*loaded);
    else
        refresh_task_log()->error("the saved servers couldn't be read for a refresh: {}",
                                  loaded.error().display());
    if (!pass.ids.empty())
        std::erase_if(servers, [&](const auto& srv) { return !pass.ids.contains(srv.id); });

    PassStarted started_msg{{}, pass.manual};
    for (const auto& srv : servers)
        started_msg.server_ids.push_back(srv.id);
    send(s, std::move(started_msg));

    std::vector<RefreshJob> jobs;
    for (auto& srv : servers) {
        auto ep = endpoint_from_server(srv);
        // The remembered endpoint holds the address found and the search pause. It replaces the
        // stored one unless the host or game port was edited, as it would then describe another
        // server.
        if (auto it = s.endpoints.find(srv.id); it != s.endpoints.end()) {
            if (it->second.host == srv.address && it->second.game_port == srv.game_port)
                ep = std::move(it->second);
            s.endpoints.erase(it);
        }
        jobs.push_back({std::move(srv), std::move(ep)});
    }

    std::vector<db::QueryResult> batch;
    bool rules_read = false;
    {
        TaskGroup<StepResult> steps(ex, s.setup.shutdown);
        std::size_t next = 0;
        const auto start_more = [&] {
            fold_requests(s, pass.ids);
            // A lowered bound stops no running step: going from 10 to 4, nothing new starts until
            // fewer than 4 are running.
            while (next < jobs.size() && steps.running() < s.at_once) {
                steps.spawn(next, refresh_server(std::move(jobs[next]), s.setup.services,
                                                 pass.manual, steps.token(), s.setup.clock));
                ++next;
            }
        };
        start_more();
        while (auto done = co_await steps.next()) {
            // Refilled before the result is handled, so a free place doesn't wait for the database
            // write below.
            start_more();
            if (!done->value)
                continue; // cancelled by shutdown, or failed: the endpoint is forgotten
            auto& step = *done->value;
            s.endpoints.insert_or_assign(step.server_id, std::move(step.endpoint));
            if (!step.outcome)
                continue;
            if (step.new_query_port) {
                auto saved = co_await db::set_server_query_port(s.setup.db, step.server_id,
                                                                *step.new_query_port);
                if (!saved)
                    refresh_task_log()->warn("the new query port couldn't be saved: {} server={}",
                                             saved.error().display(), step.server_id);
            }
            if (step.outcome->mods)
                rules_read = true;
            // The record is built first, as the next line moves the outcome away.
            batch.push_back(query_record(*step.outcome));
            send(s, ServerRefreshed{std::move(*step.outcome)});
        }
    }

    if (auto stored = co_await db::store_query_result(s.setup.db, std::move(batch)); !stored)
        refresh_task_log()->error("the refresh pass couldn't be stored: {}",
                                  stored.error().display());
    // Counted from the start of the pass: with 30 s and a pass of 12 s, the next is due 18 s after
    // this one ends. A pass over chosen servers leaves the timer as it was.
    if (pass.ids.empty())
        s.next_due =
            started + std::chrono::duration_cast<rt::Clock::TimePoint::duration>(s.interval);
    // Picks up what came after the last step was started, including during the store write, before
    // the new interval is applied.
    fold_requests(s, pass.ids);
    if (s.asked_interval) {
        set_interval(s, *s.asked_interval);
        s.asked_interval.reset();
    }
    // Negative when the pass took longer than the interval; the time announced is then now.
    const auto left = s.next_due - s.setup.clock->now();
    send(s, NextRefreshAt{unix_after(s.setup.clock->unix_ms(),
                                     std::max(left, rt::Clock::TimePoint::duration::zero())),
                          rules_read});
}

} // namespace

asio::awaitable<void> refresh_task(RefreshSetup setup) {
    // `pending` starts as a timer pass over all servers, so the first refresh doesn't wait for an
    // interval.
    State s{std::move(setup), {}, {}, Pending{false, {}}, {}, 10, std::nullopt};
    s.interval = s.setup.interval;
    s.at_once = bounded_at_once(s.setup.at_once);
    s.next_due = s.setup.clock->now();
    for (;;) {
        if (s.pending) {
            co_await run_pass(s);
            continue;
        }
        auto asked = s.setup.requests.receive();
        auto stopped = s.setup.shutdown.cancelled();
        auto due = s.setup.clock->sleep_until(s.next_due);
        // The first to end cancels the others, and the index follows this order: 0 a request, 1
        // the shutdown, 2 the timer.
        auto race = std::move(asked) || std::move(stopped) || std::move(due);
        auto woke = co_await std::move(race);
        if (woke.index() == 1)
            co_return;
        if (woke.index() == 2) {
            s.pending = Pending{false, {}};
            continue;
        }
        auto& request = std::get<0>(woke);
        if (!request)
            co_return; // the list service has gone
        switch (request->kind) {
        case RefreshRequest::Kind::Every:
            set_interval(s, request->every);
            send(s, NextRefreshAt{unix_after(s.setup.clock->unix_ms(), s.interval), false});
            break;
        case RefreshRequest::Kind::All:
            s.pending = Pending{true, {}};
            break;
        case RefreshRequest::Kind::One:
            s.pending = Pending{true, {request->server_id}};
            break;
        case RefreshRequest::Kind::AtOnce:
            s.at_once = bounded_at_once(request->at_once);
            break;
        }
    }
}

std::size_t refresh_at_once(std::optional<std::int64_t> setting) {
    if (!setting)
        return 10;
    // Clamped while still signed: a stored -5 gives 1, where casting first would make a huge
    // number and give 50.
    return static_cast<std::size_t>(
        std::clamp<std::int64_t>(*setting, 1, static_cast<std::int64_t>(most_at_once)));
}

} // namespace tarnik::app
