#pragma once
// A mods clock that moves only when told to, or when something sleeps on it:
// a sleep jumps the time to its deadline at once, so paced work runs without
// waiting while every time it sees stays exact.

#include "rt/src/clock.hpp"

#include <mutex>

namespace tarnik::mods::testing {

class AutoClock final : public rt::Clock {
public:
    TimePoint now() const override {
        std::lock_guard lk(mutex_);
        return now_;
    }
    std::int64_t unix_ms() const override {
        std::lock_guard lk(mutex_);
        return unix_ms_ +
               std::chrono::duration_cast<std::chrono::milliseconds>(now_ - start_).count();
    }
    boost::asio::awaitable<void> sleep_until(TimePoint deadline) override {
        std::lock_guard lk(mutex_);
        if (deadline > now_)
            now_ = deadline;
        co_return;
    }
    void advance(std::chrono::milliseconds d) {
        std::lock_guard lk(mutex_);
        now_ += d;
    }

private:
    mutable std::mutex mutex_;
    const TimePoint start_{std::chrono::hours(1000)};
    TimePoint now_{start_};
    std::int64_t unix_ms_ = 1'700'000'000'000;
};

} // namespace tarnik::mods::testing
