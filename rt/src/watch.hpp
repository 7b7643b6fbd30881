#pragma once
// Latest-value channel: one writer, any number of readers.
//
// - The writer replaces the value; readers always see the newest one and
//   never a queue of old ones.
// - Each reader remembers the version it last looked at; `changed()` waits
//   until a newer value is there or the writer has gone. It is a readiness
//   wait (it takes nothing), so losing a race against a timer loses nothing.
// - Copying a reader gives another reader with the same seen version.

#include "rt/src/waiter.hpp"

#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace tarnik::rt {

namespace detail {
template <class T>
struct WatchState {
    std::mutex mutex;
    T value;
    std::uint64_t version = 0;
    bool writer_alive = true;
    std::uint64_t next_id = 0;
    std::map<std::uint64_t, Wake> waiters;

    void cancel_wait(std::uint64_t id) {
        Wake w;
        {
            std::lock_guard lk(mutex);
            auto it = waiters.find(id);
            if (it == waiters.end())
                return;
            w = std::move(it->second);
            waiters.erase(it);
        }
        w(asio::error::operation_aborted);
    }

    // Takes every parked reader out (caller holds the lock).
    std::map<std::uint64_t, Wake> take_all() {
        auto all = std::move(waiters);
        waiters.clear();
        return all;
    }
};
} // namespace detail

template <class T>
class WatchReceiver {
public:
    WatchReceiver() = default;

    // A copy of the newest value, which counts as seen from now on.
    T borrow() {
        std::lock_guard lk(s_->mutex);
        seen_ = s_->version;
        return s_->value;
    }

    // Whether a value newer than the last one seen has been written.
    bool has_changed() const {
        std::lock_guard lk(s_->mutex);
        return s_->version != seen_;
    }

    // True once the writer has gone; the last value stays readable.
    bool writer_gone() const {
        std::lock_guard lk(s_->mutex);
        return !s_->writer_alive;
    }

    // Completes when a value newer than the last one seen is there (true)
    // or the writer has gone with nothing newer (false). Cancellable.
    asio::awaitable<bool> changed() {
        auto s = s_;
        const std::uint64_t seen = seen_;
        co_await async_changed(std::move(s), seen);
        co_return has_changed();
    }

private:
    template <class U>
    friend class WatchSender;
    WatchReceiver(std::shared_ptr<detail::WatchState<T>> s, std::uint64_t seen)
        : s_(std::move(s)), seen_(seen) {}

    // Not a coroutine: the initiating lambda must not be made inside a
    // co_await expression (see HACKING.md).
    static auto async_changed(std::shared_ptr<detail::WatchState<T>> state, std::uint64_t seen) {
        return asio::async_initiate<decltype(asio::use_awaitable), void(error_code)>(
            [state, seen](auto handler) mutable {
                std::unique_lock lk(state->mutex);
                if (state->version != seen || !state->writer_alive) {
                    lk.unlock();
                    detail::make_wake(std::move(handler))(error_code{});
                    return;
                }
                auto id = ++state->next_id;
                detail::on_cancel(handler, state, id);
                state->waiters.emplace(id, detail::make_wake(std::move(handler)));
            },
            asio::use_awaitable);
    }

    std::shared_ptr<detail::WatchState<T>> s_;
    std::uint64_t seen_ = 0;
};

template <class T>
class WatchSender {
public:
    explicit WatchSender(T initial) : s_(std::make_shared<detail::WatchState<T>>()) {
        s_->value = std::move(initial);
    }
    WatchSender(WatchSender&&) noexcept = default;
    WatchSender& operator=(WatchSender&& o) noexcept {
        if (this != &o) {
            close();
            s_ = std::move(o.s_);
        }
        return *this;
    }
    WatchSender(const WatchSender&) = delete;
    WatchSender& operator=(const WatchSender&) = delete;
    ~WatchSender() { close(); }

    // A reader that has seen the current value.
    WatchReceiver<T> subscribe() const {
        std::lock_guard lk(s_->mutex);
        return WatchReceiver<T>(s_, s_->version);
    }

    // Replaces the value and wakes the readers, only when it differs from
    // the value held. True when it was replaced.
    bool send_if_changed(T value) {
        std::map<std::uint64_t, detail::Wake> woken;
        {
            std::lock_guard lk(s_->mutex);
            if (s_->value == value)
                return false;
            s_->value = std::move(value);
            ++s_->version;
            woken = s_->take_all();
        }
        for (auto& [id, w] : woken)
            w(error_code{});
        return true;
    }

    // A copy of the value held.
    T current() const {
        std::lock_guard lk(s_->mutex);
        return s_->value;
    }

private:
    void close() {
        if (!s_)
            return;
        std::map<std::uint64_t, detail::Wake> woken;
        {
            std::lock_guard lk(s_->mutex);
            s_->writer_alive = false;
            woken = s_->take_all();
        }
        for (auto& [id, w] : woken)
            w(error_code{});
        s_.reset();
    }

    std::shared_ptr<detail::WatchState<T>> s_;
};

} // namespace tarnik::rt
