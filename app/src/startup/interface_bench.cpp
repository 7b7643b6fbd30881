#include "app/src/startup/interface_bench.hpp"

#include "app/src/files/file_write.hpp"
#include "rt/src/log.hpp"
#include "ui/bridge/list_bridge.hpp"
#include "ui/shell/main_window.hpp"

#include <QCoreApplication>
#include <QQuickWindow>
#include <QTimer>
#include <nlohmann/json.hpp>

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

} // namespace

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
    }
    return report;
}

void bench_step(InterfaceBench& b, InterfaceBench::Clock::time_point now) {
    if (b.done)
        return;
    auto main = b.window.lock();
    if (!main)
        return;
    if (!b.measuring_since) {
        const bool drawn = b.metrics.first_frame_epoch_ms().has_value();
        const auto* list = main->global<ui::ListBridge>();
        const bool loaded = list && !list->loading();
        if (!(drawn && loaded) && now - b.started < b.ready_limit)
            return;
        b.measuring_since = now;
        b.metrics.mark("bench_started");
    }
    b.ticks.push_back(b.metrics.at_ms());
    if (now - *b.measuring_since < b.measure)
        return;
    b.done = true;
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

QTimer* start_interface_bench(const std::shared_ptr<ui::MainWindow>& window, MetricsLog metrics,
                              std::filesystem::path report) {
    auto bench = std::make_shared<InterfaceBench>(InterfaceBench{window,
                                                                 std::move(metrics),
                                                                 std::move(report),
                                                                 InterfaceBench::Clock::now(),
                                                                 {},
                                                                 {},
                                                                 false});
    auto* timer = new QTimer(window->window());
    timer->setInterval(std::chrono::milliseconds(4));
    QObject::connect(timer, &QTimer::timeout, timer,
                     [bench] { bench_step(*bench, InterfaceBench::Clock::now()); });
    timer->start();
    return timer;
}

} // namespace tarnik::app
