#pragma once
// Cancellation token with children. Cancelling a token cancels every child
// made from it (and their children); cancelling a child leaves its parent alone.

#include "rt/src/unique_function.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <memory>

namespace tarnik::rt {

namespace detail {
struct CancelState;
}

class CancelToken;

// Keeps a callback registered; unregisters it when destroyed.
class CancelRegistration {
public:
    CancelRegistration() = default;
    CancelRegistration(CancelRegistration&& o) noexcept;
    CancelRegistration& operator=(CancelRegistration&& o) noexcept;
    CancelRegistration(const CancelRegistration&) = delete;
    CancelRegistration& operator=(const CancelRegistration&) = delete;
    ~CancelRegistration();

private:
    friend class CancelToken;
    CancelRegistration(std::weak_ptr<detail::CancelState> s, std::uint64_t id)
        : s_(std::move(s)), id_(id) {}
    std::weak_ptr<detail::CancelState> s_;
    std::uint64_t id_ = 0;
};

class CancelToken {
public:
    CancelToken();

    // A token cancelled whenever this one is.
    CancelToken child() const;

    void cancel() const;
    bool is_cancelled() const;

    // Calls `fn` once, on the cancelling thread, when the token is
    // cancelled; at once (on this thread) when it already is.
    CancelRegistration on_cancel(UniqueFunction<void()> fn) const;

    // Completes when the token is cancelled. Itself cancellable (`||`).
    boost::asio::awaitable<void> cancelled() const;

    bool same_as(const CancelToken& o) const { return s_ == o.s_; }

private:
    explicit CancelToken(std::shared_ptr<detail::CancelState> s) : s_(std::move(s)) {}
    std::shared_ptr<detail::CancelState> s_;
};

// The process-wide token, cancelled after the event loop ends.
const CancelToken& shutdown_token();

} // namespace tarnik::rt
