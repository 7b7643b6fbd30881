#pragma once
// --bench <file>: once the window has drawn and the saved servers have
// loaded, the benchmark watches the interface's timer for a while; once the
// list has gone quiet it stops its own timer and takes the process's CPU
// time over a fixed idle window; then it writes the start-up metrics and
// its figures as JSON to the file and ends the event loop.

#include "app/src/logging/metrics_log.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QTimer;

namespace tarnik::ui {
class MainWindow;
}

namespace tarnik::app {

// CPU time used so far, in milliseconds of user and system time.
struct CpuTimes {
    double process_ms = 0; // every thread of the process
    double thread_ms = 0;  // the calling thread alone
};
CpuTimes cpu_times_now();

// What the program used while nobody did anything.
struct IdleFigures {
    // The list went quiet before the settling limit; false when the window
    // was taken at the limit while the list still published.
    bool settled = false;
    double from_ms = 0;
    double window_ms = 0;
    double cpu_ms = 0;           // all threads
    double interface_cpu_ms = 0; // the interface thread
    std::int32_t publishes = 0;
    std::int32_t frames = 0;
};

struct InterfaceBench {
    using Clock = std::chrono::steady_clock;
    enum class Phase {
        Starting,  // waiting for the first frame and the saved servers
        Measuring, // recording the 4 ms timer's ticks
        Settling,  // waiting until the list stops publishing
        Idle,      // the timer is stopped; the idle window runs
        Done,
    };

    InterfaceBench(std::weak_ptr<ui::MainWindow> w, MetricsLog m, std::filesystem::path r,
                   Clock::time_point start)
        : window(std::move(w)), metrics(std::move(m)), report(std::move(r)), started(start) {}

    std::weak_ptr<ui::MainWindow> window;
    MetricsLog metrics;
    std::filesystem::path report;
    Clock::time_point started;
    Phase phase = Phase::Starting;
    std::optional<Clock::time_point> measuring_since;
    std::optional<Clock::time_point> settling_since;
    std::vector<double> ticks; // at_ms of each tick while measuring
    CpuTimes idle_start;
    std::optional<IdleFigures> idle;

    std::chrono::milliseconds measure{1000};
    // The longest it waits for the first frame and the saved servers.
    std::chrono::milliseconds ready_limit{20000};
    // The list counts as quiet once it hasn't published for this long.
    std::chrono::milliseconds quiet{2000};
    // The longest it waits for the list to go quiet.
    std::chrono::milliseconds settle_limit{30000};
    std::chrono::milliseconds idle_window{10000};
};

// The list has published at least once and not since `quiet_ms` before
// `now_ms`.
bool list_quiet(const std::vector<PublishSample>& publishes, double now_ms, double quiet_ms);

// The report: the start-up metrics, the intervals between drawn frames and
// between the timer's ticks while measuring, under "after_first_rows" the
// longest swap, frame interval and tick gap from the first swap that
// brought rows on, and under "idle" the idle window's figures.
nlohmann::json bench_report(const InterfaceBench& bench);

// One tick of the 4 ms timer; gives the phase it leaves the bench in. On
// Idle the caller stops the timer and starts the idle window.
InterfaceBench::Phase bench_step(InterfaceBench& bench, InterfaceBench::Clock::time_point now);

QTimer* start_interface_bench(const std::shared_ptr<ui::MainWindow>& window, MetricsLog metrics,
                              std::filesystem::path report);

} // namespace tarnik::app
