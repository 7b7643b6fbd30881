#include "rt/src/runtime.hpp"

#include "rt/src/cancel.hpp"
#include "rt/src/log.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/post.hpp>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace tarnik::rt {

namespace {

const std::shared_ptr<spdlog::logger>& runtime_log() {
    static const auto log = tarnik::log::get("tarnik::runtime");
    return log;
}

// thread_pool::join has no time limit, so it runs on a helper thread that
// is waited for only as long as allowed. A join that doesn't end in time is
// left running, detached: the pool must then outlive it.
class PoolJoin {
public:
    explicit PoolJoin(asio::thread_pool& pool) : state_(std::make_shared<State>()) {
        thread_ = std::thread([&pool, s = state_] {
            pool.join();
            std::lock_guard lk(s->m);
            s->done = true;
            s->cv.notify_all();
        });
    }
    PoolJoin(const PoolJoin&) = delete;
    PoolJoin& operator=(const PoolJoin&) = delete;
    ~PoolJoin() {
        if (!thread_.joinable())
            return;
        if (wait(std::chrono::milliseconds(0)))
            thread_.join();
        else
            thread_.detach();
    }

    bool wait(std::chrono::milliseconds limit) {
        std::unique_lock lk(state_->m);
        return state_->cv.wait_for(lk, limit, [&] { return state_->done; });
    }

private:
    struct State {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
    };
    std::shared_ptr<State> state_;
    std::thread thread_;
};

// Detached tasks still running, by name, process-wide: a task spawned on
// any executor keeps the pool it runs on from ending, so a shutdown that
// runs out of time names them too.
struct DetachedTasks {
    std::mutex m;
    std::multiset<std::string> running;
};

DetachedTasks& detached_tasks() {
    static auto* tasks = new DetachedTasks; // outlives every late completion
    return *tasks;
}

std::vector<std::string> running_detached_tasks() {
    auto& tasks = detached_tasks();
    std::lock_guard lk(tasks.m);
    return {tasks.running.begin(), tasks.running.end()};
}

std::string names_or_none(const std::vector<std::string>& names) {
    return names.empty() ? std::string("none") : fmt::format("{}", fmt::join(names, ", "));
}

} // namespace

struct Runtime::Impl {
    asio::thread_pool pool;
    explicit Impl(std::size_t n) : pool(n) {}
};

// The services that run, by name, for the log of a shutdown that ran out
// of time. Shared with the services' completion handlers, which may run
// after the runtime object has gone.
struct Runtime::Services {
    mutable std::mutex m;
    std::multimap<std::string, std::uint64_t> running;
    std::uint64_t next = 0;
};

Runtime::Runtime(std::size_t workers)
    : impl_(std::make_unique<Impl>(workers ? workers : 1)),
      services_(std::make_shared<Services>()) {}

Runtime::~Runtime() {
    if (impl_) {
        impl_->pool.stop();
        impl_->pool.join();
    }
}

Executor Runtime::executor() {
    return impl_->pool.get_executor();
}

Executor Runtime::make_strand() {
    return asio::make_strand(impl_->pool.get_executor());
}

std::vector<std::string> Runtime::running_services() const {
    std::vector<std::string> names;
    std::lock_guard lk(services_->m);
    for (const auto& [name, id] : services_->running)
        names.push_back(name);
    return names;
}

bool Runtime::shutdown(std::chrono::milliseconds limit) {
    if (!impl_)
        return true;
    // Without stop(), the join returns once the pool has no work left: every
    // coroutine spawned on it counts as work until it ends.
    PoolJoin join(impl_->pool);
    if (join.wait(limit))
        return true;
    runtime_log()->error(
        "the runtime's work didn't end within {} ms; abandoned services: {}; tasks: {}",
        limit.count(), names_or_none(running_services()), names_or_none(running_detached_tasks()));
    // Handlers that run now finish; what is queued behind them never runs.
    impl_->pool.stop();
    if (!join.wait(limit)) {
        // A handler blocks its worker: the pool object must outlive the
        // joiner, so it is leaked deliberately.
        (void)impl_.release();
    }
    return false;
}

asio::thread_pool& blocking_pool() {
    // Blocking work waits on disks, processes and locks, not on the CPU, so
    // the pool is wider than the machine.
    static asio::thread_pool pool(16);
    return pool;
}

bool shutdown_blocking_pool(std::chrono::milliseconds limit) {
    auto& pool = blocking_pool();
    PoolJoin join(pool);
    if (join.wait(limit))
        return true;
    runtime_log()->error("blocking work didn't end within {} ms", limit.count());
    pool.stop();
    return false;
}

void report_task_failure(const std::string& task, std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const boost::system::system_error& se) {
        if (se.code() == asio::error::operation_aborted)
            return; // cancelled: not a failure
        spdlog::error("the task {} ended with an error: {}", task, se.what());
    } catch (const std::exception& ex) {
        spdlog::error("the task {} ended with an error: {}", task, ex.what());
    } catch (...) {
        spdlog::error("the task {} ended with an unknown error", task);
    }
}

void spawn_detached(Executor ex, std::string name, asio::awaitable<void> task) {
    // Each task on a strand of its own: the branches of a race (`a || b`)
    // inside it then never run at the same time on two threads, which the
    // cancellation slots they share can't bear.
    auto& tasks = detached_tasks();
    std::multiset<std::string>::iterator entry;
    {
        std::lock_guard lk(tasks.m);
        entry = tasks.running.insert(name);
    }
    asio::co_spawn(asio::make_strand(ex), std::move(task),
                   [name = std::move(name), entry](std::exception_ptr e) {
                       {
                           auto& tasks = detached_tasks();
                           std::lock_guard lk(tasks.m);
                           tasks.running.erase(entry);
                       }
                       if (e)
                           report_task_failure(name, e);
                   });
}

namespace {

asio::awaitable<void> until_shutdown(asio::awaitable<void> task) {
    using namespace asio::experimental::awaitable_operators;
    auto stopped = shutdown_token().cancelled();
    co_await (std::move(task) || std::move(stopped));
}

} // namespace

void spawn_service(Runtime& rt, std::string name, asio::awaitable<void> task) {
    auto services = rt.services_;
    std::uint64_t id = 0;
    {
        std::lock_guard lk(services->m);
        id = ++services->next;
        services->running.emplace(name, id);
    }
    auto ended = [services, name, id](std::exception_ptr e) {
        {
            std::lock_guard lk(services->m);
            auto [first, last] = services->running.equal_range(name);
            for (auto it = first; it != last; ++it)
                if (it->second == id) {
                    services->running.erase(it);
                    break;
                }
        }
        if (e)
            report_task_failure(name, e);
    };
    asio::co_spawn(rt.make_strand(), until_shutdown(std::move(task)), std::move(ended));
}

} // namespace tarnik::rt
