#pragma once
// The interface thread's end of window_posts.hpp: closures queued from any
// thread run on the thread that made the queue, one at a time, in the order
// they were queued, as Qt events of one receiver. The queue refuses closures
// (so the poster logs "the window has closed") once its receiver has gone,
// once the application's event loop is about to end, or when no application
// exists; closures still waiting then are dropped unrun.

#include "app/src/services/window_posts.hpp"

#include <memory>

namespace tarnik::app {

class QtPostQueue final : public PostQueue {
public:
    // On the interface thread, after the QGuiApplication exists.
    QtPostQueue();
    ~QtPostQueue() override;
    QtPostQueue(const QtPostQueue&) = delete;
    QtPostQueue& operator=(const QtPostQueue&) = delete;

    bool queue(rt::UniqueFunction<void()> run) override;
    // Refuses every later closure and drops those waiting (the window is
    // closing). On the interface thread.
    void close();

private:
    struct State;
    std::shared_ptr<State> state_;
};

// A WindowPosts for a window side that the bridge keeps alive as long as the
// window.
template <class W>
WindowPosts<W> make_window_posts(const std::shared_ptr<PostQueue>& queue,
                                 const std::shared_ptr<W>& side,
                                 std::shared_ptr<spdlog::logger> log) {
    return WindowPosts<W>(queue, side, std::move(log));
}

} // namespace tarnik::app
