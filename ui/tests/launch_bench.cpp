// Opens the launch summary with one finding of 500 mods to download on the
// software renderer, off screen, then scrolls its body to the end, and
// prints the time of the opening frame and of every scrolling frame: the
// mean, the median, the 95th and 99th percentiles and the worst one.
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
    TestWindow window(*engine, QStringLiteral("Item { anchors.fill: parent }"), width, height);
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

    tarnik::ui::FindingView finding;
    finding.kind = 6;
    finding.severity = 2;
    finding.number = mods;
    finding.detail = "12 GB";
    for (int i = 0; i < mods; ++i) {
        tarnik::ui::ModItemView line;
        line.name = "@Mod number " + std::to_string(i);
        line.size_text = "24 MB";
        line.state = i % 4;
        finding.items.push_back(std::move(line));
    }
    tarnik::ui::FindingView password;
    password.kind = 14;
    password.severity = 2;

    // Opening: the posts as the list sends them, then the panel made and drawn.
    QElapsedTimer timer;
    timer.start();
    panels->post_findings({finding, password});
    panels->post_summary_count(-1);
    panels->post_summary_action(tarnik::ui::SummaryVerdict::FixAndLaunch);
    QQmlComponent component(engine.get());
    component.setData("import Tarnik\nSummaryPanel { anchors.fill: parent }",
                      QUrl(QStringLiteral("qrc:/bench/Summary.qml")));
    std::unique_ptr<QQuickItem> panel(qobject_cast<QQuickItem*>(component.create()));
    if (!panel) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    panel->setParentItem(w->contentItem());
    next_frame();
    const double opening = static_cast<double>(timer.nsecsElapsed()) / 1e6;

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
    std::printf("launch summary: %d mods, %dx%d, software renderer\n", mods, width, height);
    std::printf("opening     %.2f ms\n", opening);
    if (frames.empty())
        return 1;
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
    return 0;
}
