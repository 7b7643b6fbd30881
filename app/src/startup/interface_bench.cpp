#include "app/src/startup/interface_bench.hpp"

#include "app/src/file_write.hpp"
#include "rt/src/log.hpp"
#include "ui/bridge/list_bridge.hpp"
#include "ui/shell/main_window.hpp"

#include <QCoreApplication>
#include <QQuickWindow>
#include <QTimer>
#include <nlohmann/json.hpp>

namespace tarnik::app {

nlohmann::json bench_report(const InterfaceBench& bench) {
    nlohmann::json report = nlohmann::json::object();
    report["startup"] = bench.metrics.write_startup_metrics();
    report["frame_intervals_ms"] = sample_intervals(bench.metrics.frames());
    report["tick_intervals_ms"] = time_intervals(bench.ticks);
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
