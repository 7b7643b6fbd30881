/*
 * Passes one value between two move-only ends that share a OneshotState. send() or the loss of the
 * sender sets `sender_gone` under the mutex, takes the registered waiter and wakes it once the
 * lock is released. The receiver waits in a coroutine with receive(), blocks its thread with
 * receive_blocking() or polls with try_receive(). Closing the receiver marks it gone, so that a
 * later send() reports failure.
 */
#pragma once
// One-shot reply: one value from one sender to one receiver.
//
// The receiver gets the value, or nullopt when the sender went without
// sending (the asking side reads that as "the other side has stopped").

#include "rt/src/waiter.hpp"

#include <boost/asio/this_coro.hpp>

#include <condition_variable>
#include <optional>

namespace tarnik::rt {

namespace detail {
template <class T>
struct OneshotState {
    std::mutex mutex;
    std::condition_variable cv;
    std::optional<T> value;
    // Set by a successful send() too: it means that no value will come later, not that none came.
    bool sender_gone = false;
    bool receiver_alive = true;
    SingleWaiter wait;

    // The caller holds `mutex`.
    bool ready_locked() const { return value.has_value() || sender_gone; }
    void cancel_wait(std::uint64_t id) { cancel_single(*this, id); }
};
} // namespace detail

template <class T>
class OneshotSender {
public:
    OneshotSender() = default;
    OneshotSender(OneshotSender&& o) noexcept : s_(std::move(o.s_)) {}
    OneshotSender& operator=(OneshotSender&& o) noexcept {
        // The channel held until now ends first, so a receiver waiting on it gets nullopt.
        if (this != &o) {
            drop();
            s_ = std::move(o.s_);
        }
        return *this;
    }
    OneshotSender(const OneshotSender&) = delete;
    OneshotSender& operator=(const OneshotSender&) = delete;
    ~OneshotSender() { drop(); }

    // Delivers the value. False when the receiver has gone (the value is
    // dropped) or this sender was already used.
    bool send(T value) {
        if (!s_)
            return false;
        // Emptying `s_` marks this sender as used: a second send() returns false and the
        // destructor has nothing left to drop. The local pointer keeps the state alive until the
        // wake-up below is done.
        auto s = std::move(s_);
        s_.reset();
        detail::Wake w;
        bool delivered = false;
        {
            std::lock_guard lk(s->mutex);
            s->sender_gone = true;
            if (s->receiver_alive) {
                s->value.emplace(std::move(value));
                delivered = true;
            }
            w = s->wait.take();
        }
        s->cv.notify_all();
        // Called outside the lock, because the receiver it wakes locks the same mutex to look for
        // the value.
        if (w)
            w(error_code{});
        return delivered;
    }

    // A sender that was used or moved from counts as closed too.
    bool is_closed() const {
        if (!s_)
            return true;
        std::lock_guard lk(s_->mutex);
        return !s_->receiver_alive;
    }

private:
    template <class U>
    friend struct OneshotFactory;
    explicit OneshotSender(std::shared_ptr<detail::OneshotState<T>> s) : s_(std::move(s)) {}

    void drop() {
        if (!s_)
            return;
        auto s = std::move(s_);
        s_.reset();
        detail::Wake w;
        {
            std::lock_guard lk(s->mutex);
            s->sender_gone = true;
            w = s->wait.take();
        }
        s->cv.notify_all();
        if (w)
            w(error_code{});
    }

    std::shared_ptr<detail::OneshotState<T>> s_;
};

template <class T>
class OneshotReceiver {
public:
    // A receiver without state, whether made here, moved from or closed, may only be assigned to,
    // closed or destroyed: the other methods use `s_` unchecked.
    OneshotReceiver() = default;
    OneshotReceiver(OneshotReceiver&&) noexcept = default;
    OneshotReceiver& operator=(OneshotReceiver&& o) noexcept {
        if (this != &o) {
            close();
            s_ = std::move(o.s_);
        }
        return *this;
    }
    OneshotReceiver(const OneshotReceiver&) = delete;
    OneshotReceiver& operator=(const OneshotReceiver&) = delete;
    ~OneshotReceiver() { close(); }

    // The value, or nullopt when the sender went without sending.
    asio::awaitable<std::optional<T>> receive() {
        for (;;) {
            {
                std::lock_guard lk(s_->mutex);
                // Looked at before `sender_gone`, since send() sets both; the other order would
                // lose a delivered value.
                if (s_->value) {
                    std::optional<T> v = std::move(s_->value);
                    s_->value.reset();
                    co_return v;
                }
                if (s_->sender_gone)
                    co_return std::nullopt;
            }
            // Waking carries no value, so the loop reads the state again. When a cancel ends the
            // wait, a value that has arrived stays in the state, where try_receive() can still
            // take it.
            co_await detail::async_ready(s_);
            auto cs = co_await asio::this_coro::cancellation_state;
            if (cs.cancelled() != asio::cancellation_type::none)
                throw boost::system::system_error(asio::error::operation_aborted);
        }
    }

    std::optional<T> receive_blocking() {
        std::unique_lock lk(s_->mutex);
        s_->cv.wait(lk, [&] { return s_->value.has_value() || s_->sender_gone; });
        std::optional<T> v = std::move(s_->value);
        s_->value.reset();
        return v;
    }

    // Gives nullopt both while nothing has been sent and after the sender has gone or the value
    // was taken.
    std::optional<T> try_receive() {
        std::lock_guard lk(s_->mutex);
        std::optional<T> v = std::move(s_->value);
        s_->value.reset();
        return v;
    }

    // True once a value is there or the sender has gone.
    bool is_ready() const {
        std::lock_guard lk(s_->mutex);
        return s_->ready_locked();
    }

    void close() {
        if (!s_)
            return;
        // Declared outside the locked block so that the value's destructor runs after the mutex is
        // released.
        std::optional<T> dropped;
        {
            std::lock_guard lk(s_->mutex);
            s_->receiver_alive = false;
            dropped.swap(s_->value);
        }
        s_.reset();
    }

private:
    template <class U>
    friend struct OneshotFactory;
    explicit OneshotReceiver(std::shared_ptr<detail::OneshotState<T>> s) : s_(std::move(s)) {}
    std::shared_ptr<detail::OneshotState<T>> s_;
};

template <class T>
struct OneshotFactory {
    static std::pair<OneshotSender<T>, OneshotReceiver<T>> make() {
        auto s = std::make_shared<detail::OneshotState<T>>();
        return {OneshotSender<T>(s), OneshotReceiver<T>(s)};
    }
};

template <class T>
std::pair<OneshotSender<T>, OneshotReceiver<T>> oneshot() {
    return OneshotFactory<T>::make();
}

} // namespace tarnik::rt
