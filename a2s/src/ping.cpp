/*
 * Pings all targets in sweeps and hands each sweep on as one batch. ping_task copies the newest
 * target list, starts a ping_server for each entry in a TaskGroup, gathers the results as they
 * finish and sleeps until the next sweep is due. One semaphore, shared by all sweeps, bounds the
 * pings in flight, and both of the loop's waits race against the shutdown token.
 */
#include "a2s/src/ping.hpp"
#include "a2s/src/blocking.hpp"
#include "a2s/src/icmp.hpp"
#include "a2s/src/task_group.hpp"
#include "rt/src/log.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace tarnik::a2s {

namespace asio = boost::asio;
using namespace asio::experimental::awaitable_operators;

namespace {

const std::shared_ptr<spdlog::logger>& ping_log() {
    static const auto cached = tarnik::log::get("tarnik::ping");
    return cached;
}

// Rethrowing a null exception_ptr isn't allowed, so null skips to the fallback text, which also
// serves exceptions not derived from std::exception.
std::string describe(std::exception_ptr e) {
    try {
        if (e)
            std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
    }
    return "an unknown failure";
}

} // namespace

asio::awaitable<PingResult> ping_server(rt::Semaphore pool, std::int64_t server_id,
                                        asio::ip::address address,
                                        std::chrono::milliseconds limit) {
    auto permit = co_await pool.acquire();
    auto work = [address, limit] { return ping_address(address, limit); };
    // Abandonable, so that a pinger that ends does not wait for its echoes.
    auto rtt = co_await run_abandonable(std::move(work));
    // The outer optional is empty when the work threw, the inner one when no reply came; both
    // count as unanswered.
    if (!rtt || !*rtt)
        co_return PingResult{server_id, 0, 0};
    co_return PingResult{server_id, 1, round_trip_ms(**rtt)};
}

asio::awaitable<void> ping_task(LatestReceiver<PingTargets> targets, rt::Sender<PingSweep> results,
                                rt::CancelToken shutdown, PingTiming timing) {
    auto ex = co_await asio::this_coro::executor;
    // At least one permit, as with none every ping would wait forever.
    const rt::Semaphore pool(std::max<std::size_t>(timing.permits, 1));
    asio::steady_timer timer(ex);
    for (;;) {
        // Taken before the pings so that the period runs from start to start: after a 3 s sweep a
        // 10 s period leaves 7 s of sleep, and a sweep longer than the period is followed by the
        // next at once.
        const auto started = std::chrono::steady_clock::now();
        // A copy, so a list sent during the sweep takes effect in the next one.
        const auto list = targets.borrow_and_mark_seen();
        PingSweep sweep;
        {
            TaskGroup<PingResult> group(ex, shutdown);
            for (std::size_t i = 0; i < list.size(); ++i)
                group.spawn(i, ping_server(pool, list[i].server_id, list[i].address, timing.limit));
            for (;;) {
                auto finished = group.next();
                auto stopped = shutdown.cancelled();
                auto race = std::move(finished) || std::move(stopped);
                auto next = co_await std::move(race);
                // Shutdown won the race; the results gathered so far are dropped.
                if (next.index() == 1)
                    co_return;
                auto& done = std::get<0>(next);
                if (!done)
                    break;
                // A failed task leaves its server out of the sweep, unlike an unanswered ping,
                // which is in it with answered 0.
                if (done->value)
                    sweep.push_back(*done->value);
                else
                    ping_log()->warn("a ping task failed: {}",
                                     done->cancelled ? "cancelled" : describe(done->error));
            }
        }
        // An empty sweep isn't sent, so while there are no targets the loop watches only for
        // shutdown.
        if (!sweep.empty() && !results.send(std::move(sweep)))
            co_return;
        timer.expires_at(started + timing.period);
        auto slept = timer.async_wait(asio::use_awaitable);
        auto stopped = shutdown.cancelled();
        auto race = std::move(slept) || std::move(stopped);
        auto waited = co_await std::move(race);
        if (waited.index() == 1)
            co_return;
    }
}

} // namespace tarnik::a2s
