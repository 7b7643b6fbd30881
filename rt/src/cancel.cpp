/*
 * Carries a cancellation from a token to its callbacks, its child tokens and the coroutines
 * waiting on it. Copies of a token share one state, whose mutex guards the flag and both lists.
 * Parents and registrations hold that state weakly, so neither keeps a token alive. Once set, the
 * flag is never cleared.
 */
#include "rt/src/cancel.hpp"
#include "rt/src/waiter.hpp"

#include <map>
#include <mutex>
#include <vector>

namespace tarnik::rt {

namespace detail {
struct CancelState {
    std::mutex mutex;
    bool cancelled = false;
    std::uint64_t next_id = 0;
    std::map<std::uint64_t, UniqueFunction<void()>> callbacks;
    std::vector<std::weak_ptr<CancelState>> children;

    // The flag is set and both lists are emptied under the lock, so only the first call runs
    // anything. Callbacks then run unlocked, in order of registration, and may use this token
    // themselves; under the lock that would deadlock.
    void cancel() {
        std::map<std::uint64_t, UniqueFunction<void()>> cbs;
        std::vector<std::weak_ptr<CancelState>> kids;
        {
            std::lock_guard lk(mutex);
            if (cancelled)
                return;
            cancelled = true;
            cbs.swap(callbacks);
            kids.swap(children);
        }
        for (auto& [id, cb] : cbs)
            cb();
        for (auto& k : kids)
            if (auto c = k.lock())
                c->cancel();
    }

    void remove(std::uint64_t id) {
        // Declared before the lock so that it is destroyed after the unlock: what the callback
        // captured may use this token as it is freed. An id that cancel has already taken isn't
        // found, and remove doesn't wait for that callback to finish.
        UniqueFunction<void()> dropped;
        std::lock_guard lk(mutex);
        auto it = callbacks.find(id);
        if (it != callbacks.end()) {
            dropped = std::move(it->second);
            callbacks.erase(it);
        }
    }
};

// The state of one `cancelled()` wait: woken by the token or by the wait's
// own cancellation, whichever comes first.
struct CancelWait : WakeOnce {
    // Destroyed with the wait, which takes its callback off a token that is still uncancelled.
    CancelRegistration reg;
};
} // namespace detail

CancelRegistration::CancelRegistration(CancelRegistration&& o) noexcept
    : s_(std::move(o.s_)), id_(o.id_) {
    o.s_.reset();
}
CancelRegistration& CancelRegistration::operator=(CancelRegistration&& o) noexcept {
    if (this != &o) {
        // The callback held so far must go first, or it would stay registered with nothing left to
        // remove it.
        if (auto s = s_.lock())
            s->remove(id_);
        s_ = std::move(o.s_);
        id_ = o.id_;
        o.s_.reset();
    }
    return *this;
}
CancelRegistration::~CancelRegistration() {
    if (auto s = s_.lock())
        s->remove(id_);
}

CancelToken::CancelToken() : s_(std::make_shared<detail::CancelState>()) {}

CancelToken CancelToken::child() const {
    auto c = std::make_shared<detail::CancelState>();
    bool already = false;
    {
        std::lock_guard lk(s_->mutex);
        if (s_->cancelled) {
            already = true;
        } else {
            // Forget children that have gone, so a long-lived parent with
            // many short-lived children does not grow without bound.
            std::erase_if(s_->children, [](auto& w) { return w.expired(); });
            s_->children.push_back(c);
        }
    }
    // Done after the parent's lock is released; the child starts out cancelled and was never added
    // to the parent's list.
    if (already)
        c->cancel();
    return CancelToken(c);
}

void CancelToken::cancel() const {
    s_->cancel();
}

bool CancelToken::is_cancelled() const {
    std::lock_guard lk(s_->mutex);
    return s_->cancelled;
}

CancelRegistration CancelToken::on_cancel(UniqueFunction<void()> fn) const {
    std::uint64_t id;
    {
        std::lock_guard lk(s_->mutex);
        // Checking and adding under one lock leaves no gap: a concurrent cancel either finds the
        // callback in the map, or has set the flag seen here.
        if (!s_->cancelled) {
            id = ++s_->next_id;
            s_->callbacks.emplace(id, std::move(fn));
            return CancelRegistration(s_, id);
        }
    }
    fn();
    return {};
}

boost::asio::awaitable<void> CancelToken::cancelled() const {
    auto wait = std::make_shared<detail::CancelWait>();
    co_await asio::async_initiate<decltype(asio::use_awaitable), void(error_code)>(
        [&](auto handler) {
            // Must come before the handler is moved into the wake below.
            detail::on_cancel(handler, wait, 1);
            {
                std::lock_guard lk(wait->mutex);
                wait->wake = detail::make_wake(std::move(handler));
            }
            // Registered last: a token already cancelled fires at once.
            auto reg = on_cancel([w = std::weak_ptr(wait)] {
                if (auto s = w.lock())
                    s->fire(error_code{});
            });
            std::lock_guard lk(wait->mutex);
            wait->reg = std::move(reg);
        },
        asio::use_awaitable);
}

const CancelToken& shutdown_token() {
    static const CancelToken token;
    return token;
}

} // namespace tarnik::rt
