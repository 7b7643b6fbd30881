// Scrolls the Mods list through 1,000 demo mods on the software renderer,
// off screen, and prints the time of every frame: the mean, the median, the
// 95th and 99th percentiles and the worst one, by the wall clock and by the
// rendering thread's CPU time. Each frame moves the list by one row (40 px)
// and waits until the window has rendered it; the first frame, which builds
// the window, is not counted. The target is a worst wall-clock frame under
// 33 ms on a machine at rest.
//
//   tarnik_ui_mods_bench [rows] [step px] [window width] [window height] [frames]

#include "frame_bench.hpp"
#include "mods_list_fixtures.hpp"
#include "qml_support.hpp"

#include "ui/bridge/mods_bridge.hpp"
#include "ui/theme/window_theme.hpp"

#include "rt/bench/verdict.hpp"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <string>

#include <cstdio>
#include <vector>

namespace {

namespace bench = tarnik::ui::bench;

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    const int rows = bench::argument(argc, argv, 1, 1000);
    const int step = bench::argument(argc, argv, 2, 40);
    const int width = bench::argument(argc, argv, 3, 1280);
    const int height = bench::argument(argc, argv, 4, 800);
    const int most_frames = bench::argument(argc, argv, 5, 1 << 30);

    auto engine = make_engine();
    // The list where the Mods screen puts it: right of the navigation rail,
    // under the toolbar, beside a docked details column of 340 px.
    const QString body = QStringLiteral(R"(
        ModsListView {
            objectName: "view"
            x: 176; y: 124
            width: parent.width - 176 - 340; height: parent.height - 148
            wide_1100: %1
            wide_1500: %2
        })")
                             .arg(width > 1100 ? "true" : "false", width > 1500 ? "true" : "false");
    TestWindow window(*engine, body, width, height);
    QQuickWindow* w = window.window();
    if (!w)
        return 1;
    std::vector<tarnik::ui::ModRowView> records = repeated_demo_mod_rows(rows);
    records[3].selected = true;
    bench::global_of<tarnik::ui::ModsBridge>(*engine, "ModsBridge")->mod_rows().replace(records);
    QObject* list = window.find("view")->findChild<QObject*>(QStringLiteral("mods_rows"));
    if (!list)
        return 1;
    const double end = static_cast<double>(rows) * 40 - (height - 148 - 28);
    const bench::ScrollTimes times = bench::scroll_through(*w, *list, step, end, most_frames);
    // A scroll that never reached the last rows timed nothing.
    if (!bench::scrolled_to_end(times, *list, rows, step, end, "mods list")) {
        tarnik::bench::not_done("mods list scroll", "it stopped short of the last rows");
        return tarnik::bench::finish();
    }
    std::printf("mods list scroll: %d mods, %d px a frame, %dx%d, software renderer, %zu frames\n",
                rows, step, width, height, times.wall.size());
    bench::print_summaries(times);
    tarnik::bench::report(
        {.what = "mods list scroll, " + std::to_string(rows) + " mods: worst frame",
         .value = bench::summarise(times.wall).worst,
         .target = tarnik::bench::below(33)});
    return tarnik::bench::finish();
}
