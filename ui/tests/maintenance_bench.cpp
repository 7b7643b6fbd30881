// Moving the data folder with the move dialog open: the real main window on
// the software renderer, off screen, 1280 × 800 by default, behind the real
// maintenance service, which moves a temporary data folder of 50,000 small
// files (and its store) to a new place. A 4 ms timer on the interface
// thread stands for the window's own work; the gaps between its ticks show
// how long the window was kept from it. The targets: the window's gap at
// p99 within one 60 Hz frame (16.7 ms), and the move's progress reaching the
// window at most 30 times a second.
//
//   tarnik_ui_maintenance_bench [files] [width] [height]

#include "frame_bench.hpp"
#include "shell_support.hpp"

#include "app/src/bridge/post_queue.hpp"
#include "app/src/maintenance/bridge/maintenance_window_bridge.hpp"
#include "app/src/maintenance/service.hpp"
#include "app/src/maintenance/state.hpp"
#include "db/tests/support.hpp"
#include "rt/bench/verdict.hpp"
#include "rt/src/cancel.hpp"
#include "rt/src/runtime.hpp"
#include "ui/bridge/list_view_bridge.hpp"
#include "ui/bridge/maintenance_bridge.hpp"
#include "ui/shell/main_window.hpp"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace bench = tarnik::ui::bench;
namespace app = tarnik::app;
namespace fs = std::filesystem;

// The window side the service posts to, counting the move's progress posts
// as the interface thread takes them.
struct CountingMaintenanceWindow final : app::MaintenanceWindow {
    std::shared_ptr<app::MaintenanceWindow> shown;
    std::vector<double> progress_at_ms;
    QElapsedTimer since;
    void folders(std::string log, std::string data, std::string drive) override {
        shown->folders(std::move(log), std::move(data), std::move(drive));
    }
    void files_size(std::string text) override { shown->files_size(std::move(text)); }
    void session(app::SessionView v) override { shown->session(std::move(v)); }
    void crash_dismissed() override { shown->crash_dismissed(); }
    void install_id(std::string id) override { shown->install_id(std::move(id)); }
    void storage_progress(std::int32_t place) override { shown->storage_progress(place); }
    void storage_result(tarnik::ui::StorageState state, std::string total,
                        std::vector<app::CleanRowView> rows) override {
        shown->storage_result(state, std::move(total), std::move(rows));
    }
    void freeing(bool on) override { shown->freeing(on); }
    void clean_panel_closed() override { shown->clean_panel_closed(); }
    void move_preview(std::string place, std::string free_text) override {
        shown->move_preview(std::move(place), std::move(free_text));
    }
    void move_state(tarnik::ui::MoveState state) override { shown->move_state(state); }
    void move_progress(std::string text, std::int32_t percent) override {
        progress_at_ms.push_back(static_cast<double>(since.nsecsElapsed()) / 1e6);
        shown->move_progress(std::move(text), percent);
    }
};

// `files` files of a few bytes in folders of 500, as profiles and logs
// leave them.
bool fill(const fs::path& data, int files) {
    for (int i = 0; i < files; ++i) {
        const fs::path folder = data / "Profiles" / fmt::format("p{}", i / 500);
        if (i % 500 == 0) {
            std::error_code ec;
            fs::create_directories(folder, ec);
            if (ec) {
                std::printf("making %s: %s\n", folder.c_str(), ec.message().c_str());
                return false;
            }
        }
        std::ofstream(folder / fmt::format("f{}.cfg", i)) << "value=" << i << '\n';
    }
    return true;
}

