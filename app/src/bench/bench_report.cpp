/*
 * Turns the records of a benchmark run into one JSON object. bench_report copies the marks,
 * frames, publishes and ticks out of the log, then hands them to the statistics functions, once
 * per scroll phase for the frame figures and the tick gaps, and looks up the delays of sorts,
 * searches and theme switches by mark name. Times are milliseconds, and the searches for "the
 * first frame after" rely on the records being in time order. Resident memory is read from the
 * system while the report is built, whereas the idle figures arrive ready-made in the input.
 */
#include "app/src/bench/bench_report.hpp"

#include "app/src/bench/scroll_bench.hpp"
#include "rt/src/text.hpp"

#include <fmt/format.h>

#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

namespace tarnik::app {

namespace {

using ojson = nlohmann::ordered_json;

// The empty case is handled first because max_element would return the end iterator, which must
// not be dereferenced.
double bench_report_largest(const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

// JSON can't write NaN or infinity, so these become null like a missing value. A delay that wasn't
// measured thus stays distinct from one of 0.
ojson bench_report_number(std::optional<double> v) {
    if (!v || !std::isfinite(*v))
        return nullptr;
    return *v;
}

// An ordered_json keeps its keys in the order they were added, so the order of these assignments
// is the order in the report.
ojson stats_json(const ScrollPhaseStats& s) {
    ojson j = ojson::object();
    j["phase"] = s.phase;
    j["frames"] = s.frames;
    j["fps"] = s.fps;
    j["interval_p50_ms"] = s.interval_p50_ms;
    j["interval_p95_ms"] = s.interval_p95_ms;
    j["interval_p99_ms"] = s.interval_p99_ms;
    j["interval_max_ms"] = s.interval_max_ms;
    j["render_p50_ms"] = s.render_p50_ms;
    j["render_p95_ms"] = s.render_p95_ms;
    j["render_max_ms"] = s.render_max_ms;
    j["late_frames"] = s.late_frames;
    // A phase without steps leaves these keys out rather than reporting a delay of 0.
    if (s.steps > 0) {
        j["steps"] = s.steps;
        j["step_to_frame_p95_ms"] = s.step_to_frame_p95_ms;
        j["step_to_frame_max_ms"] = s.step_to_frame_max_ms;
    }
    return j;
}

// A map's JSON as an ordered object, its keys in the byte order the map
// gave them.
ojson in_order(const nlohmann::json& j) {
    // Going through text re-reads nested objects as ordered ones too. For gap_stats, "gap_max_ms"
    // comes first and "ticks" last, although "ticks" was set first.
    return ojson::parse(j.dump());
}

// A 32-bit float as the shortest decimal that reads back to it.
double shortest_float(float f) {
    // Widening 1.1f directly would put about 1.10000002 in the report; printed as a float it is
    // "1.1", which is read back as the double 1.1. The widened value remains if the text can't be
    // parsed.
    const std::string text = fmt::format("{}", f);
    double d = f;
    std::from_chars(text.data(), text.data() + text.size(), d);
    return d;
}

// Adds user and system time. For example, 2 s and 500000 µs make 2500 ms.
double cpu_ms(const rusage& u) {
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0;
    };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

// An empty or negative span gives 0 instead of a division by zero.
double percent_of(double part_ms, double whole_ms) {
    return whole_ms > 0 ? 100.0 * part_ms / whole_ms : 0.0;
}

} // namespace

// The values are taken by copy because they get sorted. With 10 values and q = 0.95 the index is
// round(8.55) = 9, the largest; with 20 it is round(18.05) = 18, the second largest. Small samples
// therefore report their maximum as the high percentiles. The index is held within the range for a
// q below 0 or above 1.
double percentile(std::vector<double> values, double q) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const double at = std::round(q * static_cast<double>(values.size() - 1));
    const auto index = at <= 0 ? std::size_t{0} : static_cast<std::size_t>(at);
    return values[std::min(index, values.size() - 1)];
}

ScrollPhaseStats scroll_phase_stats(const std::vector<FrameSample>& frames, std::string name,
                                    double start_ms, double end_ms,
                                    const std::vector<double>& steps_at_ms) {
    std::vector<double> at;
    std::vector<double> render;
    for (const auto& [t, r] : frames)
        if (t >= start_ms && t <= end_ms) {
            at.push_back(t);
            render.push_back(r);
        }
    // Built from the kept frames alone, so a wait that crosses the phase's edge isn't among the
    // intervals.
    const std::vector<double> intervals = time_intervals(at);
    ScrollPhaseStats s;
    s.phase = std::move(name);
    s.frames = static_cast<std::int64_t>(at.size());
    // 120 frames in a phase of 2000 ms give 60. A phase with no length gives 0.
    s.fps = end_ms > start_ms ? static_cast<double>(at.size()) / ((end_ms - start_ms) / 1000.0) : 0;
    s.interval_p50_ms = percentile(intervals, 0.5);
    s.interval_p95_ms = percentile(intervals, 0.95);
    s.interval_p99_ms = percentile(intervals, 0.99);
    s.interval_max_ms = bench_report_largest(intervals);
    s.render_p50_ms = percentile(render, 0.5);
    s.render_p95_ms = percentile(render, 0.95);
    s.render_max_ms = bench_report_largest(render);
    // Needs interval_p50_ms to be set already. With a median of 16 ms, an interval counts as late
    // above 24 ms.
    s.late_frames = std::count_if(intervals.begin(), intervals.end(),
                                  [&](double i) { return i > 1.5 * s.interval_p50_ms; });
    // The frame of the last step may end just after the phase.
    std::vector<double> step_frames;
    // Searches all the frames, not just those kept for the phase. A step at 100 with a frame
    // ending at 112 counts 12 ms. When no frame follows, end_ms stands in, and the max keeps the
    // delay from going negative for a step taken after end_ms.
    for (double step : steps_at_ms) {
        const auto shown = std::find_if(frames.begin(), frames.end(),
                                        [&](const FrameSample& f) { return f.first > step; });
        step_frames.push_back(std::max(shown != frames.end() ? shown->first : end_ms, step) - step);
    }
    s.steps = static_cast<std::int64_t>(step_frames.size());
    s.step_to_frame_p95_ms = percentile(step_frames, 0.95);
    s.step_to_frame_max_ms = bench_report_largest(step_frames);
    return s;
}

// Both ends are inclusive, so a tick exactly on a boundary shared by two phases belongs to both.
std::vector<double> ticks_between(const std::vector<double>& ticks, double start_ms,
                                  double end_ms) {
    std::vector<double> inside;
    std::copy_if(ticks.begin(), ticks.end(), std::back_inserter(inside),
                 [&](double t) { return t >= start_ms && t <= end_ms; });
    return inside;
}

nlohmann::json gap_stats(const std::vector<double>& ticks, double start_ms, double end_ms) {
    const std::vector<double> gaps = time_intervals(ticks_between(ticks, start_ms, end_ms));
    // The limit itself doesn't count as over, and a gap of 120 ms is counted under both limits.
    const auto over = [&](double limit) {
        return std::count_if(gaps.begin(), gaps.end(), [&](double g) { return g > limit; });
    };
    nlohmann::json j = nlohmann::json::object();
    // This is the number of gaps between the ticks, not of the ticks themselves.
    j["ticks"] = gaps.size();
    j["gap_p50_ms"] = percentile(gaps, 0.5);
    j["gap_p95_ms"] = percentile(gaps, 0.95);
    j["gap_p99_ms"] = percentile(gaps, 0.99);
    j["gap_max_ms"] = bench_report_largest(gaps);
    j["gaps_over_50ms"] = over(50);
    j["gaps_over_100ms"] = over(100);
    return j;
}

// The first VmRSS line decides: if its value is malformed the result is nullopt, without looking
// further. "VmRSS:   12345 kB" gives 12345, and the unit may be absent.
std::optional<std::uint64_t> parse_resident_kb(std::string_view status) {
    std::istringstream lines{std::string(status)};
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("VmRSS:"))
            continue;
        std::string_view value = tarnik::trim_ascii_space(std::string_view(line).substr(6));
        if (value.ends_with(" kB"))
            value = tarnik::trim_ascii_space(value.substr(0, value.size() - 3));
        // from_chars doesn't accept a leading plus sign, so it is taken off first.
        if (value.starts_with('+'))
            value.remove_prefix(1);
        std::uint64_t kb = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), kb);
        // The number must fill the whole value: "12x", an empty value and one too large for 64
        // bits are all turned down.
        if (ec != std::errc() || end != value.data() + value.size() || value.empty())
            return std::nullopt;
        return kb;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> read_resident_kb(const std::filesystem::path& status) {
    std::ifstream in(status);
    if (!in)
        return std::nullopt;
    // Read to the end of the stream rather than by file size, since files under /proc report a
    // size of 0.
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return parse_resident_kb(text);
}

