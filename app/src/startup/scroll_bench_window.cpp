/*
 * Runs the scroll benchmark's script against the real main window from a 4 ms timer. Each tick
 * locks the window, wraps it in a short-lived adapter and passes that to bench_tick along with the
 * benchmark state that outlives the tick. Reads and scroll changes go straight to the window's
 * bridges, while sorting and searching are sent as commands through the list channel.
 */
#include "app/src/startup/scroll_bench_window.hpp"

#include "app/src/bench/scroll_bench.hpp"
#include "rt/src/log.hpp"
#include "ui/bridge/desktop_bridge.hpp"
#include "ui/bridge/enums/servers_enums.hpp"
#include "ui/bridge/list_bridge.hpp"
#include "ui/shell/main_window.hpp"
#include "ui/theme/window_theme.hpp"

#include <QCoreApplication>
#include <QQuickWindow>
#include <QTimer>

#include <cmath>

namespace tarnik::app {

namespace {

// The script's view of the main window, for one tick.
class MainBenchWindow final : public BenchWindow {
public:
    // Holds references only, so an instance must not outlive the tick that built it.
    MainBenchWindow(ui::MainWindow& main, QTimer& timer, const rt::Sender<ListCommand>& list)
        : main_(main), timer_(timer), list_(list) {}

    bool list_loading() override { return main_.global<ui::ListBridge>()->loading(); }
    std::optional<std::int32_t> row_count() override {
        return main_.global<ui::ListBridge>()->server_rows().rowCount();
    }
    // Falls back to 40 while the bridge reports zero or less, so the script never gets a zero or
    // negative row height.
    double row_height() override {
        const double h = main_.global<ui::DesktopBridge>()->row_height();
        return h > 0 ? h : 40;
    }
    double list_visible_height() override {
        return main_.global<ui::DesktopBridge>()->list_visible_height();
    }
    void set_list_scroll_offset(double offset) override {
        main_.global<ui::ListBridge>()->set_list_scroll_y(offset);
    }
    void set_light(bool light) override { main_.global<ui::WindowTheme>()->set_light(light); }
    // The key is cast without a range check, so the script must pass a number that SortOrder
    // defines. The result of the send is dropped, so the script isn't told of a failed one.
    void sort_by(std::uint32_t key) override {
        (void)list_.send(cmd::SortByColumn{static_cast<ui::SortOrder>(key)});
    }
    void search(std::string text) override { (void)list_.send(cmd::SetSearch{std::move(text)}); }
    std::int32_t width_px() override { return physical(main_.window()->width()); }
    std::int32_t height_px() override { return physical(main_.window()->height()); }
    std::optional<float> scale_factor() override {
        return static_cast<float>(main_.window()->devicePixelRatio());
    }
    void request_frame() override { main_.window()->update(); }
    // The callback captures the timer's pointer rather than this adapter, which is gone by the
    // time the pause ends. With the timer as context object, the restart is dropped if the timer
    // is destroyed first.
    void pause_ticks(std::chrono::milliseconds idle) override {
        timer_.stop();
        QTimer::singleShot(idle, &timer_, [timer = &timer_] { timer->start(); });
    }
    void quit() override {
        if (!QCoreApplication::instance()) {
            tarnik::log::get("tarnik::bench")
                ->error("the event loop couldn't be stopped: {}", "no event loop runs");
            return;
        }
        QCoreApplication::exit(0);
    }

private:
    // Turns logical pixels into device pixels, rounded to the nearest: 1001 at a ratio of 1.25 is
    // 1251.25 and gives 1251.
    std::int32_t physical(int logical) const {
        return static_cast<std::int32_t>(std::lround(logical * main_.window()->devicePixelRatio()));
    }

    ui::MainWindow& main_;
    QTimer& timer_;
    const rt::Sender<ListCommand>& list_;
};

} // namespace

QTimer* start_scroll_bench(const std::shared_ptr<ui::MainWindow>& window, MetricsLog metrics,
                           rt::Sender<ListCommand> list, std::filesystem::path report) {
    auto bench = std::make_shared<BenchState>(std::move(metrics), std::move(report),
                                              BenchState::Clock::now());
    auto* timer = new QTimer(window->window());
    timer->setInterval(std::chrono::milliseconds(4));
    // The slot shares ownership of the benchmark state but holds the window weakly, so the timer
    // doesn't keep the main window alive. Once the window is gone, bench_tick still runs, with a
    // null window.
    QObject::connect(timer, &QTimer::timeout, timer,
                     [bench, timer, weak = std::weak_ptr(window), list = std::move(list)] {
                         auto main = weak.lock();
                         if (!main) {
                             bench_tick(*bench, nullptr, BenchState::Clock::now());
                             return;
                         }
                         MainBenchWindow w(*main, *timer, list);
                         bench_tick(*bench, &w, BenchState::Clock::now());
                     });
    timer->start();
    return timer;
}

} // namespace tarnik::app
