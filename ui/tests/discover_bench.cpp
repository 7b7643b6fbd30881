// The Discover page's window-thread work on the software renderer, off
// screen, with as many demo listings as asked (5,000 unless told), timed to
// the window's own frames (the frame it renders into its backing store, as
// it would on screen):
// - a search keystroke: the service's next publish (the rows that match
//   "demo 1", then all of them again) written into DiscoverBridge, to the
//   frame that shows it; target at most one 60 Hz frame, 16 ms of the
//   window thread's CPU;
// - scrolling the list and the cards 40 px a frame to the end; target a
//   worst frame under two, 33 ms;
// - selecting a listing whose About is 64 KiB (the details were open once
//   before, for another listing): to the frame that shows the details,
//   target 16 ms of CPU; then the frames in which the About fills in, each
//   under 33 ms, until it is whole.
// Each figure prints its target and its verdict. A run that finds its work
// wasn't done (the rows not shown, a scroll that stopped short, the About
// not whole) says so and fails.
//
//   tarnik_ui_discover_bench [listings] [window width] [window height] [2: the About alone]

#include "frame_bench.hpp"
#include "qml_support.hpp"

#include "ui/bridge/discover_bridge.hpp"
#include "ui/discover/discover_about_pieces.hpp"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace bench = tarnik::ui::bench;
using tarnik::ui::DiscoverBridge;
using tarnik::ui::DiscoverListing;
using tarnik::ui::DiscoverListingView;
using tarnik::ui::DiscoverRowView;

std::vector<DiscoverRowView> bench_listings(int count) {
    std::vector<DiscoverRowView> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        DiscoverRowView r;
        r.id = 10000 + i;
        r.name = "Demo Server " + std::to_string(i + 1) + " | PvE | Loot x2";
        r.country = i % 2 ? "GB" : "PL";
        r.flag = -1;
        r.detail = "Demo Network · English";
        r.map = i % 3 ? "chernarusplus" : "enoch";
        r.kind = static_cast<tarnik::ui::TypeChoice>(i % 5 + 1);
        r.answer = tarnik::ui::DiscoverAnswer::Online;
        r.players = i % 61;
        r.max_players = 60;
        r.ping = 20 + i % 160;
        r.mod_count = i % 9;
        r.wiped_days = i % 20;
        r.new_wipe = i % 20 < 14;
        r.reboot_in = i * 37 % 14400;
        rows.push_back(r);
    }
    return rows;
}

struct FrameTime {
    double wall = 0;
    double cpu = 0;
};

// Makes `change`, then waits in the event loop (asleep, costing no CPU)
// for the window's next frame: the time and the window thread's CPU from
// the change to that frame.
FrameTime frame_after(QQuickWindow& w, const std::function<void()>& change) {
    QEventLoop loop;
    bool swapped = false;
    const auto connection = QObject::connect(&w, &QQuickWindow::frameSwapped, &loop, [&] {
        swapped = true;
        loop.quit();
    });
    QElapsedTimer timer;
    timer.start();
    const double cpu_start = bench::thread_cpu_ms();
    change();
    w.update();
    if (!swapped)
        loop.exec();
    QObject::disconnect(connection);
    return {static_cast<double>(timer.nsecsElapsed()) / 1e6, bench::thread_cpu_ms() - cpu_start};
}

// Moves `list`'s contentY by `step` up to `end`, timing each step to the
// window's next frame. The wait runs the event loop as the program's does:
// the items a reused delegate drops (a loader's part) are deleted as they
// would be, where a loop of processEvents keeps them all, and the script
// engine's garbage collections grow with them.
bench::ScrollTimes scroll_frames(QQuickWindow& w, QObject& list, double step, double end) {
    bench::ScrollTimes times;
    for (double y = step; y <= end; y += step) {
        const FrameTime f = frame_after(w, [&] { list.setProperty("contentY", y); });
        times.wall.push_back(f.wall);
        times.cpu.push_back(f.cpu);
    }
    return times;
}

