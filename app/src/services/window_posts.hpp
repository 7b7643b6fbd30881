#pragma once
// How a service reaches the window without knowing Qt.
//
// Services never touch the window. Each service that shows something owns a
// `WindowPosts<W>`, where `W` is that service's own abstract window side (a
// struct of pure virtual functions taking plain records, declared beside the
// service: the list service's is `ListWindow` in app/src/list/window.hpp).
// The bridge implements `W` against the QML globals and keeps that object
// alive exactly as long as the window; the start-up code hands the service a
// `WindowPosts<W>` made by the bridge.
//
// A post is a closure `void(W&)`. It is queued to the interface thread and
// runs there once, after every closure queued before it by any thread. When
// the window side has gone by the time it runs, it is dropped unrun and
// silently. When it can't be queued at all (no event loop yet or any more,
// or the window already closed) it is dropped at once and the poster logs
// "the window has closed" at debug level with its own logger, then goes on.
//
// Usage in a service:
//
//     posts.post([rows = std::move(rows)](ListWindow& w) mutable {
//         w.list_tick(std::move(rows));
//     });
//
// The closure runs on the interface thread: it must own what it needs (copies
// of service data, never references into the service's state).

#include "rt/src/unique_function.hpp"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>

namespace spdlog {
class logger;
}

namespace tarnik::app {

// The interface thread's queue. The bridge's implementation posts into the
// Qt event loop; `HeldPostQueue` below serves tests and headless runs.
class PostQueue {
public:
    virtual ~PostQueue() = default;
    // Hands `run` to the interface thread, to run once after every closure
    // queued before it. Never blocks. Returns false and drops `run` unrun
    // when nothing will ever run it (no event loop, or the window closed).
    virtual bool queue(rt::UniqueFunction<void()> run) = 0;
};

namespace detail {
void log_window_closed(spdlog::logger* log);
}

// A service's handle on its window side; cheap to copy (one clone per task).
template <class W>
class WindowPosts {
public:
    // Posts nowhere: every post is dropped and logged (a service run without
    // a window, as in tests of the service alone).
    WindowPosts() = default;
    // `log` is the posting service's logger; null logs nothing.
    WindowPosts(std::shared_ptr<PostQueue> queue, std::weak_ptr<W> window,
                std::shared_ptr<spdlog::logger> log)
        : queue_(std::move(queue)), window_(std::move(window)), log_(std::move(log)) {}

    // Queues `fn` to run with the window side on the interface thread.
    // Returns whether it was queued (not whether it will find the window).
    bool post(rt::UniqueFunction<void(W&)> fn) const {
        bool queued = post_quiet(std::move(fn));
        if (!queued)
            detail::log_window_closed(log_.get());
        return queued;
    }

    // As `post`, without the log line when it can't be queued.
    bool post_quiet(rt::UniqueFunction<void(W&)> fn) const {
        if (!queue_ || window_.expired())
            return false;
        return queue_->queue([window = window_, fn = std::move(fn)]() mutable {
            if (auto w = window.lock())
                fn(*w);
        });
    }

    explicit operator bool() const { return queue_ != nullptr; }

private:
    std::shared_ptr<PostQueue> queue_;
    std::weak_ptr<W> window_;
    std::shared_ptr<spdlog::logger> log_;
};

// The transient notice that every service may show: a kind 1 to 21 and a
// detail text. The window clears it 6 seconds later unless a notice of
// another kind has replaced it. A service's window side derives from this
// when the service shows notices.
struct NoticeWindow {
    virtual ~NoticeWindow() = default;
    virtual void show_toast(std::int32_t kind, std::string text) = 0;
};

// Posts a transient notice; a failure to queue is ignored without a log line.
template <class W>
bool show_toast(const WindowPosts<W>& posts, std::int32_t kind, std::string text) {
    static_assert(std::is_base_of_v<NoticeWindow, W>, "the window side shows no notices");
    return posts.post_quiet([kind, text = std::move(text)](W& w) mutable {
        static_cast<NoticeWindow&>(w).show_toast(kind, std::move(text));
    });
}

// A queue that holds closures until `run_pending` runs them on the calling
// thread, in queue order. For tests of a service and for runs without a
// window; thread-safe.
class HeldPostQueue final : public PostQueue {
public:
    bool queue(rt::UniqueFunction<void()> run) override;
    // Runs every closure queued so far (and those they queue); returns how many ran.
    std::size_t run_pending();
    // From now on every queue call fails, and what is held is dropped unrun.
    void close();

private:
    std::mutex m_;
    bool closed_ = false;
    std::deque<rt::UniqueFunction<void()>> held_;
};

} // namespace tarnik::app
