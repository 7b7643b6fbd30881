// The Discover administrator's blacklist with 2,000 entries and its groups
// panel with 500, on the software renderer, off screen: the window-thread
// time from posting the rows to the frame that shows the first of them
// (target: one 60 Hz frame, 16 ms), then the frame times of scrolling each
// panel's body through them one row a frame (target: the worst under 33
// ms). The first frame, which builds the window, is not counted.
//
//   tarnik_ui_discover_panels_bench [entries] [groups] [step px] [width] [height]

#include "frame_bench.hpp"
#include "qml_support.hpp"

#include "ui/bridge/discover_panels_bridge.hpp"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace bench = tarnik::ui::bench;
using tarnik::ui::DiscoverItemView;

struct PanelRun {
    double post_cpu = 0;
    double worst = 0;
    bool ok = false;
};

// Posts the rows into the panel `qml` shows and scrolls its body to the end.
PanelRun run_panel(QQmlEngine& engine, const QString& qml, int width, int height, int step,
                   const std::function<void(tarnik::ui::DiscoverPanelsBridge&)>& post,
                   const char* what) {
    PanelRun out;
    TestWindow window(engine, qml, width, height);
    QQuickWindow* w = window.window();
    if (!w)
        return out;
    auto* panels =
        bench::global_of<tarnik::ui::DiscoverPanelsBridge>(engine, "DiscoverPanelsBridge");
    QObject* panel = window.find("panel");
    QObject* view = panel ? panel->findChild<QObject*>(QStringLiteral("panel_view")) : nullptr;
    if (!panels || !view)
        return out;
    bool swapped = false;
    QObject::connect(w, &QQuickWindow::frameSwapped, [&swapped] { swapped = true; });
    while (!swapped) {
        w->update();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const double cpu_start = bench::thread_cpu_ms();
    swapped = false;
    post(*panels);
    w->update();
    while (!swapped)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    out.post_cpu = bench::thread_cpu_ms() - cpu_start;
    const double end =
        view->property("contentHeight").toDouble() - view->property("height").toDouble();
    const bench::ScrollTimes times = bench::scroll_through(*w, *view, step, end, 1 << 30);
    if (times.wall.empty()) {
        std::printf("%s: the panel didn't scroll\n", what);
        return out;
    }
    std::printf("%s: %zu frames, %d px a frame\n", what, times.wall.size(), step);
    bench::print_summaries(times);
    out.worst = bench::summarise(times.wall).worst;
    out.ok = true;
    return out;
}

std::vector<DiscoverItemView> rows(int n, bool blacklist) {
    std::vector<DiscoverItemView> out;
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        DiscoverItemView v;
        v.id = std::to_string(i + 1);
        v.title = blacklist ? "192.0.2." + std::to_string(i % 250) : "Group " + std::to_string(i);
        v.kind = blacklist ? (i % 2 ? "steam_user" : "server_ip") : "";
        v.info = blacklist ? "cheating" : "";
        v.count = blacklist ? 0 : i % 40;
        out.push_back(std::move(v));
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    const int entries = bench::argument(argc, argv, 1, 2000);
    const int groups = bench::argument(argc, argv, 2, 500);
    const int step = bench::argument(argc, argv, 3, 28);
    const int width = bench::argument(argc, argv, 4, 1280);
    const int height = bench::argument(argc, argv, 5, 800);

    auto engine = make_engine();
    std::printf("discover panels: %dx%d, software renderer\n", width, height);
    const auto blacklist = run_panel(
        *engine, QStringLiteral("DBlacklistPanel { objectName: \"panel\"; anchors.fill: parent }"),
        width, height, step,
        [&](tarnik::ui::DiscoverPanelsBridge& p) {
            p.blacklist_entries().replace(rows(entries, true));
            p.post_panel_busy(false);
        },
        "blacklist");
    const auto grouped = run_panel(
        *engine, QStringLiteral("DGroupsPanel { objectName: \"panel\"; anchors.fill: parent }"),
        width, height, step,
        [&](tarnik::ui::DiscoverPanelsBridge& p) { p.groups().replace(rows(groups, false)); },
        "groups");
    if (!blacklist.ok || !grouped.ok)
        return 1;
    const auto verdict = [](bool met) { return met ? "met" : "missed"; };
    std::printf("result: blacklist of %d first rows %.2f ms (target <= 16): %s, worst scroll frame "
                "%.2f ms (target < 33): %s\n",
                entries, blacklist.post_cpu, verdict(blacklist.post_cpu <= 16.0), blacklist.worst,
                verdict(blacklist.worst < 33.0));
    std::printf("result: groups of %d first rows %.2f ms (target <= 16): %s, worst scroll frame "
                "%.2f ms (target < 33): %s\n",
                groups, grouped.post_cpu, verdict(grouped.post_cpu <= 16.0), grouped.worst,
                verdict(grouped.worst < 33.0));
    return 0;
}
