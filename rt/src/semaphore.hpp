#pragma once
// Counting semaphore for coroutines: bounds work in flight (queries, hashes).
// Waiters are served first come, first served.

#include <boost/asio/awaitable.hpp>

#include <cstddef>
#include <memory>

namespace tarnik::rt {

namespace detail {
struct SemaphoreState;
}

class Semaphore;

// Holds one permit; gives it back when destroyed.
class Permit {
public:
    Permit() = default;
    Permit(Permit&& o) noexcept : s_(std::move(o.s_)) {}
    Permit& operator=(Permit&& o) noexcept;
    Permit(const Permit&) = delete;
    Permit& operator=(const Permit&) = delete;
    ~Permit();
    explicit operator bool() const { return static_cast<bool>(s_); }

private:
    friend class Semaphore;
    explicit Permit(std::shared_ptr<detail::SemaphoreState> s) : s_(std::move(s)) {}
    std::shared_ptr<detail::SemaphoreState> s_;
};

class Semaphore {
public:
    explicit Semaphore(std::size_t permits);
    // Shares the same permits.
    Semaphore(const Semaphore&) = default;
    Semaphore& operator=(const Semaphore&) = default;

    boost::asio::awaitable<Permit> acquire() const;
    // A permit now, or an empty one when none is free.
    Permit try_acquire() const;
    std::size_t available() const;

private:
    std::shared_ptr<detail::SemaphoreState> s_;
};

} // namespace tarnik::rt
