/*
 * Implements Clock with the steady clock for deadlines, the system clock for stored times and an
 * Asio timer for waits.
 */
#include "rt/src/clock.hpp"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace tarnik::rt {

namespace {

class SystemClock final : public Clock {
public:
    TimePoint now() const override { return std::chrono::steady_clock::now(); }

    std::int64_t unix_ms() const override {
        const auto since = std::chrono::system_clock::now().time_since_epoch();
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
        // A wall clock set before 1970 gives 0 instead of a negative time.
        return ms < 0 ? 0 : static_cast<std::int64_t>(ms);
    }

    boost::asio::awaitable<void> sleep_until(TimePoint deadline) override {
        // Runs on the awaiting coroutine's executor and the clock now() reads; a passed deadline
        // completes without delay.
        boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor, deadline);
        co_await timer.async_wait(boost::asio::use_awaitable);
    }
};

} // namespace

std::shared_ptr<Clock> system_clock() {
    return std::make_shared<SystemClock>();
}

} // namespace tarnik::rt
