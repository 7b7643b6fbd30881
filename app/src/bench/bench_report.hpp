#pragma once
// The report of the scroll benchmark (--bench <file>): how smoothly the
// window scrolled in each scroll phase, how long its thread was kept busy,
// how soon sorts, searches and theme switches showed, how the start-up
// went and how much memory the process holds, as one JSON object. The
// statistics are plain functions of the metrics log's records.

#include "app/src/metrics/metrics_log.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::app {

// A finished scroll phase, on the metrics clock.
struct ScrollPhase {
    std::string name;
    double start_ms = 0;
    double end_ms = 0;
    // When each step of a phase that moves the list in steps (the jumps)
    // was taken; empty for a phase that scrolls on every tick.
    std::vector<double> steps_at_ms;
};

struct ThemeSwitch {
    std::string label;
    double switch_ms = 0;
};

struct ScrollPhaseStats {
    std::string phase;
    std::int64_t frames = 0;
    double fps = 0;
    double interval_p50_ms = 0;
    double interval_p95_ms = 0;
    double interval_p99_ms = 0;
    double interval_max_ms = 0;
    double render_p50_ms = 0;
    double render_p95_ms = 0;
    double render_max_ms = 0;
    std::int64_t late_frames = 0;
    // Of a phase taken in steps: how soon each step's frame followed it,
    // from the step to the end of the first frame after it (the last one's
    // may end after the phase). A step no frame followed counts as lasting
    // to the phase's end.
    std::int64_t steps = 0;
    double step_to_frame_p95_ms = 0;
    double step_to_frame_max_ms = 0;
};

// Percentile `q` of `values`: the element at index round(q x (n - 1)) of the
// sorted values (halves away from zero), 0 for none.
double percentile(std::vector<double> values, double q);

// The frames whose end lies in [start_ms, end_ms]: their count and rate,
// the intervals between them and their render times. A late frame is an
// interval over 1.5 times the median interval.
ScrollPhaseStats scroll_phase_stats(const std::vector<FrameSample>& frames, std::string name,
                                    double start_ms, double end_ms,
                                    const std::vector<double>& steps_at_ms = {});

std::vector<double> ticks_between(const std::vector<double>& ticks, double start_ms, double end_ms);

// The gaps between the benchmark timer's ticks in [start_ms, end_ms]: time
// in which the window's thread was busy, as its timer asks for a tick every
// 4 ms. Keys "gap_max_ms", "gap_p50_ms", "gap_p95_ms", "gap_p99_ms",
// "gaps_over_100ms", "gaps_over_50ms", "ticks".
nlohmann::json gap_stats(const std::vector<double>& ticks, double start_ms, double end_ms);

// The VmRSS line of a /proc/<pid>/status text, in kB; nullopt without one.
std::optional<std::uint64_t> parse_resident_kb(std::string_view status);
std::optional<std::uint64_t>
read_resident_kb(const std::filesystem::path& status = "/proc/self/status");

// The list's first rows: the first publish that brought rows, the frame
// that showed them and the longest swap of rows into the window.
struct FirstRows {
    double rows_at_ms = 0;
    double first_swap_ms = 0;
    double longest_swap_ms = 0;
    // From that publish to the end of the first frame after it.
    std::optional<double> rows_to_first_frame_ms;
};
std::optional<FirstRows> first_rows(const std::vector<PublishSample>& publishes,
                                    const std::vector<FrameSample>& frames);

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

// CPU time used so far, in milliseconds of user and system time.
struct CpuTimes {
    double process_ms = 0; // every thread of the process
    double thread_ms = 0;  // the calling thread alone
};
CpuTimes cpu_times_now();

struct BenchReportInput {
    std::int32_t rows = 0;
    std::int32_t window_width = 0; // physical pixels
    std::int32_t window_height = 0;
    std::optional<float> scale_factor;
    std::vector<ScrollPhase> phases;
    std::vector<ThemeSwitch> theme_switches;
    std::optional<IdleFigures> idle;
};

// The report: "rows", "window", "scale_factor", "scroll", "ui_thread_gaps",
// "sort_latency_ms", "search_latency_ms", "theme_switch_ms", "startup" and
// "resident_kb" in that order, then "first_rows" and "idle".
nlohmann::ordered_json bench_report(const MetricsLog& log, const BenchReportInput& in);

} // namespace tarnik::app