std::optional<FirstRows> first_rows(const std::vector<PublishSample>& publishes,
                                    const std::vector<FrameSample>& frames) {
    // Publishes that brought no rows are passed over, so an empty list published at start-up isn't
    // taken for the first rows.
    const auto first = std::find_if(publishes.begin(), publishes.end(),
                                    [](const PublishSample& p) { return p.rows > 0; });
    if (first == publishes.end())
        return std::nullopt;
    FirstRows r;
    r.rows_at_ms = first->at_ms;
    r.first_swap_ms = first->swap_ms;
    // Covers all publishes, those before and after the first rows included.
    for (const PublishSample& p : publishes)
        r.longest_swap_ms = std::max(r.longest_swap_ms, p.swap_ms);
    // The first frame drawn after the rows arrived is the one that shows
    // the list, and it builds the visible rows.
    const auto shown = std::find_if(frames.begin(), frames.end(),
                                    [&](const FrameSample& f) { return f.first > first->at_ms; });
    // Rows at 300 ms and a frame ending at 340 ms give 40. Without a later frame the value stays
    // empty and the report shows null.
    if (shown != frames.end())
        r.rows_to_first_frame_ms = shown->first - first->at_ms;
    return r;
}

// The figures are running totals, so usage over a span is the difference of two readings. The
// thread's share belongs to whichever thread calls, so both readings must come from the same one.
// A figure whose getrusage call fails stays 0.
CpuTimes cpu_times_now() {
    CpuTimes t;
    rusage u{};
    if (::getrusage(RUSAGE_SELF, &u) == 0)
        t.process_ms = cpu_ms(u);
    if (::getrusage(RUSAGE_THREAD, &u) == 0)
        t.thread_ms = cpu_ms(u);
    return t;
}

