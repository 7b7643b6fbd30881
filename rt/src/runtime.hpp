#pragma once
// The task runtime: a pool of worker threads that run the services'
// coroutines, and a separate pool for blocking work (files, /proc, archives,
// hashing, processes) so that blocking never stalls a service.

#include "rt/src/result.hpp"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/bind_executor.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace tarnik::rt {

namespace asio = boost::asio;
using Executor = asio::any_io_executor;

class Runtime {
public:
    // `workers` threads for the services; the blocking pool is separate.
    explicit Runtime(std::size_t workers = 4);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Executor executor();
    // A new strand on the worker pool: one per service, so that a service's
    // handlers never run at the same time as each other.
    Executor make_strand();

    // Waits up to `limit` for the work on the pool to end by itself (the
    // services end once the shutdown token is cancelled), then stops the
    // pool: what is still pending after that is abandoned, and the services
    // still running are logged by name. True when everything ended in time.
    bool shutdown(std::chrono::milliseconds limit);

    // The names of the services started with spawn_service that are still
    // running, sorted.
    std::vector<std::string> running_services() const;

private:
    friend void spawn_service(Runtime& rt, std::string name, asio::awaitable<void> task);
    struct Impl;
    struct Services;
    std::unique_ptr<Impl> impl_;
    std::shared_ptr<Services> services_;
};

// The process-wide pool for blocking work.
asio::thread_pool& blocking_pool();

// Lets the blocking work already queued run to its end, waiting up to
// `limit`, then stops the pool. False when a job was still running then:
// its thread can't be joined, so the process must end without destroying
// its static data (the pool's own destructor would wait for ever).
bool shutdown_blocking_pool(std::chrono::milliseconds limit);

// Logs an exception that escaped a detached task, naming the task.
void report_task_failure(const std::string& task, std::exception_ptr e);

// Runs a service's coroutine on its own strand, detached, until it ends or
// the process-wide shutdown token is cancelled, whichever comes first: a
// service waiting on a channel, a socket or a timer is cancelled there. An
// exception that escapes is logged with the task's name.
void spawn_service(Runtime& rt, std::string name, asio::awaitable<void> task);
void spawn_detached(Executor ex, std::string name, asio::awaitable<void> task);

namespace detail {
template <class R>
using BlockingValue = std::conditional_t<std::is_void_v<R>, Unit, R>;
} // namespace detail

// Runs `fn` on the blocking pool and resumes the caller on its own executor.
// nullopt when the work failed abnormally (threw) or the pool had stopped:
// the callers turn that into their "failed unexpectedly" error.
template <class F>
asio::awaitable<std::optional<detail::BlockingValue<std::invoke_result_t<F&>>>>
spawn_blocking(F fn) {
    using R = std::invoke_result_t<F&>;
    using V = detail::BlockingValue<R>;
    auto ex = co_await asio::this_coro::executor;
    // The work is named before the co_await: see HACKING.md.
    auto work = [f = std::move(fn)]() mutable -> asio::awaitable<std::optional<V>> {
        try {
            if constexpr (std::is_void_v<R>) {
                f();
                co_return V{};
            } else {
                co_return std::optional<V>(f());
            }
        } catch (...) {
            report_task_failure("blocking work", std::current_exception());
            co_return std::nullopt;
        }
    };
    // The caller's cancellation isn't passed on: the work can't be stopped
    // once it runs, and passing it on raced with the work's end (the cancel
    // signal was emitted on the pool's thread while the caller's thread freed
    // it on completion).
    auto result = co_await asio::co_spawn(
        blocking_pool().get_executor(), std::move(work),
        asio::bind_cancellation_slot(asio::cancellation_slot(),
                                     asio::bind_executor(ex, asio::use_awaitable)));
    co_return result;
}

} // namespace tarnik::rt
