#pragma once
// --bench <file>: once the window has drawn and the saved servers have
// loaded, the benchmark watches the interface's timer for a while, then
// writes the start-up metrics and its interval figures as JSON to the file
// and ends the event loop.

#include "app/src/logging/metrics_log.hpp"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace tarnik::ui {
class MainWindow;
}

namespace tarnik::app {

struct InterfaceBench {
    using Clock = std::chrono::steady_clock;
    std::weak_ptr<ui::MainWindow> window;
    MetricsLog metrics;
    std::filesystem::path report;
    Clock::time_point started;
    std::optional<Clock::time_point> measuring_since;
    std::vector<double> ticks; // at_ms of each tick while measuring
    bool done = false;

    std::chrono::milliseconds measure{1000};
    // The longest it waits for the first frame and the saved servers.
    std::chrono::milliseconds ready_limit{20000};
};

// The report: the start-up metrics, the intervals between drawn frames and
// between the timer's ticks while measuring, and under "after_first_rows"
// the longest swap, frame interval and tick gap from the first swap that
// brought rows on.
nlohmann::json bench_report(const InterfaceBench& bench);

// One tick of the 4 ms timer.
void bench_step(InterfaceBench& bench, InterfaceBench::Clock::time_point now);

QTimer* start_interface_bench(const std::shared_ptr<ui::MainWindow>& window, MetricsLog metrics,
                              std::filesystem::path report);

} // namespace tarnik::app
