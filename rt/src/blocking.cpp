#include "rt/src/runtime.hpp"

#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/execution/outstanding_work.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/prefer.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace tarnik::rt::detail {

namespace {

// The job on the pool. Its members are freed in the reverse of their order
// here: `caller` last.
template <class Caller, class Handler>
struct PoolJob {
    // Counts as work of the caller's executor until the caller has its
    // answer, so the caller's pool can't end and free its strands while
    // this thread still holds one of them.
    Caller caller;
    Handler handler;
    UniqueFunction<void()> work;

    void operator()() {
        bool ran = false;
        try {
            work();
            ran = true;
        } catch (...) {
            report_task_failure("blocking work", std::current_exception());
        }
        // What the work held is freed here, on the pool, before the caller
        // resumes.
        work = nullptr;
        auto resume = [h = std::move(handler), ran]() mutable { std::move(h)(ran); };
        asio::post(caller, std::move(resume));
    }
};

struct StartOnPool {
    template <class Handler>
    void operator()(Handler handler, UniqueFunction<void()> work) const {
        auto caller = asio::prefer(asio::get_associated_executor(handler),
                                   asio::execution::outstanding_work.tracked);
        PoolJob<decltype(caller), Handler> job{std::move(caller), std::move(handler),
                                               std::move(work)};
        asio::post(blocking_pool(), std::move(job));
    }
};

} // namespace

// The caller's cancellation isn't passed on (nothing is put in its slot):
// the work can't be stopped once it runs, and passing it on raced with the
// work's end (the cancel signal was emitted on the pool's thread while the
// caller's thread freed it on completion). A pool that has stopped never
// runs the job, and the waiting caller is dropped with it.
asio::awaitable<bool> run_blocking(UniqueFunction<void()> work) {
    return asio::async_initiate<const asio::use_awaitable_t<>&, void(bool)>(
        StartOnPool{}, asio::use_awaitable, std::move(work));
}

} // namespace tarnik::rt::detail