ojson bench_report(const MetricsLog& log, const BenchReportInput& in) {
    // The records are copied once here, so all the sections below work on the same data.
    const auto marks = log.marks();
    const auto frames = log.frames();
    const auto publishes = log.publishes();
    const auto ticks = log.ticks();

    ojson report = ojson::object();
    report["rows"] = in.rows;
    report["window"] = ojson::array({in.window_width, in.window_height});
    report["scale_factor"] =
        in.scale_factor ? ojson(shortest_float(*in.scale_factor)) : ojson(nullptr);
    ojson scroll = ojson::array();
    ojson gaps = ojson::array();
    for (const ScrollPhase& p : in.phases) {
        scroll.push_back(
            stats_json(scroll_phase_stats(frames, p.name, p.start_ms, p.end_ms, p.steps_at_ms)));
        gaps.push_back(ojson::array({p.name, in_order(gap_stats(ticks, p.start_ms, p.end_ms))}));
    }
    report["scroll"] = std::move(scroll);
    report["ui_thread_gaps"] = std::move(gaps);

    // What a step started showed once the list had published and a frame
    // had followed; without a frame after it, once the list had published.
    const auto latency = [&](const std::string& mark) {
        // The fallback matters for a step whose publish was recorded but no frame after it; if
        // neither is found, the report shows null.
        auto shown = ms_to_published_frame(marks, publishes, frames, mark);
        return shown ? shown : ms_to_publish(marks, publishes, mark);
    };
    ojson sorts = ojson::array();
    // The mark's number is the step's position in sort_steps, so "sort:0" belongs to the first
    // label. Whatever records the marks must number them the same way, as the search marks must
    // follow search_steps.
    for (std::size_t k = 0; k < sort_steps.size(); ++k)
        sorts.push_back(ojson::array({std::string(sort_steps[k].label),
                                      bench_report_number(latency(fmt::format("sort:{}", k)))}));
    report["sort_latency_ms"] = std::move(sorts);
    ojson searches = ojson::array();
    for (std::size_t k = 0; k < search_steps.size(); ++k)
        searches.push_back(
            ojson::array({std::string(search_steps[k].label),
                          bench_report_number(latency(fmt::format("search:{}", k)))}));
    report["search_latency_ms"] = std::move(searches);
    ojson themes = ojson::array();
    // Goes over the switches that were made, numbered by their place in the input. A theme switch
    // is timed to a frame alone, without waiting for a publish.
    for (std::size_t i = 0; i < in.theme_switches.size(); ++i)
        themes.push_back(ojson::array(
            {in.theme_switches[i].label, in.theme_switches[i].switch_ms,
             bench_report_number(ms_to_frame(marks, frames, fmt::format("theme:{}", i)))}));
    report["theme_switch_ms"] = std::move(themes);
    report["startup"] = in_order(log.write_startup_metrics());
    const auto resident = read_resident_kb();
    report["resident_kb"] = resident ? ojson(*resident) : ojson(nullptr);

    // The whole key is left out when no publish brought rows, and "idle" likewise when it wasn't
    // measured.
    if (const auto rows = first_rows(publishes, frames)) {
        ojson j = ojson::object();
        j["rows_at_ms"] = rows->rows_at_ms;
        j["first_swap_ms"] = rows->first_swap_ms;
        j["longest_swap_ms"] = rows->longest_swap_ms;
        j["rows_to_first_frame_ms"] = bench_report_number(rows->rows_to_first_frame_ms);
        report["first_rows"] = std::move(j);
    }
    if (const auto& idle = in.idle) {
        ojson j = ojson::object();
        j["settled"] = idle->settled;
        j["from_ms"] = idle->from_ms;
        j["window_ms"] = idle->window_ms;
        j["cpu_ms"] = idle->cpu_ms;
        // The CPU time covers all threads, so this can pass 100: 3000 ms used in a window of 2000
        // ms is 150.
        j["percent_of_one_core"] = percent_of(idle->cpu_ms, idle->window_ms);
        j["interface_thread_percent"] = percent_of(idle->interface_cpu_ms, idle->window_ms);
        j["publishes"] = idle->publishes;
        j["frames"] = idle->frames;
        report["idle"] = std::move(j);
    }
    return report;
}

} // namespace tarnik::app
