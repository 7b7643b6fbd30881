#pragma once
// The time a service goes by, and its waits, behind one interface, so that a
// test moves time on at will instead of sleeping.

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <cstdint>
#include <memory>

namespace tarnik::rt {

class Clock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~Clock() = default;
    // The monotonic time, for waits and deadlines.
    virtual TimePoint now() const = 0;
    // The wall-clock time in Unix milliseconds, for what is stored.
    virtual std::int64_t unix_ms() const = 0;
    // Completes once now() has reached `deadline`; cancellable.
    virtual boost::asio::awaitable<void> sleep_until(TimePoint deadline) = 0;
};

// The system's clocks and a real timer.
std::shared_ptr<Clock> system_clock();

} // namespace tarnik::rt
