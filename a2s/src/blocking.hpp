#pragma once
// Blocking work that the waiting coroutine may walk away from.
//
// rt::spawn_blocking keeps its caller waiting until the work ends, which is
// right for files but not for a host lookup or an HTTP request racing a time
// limit: here the caller's cancellation ends the wait at once, while the
// work runs to its end on the blocking pool and its result is dropped.

#include "rt/src/oneshot.hpp"
#include "rt/src/runtime.hpp"

#include <boost/asio/post.hpp>

#include <optional>
#include <type_traits>

namespace tarnik::a2s {

// `fn`'s result, or nullopt when it threw. Cancelling the caller throws
// operation_aborted out of the wait, as any cancelled Asio wait does.
template <class F>
boost::asio::awaitable<std::optional<std::invoke_result_t<F&>>> run_abandonable(F fn) {
    using R = std::invoke_result_t<F&>;
    auto [tx, rx] = rt::oneshot<R>();
    auto job = [f = std::move(fn), tx = std::move(tx)]() mutable {
        try {
            tx.send(f());
        } catch (...) {
            rt::report_task_failure("blocking work", std::current_exception());
        }
    };
    boost::asio::post(rt::blocking_pool(), std::move(job));
    co_return co_await rx.receive();
}

} // namespace tarnik::a2s
