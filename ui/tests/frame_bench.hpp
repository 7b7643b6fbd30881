#pragma once
// What the interface's frame benchmarks share: their numeric arguments, the
// rendering thread's CPU clock, the time from a change to the frame that
// shows it, the summary of a run's frame times and the scroll of a list one
// step a frame, each step waiting until the window has rendered it.
//
// Every wait here blocks in the event loop until the window's own frame (or
// the event waited for) comes; none spins on processEvents, so a thread's
// CPU time is the work the change and its frame cost, not the wait.

#include <QObject>
#include <QQmlEngine>
#include <QQuickWindow>

#include <functional>
#include <optional>
#include <vector>

namespace tarnik::ui::bench {

// The Tarnik global `name`, as its class.
template <class G>
G* global_of(QQmlEngine& engine, const char* name) {
    return qobject_cast<G*>(engine.singletonInstance<QObject*>(qmlTypeId("Tarnik", 1, 0, name)));
}

// Argument `at` as a whole number of at least 1, else `fallback`.
int argument(int argc, char** argv, int at, int fallback);

// CPU time of this thread, which renders: the machine's other load doesn't
// count in it, as it does in the wall-clock frame time.
double thread_cpu_ms();

// The value at fraction `p` of times sorted in ascending order.
double percentile(const std::vector<double>& sorted, double p);

struct FrameTime {
    double wall_ms = 0;
    double cpu_ms = 0; // this thread's
};

// Runs `change`, asks the window for a frame and waits until the window has
// rendered it into its own backing store, as it would on screen: the wall
// and thread-CPU time from before `change` to the end of that frame. nullopt
// when no frame came within `limit_ms`.
std::optional<FrameTime> time_to_frame(QQuickWindow& window, const std::function<void()>& change,
                                       int limit_ms = 10'000);

// Asks the window for a frame and waits until it has been rendered; false
// when none came within `limit_ms`.
bool next_frame(QQuickWindow& window, int limit_ms = 10'000);

struct FrameSummary {
    double mean, median, p95, p99, worst;
    long over_33;
};
FrameSummary summarise(const std::vector<double>& frames);

struct ScrollTimes {
    std::vector<double> wall;
    std::vector<double> cpu;
};

// Waits for the window's first frame, which builds it and isn't counted,
// then moves `list`'s contentY by `step` up to `end`, at most `most_frames`
// times, timing each frame until the window has rendered it into its own
// backing store, as it would on screen.
ScrollTimes scroll_through(QQuickWindow& window, QObject& list, double step, double end,
                           int most_frames);

// Whether the scroll reached the list's end with all its `rows` rows; says
// what went wrong when it didn't (a scroll that stopped short timed
// nothing).
bool scrolled_to_end(const ScrollTimes& times, const QObject& list, int rows, double step,
                     double end, const char* what);

// Runs the interface thread's events until `done` holds, sleeping in the
// event loop between them (and looking at `done` at least every 2 ms, for
// work that sends no event); false, having printed `gave_up` and `what` on
// a line, once `limit_ms` have gone by first.
bool wait_until(const std::function<bool()>& done, const char* gave_up, const char* what,
                int limit_ms);

// Prints the wall-clock and thread-CPU summaries, one line each.
void print_summaries(const ScrollTimes& times);

} // namespace tarnik::ui::bench
