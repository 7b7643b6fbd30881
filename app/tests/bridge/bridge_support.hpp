#pragma once
// What the bridge's Qt tests share: running the event loop until something
// holds, a channel's waiting commands, and notice timers driven by hand.

#include "app/src/bridge/notices.hpp"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>

#include <functional>
#include <vector>

namespace tarnik::app::test {

// Runs the event loop until `done` holds; false after 5 seconds.
inline bool run_until(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > 5000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

inline void run_pending_events() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Notice timers on a clock the test moves.
class ManualTimers final : public NoticeTimers {
public:
    void after(std::chrono::milliseconds delay, QObject* context,
               std::function<void()> fn) override {
        pending_.push_back({now_ + delay, QPointer<QObject>(context), std::move(fn)});
    }
    // Moves the clock on, firing every timer that falls due, in due order.
    void advance(std::chrono::milliseconds by) {
        const auto until = now_ + by;
        for (;;) {
            auto next = pending_.end();
            for (auto it = pending_.begin(); it != pending_.end(); ++it)
                if (it->due <= until && (next == pending_.end() || it->due < next->due))
                    next = it;
            if (next == pending_.end())
                break;
            auto timer = std::move(*next);
            pending_.erase(next);
            now_ = timer.due;
            if (timer.context)
                timer.fn();
        }
        now_ = until;
    }

private:
    struct Timer {
        std::chrono::milliseconds due;
        QPointer<QObject> context;
        std::function<void()> fn;
    };
    std::chrono::milliseconds now_{0};
    std::vector<Timer> pending_;
};

} // namespace tarnik::app::test
