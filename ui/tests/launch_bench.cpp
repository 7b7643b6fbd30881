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
// as they are by then, and the glyphs of the interface's faces are warmed
// as the program's window warms them in its first idle moments
// (GlyphWarmer). The summary's own parts are made for the first time
// in the timed frame. The opened summary must show its rows and its first
// mods, and the scroll must reach the last mod.
//
//   tarnik_ui_launch_bench [mods] [step px] [window width] [window height]

#include "frame_bench.hpp"
#include "qml_support.hpp"

#include "rt/bench/verdict.hpp"
#include "ui/bridge/server_panels_bridge.hpp"
#include "ui/components/bound_loader.hpp"
#include "ui/shell/glyph_warmer.hpp"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <fmt/format.h>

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
    const auto next_frame = [&] {
        if (bench::next_frame(*w))
            return true;
        tarnik::bench::not_done("launch summary", "the window drew no frame");
        return false;
    };
    if (!next_frame())
        return tarnik::bench::finish();

    QQmlComponent skip(engine.get());
    skip.setData("import Tarnik\nSkipPanel { anchors.fill: parent }",
                 QUrl(QStringLiteral("qrc:/bench/Skip.qml")));
    // The summary opens as the window's layer opens it: a loader already in
    // the window makes the panel in its place, so the window asks for its
    // frame as the panel goes in, not once the panel is whole.
    QQmlComponent summary(engine.get());
    summary.setData("import Tarnik\nBoundLoader { anchors.fill: parent; sourceComponent: "
                    "SummaryPanel {} }",
                    QUrl(QStringLiteral("qrc:/bench/Summary.qml")));
    panels->skip_mods().replace({mod_line(0), mod_line(1), mod_line(2)});
    // The skip question drawn, then closed.
    if (auto before = make_panel(skip, *w); !before || !next_frame())
        return before ? tarnik::bench::finish() : 1;
    if (!next_frame())
        return tarnik::bench::finish();
    for (tarnik::ui::GlyphWarmer warmer(w->effectiveDevicePixelRatio()); warmer.warm_next();) {
    }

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

    auto layer = make_panel(summary, *w);
    auto* loader = qobject_cast<tarnik::ui::BoundLoader*>(layer.get());
    if (!loader)
        return 1;
    if (!next_frame())
        return tarnik::bench::finish();

    // Opening: the posts as the list sends them, then the panel made and drawn.
    QQuickItem* panel = nullptr;
    const auto opened = bench::time_to_frame(*w, [&] {
        panels->post_findings({finding, password});
        panels->post_summary_count(-1);
        panels->post_summary_action(tarnik::ui::SummaryVerdict::FixAndLaunch);
        loader->set_active(true);
        panel = loader->item();
    });
    if (!panel)
        return 1;
    if (!opened) {
        tarnik::bench::not_done("launch summary", "the window drew no frame");
        return tarnik::bench::finish();
    }
    const double opening = opened->wall_ms;

    ShownLines first;
    shown_lines(panel, 0, first);
    if (!find_named(panel, QStringLiteral("summary_row")) || !first.has_index) {
        tarnik::bench::not_done("launch summary",
                                "the opened summary doesn't show its rows and its first mods");
        return tarnik::bench::finish();
    }

    QObject* view = find_named(panel, QStringLiteral("panel_view"));
    if (!view)
        return 1;
    const double end =
        view->property("contentHeight").toDouble() - view->property("height").toDouble();
    const bench::ScrollTimes times = bench::scroll_through(*w, *view, step, end, 1 << 30);
    ShownLines last;
    shown_lines(panel, mods - 1, last);
    if (times.wall.empty() || !last.has_index) {
        tarnik::bench::not_done("launch summary scroll", "the scroll didn't reach the last mod");
        return tarnik::bench::finish();
    }
    std::printf("launch summary: %d mods, %dx%d, software renderer\n", mods, width, height);
    std::printf("opening     %.2f ms, thread CPU %.2f ms (%d mod lines made)\n", opening,
                opened->cpu_ms, first.count);
    std::printf("scrolling   %zu frames of %d px\n", times.wall.size(), step);
    bench::print_summaries(times);
    const bench::FrameSummary scrolled = bench::summarise(times.wall);
    tarnik::bench::report({.what = "launch summary, " + std::to_string(mods) + " mods: opens in",
                           .value = opening,
                           .target = tarnik::bench::at_most(33),
                           .detail = fmt::format("{} mod lines made", first.count)});
    tarnik::bench::report(
        {.what = "launch summary scroll, " + std::to_string(mods) + " mods: worst frame",
         .value = scrolled.worst,
         .target = tarnik::bench::below(33),
         .detail = fmt::format("p95 {:.2f} ms, {} of {} frames over 33 ms", scrolled.p95,
                               scrolled.over_33, times.wall.size())});
    return tarnik::bench::finish();
}
