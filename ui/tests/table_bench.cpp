// Scrolls the saved-server table through 5,000 fixture servers on the
// software renderer, off screen, and prints the time of every frame: the
// mean, the median, the 95th and 99th percentiles and the worst one. Each
// frame moves the list by one row (40 px) and waits until the
// window has rendered it; the first frame, which builds the window, is not
// counted. The target: no frame of the scroll takes 33 ms or more (wall
// clock), the frame time the benchmark counts as slow.
//
//   tarnik_ui_table_bench [rows] [step px] [window width] [window height] [frames]

#include "frame_bench.hpp"
#include "qml_support.hpp"
#include "record_fixtures.hpp"
#include "table_fixtures.hpp"

#include "ui/bridge/desktop_bridge.hpp"
#include "ui/bridge/list_bridge.hpp"
#include "ui/bridge/list_view_bridge.hpp"

#include "rt/bench/verdict.hpp"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <fmt/format.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

namespace bench = tarnik::ui::bench;

void set_layout(QQmlEngine& engine, int width, double list_width) {
    auto* desktop = bench::global_of<tarnik::ui::DesktopBridge>(engine, "DesktopBridge");
    desktop->set_list_width(list_width);
    desktop->set_wide_1100(width > 1100);
    desktop->set_wide_1300(width > 1300);
    desktop->set_wide_1500(width > 1500);
    bench::global_of<tarnik::ui::ListViewBridge>(engine, "ListViewBridge")
        ->post_clock(fixture_clock);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    const int rows = bench::argument(argc, argv, 1, 5000);
    const int step = bench::argument(argc, argv, 2, 40);
    const int width = bench::argument(argc, argv, 3, 1280);
    const int height = bench::argument(argc, argv, 4, 800);
    const int most_frames = bench::argument(argc, argv, 5, 1 << 30);

    auto engine = make_engine();
    const QString body = QStringLiteral(R"(
        ServerTable {
            objectName: "table"
            x: 176; y: 124
            list_width: parent.width - 176; list_height: parent.height - 148
            rows: ListBridge.server_rows
            sort_key: 1
            selected_index: 3
        })");
    TestWindow window(*engine, body, width, height);
    QQuickWindow* w = window.window();
    if (!w)
        return 1;
    set_layout(*engine, width, width - 176.0);
    QObject* table = window.find("table");
    std::vector<tarnik::ui::ServerRowView> records;
    for (const QVariant& row : fixture_rows(rows))
        records.push_back(server_row_from(row.toMap()));
    bench::global_of<tarnik::ui::ListBridge>(*engine, "ListBridge")->server_rows().replace(records);
    QObject* list = table->findChild<QObject*>(QStringLiteral("table_rows"));
    const double end = static_cast<double>(rows) * 40 - (height - 148 - 28);
    const bench::ScrollTimes times = bench::scroll_through(*w, *list, step, end, most_frames);
    // A scroll that never reached the last rows timed nothing.
    if (!bench::scrolled_to_end(times, *list, rows, step, end, "table")) {
        tarnik::bench::not_done("table scroll", "it stopped short of the last rows");
        return tarnik::bench::finish();
    }
    std::printf("table scroll: %d rows, %d px a frame, %dx%d, software renderer, %zu frames\n",
                rows, step, width, height, times.wall.size());
    bench::print_summaries(times);
    const bench::FrameSummary wall = bench::summarise(times.wall);
    tarnik::bench::report({.what = "table scroll, " + std::to_string(rows) + " rows: worst frame",
                           .value = wall.worst,
                           .target = tarnik::bench::below(33),
                           .detail = fmt::format("p95 {:.2f} ms, {} of {} frames over 33 ms",
                                                 wall.p95, wall.over_33, times.wall.size())});
    return tarnik::bench::finish();
}
