/*
 * Backs SteamClock with the machine's clocks: deadlines use the monotonic clock, so setting the
 * wall clock doesn't move them, while log comparisons get local milliseconds converted from Unix
 * time.
 */
#include "steam-install/src/clock.hpp"

#include "steam-install/src/local_time.hpp"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace tarnik::steam_install {

namespace {

class SystemClock final : public SteamClock {
public:
    TimePoint now() override { return std::chrono::steady_clock::now(); }
    std::int64_t local_now_ms() override { return local_ms_from_unix_ms(unix_now_ms()); }
    boost::asio::awaitable<void> sleep_until(TimePoint deadline) override {
        // The timer runs on the awaiting coroutine's own executor; a deadline already past
        // completes without a wait.
        boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor, deadline);
        co_await timer.async_wait(boost::asio::use_awaitable);
    }
};

} // namespace

std::shared_ptr<SteamClock> system_steam_clock() {
    static const auto clock = std::make_shared<SystemClock>();
    return clock;
}

} // namespace tarnik::steam_install
