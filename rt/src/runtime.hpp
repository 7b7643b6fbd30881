#pragma once
// The task runtime: a pool of worker threads that run the services'
// coroutines, and a separate pool for blocking work (files, /proc, archives,
// hashing, processes) so that blocking never stalls a service.

#include "rt/src/result.hpp"
#include "rt/src/unique_function.hpp"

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

// Runs `work` on the blocking pool and resumes the caller on its own
// executor. False when the work threw (logged) or the pool had stopped.
// Every spawn_blocking shares this one spawn: compiled per caller, the
// spawn onto the pool was the bulk of their build time.
asio::awaitable<bool> run_blocking(UniqueFunction<void()> work);
} // namespace detail

// Runs `fn` on the blocking pool and resumes the caller on its own executor.
// nullopt when the work failed abnormally (threw) or the pool had stopped:
// the callers turn that into their "failed unexpectedly" error. The caller's
// cancellation isn't passed on: the work can't be stopped once it runs.
template <class F>
asio::awaitable<std::optional<detail::BlockingValue<std::invoke_result_t<F&>>>>
spawn_blocking(F fn) {
    using R = std::invoke_result_t<F&>;
    using V = detail::BlockingValue<R>;
    // The wait on the pool keeps this frame alive until the work has ended,
    // so the work can leave its value here.
    std::optional<V> out;
    UniqueFunction<void()> work([&out, f = std::move(fn)]() mutable {
        if constexpr (std::is_void_v<R>) {
            f();
            out.emplace();
        } else {
            out.emplace(f());
        }
    });
    // The work is named before the co_await: see HACKING.md.
    const bool ran = co_await detail::run_blocking(std::move(work));
    if (!ran)
        co_return std::nullopt;
    co_return std::move(out);
}

} // namespace tarnik::rt
