/*
 * Advances the benchmark as a state machine, one call for each timer tick: bench_tick works out
 * the time since the phase began, does at most one step of the script and moves on when the
 * phase's time or steps run out. All progress lives in BenchState. start_phase resets the step
 * counter and the phase's start, so record_phase, which needs the old start, has to run before it.
 * The tick's time point paces the phases, while the metrics log's milliseconds stamp what the
 * report holds. Waiting leads through the script to Report, or straight there when the list stays
 * empty.
 */
#include "app/src/bench/scroll_bench.hpp"

#include "app/src/files/file_write.hpp"
#include "rt/src/log.hpp"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <cmath>
#include <utility>

namespace tarnik::app {

namespace {

auto scroll_bench_log() {
    return tarnik::log::get("tarnik::bench");
}

using Clock = BenchState::Clock;

void start_phase(BenchState& b, BenchPhase phase, Clock::time_point now) {
    b.phase = phase;
    b.phase_started = now;
    b.step = 0;
}

// Finds the phase's start on the metrics clock by going back from now_ms by the elapsed
// steady-clock time: 10,004 ms into a phase, at now_ms 15,204, the start is 5,200. The jump times
// are moved out, and clear() then puts the moved-from vector into a known empty state.
void record_phase(BenchState& b, std::string name, Clock::time_point now, double now_ms) {
    const double elapsed = std::chrono::duration<double, std::milli>(now - b.phase_started).count();
    b.phases.push_back({std::move(name), now_ms - elapsed, now_ms, std::move(b.jumps_at_ms)});
    b.jumps_at_ms.clear();
}

// Once the awaited step's publish has come, the frame that shows it.
void frame_for_step(BenchState& b, BenchWindow& w) {
    if (!b.step_publish_from)
        return;
    const auto publishes = b.metrics.publishes();
    // Looking at the newest publish is enough while they are kept in time order; one stamped
    // before the step belongs to earlier work.
    if (publishes.empty() || publishes.back().at_ms < *b.step_publish_from)
        return;
    // Cleared so that the step asks for a single frame, not for another on each later tick.
    b.step_publish_from.reset();
    w.request_frame();
}

void scroll_list_to(BenchWindow& w, float y) {
    // Read afresh at each move, so a list that grows or shrinks changes the wrap range from the
    // next move on.
    const auto rows = w.row_count();
    w.set_list_scroll_offset(
        scroll_offset_for(y, rows ? *rows : 0, w.row_height(), w.list_visible_height()));
}

void write_report(BenchState& b, BenchWindow& w) {
    BenchReportInput in;
    in.rows = w.row_count().value_or(0);
    in.window_width = w.width_px();
    in.window_height = w.height_px();
    in.scale_factor = w.scale_factor();
    in.phases = b.phases;
    in.theme_switches = b.theme_switches;
    in.idle = b.idle;
    std::string text;
    // Neither a failed dump nor a failed write leaves this function as an exception: both are
    // logged, and bench_tick still goes on to quit.
    try {
        text = bench_report(b.metrics, in).dump(2);
    } catch (const std::exception& e) {
        scroll_bench_log()->error("the bench report couldn't be serialised: {}", e.what());
        return;
    }
    if (auto written = replace_file(b.report, text); !written)
        scroll_bench_log()->error("the bench report couldn't be written to {}: {}",
                                  b.report.string(), written.error());
}

// The idle window: once the list has gone quiet, the ticks stop for the
// window's length; the first tick after it takes the CPU time used.
void idle_step(BenchState& b, BenchWindow& w, Clock::time_point now, double now_ms) {
    if (b.idle_running) {
        const CpuTimes end = cpu_times_now();
        IdleFigures& idle = *b.idle;
        // Measured rather than taken from idle_window, since the ticks may start again later than
        // asked.
        idle.window_ms = now_ms - idle.from_ms;
        idle.cpu_ms = end.process_ms - b.idle_start.process_ms;
        idle.interface_cpu_ms = end.thread_ms - b.idle_start.thread_ms;
        // The log also holds samples from before the window, which must not count as idle work.
        const auto inside = [&](double at) { return at >= idle.from_ms && at <= now_ms; };
        for (const PublishSample& p : b.metrics.publishes())
            idle.publishes += inside(p.at_ms) ? 1 : 0;
        for (const auto& [at, render] : b.metrics.frames())
            idle.frames += inside(at) ? 1 : 0;
        b.idle_running = false;
        b.metrics.mark("idle_finished");
        start_phase(b, BenchPhase::Report, now);
        return;
    }
    const bool quiet = list_quiet(b.metrics.publishes(), now_ms,
                                  std::chrono::duration<double, std::milli>(b.quiet).count());
    // A list that keeps publishing can't hold up the report for longer than settle_limit;
    // `settled` records whether quiet was reached.
    if (!quiet && now - b.phase_started < b.settle_limit)
        return;
    b.idle = IdleFigures{};
    b.idle->settled = quiet;
    b.metrics.mark("idle_started");
    b.idle->from_ms = b.metrics.at_ms();
    b.idle_start = cpu_times_now();
    b.idle_running = true;
    // The benchmark's own timer would be most of an idle program's work.
    w.pause_ticks(b.idle_window);
}

} // namespace

// Relies on unsigned arithmetic wrapping at 2^64. The same seed gives the same jumps in each run:
// 7 is followed by 7655465419508447804.
std::uint64_t next_jump(std::uint64_t rng) {
    return rng * 6364136223846793005ull + 1;
}

// The top 24 bits vary better than the low ones in this kind of generator, and a float holds them
// exactly. The state 7655465419508447804 gives 6962605.
float jump_position(std::uint64_t rng) {
    return static_cast<float>(rng >> 40);
}

// With 20 rows of 50 px and 400 px visible the range is 600, so y = 1500 gives -300.
double scroll_offset_for(float y, double rows, double row_height, double visible_height) {
    float range = static_cast<float>(rows * row_height - visible_height);
    // Written as a negation so that NaN is caught too; fmod by zero would give NaN as the offset.
    if (!(range >= 1))
        range = 1;
    return -static_cast<double>(std::fmod(y, range));
}

bool list_quiet(const std::vector<PublishSample>& publishes, double now_ms, double quiet_ms) {
    return !publishes.empty() && now_ms - publishes.back().at_ms >= quiet_ms;
}

void bench_tick(BenchState& b, BenchWindow* window, Clock::time_point now) {
    if (!window)
        return;
    BenchWindow& w = *window;
    b.metrics.record_tick();
    const auto t = now - b.phase_started;
    const double t_s = std::chrono::duration<double>(t).count();
    // Clamped because a negative time would turn into a huge unsigned number and make all steps
    // due at once.
    const auto t_ms = static_cast<std::uint64_t>(std::max<std::int64_t>(
        0, std::chrono::duration_cast<std::chrono::milliseconds>(t).count()));
    const double now_ms = b.metrics.at_ms();
    using namespace std::chrono_literals;

    switch (b.phase) {
    case BenchPhase::Waiting: {
        const auto rows = w.row_count();
        // A list that is loading or has no rows model is neither empty nor ready: it restarts the
        // empty time and the script waits on.
        const bool empty = !w.list_loading() && rows && *rows <= 0;
        if (!empty)
            b.empty_since.reset();
        else if (!b.empty_since)
            b.empty_since = now;
        if (empty && t > 3s && now - *b.empty_since >= b.no_rows_limit) {
            // No servers (or a store that couldn't be read): nothing to
            // scroll, sort or search, and waiting would never end.
            scroll_bench_log()->error(
                "the bench has no servers to scroll: its report holds the start-up alone");
            start_phase(b, BenchPhase::Report, now);
            return;
        }
        if (w.list_loading() || !rows || *rows <= 0 || t <= 3s)
            return;
        start_phase(b, BenchPhase::Wheel, now);
        return;
    }
    case BenchPhase::Wheel:
        scroll_list_to(w, static_cast<float>(1500 * t_s));
        if (t > 10s) {
            record_phase(b, "wheel_1500px_s", now, now_ms);
            start_phase(b, BenchPhase::Fling, now);
        }
        return;
    case BenchPhase::Fling:
        scroll_list_to(w, static_cast<float>(15000 * t_s));
        if (t > 6s) {
            record_phase(b, "fling_15000px_s", now, now_ms);
            start_phase(b, BenchPhase::Jump, now);
        }
        return;
    case BenchPhase::Jump:
        // One jump falls due each 50 ms, the first at 50 ms. After a late tick the missed jumps
        // follow one a tick, until the phase ends.
        if (b.step < t_ms / 50) {
            b.step += 1;
            b.rng = next_jump(b.rng);
            b.jumps_at_ms.push_back(now_ms);
            scroll_list_to(w, jump_position(b.rng));
        }
        if (t > 5s) {
            w.set_list_scroll_offset(0);
            record_phase(b, "jump_every_50ms", now, now_ms);
            start_phase(b, BenchPhase::Sort, now);
        }
        return;
    case BenchPhase::Sort: {
        frame_for_step(b, w);
        // At 850 ms two steps are due, so step index 1 runs if it hasn't yet. The first step waits
        // 400 ms.
        if (b.step >= t_ms / 400)
            return;
        const std::uint32_t k = b.step++;
        if (k >= sort_steps.size()) {
            // Leaves the list sorted by name, so the searches start from a known order.
            w.sort_by(1);
            start_phase(b, BenchPhase::Search, now);
            return;
        }
        b.metrics.mark(fmt::format("sort:{}", k));
        // Taken before the command is given, so that a publish made during the call itself still
        // counts as this step's.
        b.step_publish_from = b.metrics.at_ms();
        w.sort_by(sort_steps[k].key);
        return;
    }
    case BenchPhase::Search: {
        frame_for_step(b, w);
        if (b.step >= t_ms / 400)
            return;
        const std::uint32_t k = b.step++;
        if (k >= search_steps.size()) {
            start_phase(b, BenchPhase::Theme, now);
            return;
        }
        b.metrics.mark(fmt::format("search:{}", k));
        b.step_publish_from = b.metrics.at_ms();
        w.search(std::string(search_steps[k].text));
        return;
    }
    case BenchPhase::Theme: {
        if (b.step >= t_ms / 400)
            return;
        const std::uint32_t k = b.step++;
        // Six switches, light on even k and dark on odd; the seventh step ends the phase on dark.
        if (k > 5) {
            w.set_light(false);
            start_phase(b, BenchPhase::Idle, now);
            return;
        }
        b.metrics.mark(fmt::format("theme:{}", k));
        const auto t0 = Clock::now();
        const bool light = k % 2 == 0;
        w.set_light(light);
        b.theme_switches.push_back(
            {light ? "light" : "dark",
             std::chrono::duration<double, std::milli>(Clock::now() - t0).count()});
        return;
    }
    case BenchPhase::Idle:
        idle_step(b, w, now, now_ms);
        return;
    case BenchPhase::Report:
        // quit() only asks the loop to end, so more ticks may come; step keeps the report from
        // being written twice.
        if (b.step != 0)
            return;
        b.step = 1;
        write_report(b, w);
        w.quit();
        return;
    }
}

} // namespace tarnik::app
