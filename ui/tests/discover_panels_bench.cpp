// The Discover administrator's blacklist with 2,000 entries and its groups
// panel with 500, on the software renderer, off screen: the window-thread
// time from posting the rows to the frame that shows the first of them
// (target: one 60 Hz frame, 16 ms), then the frame times of scrolling each
// panel's list through all its rows one row a frame (target: the worst
// under 33 ms). The first frame, which builds the window, is not counted.
// A run whose first row didn't show, or whose scroll stopped short of the
// last row, fails.
//
// The rows are built before the clock runs, as the Discover service builds
// them on its own thread: the window's thread only takes them in. An
// administrator opens these panels from the administration panel, well
// after the start, so the window has drawn its first frame and then, as
// the program's window does in its first idle moments, warmed the glyphs
// of the interface's faces (GlyphWarmer) before the rows arrive.
//
//   tarnik_ui_discover_panels_bench [entries] [groups] [step px] [width] [height]

#include "frame_bench.hpp"
#include "qml_support.hpp"

#include "rt/bench/verdict.hpp"
#include "ui/bridge/discover_panels_bridge.hpp"
#include "ui/shell/glyph_warmer.hpp"

#include <QGuiApplication>
#include <QQuickItem>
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

// The row delegate the list `view` has made at `index`, or null.
QObject* row_at(QObject& view, int index) {
    QQuickItem* item = nullptr;
    QMetaObject::invokeMethod(&view, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item),
                              Q_ARG(int, index));
    return item;
}

// Posts `rows` rows into the panel `qml` shows and scrolls its list, named
// `list`, to the end.
PanelRun run_panel(QQmlEngine& engine, const QString& qml, const char* list, int rows, int width,
                   int height, int step,
                   const std::function<void(tarnik::ui::DiscoverPanelsBridge&)>& post,
                   const char* what) {
    PanelRun out;
    TestWindow window(engine, qml, width, height);
    QQuickWindow* w = window.window();
    if (!w) {
        tarnik::bench::not_done(what, "the panel didn't load");
        return out;
    }
    auto* panels =
        bench::global_of<tarnik::ui::DiscoverPanelsBridge>(engine, "DiscoverPanelsBridge");
    QObject* panel = window.find("panel");
    QObject* view = panel ? panel->findChild<QObject*>(QString::fromLatin1(list)) : nullptr;
    if (!panels || !view) {
        tarnik::bench::not_done(what, std::string("the panel has no list ") + list);
        return out;
    }
    // The first frame builds the window and isn't counted; the glyphs are
    // warmed after it, as the window warms them a second after its first
    // (and, as the window's warmer does, the warmer keeps its faces).
    if (!bench::next_frame(*w)) {
        tarnik::bench::not_done(what, "the window drew no frame");
        return out;
    }
    tarnik::ui::GlyphWarmer warmer(w->effectiveDevicePixelRatio());
    while (warmer.warm_next()) {
    }
    const auto posted = bench::time_to_frame(*w, [&] { post(*panels); });
    if (!posted) {
        tarnik::bench::not_done(what, "no frame came after the post");
        return out;
    }
    out.post_cpu = posted->cpu_ms;
    if (!row_at(*view, 0)) {
        tarnik::bench::not_done(what, "the frame after the post showed no first row");
        return out;
    }
    const double end =
        view->property("contentHeight").toDouble() - view->property("height").toDouble();
    const bench::ScrollTimes times = bench::scroll_through(*w, *view, step, end, 1 << 30);
    if (!bench::scrolled_to_end(times, *view, rows, step, end, what) || !row_at(*view, rows - 1)) {
        tarnik::bench::not_done(what, "the scroll stopped short of the last row");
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
    // Built before the clock runs: the service builds them, and the window's
    // thread only takes them in.
    std::vector<DiscoverItemView> entry_rows = rows(entries, true);
    std::vector<DiscoverItemView> group_rows = rows(groups, false);
    const auto blacklist = run_panel(
        *engine, QStringLiteral("DBlacklistPanel { objectName: \"panel\"; anchors.fill: parent }"),
        "dblacklist_list", entries, width, height, step,
        [&](tarnik::ui::DiscoverPanelsBridge& p) {
            p.blacklist_entries().replace(std::move(entry_rows));
            p.post_panel_busy(false);
        },
        "blacklist");
    const auto grouped = run_panel(
        *engine, QStringLiteral("DGroupsPanel { objectName: \"panel\"; anchors.fill: parent }"),
        "dgroups_list", groups, width, height, step,
        [&](tarnik::ui::DiscoverPanelsBridge& p) { p.groups().replace(std::move(group_rows)); },
        "groups");
    namespace verdict = tarnik::bench;
    const auto figure = [](const char* what, int n, const char* part) {
        return std::string(what) + " of " + std::to_string(n) + ", " + part;
    };
    if (blacklist.ok) {
        verdict::report({.what = figure("blacklist", entries, "post to first rows"),
                         .value = blacklist.post_cpu,
                         .target = verdict::at_most(16)});
        verdict::report({.what = figure("blacklist", entries, "worst scroll frame"),
                         .value = blacklist.worst,
                         .target = verdict::below(33)});
    }
    if (grouped.ok) {
        verdict::report({.what = figure("groups", groups, "post to first rows"),
                         .value = grouped.post_cpu,
                         .target = verdict::at_most(16)});
        verdict::report({.what = figure("groups", groups, "worst scroll frame"),
                         .value = grouped.worst,
                         .target = verdict::below(33)});
    }
    return verdict::finish();
}
