#pragma once
// The building block of every asynchronous primitive here: one parked
// completion handler that another thread may wake.
//
// A parked handler is woken by posting it to its own executor, never by
// calling it inline, so that a sender on any thread never runs the waiting
// coroutine's code. Waits are "readiness" waits: they hand no value over,
// so a wait that loses a race against a timer (`a || b`) loses nothing.

#include "rt/src/unique_function.hpp"

#include <boost/asio/associated_cancellation_slot.hpp>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/bind_executor.hpp>
#include <boost/asio/cancellation_type.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/execution/outstanding_work.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/prefer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/system/error_code.hpp>

#include <cstdint>
#include <memory>
#include <mutex>
#include <type_traits>

namespace tarnik::rt {

namespace asio = boost::asio;
using boost::system::error_code;

namespace detail {

using Wake = UniqueFunction<void(error_code)>;

// A parked handler and its executor, held as outstanding work: the
// executor's context can't end (and free the strand this copy refers to)
// while a sender on another thread still holds it, even after the posted
// handler has run. Members are freed in the reverse of their order here:
// `work` last.
template <class Executor, class Handler>
struct PostedWake {
    Executor work;
    Handler handler;

    void operator()(error_code ec) {
        auto resume = [h = std::move(handler), ec]() mutable { std::move(h)(ec); };
        asio::post(work, std::move(resume));
    }
};

// Wraps a completion handler so that calling the result posts the handler to
// its associated executor with the given error code.
template <class Handler>
Wake make_wake(Handler&& handler) {
    auto work = asio::prefer(asio::get_associated_executor(handler),
                             asio::execution::outstanding_work.tracked);
    using H = std::decay_t<Handler>;
    return Wake(PostedWake<decltype(work), H>{std::move(work), std::forward<Handler>(handler)});
}

// Installs a cancellation handler on the handler's slot that calls
// `cancel(id)` on the owner (held weakly, so a stale emit is harmless).
template <class Handler, class Owner>
void on_cancel(Handler& handler, const std::shared_ptr<Owner>& owner, std::uint64_t id) {
    auto slot = asio::get_associated_cancellation_slot(handler);
    if (slot.is_connected()) {
        slot.assign([w = std::weak_ptr<Owner>(owner), id](asio::cancellation_type type) {
            if (type == asio::cancellation_type::none)
                return;
            if (auto s = w.lock())
                s->cancel_wait(id);
        });
    }
}

// A state with exactly one parked waiter at a time. `Derived` supplies
// `bool ready_locked() const` and a `std::mutex mutex`.
struct SingleWaiter {
    Wake waiter;
    std::uint64_t waiter_id = 0;
    std::uint64_t next_id = 0;

    // Takes the parked waiter out (caller holds the lock) to be woken after
    // the lock is released.
    Wake take() {
        Wake w = std::move(waiter);
        waiter = nullptr;
        return w;
    }
};

// A wake that fires once, for whichever of its sources comes first (a
// token's cancel, one of several channels, or the waiter's own
// cancellation); a source that comes later finds nothing left to wake.
struct WakeOnce {
    std::mutex mutex;
    Wake wake;

    void fire(error_code ec) {
        Wake w;
        {
            std::lock_guard lk(mutex);
            w = std::move(wake);
            wake = nullptr;
        }
        if (w)
            w(ec);
    }
    void cancel_wait(std::uint64_t) { fire(asio::error::operation_aborted); }
};

template <class State>
auto async_ready(std::shared_ptr<State> state) {
    return asio::async_initiate<decltype(asio::use_awaitable), void(error_code)>(
        [state](auto handler) mutable {
            std::unique_lock lk(state->mutex);
            if (state->ready_locked()) {
                lk.unlock();
                make_wake(std::move(handler))(error_code{});
                return;
            }
            auto id = ++state->wait.next_id;
            on_cancel(handler, state, id);
            // A second waiter replaces nobody: the primitive is single-consumer.
            state->wait.waiter = make_wake(std::move(handler));
            state->wait.waiter_id = id;
        },
        asio::use_awaitable);
}

template <class State>
void cancel_single(State& s, std::uint64_t id) {
    Wake w;
    {
        std::lock_guard lk(s.mutex);
        if (!s.wait.waiter || s.wait.waiter_id != id)
            return;
        w = s.wait.take();
    }
    w(asio::error::operation_aborted);
}

} // namespace detail
} // namespace tarnik::rt
