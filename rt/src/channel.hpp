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
//   cancelled.
// - Two receivers are waited on together with `select(a, b)`, never with
//   `a.receive() || b.receive()`: when both channels hold an item as that
//   race starts, both branches take theirs at once and the loser's item is
//   dropped.

#include "rt/src/waiter.hpp"

#include <boost/asio/this_coro.hpp>

#include <condition_variable>
#include <deque>
#include <optional>
#include <utility>
#include <variant>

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
    // Items ever queued, and threads blocked in receive_blocking: what a
    // look at the channel from outside reads (Sender::idle_count).
    std::uint64_t sent = 0;
    std::size_t blocked = 0;

    bool ready_locked() const { return !queue.empty() || senders == 0; }
    void cancel_wait(std::uint64_t id) { cancel_single(*this, id); }
};
} // namespace detail

template <class T>
class Receiver;

namespace detail {
struct ReceiverAccess;
} // namespace detail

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
            ++s_->sent;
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

    // How many items were ever queued, when the receiving end has taken
    // every one and waits for the next (or has gone); none while an item
    // waits or the receiver is off doing something else. Two looks with the
    // same count saw no send in between. A receiver parks only once it has
    // looked at an empty queue, so a service that waits again has handled
    // what it took.
    std::optional<std::uint64_t> idle_count() const {
        if (!s_)
            return std::nullopt;
        std::lock_guard lk(s_->mutex);
        const bool waits = s_->wait.waiter || s_->blocked > 0;
        if (s_->receiver_alive && (!s_->queue.empty() || !waits))
            return std::nullopt;
        return s_->sent;
    }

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
        ++s_->blocked;
        s_->cv.wait(lk, [&] { return !s_->queue.empty() || s_->senders == 0; });
        --s_->blocked;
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
    friend struct detail::ReceiverAccess;
    explicit Receiver(std::shared_ptr<detail::ChannelState<T>> s) : s_(std::move(s)) {}
    std::shared_ptr<detail::ChannelState<T>> s_;
};

template <class T>
std::pair<Sender<T>, Receiver<T>> channel() {
    auto s = std::make_shared<detail::ChannelState<T>>();
    return {Sender<T>(s), Receiver<T>(s)};
}

namespace detail {

// Parks a wake of `any` on the channel, unless it is ready already (true).
// One wait over several channels parks on each: whichever becomes ready
// first wakes it, and the others find nothing left to wake.
template <class T>
bool park_any(ChannelState<T>& s, const std::shared_ptr<WakeOnce>& any) {
    Wake replaced; // an earlier select's, freed outside the lock
    std::lock_guard lk(s.mutex);
    if (s.ready_locked())
        return true;
    replaced = std::move(s.wait.waiter);
    s.wait.waiter = Wake([any](error_code) { any->fire(error_code{}); });
    s.wait.waiter_id = ++s.wait.next_id;
    return false;
}

template <class... T>
auto async_any_ready(std::shared_ptr<ChannelState<T>>... states) {
    return asio::async_initiate<decltype(asio::use_awaitable), void(error_code)>(
        [](auto handler, std::shared_ptr<ChannelState<T>>... ss) {
            auto any = std::make_shared<WakeOnce>();
            on_cancel(handler, any, 0);
            {
                std::lock_guard lk(any->mutex);
                any->wake = make_wake(std::move(handler));
            }
            // A channel that is ready already ends the wait at once; one
            // that gets an item after it was looked at wakes it through the
            // wake parked there.
            if ((park_any(*ss, any) || ...))
                any->fire(error_code{});
        },
        asio::use_awaitable, std::move(states)...);
}

struct ReceiverAccess {
    template <class T>
    static const std::shared_ptr<ChannelState<T>>& state(const Receiver<T>& rx) {
        return rx.s_;
    }
};

// Takes from the receiver at index I into `out`: its next item, or nullopt
// when it has ended. False when it has neither.
template <std::size_t I, class Out, class T>
bool take_into(std::optional<Out>& out, Receiver<T>& rx) {
    if (auto item = rx.try_receive()) {
        out.emplace(std::in_place_index<I>, std::move(item));
        return true;
    }
    if (rx.all_senders_gone()) {
        out.emplace(std::in_place_index<I>, std::nullopt);
        return true;
    }
    return false;
}

template <class Out, class... T, std::size_t... I>
std::optional<Out> take_first(std::index_sequence<I...>, Receiver<T>&... rxs) {
    std::optional<Out> out;
    (take_into<I>(out, rxs) || ...);
    return out;
}

} // namespace detail

// Waits until one of the receivers holds an item or has ended, then takes
// from the first of them, in the order given, that does: the result's index
// says which, and holds its item, or nullopt when that one has ended (every
// sender gone, nothing queued). Put what must come first (a cancel) first:
// a steady stream there holds the others back.
//
// Never loses an item: the wait takes nothing, and the take happens only in
// a select that hasn't lost a race (`select(a, b) || timer`), so what a
// losing select leaves stays queued for the next look. Racing two
// `receive()`s with `||` instead can drop the item the losing one took.
template <class... T>
asio::awaitable<std::variant<std::optional<T>...>> select(Receiver<T>&... receivers) {
    static_assert(sizeof...(T) >= 2, "a select is over two receivers or more");
    using Out = std::variant<std::optional<T>...>;
    for (;;) {
        if (auto taken = detail::take_first<Out>(std::index_sequence_for<T...>{}, receivers...))
            co_return std::move(*taken);
        auto ready = detail::async_any_ready(detail::ReceiverAccess::state(receivers)...);
        co_await std::move(ready);
        auto cs = co_await asio::this_coro::cancellation_state;
        if (cs.cancelled() != asio::cancellation_type::none)
            throw boost::system::system_error(asio::error::operation_aborted);
    }
}

} // namespace tarnik::rt
