#include "rt/src/semaphore.hpp"
#include "rt/src/waiter.hpp"

#include <deque>

namespace tarnik::rt {

namespace detail {
struct SemaphoreState : std::enable_shared_from_this<SemaphoreState> {
    std::mutex mutex;
    std::size_t permits;
    std::uint64_t next_id = 0;
    struct Waiter {
        std::uint64_t id;
        Wake wake;
    };
    std::deque<Waiter> waiters;

    explicit SemaphoreState(std::size_t n) : permits(n) {}

    // A released permit goes straight to the first waiter, so that a steady
    // stream of try_acquire calls cannot starve a queued coroutine.
    void release() {
        Wake w;
        {
            std::lock_guard lk(mutex);
            if (waiters.empty()) {
                ++permits;
                return;
            }
            w = std::move(waiters.front().wake);
            waiters.pop_front();
        }
        w(error_code{});
    }

    void cancel_wait(std::uint64_t id) {
        Wake w;
        {
            std::lock_guard lk(mutex);
            for (auto it = waiters.begin(); it != waiters.end(); ++it) {
                if (it->id == id) {
                    w = std::move(it->wake);
                    waiters.erase(it);
                    break;
                }
            }
        }
        if (w)
            w(asio::error::operation_aborted);
    }
};
} // namespace detail

Permit& Permit::operator=(Permit&& o) noexcept {
    if (this != &o) {
        if (s_)
            s_->release();
        s_ = std::move(o.s_);
    }
    return *this;
}

Permit::~Permit() {
    if (s_)
        s_->release();
}

Semaphore::Semaphore(std::size_t permits) : s_(std::make_shared<detail::SemaphoreState>(permits)) {}

namespace {
// Completing with success means a permit was handed to us (either taken here
// or passed on by a release). Kept out of the coroutine body: see HACKING.md
// on lambdas inside co_await expressions.
auto async_acquire(std::shared_ptr<detail::SemaphoreState> s) {
    return asio::async_initiate<decltype(asio::use_awaitable), void(error_code)>(
        [s](auto handler) {
            std::unique_lock lk(s->mutex);
            if (s->permits > 0 && s->waiters.empty()) {
                --s->permits;
                lk.unlock();
                detail::make_wake(std::move(handler))(error_code{});
                return;
            }
            auto id = ++s->next_id;
            detail::on_cancel(handler, s, id);
            s->waiters.push_back({id, detail::make_wake(std::move(handler))});
        },
        asio::use_awaitable);
}
} // namespace

boost::asio::awaitable<Permit> Semaphore::acquire() const {
    auto s = s_;
    co_await async_acquire(s);
    // Built right after the wait, so a branch of `||` that loses still gives
    // its permit back on destruction.
    co_return Permit(s);
}

Permit Semaphore::try_acquire() const {
    std::lock_guard lk(s_->mutex);
    if (s_->permits > 0 && s_->waiters.empty()) {
        --s_->permits;
        return Permit(s_);
    }
    return Permit();
}

std::size_t Semaphore::available() const {
    std::lock_guard lk(s_->mutex);
    return s_->permits;
}

} // namespace tarnik::rt
