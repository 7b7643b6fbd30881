#include "app/src/startup/interface_bench.hpp"

#include "app/src/files/file_write.hpp"
#include "rt/src/log.hpp"
#include "ui/bridge/list_bridge.hpp"
#include "ui/shell/main_window.hpp"

#include <QCoreApplication>
#include <QQuickWindow>
#include <QTimer>
#include <nlohmann/json.hpp>

#include <sys/resource.h>

#include <algorithm>

namespace tarnik::app {

namespace {

// The longest gap between consecutive instants among those that end after
// `from`; 0 when there is none.
double longest_gap_after(const std::vector<double>& times, double from) {
    double longest = 0;
    for (std::size_t i = 1; i < times.size(); ++i)
        if (times[i] > from)
            longest = std::max(longest, times[i] - times[i - 1]);
    return longest;
}

// The longest gap between consecutive instants that both lie at or after
// `from`; 0 when there is none.
double longest_gap_from(const std::vector<double>& times, double from) {
    double longest = 0;
    for (std::size_t i = 1; i < times.size(); ++i)
        if (times[i - 1] >= from)
            longest = std::max(longest, times[i] - times[i - 1]);
    return longest;
}

double cpu_ms(const rusage& u) {
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0;
    };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

double percent_of(double part_ms, double whole_ms) {
    return whole_ms > 0 ? 100.0 * part_ms / whole_ms : 0.0;
}

} // namespace

CpuTimes cpu_times_now() {
    CpuTimes t;
    rusage u{};
    if (::getrusage(RUSAGE_SELF, &u) == 0)
        t.process_ms = cpu_ms(u);
    if (::getrusage(RUSAGE_THREAD, &u) == 0)
        t.thread_ms = cpu_ms(u);
    return t;
}

bool list_quiet(const std::vector<PublishSample>& publishes, double now_ms, double quiet_ms) {
    return !publishes.empty() && now_ms - publishes.back().at_ms >= quiet_ms;
}

nlohmann::json bench_report(const InterfaceBench& bench) {
    nlohmann::json report = nlohmann::json::object();
    report["startup"] = bench.metrics.write_startup_metrics();
    const auto frames = bench.metrics.frames();
    report["frame_intervals_ms"] = sample_intervals(frames);
    report["tick_intervals_ms"] = time_intervals(bench.ticks);

    // From the end of the first swap that brought rows: the longest swap,
    // the longest wait between two drawn frames and the longest the
    // interface thread kept its 4 ms timer waiting. A frame interval also
    // counts time in which nothing changed and nothing had to be drawn; a
    // gap between ticks is time the thread was busy (or not scheduled).
    const auto publishes = bench.metrics.publishes();
    const auto first_rows = std::find_if(publishes.begin(), publishes.end(),
                                         [](const PublishSample& p) { return p.rows > 0; });
    if (first_rows != publishes.end()) {
        std::vector<double> frame_times;
        frame_times.reserve(frames.size());
        for (const auto& [at, render] : frames)
            frame_times.push_back(at);
        double longest_swap = 0;
        for (const PublishSample& p : publishes)
            longest_swap = std::max(longest_swap, p.swap_ms);
        report["after_first_rows"] = {
            {"rows_at_ms", first_rows->at_ms},
            {"first_swap_ms", first_rows->swap_ms},
            {"longest_swap_ms", longest_swap},
            {"longest_frame_interval_ms", longest_gap_after(frame_times, first_rows->at_ms)},
            {"longest_tick_gap_ms", longest_gap_after(bench.ticks, first_rows->at_ms)},
        };
        // The first frame drawn after the rows arrived is the one that
        // shows the list, and it builds the visible rows: its wait is
        // reported on its own, and the thread's longest busy stretch after
        // it is what a user sees as a stutter while the list is shown.
        const auto shown = std::find_if(frame_times.begin(), frame_times.end(),
                                        [&](double at) { return at > first_rows->at_ms; });
        if (shown != frame_times.end()) {
            auto& after = report["after_first_rows"];
            after["rows_to_first_frame_ms"] = *shown - first_rows->at_ms;
            after["longest_tick_gap_after_shown_ms"] = longest_gap_from(bench.ticks, *shown);
        }
    }
    if (const auto& idle = bench.idle) {
        report["idle"] = {
            {"settled", idle->settled},
            {"from_ms", idle->from_ms},
            {"window_ms", idle->window_ms},
            {"cpu_ms", idle->cpu_ms},
            {"percent_of_one_core", percent_of(idle->cpu_ms, idle->window_ms)},
            {"interface_thread_percent", percent_of(idle->interface_cpu_ms, idle->window_ms)},
            {"publishes", idle->publishes},
            {"frames", idle->frames},
        };
    }
    return report;
}

namespace {

void finish(InterfaceBench& b) {
    b.phase = InterfaceBench::Phase::Done;
    b.metrics.mark("bench_finished");
    const std::string text = bench_report(b).dump(2) + "\n";
    if (auto written = replace_file(b.report, text); !written)
        tarnik::log::get("tarnik")->error("the bench report couldn't be written to {}: {}",
                                          b.report.string(), written.error());
    auto* app = QCoreApplication::instance();
    if (!app) {
        tarnik::log::get("tarnik")->error("the event loop couldn't be stopped: no event loop runs");
        return;
    }
    app->quit();
}

// Called on the interface thread once the idle window has run.
void finish_idle(InterfaceBench& b) {
    const CpuTimes end = cpu_times_now();
    const double to_ms = b.metrics.at_ms();
    IdleFigures& idle = *b.idle;
    idle.window_ms = to_ms - idle.from_ms;
    idle.cpu_ms = end.process_ms - b.idle_start.process_ms;
    idle.interface_cpu_ms = end.thread_ms - b.idle_start.thread_ms;
    const auto inside = [&](double at) { return at >= idle.from_ms && at <= to_ms; };
    for (const PublishSample& p : b.metrics.publishes())
        idle.publishes += inside(p.at_ms) ? 1 : 0;
    for (const auto& [at, render] : b.metrics.frames())
        idle.frames += inside(at) ? 1 : 0;
    finish(b);
}

} // namespace

InterfaceBench::Phase bench_step(InterfaceBench& b, InterfaceBench::Clock::time_point now) {
    using Phase = InterfaceBench::Phase;
    if (b.phase == Phase::Idle || b.phase == Phase::Done)
        return b.phase;
    auto main = b.window.lock();
    if (!main)
        return b.phase;
    if (b.phase == Phase::Starting) {
        const bool drawn = b.metrics.first_frame_epoch_ms().has_value();
        const auto* list = main->global<ui::ListBridge>();
        const bool loaded = list && !list->loading();
        if (!(drawn && loaded) && now - b.started < b.ready_limit)
            return b.phase;
        b.phase = Phase::Measuring;
        b.measuring_since = now;
        b.metrics.mark("bench_started");
    }
    if (b.phase == Phase::Measuring) {
        b.ticks.push_back(b.metrics.at_ms());
        if (now - *b.measuring_since < b.measure)
            return b.phase;
        b.phase = Phase::Settling;
        b.settling_since = now;
    }
    // Settling: the idle window starts once the list has stopped
    // publishing (the first refresh of the figures has been shown).
    const bool quiet = list_quiet(b.metrics.publishes(), b.metrics.at_ms(),
                                  std::chrono::duration<double, std::milli>(b.quiet).count());
    if (!quiet && now - *b.settling_since < b.settle_limit)
        return b.phase;
    b.phase = Phase::Idle;
    b.idle = IdleFigures{};
    b.idle->settled = quiet;
    return b.phase;
}

QTimer* start_interface_bench(const std::shared_ptr<ui::MainWindow>& window, MetricsLog metrics,
                              std::filesystem::path report) {
    auto bench = std::make_shared<InterfaceBench>(window, std::move(metrics), std::move(report),
                                                  InterfaceBench::Clock::now());
    auto* timer = new QTimer(window->window());
    timer->setInterval(std::chrono::milliseconds(4));
    QObject::connect(timer, &QTimer::timeout, timer, [bench, timer] {
        if (bench_step(*bench, InterfaceBench::Clock::now()) != InterfaceBench::Phase::Idle)
            return;
        // The bench's own timer would be most of an idle program's work.
        timer->stop();
        bench->metrics.mark("idle_started");
        bench->idle->from_ms = bench->metrics.at_ms();
        bench->idle_start = cpu_times_now();
        QTimer::singleShot(bench->idle_window, timer, [bench] { finish_idle(*bench); });
    });
    timer->start();
    return timer;
}

} // namespace tarnik::app
