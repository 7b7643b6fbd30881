#pragma once
// A clock that only moves when the test moves it.

#include "rt/src/clock.hpp"
#include "rt/src/oneshot.hpp"

#include <mutex>
#include <vector>

namespace tarnik::rt::testing {

class ManualClock final : public Clock {
public:
    TimePoint now() const override {
        std::lock_guard lk(mutex_);
        return now_;
    }
    std::int64_t unix_ms() const override {
        std::lock_guard lk(mutex_);
        return unix_ms_;
    }
    boost::asio::awaitable<void> sleep_until(TimePoint deadline) override {
        OneshotReceiver<int> rx;
        {
            std::lock_guard lk(mutex_);
            if (deadline <= now_)
                co_return;
            auto [tx, r] = oneshot<int>();
            waiters_.push_back({deadline, std::move(tx)});
            rx = std::move(r);
        }
        co_await rx.receive();
    }

    // How many sleep until a time still to come: a test moves the clock on
    // once a task it started has begun its wait.
    std::size_t sleepers() const {
        std::lock_guard lk(mutex_);
        return waiters_.size();
    }

    // Moves both clocks on and wakes the sleepers whose time has come.
    void advance(std::chrono::milliseconds d) {
        std::vector<Waiter> due;
        {
            std::lock_guard lk(mutex_);
            now_ += d;
            unix_ms_ += d.count();
            for (auto it = waiters_.begin(); it != waiters_.end();) {
                if (it->at <= now_) {
                    due.push_back(std::move(*it));
                    it = waiters_.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (auto& w : due)
            w.tx.send(1);
    }

private:
    struct Waiter {
        TimePoint at;
        OneshotSender<int> tx;
    };
    mutable std::mutex mutex_;
    TimePoint now_{std::chrono::hours(1000)};
    std::int64_t unix_ms_ = 1'700'000'000'000;
    std::vector<Waiter> waiters_;
};

} // namespace tarnik::rt::testing
