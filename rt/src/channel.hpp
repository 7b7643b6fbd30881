#pragma once
// Unbounded multi-producer channel.
//
// - `send` never blocks and fails only when the receiving end has gone.
// - `receive` ends (gives nullopt) only when the queue is empty and every
//   sender has gone, so items queued before the last sender left still arrive.
// - The receiving end can be awaited from a coroutine or blocked on from a
//   plain thread (the database threads do that).
// - `receive()` raced against a timer with `||` never loses an item as long
//   as the service runs on a strand (see spawn_service): the wait itself
//   takes nothing, and the item is taken only by a branch that has not been
//   cancelled. Two takes raced against each other are not safe: when both
//   channels hold an item as the race starts, both branches take theirs at
//   once and the loser's item is dropped. Race `ready()` of both instead,
//   then take from the one that is ready.

#include "rt/src/waiter.hpp"

#include <boost/asio/this_coro.hpp>

#include <condition_variable>
#include <deque>
#include <optional>
#include <utility>

namespace tarnik::rt {

namespace detail {
template <class T>
struct ChannelState {
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<T> queue;
    std::size_t senders = 0;
    bool receiver_alive = true;
    SingleWaiter wait;

    bool ready_locked() const { return !queue.empty() || senders == 0; }
    void cancel_wait(std::uint64_t id) { cancel_single(*this, id); }
};
} // namespace detail

template <class T>
class Receiver;

template <class T>
class Sender {
public:
    Sender() = default;
    Sender(const Sender& o) : s_(o.s_) { acquire(); }
    Sender(Sender&& o) noexcept : s_(std::move(o.s_)) {}
    Sender& operator=(const Sender& o) {
        if (this != &o) {
            release();
            s_ = o.s_;
            acquire();
        }
        return *this;
    }
    Sender& operator=(Sender&& o) noexcept {
        if (this != &o) {
            release();
            s_ = std::move(o.s_);
        }
        return *this;
    }
    ~Sender() { release(); }

    // Queues the item. False (and the item is destroyed) when the receiving
    // end has gone or this sender is empty.
    bool send(T item) const {
        if (!s_)
            return false;
        detail::Wake w;
        {
            std::lock_guard lk(s_->mutex);
            if (!s_->receiver_alive)
                return false;
            s_->queue.push_back(std::move(item));
            w = s_->wait.take();
        }
        s_->cv.notify_one();
        if (w)
            w(error_code{});
        return true;
    }

    bool is_closed() const {
        if (!s_)
            return true;
        std::lock_guard lk(s_->mutex);
        return !s_->receiver_alive;
    }
    explicit operator bool() const { return static_cast<bool>(s_); }

    // Drops this sender's share now (as destruction would).
    void reset() { release(); }

private:
    template <class U>
    friend std::pair<Sender<U>, Receiver<U>> channel();
    explicit Sender(std::shared_ptr<detail::ChannelState<T>> s) : s_(std::move(s)) { acquire(); }

    void acquire() {
        if (!s_)
            return;
        std::lock_guard lk(s_->mutex);
        ++s_->senders;
    }
    void release() {
        if (!s_)
            return;
        auto s = std::move(s_);
        s_.reset();
        detail::Wake w;
        {
            std::lock_guard lk(s->mutex);
            if (--s->senders == 0)
                w = s->wait.take();
        }
        s->cv.notify_all();
        if (w)
            w(error_code{});
    }

    std::shared_ptr<detail::ChannelState<T>> s_;
};

template <class T>
class Receiver {
public:
    Receiver() = default;
    Receiver(Receiver&&) noexcept = default;
    Receiver& operator=(Receiver&& o) noexcept {
        if (this != &o) {
            close();
            s_ = std::move(o.s_);
        }
        return *this;
    }
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    ~Receiver() { close(); }

    // The next item, or nullopt when the queue is empty and no sender is left.
    asio::awaitable<std::optional<T>> receive() {
        for (;;) {
            if (auto item = try_receive())
                co_return item;
            if (all_senders_gone())
                co_return std::nullopt;
            co_await detail::async_ready(s_);
            // A branch of `a || b` that has already lost must not take the item.
            auto cs = co_await asio::this_coro::cancellation_state;
            if (cs.cancelled() != asio::cancellation_type::none)
                throw boost::system::system_error(asio::error::operation_aborted);
        }
    }

    // Waits without taking anything: completes when an item is queued or
    // every sender has gone.
    asio::awaitable<void> ready() { co_await detail::async_ready(s_); }

    std::optional<T> try_receive() {
        std::lock_guard lk(s_->mutex);
        if (s_->queue.empty())
            return std::nullopt;
        T item = std::move(s_->queue.front());
        s_->queue.pop_front();
        return item;
    }

    // Blocks the calling thread until an item is there or every sender has gone.
    std::optional<T> receive_blocking() {
        std::unique_lock lk(s_->mutex);
        s_->cv.wait(lk, [&] { return !s_->queue.empty() || s_->senders == 0; });
        if (s_->queue.empty())
            return std::nullopt;
        T item = std::move(s_->queue.front());
        s_->queue.pop_front();
        return item;
    }

    bool all_senders_gone() const {
        std::lock_guard lk(s_->mutex);
        return s_->senders == 0 && s_->queue.empty();
    }

    std::size_t queued() const {
        std::lock_guard lk(s_->mutex);
        return s_->queue.size();
    }

    explicit operator bool() const { return static_cast<bool>(s_); }

    // Closes the receiving end: later sends fail, queued items are destroyed.
    void close() {
        if (!s_)
            return;
        std::deque<T> dropped;
        {
            std::lock_guard lk(s_->mutex);
            s_->receiver_alive = false;
            dropped.swap(s_->queue);
        }
        s_.reset();
        // `dropped` is destroyed here, outside the lock: an item's destructor
        // may send on this very channel.
    }

private:
    template <class U>
    friend std::pair<Sender<U>, Receiver<U>> channel();
    explicit Receiver(std::shared_ptr<detail::ChannelState<T>> s) : s_(std::move(s)) {}
    std::shared_ptr<detail::ChannelState<T>> s_;
};

template <class T>
std::pair<Sender<T>, Receiver<T>> channel() {
    auto s = std::make_shared<detail::ChannelState<T>>();
    return {Sender<T>(s), Receiver<T>(s)};
}

} // namespace tarnik::rt