void verdict(const char* what, double ms, const char* target, bool met) {
    std::printf("result: %s: %.2f ms (target %s): %s\n", what, ms, target, met ? "met" : "missed");
}

// The element named `name` in `item`'s visual tree, or null.
QQuickItem* in_tree(QQuickItem* item, const QString& name) {
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = in_tree(child, name))
            return found;
    return nullptr;
}

QQuickItem* list_delegate(QObject* list, int index) {
    QQuickItem* item = nullptr;
    if (list)
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item),
                                  Q_ARG(int, index));
    return item;
}

// The 64 KiB About: paragraphs, lists and links as owners write them.
std::string long_about() {
    std::string about;
    while (about.size() < 64 * 1024)
        about += "## Rules\n\nBe **kind**, read the [rules](https://example.com/rules) and "
                 "join the *community*.\n\n- Weekly wipes\n- Active admins\n\n";
    return about;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    const int count = bench::argument(argc, argv, 1, 5000);
    const int width = bench::argument(argc, argv, 2, 1280);
    const int height = bench::argument(argc, argv, 3, 800);
    const bool about_only = bench::argument(argc, argv, 4, 1) == 2;

    auto engine = make_engine();
    TestWindow window(*engine, QStringLiteral(R"(
        DiscoverScreen {
            objectName: "screen"
            width: parent.width
            height: parent.height
        })"),
                      width, height);
    QQuickWindow* w = window.window();
    QQuickItem* screen = qobject_cast<QQuickItem*>(window.find("screen"));
    if (!w || !screen)
        return 1;
    auto* bridge = bench::global_of<DiscoverBridge>(*engine, "DiscoverBridge");
    const auto all = bench_listings(count);
    // The first frames build the page and aren't counted.
    frame_after(*w, [&] {
        bridge->post_fetch_status(tarnik::ui::DiscoverFetchStatus::Listed);
        bridge->post_listing_count(count);
        bridge->rows().replace(all);
    });
    frame_after(*w, [] {});

    const auto first_name = [&] {
        QQuickItem* row = list_delegate(in_tree(screen, QStringLiteral("discover_rows")), 0);
        // The name is a line the row draws, not an item of its own.
        QObject* name = row ? row->findChild<QObject*>(QStringLiteral("listing_name")) : nullptr;
        return name ? name->property("text").toString() : QString();
    };

    if (!about_only) {
        // A keystroke's publish, both ways, a few times: the worst counts.
        std::vector<DiscoverRowView> narrowed;
        for (const auto& r : all)
            if (r.name.find("Server 1") != std::string::npos)
                narrowed.push_back(r);
        // The service's publish after a keystroke, to the frame that shows it.
        // The service makes its rows on its own thread and the window's
        // bridge moves them into the model: the copy made here stands for
        // them and is made before the clock starts.
        const auto publish = [&](const std::vector<DiscoverRowView>& rows, const QString& text) {
            std::vector<DiscoverRowView> posted = rows;
            return frame_after(*w,
                               [&] {
                                   bridge->set_search_text(text);
                                   bridge->post_filters_active(!text.isEmpty());
                                   bridge->rows().replace(std::move(posted));
                               })
                .cpu;
        };
        double worst_search = 0;
        bool shown = true;
        for (int i = 0; i < 5; ++i) {
            const double narrowing = publish(narrowed, QStringLiteral("demo 1"));
            shown = shown && bridge->rows().count() == static_cast<int>(narrowed.size()) &&
                    first_name() == QString::fromStdString(narrowed[0].name);
            const double widening = publish(all, {});
            shown = shown && bridge->rows().count() == count;
            worst_search = std::max({worst_search, narrowing, widening});
        }
        if (!shown) {
            std::printf("the search's publishes didn't show their rows\n");
            return 1;
        }
        std::printf("search publish: %d listings, %zu shown after it\n", count, narrowed.size());
        verdict("Discover search keystroke, worst publish (thread CPU)", worst_search, "< 16",
                worst_search < 16);

        // The list, then the cards, to their ends.
        auto scroll = [&](const char* name, const char* what) {
            QObject* list = in_tree(screen, QString::fromLatin1(name));
            if (!list)
                return false;
            const double end =
                list->property("contentHeight").toDouble() - list->property("height").toDouble();
            const bench::ScrollTimes times = scroll_frames(*w, *list, 40, end);
            if (!bench::scrolled_to_end(times, *list, count, 40, end, what))
                return false;
            std::printf("%s: %d listings, 40 px a frame, %dx%d, %zu frames\n", what, count, width,
                        height, times.wall.size());
            bench::print_summaries(times);
            const double worst = bench::summarise(times.wall).worst;
            verdict(what, worst, "< 33", worst < 33);
            return true;
        };
        if (!scroll("discover_rows", "Discover list scroll, worst frame"))
            return 1;
        frame_after(*w, [&] { bridge->post_cards(true); });
        frame_after(*w, [] {});
        if (!scroll("discover_cards", "Discover cards scroll, worst frame"))
            return 1;
        frame_after(*w, [&] { bridge->post_cards(false); });
        frame_after(*w, [] {});
    }

    // A listing with a 64 KiB About, selected: the details, then the About
    // filling in until it is whole.
    const std::string about = long_about();
    DiscoverListingView l;
    l.id = all[3].id;
    l.name = all[3].name;
    l.has_about = true;
    l.about = about;
    // The details once before, of a listing without an About, and closed:
    // the figure is the About's, not the first making of the details' types
    // and glyphs in this process.
    DiscoverListingView plain;
    plain.id = all[4].id;
    plain.name = all[4].name;
    frame_after(*w, [&] {
        bridge->post_selected_listing(DiscoverListing(plain));
        bridge->post_has_selection(true);
    });
    frame_after(*w, [&] { bridge->post_has_selection(false); });
    frame_after(*w, [] {});
    const FrameTime select = frame_after(*w, [&] {
        bridge->post_selected_listing(DiscoverListing(l));
        bridge->post_has_selection(true);
    });
    QQuickItem* inspector = in_tree(screen, QStringLiteral("docked_inspector"));
    QQuickItem* name = in_tree(inspector, QStringLiteral("inspector_name"));
    QObject* pieces =
        inspector ? inspector->findChild<QObject*>(QStringLiteral("about_pieces")) : nullptr;
    if (!name || name->property("text").toString() != QString::fromStdString(l.name) || !pieces) {
        std::printf("the selection didn't show the listing's details\n");
        return 1;
    }
    std::vector<double> fill_wall, fill_cpu;
    while (!pieces->property("complete").toBool() && fill_wall.size() < 1000) {
        const FrameTime f = frame_after(*w, [] {});
        fill_wall.push_back(f.wall);
        fill_cpu.push_back(f.cpu);
    }
    const QStringList expected = tarnik::ui::discover_about_pieces(QString::fromStdString(about));
    const QString last_piece = QStringLiteral("about_piece_%1").arg(expected.size() - 1);
    if (!pieces->property("complete").toBool() || !in_tree(inspector, last_piece) ||
        !in_tree(inspector, QStringLiteral("about_piece_0"))) {
        std::printf("the About didn't fill in whole: %zu frames\n", fill_wall.size());
        return 1;
    }
    std::printf("select: a listing whose About is %zu bytes: details %.2f ms wall clock, %.2f ms "
                "thread CPU; the About in %lld pieces over %zu more frames\n",
                about.size(), select.wall, select.cpu, static_cast<long long>(expected.size()),
                fill_wall.size());
    double fill_worst = 0;
    if (!fill_wall.empty()) {
        bench::print_summaries({fill_wall, fill_cpu});
        fill_worst = bench::summarise(fill_wall).worst;
    }
    verdict("Discover select with a 64 KiB About, details (thread CPU)", select.cpu, "<= 16",
            select.cpu <= 16);
    verdict("Discover select with a 64 KiB About, worst frame while it fills in", fill_worst,
            "< 33", fill_worst < 33);
    return 0;
}
