#pragma once
// The time source of the Steam watcher and the wait for Steam: a monotonic
// clock for ticks and limits, local wall-clock milliseconds for comparing
// with Steam's log stamps, and sleeping. Tests hand in a clock of their own.

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <cstdint>
#include <memory>

namespace tarnik::steam_install {

class SteamClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    virtual ~SteamClock() = default;
    virtual TimePoint now() = 0;
    // Local wall-clock milliseconds.
    virtual std::int64_t local_now_ms() = 0;
    // Completes at the deadline, or earlier; callers look at the time again.
    // Cancellable.
    virtual boost::asio::awaitable<void> sleep_until(TimePoint deadline) = 0;
};

// The machine's clocks and Asio's timer.
std::shared_ptr<SteamClock> system_steam_clock();

} // namespace tarnik::steam_install