// The most progress posts that fell within any one second.
int most_in_a_second(const std::vector<double>& at_ms) {
    int most = 0;
    for (std::size_t i = 0, j = 0; i < at_ms.size(); ++i) {
        while (at_ms[i] - at_ms[j] >= 1000.0)
            ++j;
        most = std::max(most, static_cast<int>(i - j + 1));
    }
    return most;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication qt(argc, argv);
    const int files = bench::argument(argc, argv, 1, 50'000);
    const int width = bench::argument(argc, argv, 2, 1280);
    const int height = bench::argument(argc, argv, 3, 800);

    tarnik::db::test::TempDir dir;
    const tarnik::db::DataPaths paths{dir / "data", dir / "state", dir / "cache",
                                      dir / "cache/takeover"};
    for (const auto& f : {paths.data, paths.state / "logs", paths.takeover})
        fs::create_directories(f);
    tarnik::db::DatabaseService store = tarnik::db::test::open_service(paths.database());
    if (!fill(paths.data, files))
        return 1;

    auto main_window = open_main_window(width, height);
    if (!main_window)
        return 1;
    QQuickWindow* w = main_window->window();
    auto* bridge = main_window->global<tarnik::ui::MaintenanceBridge>();
    main_window->go_to_page(static_cast<int>(tarnik::ui::Page::Maintenance));

    tarnik::rt::Runtime runtime{2};
    auto [to_service, commands] = tarnik::rt::channel<app::MaintenanceCommand>();
    auto counting = std::make_shared<CountingMaintenanceWindow>();
    counting->shown = app::connect_maintenance_bridge(
        bridge, main_window->global<tarnik::ui::ListViewBridge>(), to_service);
    std::atomic<bool> restarted{false};
    app::MaintenanceInit init;
    init.window = app::MaintenancePosts(std::make_shared<app::QtPostQueue>(), counting, nullptr);
    init.commands = to_service;
    init.hooks.dayz_running = [] { return false; };
    init.hooks.relaunch =
        [&restarted](std::optional<fs::path>) -> tarnik::Result<void, std::string> {
        restarted = true;
        return {};
    };
    init.hooks.least_measuring = std::chrono::milliseconds(0);
    init.executor = runtime.executor();
    app::spawn_maintenance_service(runtime, app::make_maintenance_state(std::move(init)),
                                   std::move(commands));

    auto until = [](const std::function<bool()>& done, const char* what, int limit_ms) {
        return bench::wait_until(done, "the move never reached", what, limit_ms);
    };

    app::maintenance_cmd::Configure configure;
    configure.paths = paths;
    configure.backups_folder = paths.data / "backups";
    configure.db = store;
    configure.data_from_command_line = true;
    (void)to_service.send(std::move(configure));
    (void)to_service.send(app::maintenance_cmd::NewPlaceChosen{dir / "elsewhere"});
    if (!until([&] { return bridge->move_state() == tarnik::ui::MoveState::Confirm; },
               "its question", 60'000)) {
        tarnik::bench::not_done("maintenance move", "the move never asked its question");
        return tarnik::bench::finish();
    }
    settle_frame(w);

    // The window's own work, every 4 ms: how late each tick comes is how
    // long the window couldn't do it.
    std::vector<double> gaps;
    QElapsedTimer tick;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        gaps.push_back(static_cast<double>(tick.nsecsElapsed()) / 1e6);
        tick.restart();
    });
    counting->since.start();
    QElapsedTimer moving;
    moving.start();
    bridge->move_files();
    tick.start();
    timer.start(4);
    if (!until([&] { return restarted.load(); }, "its end", 30 * 60'000)) {
        tarnik::bench::not_done("maintenance move", "the move never reached its end");
        return tarnik::bench::finish();
    }
    timer.stop();
    const double seconds = static_cast<double>(moving.elapsed()) / 1000.0;
    if (!fs::exists(dir / "elsewhere")) {
        tarnik::bench::not_done("maintenance move", "nothing was moved");
        return tarnik::bench::finish();
    }

    const bench::FrameSummary g = bench::summarise(gaps);
    const int most = most_in_a_second(counting->progress_at_ms);
    std::printf("maintenance move: %d files in %.1f s with the move dialog open, %dx%d, software "
                "renderer; %zu progress posts\n",
                files, seconds, width, height, counting->progress_at_ms.size());
    std::printf("window timer gap (4 ms): mean %.2f ms, median %.2f, p95 %.2f, p99 %.2f, worst "
                "%.2f, %ld over 33 ms\n",
                g.mean, g.median, g.p95, g.p99, g.worst, g.over_33);
    const std::string what = fmt::format("maintenance move, {} files", files);
    tarnik::bench::report({.what = what + ": gap of the window's 4 ms timer p99",
                           .value = g.p99,
                           .target = tarnik::bench::at_most(16.7),
                           .detail = fmt::format("worst {:.2f} ms", g.worst)});
    // Thirty a second, and the one at the total.
    tarnik::bench::report({.what = what + ": progress posts in the busiest second",
                           .value = static_cast<double>(most),
                           .target = tarnik::bench::at_most(31),
                           .unit = "",
                           .decimals = 0});

    tarnik::rt::shutdown_token().cancel();
    runtime.shutdown(std::chrono::seconds(5));
    return tarnik::bench::finish();
}
