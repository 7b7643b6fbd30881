// The Discover page's window-thread work on the software renderer, off
// screen, with as many demo listings as asked (5,000 unless told):
// - a search keystroke: the service's next publish (the rows that match
//   "demo 1", then all of them again) written into DiscoverBridge and
//   drawn; target at most one 60 Hz frame, 16 ms;
// - scrolling the list and the cards 40 px a frame to the end; target a
//   worst frame under two, 33 ms;
// - selecting a listing whose About is 64 KiB: the details drawn with its
//   document; target at most 16 ms.
// Prints each figure and whether it met its target.
//
//   tarnik_ui_discover_bench [listings] [window width] [window height]

#include "frame_bench.hpp"
#include "qml_support.hpp"

#include "ui/bridge/discover_bridge.hpp"
#include "ui/discover/discover_inspector_rules.hpp"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <algorithm>
#include <cstdio>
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

double draw_ms(QQuickWindow& w, const std::function<void()>& change) {
    QElapsedTimer timer;
    timer.start();
    change();
    QCoreApplication::processEvents();
    (void)w.grabWindow();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void verdict(const char* what, double ms, double target) {
    std::printf("result: %s: %.2f ms (target < %.0f): %s\n", what, ms, target,
                ms < target ? "met" : "missed");
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    const int count = bench::argument(argc, argv, 1, 5000);
    const int width = bench::argument(argc, argv, 2, 1280);
    const int height = bench::argument(argc, argv, 3, 800);
    // 4th argument 2: the About's selection alone.
    const bool select_only = bench::argument(argc, argv, 4, 1) == 2;

    auto engine = make_engine();
    TestWindow window(*engine, QStringLiteral(R"(
        DiscoverScreen {
            objectName: "screen"
            width: parent.width
            height: parent.height
        })"),
                      width, height);
    QQuickWindow* w = window.window();
    if (!w)
        return 1;
    auto* bridge = bench::global_of<DiscoverBridge>(*engine, "DiscoverBridge");
    const auto all = bench_listings(count);
    bridge->post_fetch_status(tarnik::ui::DiscoverFetchStatus::Listed);
    bridge->post_listing_count(count);
    bridge->rows().replace(all);
    window.lay_out();
    (void)w->grabWindow();

    // A keystroke's publish, both ways, a few times: the worst counts.
    std::vector<DiscoverRowView> narrowed;
    for (const auto& r : all)
        if (r.name.find("Server 1") != std::string::npos)
            narrowed.push_back(r);
    double worst_search = 0;
    for (int i = 0; i < 5; ++i) {
        worst_search = std::max(worst_search, draw_ms(*w, [&] {
                                    bridge->set_search_text(QStringLiteral("demo 1"));
                                    bridge->post_filters_active(true);
                                    bridge->rows().replace(narrowed);
                                }));
        worst_search = std::max(worst_search, draw_ms(*w, [&] {
                                    bridge->set_search_text({});
                                    bridge->post_filters_active(false);
                                    bridge->rows().replace(all);
                                }));
    }
    std::printf("search publish: %d listings, %zu shown after it\n", count, narrowed.size());
    verdict("Discover search keystroke, worst publish", worst_search, 16);

    // The list, then the cards, to their ends.
    auto scroll = [&](const char* name, const char* what) {
        QObject* list = window.find("screen")->findChild<QObject*>(QString::fromLatin1(name));
        if (!list)
            return false;
        const double end =
            list->property("contentHeight").toDouble() - list->property("height").toDouble();
        const bench::ScrollTimes times = bench::scroll_through(*w, *list, 40, end, 1 << 30);
        std::printf("%s scroll: %d listings, 40 px a frame, %dx%d, %zu frames\n", what, count,
                    width, height, times.wall.size());
        bench::print_summaries(times);
        verdict(what, bench::summarise(times.wall).worst, 33);
        return true;
    };
    if (!select_only && !scroll("discover_rows", "Discover list scroll, worst frame"))
        return 1;
    if (!select_only) {
        bridge->post_cards(true);
        window.lay_out();
        (void)w->grabWindow();
        if (!scroll("discover_cards", "Discover cards scroll, worst frame"))
            return 1;
        bridge->post_cards(false);
    }

    // A listing with a 64 KiB About, selected.
    std::string about;
    while (about.size() < 64 * 1024)
        about += "## Rules\n\nBe **kind**, read the [rules](https://example.com/rules) and "
                 "join the *community*.\n\n- Weekly wipes\n- Active admins\n\n";
    QElapsedTimer document_timer;
    document_timer.start();
    const QString document = tarnik::ui::discover_about_html(QString::fromStdString(about));
    std::printf("the About's document alone: %.2f ms, %lld characters of HTML\n",
                static_cast<double>(document_timer.nsecsElapsed()) / 1e6,
                static_cast<long long>(document.size()));
    DiscoverListingView l;
    l.id = all[3].id;
    l.name = all[3].name;
    l.has_about = true;
    l.about = about;
    const double select = draw_ms(*w, [&] {
        bridge->post_selected_listing(DiscoverListing(l));
        bridge->post_has_selection(true);
    });
    std::printf("select: a listing whose About is %zu bytes\n", about.size());
    verdict("Discover select with a 64 KiB About", select, 16);
    return 0;
}
