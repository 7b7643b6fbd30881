#include "rt/src/runtime.hpp"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <spdlog/spdlog.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace tarnik::rt {

struct Runtime::Impl {
    asio::thread_pool pool;
    explicit Impl(std::size_t n) : pool(n) {}
};

Runtime::Runtime(std::size_t workers) : impl_(std::make_unique<Impl>(workers ? workers : 1)) {}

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

bool Runtime::shutdown(std::chrono::milliseconds limit) {
    // thread_pool::join has no time limit, so the join runs on a helper
    // thread and we wait for it only as long as allowed.
    auto done = std::make_shared<std::pair<std::mutex, std::condition_variable>>();
    auto finished = std::make_shared<bool>(false);
    impl_->pool.stop();
    std::thread joiner([this, done, finished] {
        impl_->pool.join();
        std::lock_guard lk(done->first);
        *finished = true;
        done->second.notify_all();
    });
    std::unique_lock lk(done->first);
    bool ok = done->second.wait_for(lk, limit, [&] { return *finished; });
    lk.unlock();
    if (ok) {
        joiner.join();
    } else {
        // Work still pending is abandoned with the process; the pool object
        // must outlive the joiner, so it is leaked deliberately.
        joiner.detach();
        (void)impl_.release();
    }
    return ok;
}

asio::thread_pool& blocking_pool() {
    // Blocking work waits on disks, processes and locks, not on the CPU, so
    // the pool is wider than the machine.
    static asio::thread_pool pool(16);
    return pool;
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
    asio::co_spawn(ex, std::move(task), [name = std::move(name)](std::exception_ptr e) {
        if (e)
            report_task_failure(name, e);
    });
}

void spawn_service(Runtime& rt, std::string name, asio::awaitable<void> task) {
    spawn_detached(rt.make_strand(), std::move(name), std::move(task));
}

} // namespace tarnik::rt
