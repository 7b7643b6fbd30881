#pragma once
// The refresher's clocks and waits, behind one interface so that a test can
// move time on at will instead of sleeping.

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <cstdint>
#include <memory>

namespace tarnik::a2s {

class RefreshClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~RefreshClock() = default;
    // The monotonic time.
    virtual TimePoint now() const = 0;
    // The wall-clock time in Unix milliseconds.
    virtual std::int64_t unix_ms() const = 0;
    // Completes once now() has reached `deadline`; cancellable.
    virtual boost::asio::awaitable<void> sleep_until(TimePoint deadline) = 0;
};

// The system's clocks and a real timer.
std::shared_ptr<RefreshClock> system_refresh_clock();

} // namespace tarnik::a2s
