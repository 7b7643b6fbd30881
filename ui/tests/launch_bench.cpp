// Opens the launch summary with one finding of 500 mods to download on the
// software renderer, off screen, then scrolls its body to the end, and
// prints the time of the opening frame and of every scrolling frame: the
// mean, the median, the 95th and 99th percentiles and the worst one. The
// targets: the summary open within 33 ms (two frames at 60 Hz) and no
// scrolling frame over 33 ms, on a machine at rest.
//
// The window compiles its panels when it is made and has drawn its screens
// before a launch asks: the summary is compiled before the clock runs, the
// window holds a text field as the toolbar does, and another panel of the
// window (the skip question, a few mods) is drawn and closed first, so that
// the fonts, the controls' style and the parts the panels share are loaded
// as they are by then. The summary's own parts are made for the first time
// in the timed frame. The opened summary must show its rows and its first
// mods, and the scroll must reach the last mod.
//
//   tarnik_ui_launch_bench [mods] [step px] [window width] [window height]

#include "frame_bench.hpp"
#include "qml_support.hpp"

#include "ui/bridge/server_panels_bridge.hpp"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace bench = tarnik::ui::bench;

QObject* find_named(QQuickItem* item, const QString& name) {
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem* c : item->childItems())
        if (QObject* found = find_named(c, name))
            return found;
    return nullptr;
}

// The mod lines `item` holds and shows, and whether the one at `index` is
// among them.
struct ShownLines {
    int count = 0;
    bool has_index = false;
};
void shown_lines(QQuickItem* item, int index, ShownLines& out) {
    if (!item || !item->isVisible())
        return;
    if (item->objectName() == QStringLiteral("mod_state_line")) {
        ++out.count;
        out.has_index = out.has_index || item->property("index").toInt() == index;
    }
    for (QQuickItem* c : item->childItems())
        shown_lines(c, index, out);
}

tarnik::ui::ModItemView mod_line(int i) {
    tarnik::ui::ModItemView line;
    line.name = "@Mod number " + std::to_string(i);
    line.size_text = "24 MB";
    line.state = i % 4;
    return line;
}

// Makes the component's panel over the window, or prints why it can't.
std::unique_ptr<QQuickItem> make_panel(QQmlComponent& component, QQuickWindow& window) {
    std::unique_ptr<QQuickItem> panel(qobject_cast<QQuickItem*>(component.create()));
    if (!panel) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return nullptr;
    }
    panel->setParentItem(window.contentItem());
    return panel;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    const int mods = bench::argument(argc, argv, 1, 500);
    const int step = bench::argument(argc, argv, 2, 24);
    const int width = bench::argument(argc, argv, 3, 1280);
    const int height = bench::argument(argc, argv, 4, 800);

    auto engine = make_engine();
    TestWindow window(*engine, QStringLiteral(R"(
        Item {
            anchors.fill: parent
            Field { x: 200; y: 6; width: 300; height: 28 }
        })"),
                      width, height);
    QQuickWindow* w = window.window();
    if (!w)
        return 1;
    auto* panels =
        qobject_cast<tarnik::ui::ServerPanelsBridge*>(window.global("ServerPanelsBridge"));
    bool swapped = false;
    QObject::connect(w, &QQuickWindow::frameSwapped, [&swapped] { swapped = true; });
    const auto next_frame = [&] {
        swapped = false;
        w->update();
        while (!swapped)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    next_frame();

    QQmlComponent skip(engine.get());
    skip.setData("import Tarnik\nSkipPanel { anchors.fill: parent }",
                 QUrl(QStringLiteral("qrc:/bench/Skip.qml")));
    QQmlComponent summary(engine.get());
    summary.setData("import Tarnik\nSummaryPanel { anchors.fill: parent }",
                    QUrl(QStringLiteral("qrc:/bench/Summary.qml")));
    panels->skip_mods().replace({mod_line(0), mod_line(1), mod_line(2)});
    if (auto before = make_panel(skip, *w)) {
        next_frame();
    } else {
        return 1;
    }
    next_frame();

    tarnik::ui::FindingView finding;
    finding.kind = 6;
    finding.severity = 2;
    finding.number = mods;
    finding.detail = "12 GB";
    for (int i = 0; i < mods; ++i)
        finding.items.push_back(mod_line(i));
    tarnik::ui::FindingView password;
    password.kind = 14;
    password.severity = 2;

    // Opening: the posts as the list sends them, then the panel made and drawn.
    QElapsedTimer timer;
    timer.start();
    panels->post_findings({finding, password});
    panels->post_summary_count(-1);
    panels->post_summary_action(tarnik::ui::SummaryVerdict::FixAndLaunch);
    std::unique_ptr<QQuickItem> panel = make_panel(summary, *w);
    if (!panel)
        return 1;
    next_frame();
    const double opening = static_cast<double>(timer.nsecsElapsed()) / 1e6;

    ShownLines first;
    shown_lines(panel.get(), 0, first);
    if (!find_named(panel.get(), QStringLiteral("summary_row")) || !first.has_index) {
        std::printf("the opened summary doesn't show its rows and its first mods\n");
        return 1;
    }

    QObject* view = find_named(panel.get(), QStringLiteral("panel_view"));
    if (!view)
        return 1;
    const double end =
        view->property("contentHeight").toDouble() - view->property("height").toDouble();
    std::vector<double> frames;
    for (double y = step; y <= end; y += step) {
        timer.start();
        swapped = false;
        view->setProperty("contentY", y);
        while (!swapped)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        frames.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    ShownLines last;
    shown_lines(panel.get(), mods - 1, last);
    std::printf("launch summary: %d mods, %dx%d, software renderer\n", mods, width, height);
    std::printf("opening     %.2f ms (%d mod lines made)\n", opening, first.count);
    if (frames.empty() || !last.has_index) {
        std::printf("the scroll didn't reach the last mod\n");
        return 1;
    }
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    double total = 0;
    for (double f : frames)
        total += f;
    const long slow = std::count_if(frames.begin(), frames.end(), [](double f) { return f > 33; });
    std::printf("scrolling   %zu frames of %d px  mean %.2f ms  median %.2f ms  p95 %.2f ms  p99 "
                "%.2f ms  worst %.2f ms  over 33 ms: %ld\n",
                frames.size(), step, total / static_cast<double>(frames.size()),
                bench::percentile(sorted, 0.5), bench::percentile(sorted, 0.95),
                bench::percentile(sorted, 0.99), sorted.back(), slow);
    std::printf("result: launch summary, %d mods: opens in %.2f ms (target <= 33): %s\n", mods,
                opening, opening <= 33.0 ? "met" : "missed");
    std::printf("result: launch summary scroll, %d mods: worst frame %.2f ms (target < 33): %s\n",
                mods, sorted.back(), sorted.back() < 33.0 ? "met" : "missed");
    return 0;
}
