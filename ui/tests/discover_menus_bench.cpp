// The Discover filters popup with a map section of 500 maps, on the
// software renderer, off screen: the window-thread CPU from unfolding the
// section to the frame that shows it (target: one 60 Hz frame, 16 ms), then
// the frame times of scrolling the popup through it one row a frame (target:
// the worst under 33 ms). The first frame, which builds the window, is not
// counted. A run whose section didn't show its first map, or whose scroll
// didn't reach the last, fails.
//
//   tarnik_ui_discover_menus_bench [maps] [step px] [window width] [window height]

#include "frame_bench.hpp"
#include "qml_support.hpp"

#include "ui/bridge/discover_bridge.hpp"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <cstdio>
#include <functional>

int main(int argc, char** argv) {
    namespace bench = tarnik::ui::bench;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    const int maps = bench::argument(argc, argv, 1, 500);
    const int step = bench::argument(argc, argv, 2, 28);
    const int width = bench::argument(argc, argv, 3, 1280);
    const int height = bench::argument(argc, argv, 4, 800);

    auto engine = make_engine();
    TestWindow window(*engine,
                      QStringLiteral("DFilters { objectName: \"filters\"; anchors.fill: parent }"),
                      width, height);
    QQuickWindow* w = window.window();
    if (!w)
        return 1;
    auto* discover = bench::global_of<tarnik::ui::DiscoverBridge>(*engine, "DiscoverBridge");
    QStringList names;
    for (int i = 0; i < maps; ++i)
        names.push_back(QStringLiteral("map_%1").arg(i, 4, 10, QLatin1Char('0')));
    discover->post_map_options(names);
    discover->set_menu_x(300);
    discover->set_menu_y(100);
    QObject* filters = window.find("filters");
    QObject* scroller =
        filters ? filters->findChild<QObject*>(QStringLiteral("menu_scroller")) : nullptr;
    if (!scroller)
        return 1;

    // Waits in the event loop (asleep, costing no CPU) for the window's
    // next frame after `change`.
    const auto frame_after = [w](const std::function<void()>& change) {
        QEventLoop loop;
        bool swapped = false;
        const auto connection = QObject::connect(w, &QQuickWindow::frameSwapped, &loop, [&] {
            swapped = true;
            loop.quit();
        });
        change();
        w->update();
        if (!swapped)
            loop.exec();
        QObject::disconnect(connection);
    };
    // The row of map `i` (0 is "Any"), in the visual tree, where the
    // filter list places its rows.
    const std::function<QQuickItem*(QQuickItem*, const QString&)> in_tree =
        [&](QQuickItem* at, const QString& name) -> QQuickItem* {
        if (at->objectName() == name)
            return at;
        for (QQuickItem* child : at->childItems())
            if (QQuickItem* found = in_tree(child, name))
                return found;
        return nullptr;
    };
    const auto map_row = [&](int i) {
        return in_tree(w->contentItem(), QStringLiteral("dfilters_choice_3_%1").arg(i));
    };
    frame_after([] {});
    // Unfolding the map section (the fourth).
    QElapsedTimer timer;
    timer.start();
    const double cpu_start = bench::thread_cpu_ms();
    frame_after([filters] { filters->setProperty("open_section", 4); });
    const double open_wall = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    const double open_cpu = bench::thread_cpu_ms() - cpu_start;
    if (!map_row(1)) {
        std::printf("the map section didn't show its first map\n");
        return 1;
    }

    const double end =
        scroller->property("contentHeight").toDouble() - scroller->property("height").toDouble();
    const bench::ScrollTimes times = bench::scroll_through(*w, *scroller, step, end, 1 << 30);
    QObject* last = map_row(maps);
    if (times.wall.empty() || scroller->property("contentY").toDouble() < end - step || !last ||
        last->property("text").toString() != names.back()) {
        std::printf("the filters didn't scroll through their %d maps\n", maps);
        return 1;
    }
    std::printf("discover filters: %d maps, %d px a frame, %dx%d, software renderer, %zu frames\n",
                maps, step, width, height, times.wall.size());
    std::printf("unfold: %.2f ms wall clock, %.2f ms thread CPU\n", open_wall, open_cpu);
    bench::print_summaries(times);
    const double worst = bench::summarise(times.wall).worst;
    std::printf("result: Discover filters, unfold a section of %d maps: %.2f ms (target <= 16): "
                "%s\n",
                maps, open_cpu, open_cpu <= 16.0 ? "met" : "missed");
    std::printf("result: Discover filters, worst scroll frame through %d maps: %.2f ms (target < "
                "33): %s\n",
                maps, worst, worst < 33.0 ? "met" : "missed");
    return 0;
}
