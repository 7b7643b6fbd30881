/*
 * Holds closures in a locked deque until a caller runs them, oldest first, on its own thread;
 * closing refuses later ones and drops those still held.
 */
#include "app/src/services/window_posts.hpp"

#include <spdlog/logger.h>

namespace tarnik::app {

namespace detail {
void log_window_closed(spdlog::logger* log) {
    if (log)
        log->debug("the window has closed");
}
} // namespace detail

bool HeldPostQueue::queue(rt::UniqueFunction<void()> run) {
    std::lock_guard lock(m_);
    if (closed_)
        return false;
    held_.push_back(std::move(run));
    return true;
}

std::size_t HeldPostQueue::run_pending() {
    std::size_t ran = 0;
    for (;;) {
        rt::UniqueFunction<void()> next;
        {
            std::lock_guard lock(m_);
            if (held_.empty())
                return ran;
            next = std::move(held_.front());
            held_.pop_front();
        }
        // Runs with the lock released, so the closure may itself queue or close without a
        // deadlock.
        next();
        ++ran;
    }
}

void HeldPostQueue::close() {
    // Outlives the lock below, so the dropped closures and what they own are destroyed after the
    // mutex is free.
    std::deque<rt::UniqueFunction<void()>> dropped;
    {
        std::lock_guard lock(m_);
        closed_ = true;
        dropped.swap(held_);
    }
}

} // namespace tarnik::app
