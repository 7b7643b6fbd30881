#include "rt/src/spread.hpp"

#include "rt/src/runtime.hpp"

#include <boost/asio/post.hpp>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace tarnik::rt {

namespace {

// Shared with the helpers: a helper that the pool starts only after every
// index was taken finds none left and never touches `each`, which lives on
// the caller's stack.
struct Spread {
    const std::function<void(std::size_t)>* each = nullptr;
    std::size_t count = 0;
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::condition_variable all_done;
    std::size_t done = 0;
    std::exception_ptr failure;

    // Takes indexes until none is left.
    void take() {
        std::size_t ended = 0;
        std::exception_ptr failed;
        for (;;) {
            const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= count)
                break;
            try {
                (*each)(i);
            } catch (...) {
                if (!failed)
                    failed = std::current_exception();
            }
            ++ended;
        }
        if (ended == 0)
            return;
        std::lock_guard lock(mutex);
        done += ended;
        if (failed && !failure)
            failure = failed;
        if (done == count)
            all_done.notify_all();
    }
};

} // namespace

void spread_over_pool(std::size_t count, std::size_t width,
                      const std::function<void(std::size_t)>& each) {
    if (count == 0)
        return;
    auto spread = std::make_shared<Spread>();
    spread->each = &each;
    spread->count = count;
    const std::size_t helpers = std::min(count, std::max<std::size_t>(width, 1)) - 1;
    for (std::size_t h = 0; h < helpers; ++h)
        boost::asio::post(blocking_pool(), [spread] { spread->take(); });
    spread->take();
    std::unique_lock lock(spread->mutex);
    spread->all_done.wait(lock, [&] { return spread->done == spread->count; });
    if (spread->failure)
        std::rethrow_exception(spread->failure);
}

} // namespace tarnik::rt
