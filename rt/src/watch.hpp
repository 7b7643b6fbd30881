#pragma once
// A channel that keeps only the latest value: one writer, any number of
// readers. A reader sees the newest value when it looks; values written in
// between may be skipped. `changed()` wakes on each new value and gives false
// once the writer has gone and nothing new is left to see.
//
// Each reader has its own parked waiter, so that any number of coroutines
// can wait at once, and `changed()` raced against a timer (`||`) loses
// nothing: the wait takes no value, it only says that one is there.

#include "rt/src/waiter.hpp"

#include <boost/asio/this_coro.hpp>

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace tarnik::rt {

namespace detail {

template <class T>
struct WatchSlot;

template <class T>
struct WatchCore {
    std::mutex mutex;
    T value;
    std::uint64_t version = 1;
    bool writer_alive = true;
    std::vector<std::weak_ptr<WatchSlot<T>>> readers;

    explicit WatchCore(T v) : value(std::move(v)) {}

    // Wakes every parked reader. Called without the core's lock held.
    void wake_all() {
        std::vector<std::shared_ptr<WatchSlot<T>>> live;
        {
            std::lock_guard lk(mutex);
            std::erase_if(readers, [](const auto& w) { return w.expired(); });
            for (const auto& w : readers)
                if (auto s = w.lock())
                    live.push_back(std::move(s));
        }
        for (auto& s : live) {
            Wake w;
            {
                std::lock_guard lk(s->mutex);
                w = s->wait.take();
            }
            if (w)
                w(error_code{});
        }
    }
};

template <class T>
struct WatchSlot {
    std::mutex mutex; // guards `wait`; taken before the core's lock, never after
    std::shared_ptr<WatchCore<T>> core;
    std::uint64_t seen = 0; // touched only by the reader's own coroutine
    SingleWaiter wait;

    bool ready_locked() const {
        std::lock_guard lk(core->mutex);
        return core->version != seen || !core->writer_alive;
    }
    void cancel_wait(std::uint64_t id) { cancel_single(*this, id); }
};

} // namespace detail

template <class T>
class WatchReceiver;

template <class T>
class WatchSender {
public:
    WatchSender() = default;
    // A writer holding `initial`; its readers come from `subscribe()`.
    explicit WatchSender(T initial)
        : c_(std::make_shared<detail::WatchCore<T>>(std::move(initial))) {}
    WatchSender(WatchSender&& o) noexcept : c_(std::move(o.c_)) {}
    WatchSender& operator=(WatchSender&& o) noexcept {
        if (this != &o) {
            close();
            c_ = std::move(o.c_);
        }
        return *this;
    }
    WatchSender(const WatchSender&) = delete;
    WatchSender& operator=(const WatchSender&) = delete;
    ~WatchSender() { close(); }

    // Replaces the value and wakes every reader.
    void send(T value) const {
        {
            std::lock_guard lk(c_->mutex);
            c_->value = std::move(value);
            ++c_->version;
        }
        c_->wake_all();
    }

    // Replaces the value only when it differs; true when it did.
    bool send_if_changed(T value) const {
        {
            std::lock_guard lk(c_->mutex);
            if (c_->value == value)
                return false;
            c_->value = std::move(value);
            ++c_->version;
        }
        c_->wake_all();
        return true;
    }

    T borrow() const {
        std::lock_guard lk(c_->mutex);
        return c_->value;
    }

    // A new reader that has seen the current value.
    WatchReceiver<T> subscribe() const { return WatchReceiver<T>(c_, current_version()); }

    // The writer goes: readers wake and, once they have seen the last
    // value, `changed()` gives false.
    void close() {
        if (!c_)
            return;
        auto c = std::move(c_);
        c_.reset();
        {
            std::lock_guard lk(c->mutex);
            c->writer_alive = false;
        }
        c->wake_all();
    }

private:
    template <class U>
    friend std::pair<WatchSender<U>, WatchReceiver<U>> watch(U initial);
    explicit WatchSender(std::shared_ptr<detail::WatchCore<T>> c) : c_(std::move(c)) {}
    std::uint64_t current_version() const {
        std::lock_guard lk(c_->mutex);
        return c_->version;
    }
    std::shared_ptr<detail::WatchCore<T>> c_;
};

template <class T>
class WatchReceiver {
public:
    WatchReceiver() = default;
    WatchReceiver(WatchReceiver&&) noexcept = default;
    WatchReceiver& operator=(WatchReceiver&&) noexcept = default;
    WatchReceiver(const WatchReceiver&) = delete;
    WatchReceiver& operator=(const WatchReceiver&) = delete;

    // A second reader that has seen what this one has seen.
    WatchReceiver clone() const { return WatchReceiver(s_->core, s_->seen); }

    // The newest value; it does not count as seen.
    T borrow() const {
        std::lock_guard lk(s_->core->mutex);
        return s_->core->value;
    }

    // The newest value, which counts as seen from now on.
    T borrow_and_mark_seen() {
        std::lock_guard lk(s_->core->mutex);
        s_->seen = s_->core->version;
        return s_->core->value;
    }

    // Waits for a value not seen yet and marks it seen: true. False once the
    // writer has gone and every value has been seen.
    asio::awaitable<bool> changed() {
        for (;;) {
            {
                std::lock_guard lk(s_->core->mutex);
                if (s_->core->version != s_->seen) {
                    s_->seen = s_->core->version;
                    co_return true;
                }
                if (!s_->core->writer_alive)
                    co_return false;
            }
            co_await detail::async_ready(s_);
            auto cs = co_await asio::this_coro::cancellation_state;
            if (cs.cancelled() != asio::cancellation_type::none)
                throw boost::system::system_error(asio::error::operation_aborted);
        }
    }

    // Whether a value newer than the last one seen has been written.
    bool has_changed() const {
        std::lock_guard lk(s_->core->mutex);
        return s_->core->version != s_->seen;
    }

    explicit operator bool() const { return static_cast<bool>(s_); }

private:
    template <class U>
    friend class WatchSender;
    template <class U>
    friend std::pair<WatchSender<U>, WatchReceiver<U>> watch(U initial);

    WatchReceiver(std::shared_ptr<detail::WatchCore<T>> core, std::uint64_t seen)
        : s_(std::make_shared<detail::WatchSlot<T>>()) {
        s_->core = std::move(core);
        s_->seen = seen;
        std::lock_guard lk(s_->core->mutex);
        std::erase_if(s_->core->readers, [](const auto& w) { return w.expired(); });
        s_->core->readers.push_back(s_);
    }

    std::shared_ptr<detail::WatchSlot<T>> s_;
};

// A watch channel holding `initial`, which its first reader has seen.
template <class T>
std::pair<WatchSender<T>, WatchReceiver<T>> watch(T initial) {
    auto c = std::make_shared<detail::WatchCore<T>>(std::move(initial));
    WatchReceiver<T> rx(c, 1);
    return {WatchSender<T>(std::move(c)), std::move(rx)};
}

} // namespace tarnik::rt
