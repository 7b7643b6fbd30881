#pragma once
// The scroll benchmark of --bench <file>: a fixed script the window's 4 ms
// timer runs, one small step a tick. Once the saved servers have loaded it
// scrolls the list at 1,500 and 15,000 px a second and by random jumps,
// sorts it by each key, types searches, switches the theme back and forth,
// then lets the program idle for a while and writes its report
// (bench_report.hpp) and ends the event loop. The script runs the same way
// on whatever servers the list holds, so reports of two builds with the
// same servers compare. A list that has loaded and stays empty has nothing
// to scroll: the report then holds the start-up alone, and the log says
// why.
//
// The script reaches the window only through `BenchWindow`, so that it runs
// without Qt in tests.

#include "app/src/bench/bench_report.hpp"
#include "app/src/metrics/metrics_log.hpp"

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::app {

// What the script reads and drives of the window.
class BenchWindow {
public:
    virtual ~BenchWindow() = default;
    // The saved-server list is still being prepared.
    virtual bool list_loading() = 0;
    // The list's row count; nullopt when it has no rows model.
    virtual std::optional<std::int32_t> row_count() = 0;
    virtual double row_height() = 0;
    virtual double list_visible_height() = 0;
    // 0 at the top, negative when scrolled down.
    virtual void set_list_scroll_offset(double offset) = 0;
    virtual void set_light(bool light) = 0;
    // The list service's sort by key index and search commands.
    virtual void sort_by(std::uint32_t key) = 0;
    virtual void search(std::string text) = 0;
    virtual std::int32_t width_px() = 0;
    virtual std::int32_t height_px() = 0;
    virtual std::optional<float> scale_factor() = 0;
    // Asks the window for a frame, drawn whether or not anything changed.
    virtual void request_frame() = 0;
    // Stops the ticks for `idle` and starts them again after it.
    virtual void pause_ticks(std::chrono::milliseconds idle) = 0;
    // Asks the event loop to end.
    virtual void quit() = 0;
};

enum class BenchPhase { Waiting, Wheel, Fling, Jump, Sort, Search, Theme, Idle, Report };

struct SortStep {
    std::uint32_t key;
    std::string_view label;
};
inline constexpr std::array<SortStep, 9> sort_steps{{{0, "custom"},
                                                     {1, "name"},
                                                     {2, "players"},
                                                     {3, "ping"},
                                                     {4, "last_played"},
                                                     {5, "hours_played"},
                                                     {6, "map"},
                                                     {7, "next_reboot"},
                                                     {2, "players_again"}}};

struct SearchStep {
    std::string_view text;
    std::string_view label;
};
inline constexpr std::array<SearchStep, 8> search_steps{{{"r", "r"},
                                                         {"ra", "ra"},
                                                         {"rai", "rai"},
                                                         {"raid", "raid"},
                                                         {"", "(cleared)"},
                                                         {"chernarus", "chernarus"},
                                                         {"zzzz", "zzzz"},
                                                         {"", "(cleared)"}}};

struct BenchState {
    using Clock = std::chrono::steady_clock;

    BenchState(MetricsLog m, std::filesystem::path r, Clock::time_point now)
        : metrics(std::move(m)), report(std::move(r)), phase_started(now) {}

    MetricsLog metrics;
    std::filesystem::path report;

    BenchPhase phase = BenchPhase::Waiting;
    Clock::time_point phase_started;
    std::uint32_t step = 0;
    std::uint64_t rng = 7; // the jump generator
    std::vector<ScrollPhase> phases;
    std::vector<ThemeSwitch> theme_switches;
    // The jumps of the jump phase under way, on the metrics clock.
    std::vector<double> jumps_at_ms;
    // The metrics time of the sort or search step whose publish is awaited:
    // once it came, a frame is asked for, so that the step's latency ends at
    // the frame that shows its publish even when that publish changed
    // nothing on screen ("raid" finds the rows "rai" found), rather than at
    // whatever frame the next step brings.
    std::optional<double> step_publish_from;

    // The idle window after the script: the list is left to go quiet (no
    // publish for `quiet`, at most `settle_limit`), then the ticks stop for
    // `idle_window` and the process's CPU time over it is taken.
    std::chrono::milliseconds quiet{2000};
    std::chrono::milliseconds settle_limit{30000};
    std::chrono::milliseconds idle_window{10000};
    // How long a loaded list must stay empty before the script gives up
    // waiting for rows, and since when it has been.
    std::chrono::milliseconds no_rows_limit{5000};
    std::optional<Clock::time_point> empty_since;
    bool idle_running = false;
    CpuTimes idle_start;
    std::optional<IdleFigures> idle;
};

// One tick of the 4 ms timer, on the window's thread. Nothing happens
// without a window.
void bench_tick(BenchState& bench, BenchWindow* window, BenchState::Clock::time_point now);

// The jump generator's next state, and the position a state jumps to.
std::uint64_t next_jump(std::uint64_t rng);
float jump_position(std::uint64_t rng);

// The scroll offset for position `y`: y wraps around the list's scroll range
// (rows x row height - visible height, at least 1), so that large values
// keep the list moving.
double scroll_offset_for(float y, double rows, double row_height, double visible_height);

// The list has published at least once and not since `quiet_ms` before
// `now_ms`.
bool list_quiet(const std::vector<PublishSample>& publishes, double now_ms, double quiet_ms);

} // namespace tarnik::app
