/*
 * Measures how long a window takes to draw frames while a list scrolls, and prints the result.
 * Each step changes something, waits for the next buffer swap and notes both the wall clock and
 * the calling thread's CPU time. A scroll collects these pairs until the end, a frame limit or a
 * frame that never comes; the caller can then check that the list really got there before
 * summaries are printed. Waiting runs the event loop, so all of it belongs on the window's own
 * thread.
 */
#include "frame_bench.hpp"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace tarnik::ui::bench {

int argument(int argc, char** argv, int at, int fallback) {
    // Only a missing argument gives the fallback; zero, a negative number or text that isn't a
    // number becomes 1.
    return argc > at ? std::max(1, std::atoi(argv[at])) : fallback;
}

double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Needs ascending, non-empty input and picks the nearest rank: for 100 values and p 0.95, 94.55 is
// cut to index 94.
double percentile(const std::vector<double>& sorted, double p) {
    const auto at = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(at, sorted.size() - 1)];
}

FrameSummary summarise(const std::vector<double>& frames) {
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    double total = 0;
    for (double f : frames)
        total += f;
    const long slow = std::count_if(frames.begin(), frames.end(), [](double f) { return f > 33; });
    return {total / static_cast<double>(frames.size()),
            percentile(sorted, 0.5),
            percentile(sorted, 0.95),
            percentile(sorted, 0.99),
            sorted.back(),
            slow};
}

std::optional<FrameTime> time_to_frame(QQuickWindow& window, const std::function<void()>& change,
                                       int limit_ms) {
    QEventLoop loop;
    bool swapped = false;
    // Connected directly so the time is taken at the swap, not when a queued call gets its turn.
    const auto connection = QObject::connect(
        &window, &QQuickWindow::frameSwapped, &loop,
        [&] {
            swapped = true;
            loop.quit();
        },
        Qt::DirectConnection);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QElapsedTimer wall;
    wall.start();
    const double cpu_start = thread_cpu_ms();
    change();
    window.update();
    limit.start(limit_ms);
    // Quitting a loop that hasn't started has no effect, so a swap during the change must skip the
    // wait.
    if (!swapped)
        loop.exec();
    const FrameTime t{static_cast<double>(wall.nsecsElapsed()) / 1e6, thread_cpu_ms() - cpu_start};
    QObject::disconnect(connection);
    if (!swapped)
        return std::nullopt;
    return t;
}

bool next_frame(QQuickWindow& window, int limit_ms) {
    return time_to_frame(
               window, [] {}, limit_ms)
        .has_value();
}

ScrollTimes scroll_through(QQuickWindow& window, QObject& list, double step, double end,
                           int most_frames) {
    ScrollTimes times;
    // Draws one unmeasured frame first, so work already pending isn't charged to the first step.
    if (!next_frame(window))
        return times;
    for (double y = step; y <= end && static_cast<int>(times.wall.size()) < most_frames;
         y += step) {
        const auto t = time_to_frame(window, [&] { list.setProperty("contentY", y); });
        if (!t)
            break;
        times.wall.push_back(t->wall_ms);
        times.cpu.push_back(t->cpu_ms);
    }
    return times;
}

bool scrolled_to_end(const ScrollTimes& times, const QObject& list, int rows, double step,
                     double end, const char* what) {
    const double reached = list.property("contentY").toDouble();
    const int shown = list.property("count").toInt();
    // One step of slack is needed: with a step of 300 and an end of 1000, the last position set is
    // 900.
    if (!times.wall.empty() && shown == rows && reached >= end - step)
        return true;
    std::printf("the %s didn't scroll through its %d rows: %d rows, at %.0f px of %.0f\n", what,
                rows, shown, reached, end);
    return false;
}

void print_summaries(const ScrollTimes& times) {
    for (auto [label, frames] :
         {std::pair{"wall clock", &times.wall}, std::pair{"thread CPU", &times.cpu}}) {
        const FrameSummary m = summarise(*frames);
        std::printf("%-10s  mean %.2f ms  median %.2f ms  p95 %.2f ms  p99 %.2f ms  worst %.2f ms"
                    "  over 33 ms: %ld\n",
                    label, m.mean, m.median, m.p95, m.p99, m.worst, m.over_33);
    }
}

bool wait_until(const std::function<bool()>& done, const char* gave_up, const char* what,
                int limit_ms) {
    QElapsedTimer waited;
    waited.start();
    QTimer look_again;
    // The ticking timer wakes the wait below; without it a quiet event queue could block past the
    // limit.
    look_again.start(2);
    while (!done()) {
        if (waited.elapsed() > limit_ms) {
            std::printf("%s %s\n", gave_up, what);
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace tarnik::ui::bench
