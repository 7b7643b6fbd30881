// The Offline screen's frames on the software renderer, off screen: a
// variant with 200 mods on its page, where each move of a mod posts the whole
// mod list again (the time from the post to the frame that shows it), and
// the page scrolled through one row (36 px) a frame; then the mod picker
// with 2,000 installed mods, each search's rows shown and its list scrolled.
// The targets are a change shown within one frame (16 ms) and a worst
// scrolling frame under 33 ms, by the wall clock on a machine at rest.
//
//   tarnik_ui_offline_bench [mods] [moves] [window width] [window height] [installed]

#include "frame_bench.hpp"
#include "qml_support.hpp"

#include "ui/bridge/offline_bridge.hpp"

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
using tarnik::ui::OfflineBridge;
using tarnik::ui::PickerModRowView;
using tarnik::ui::ProfileModRowView;

// The installed mods the picker offers; a search keeps those whose name
// holds `word` (all for an empty one).
std::vector<PickerModRowView> installed_mods(int count, const std::string& word) {
    std::vector<PickerModRowView> rows;
    for (int i = 0; i < count; ++i) {
        PickerModRowView r;
        r.workshop_id = std::to_string(1559212036 + i);
        r.name = "Installed mod number " + std::to_string(i);
        r.size = std::to_string(1 + i % 900) + " MB";
        r.chosen = i % 7 == 0;
        if (word.empty() || r.name.find(word) != std::string::npos)
            rows.push_back(std::move(r));
    }
    return rows;
}

// A variant's mods: its modpack's first three, then its own.
std::vector<ProfileModRowView> variant_mods(int count) {
    std::vector<ProfileModRowView> rows;
    for (int i = 0; i < count; ++i) {
        ProfileModRowView r;
        r.name = "Workshop mod number " + std::to_string(1559212036 + i);
        r.size = std::to_string(1 + i % 900) + " MB";
        r.inherited = i < 3;
        r.source = r.inherited ? 2 : 0;
        r.state = i % 4;
        rows.push_back(std::move(r));
    }
    return rows;
}

// The element named `name` in `item`'s visual tree (a repeater's rows
// included), or null.
QQuickItem* find_in(QQuickItem* item, const QString& name) {
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = find_in(child, name))
            return found;
    return nullptr;
}

// Waits until the window has rendered a frame after `change`; its time.
double frame_after(QQuickWindow& window, const std::function<void()>& change) {
    bool swapped = false;
    const auto connection =
        QObject::connect(&window, &QQuickWindow::frameSwapped, [&swapped] { swapped = true; });
    QElapsedTimer timer;
    timer.start();
    change();
    window.update();
    while (!swapped)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QObject::disconnect(connection);
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    const int mods = bench::argument(argc, argv, 1, 200);
    const int moves = bench::argument(argc, argv, 2, 60);
    const int width = bench::argument(argc, argv, 3, 1280);
    const int height = bench::argument(argc, argv, 4, 800);

    auto engine = make_engine();
    // The screen where the window puts it: right of the navigation rail,
    // under the title bar.
    TestWindow window(*engine, QStringLiteral(R"(
        OfflineScreen {
            objectName: "screen"
            x: 176; y: 40
            width: parent.width - 176; height: parent.height - 40
        })"),
                      width, height);
    QQuickWindow* w = window.window();
    if (!w)
        return 1;
    auto* offline = bench::global_of<OfflineBridge>(*engine, "OfflineBridge");
    std::vector<ProfileModRowView> rows = variant_mods(mods);
    offline->post_kind(tarnik::ui::ProfileKind::Variant);
    offline->set_profile_name(QStringLiteral("Namalsk + vehicles"));
    offline->post_parent_name(QStringLiteral("Namalsk survival"));
    offline->post_has_profile(true);
    offline->profile_mods().replace(rows);
    (void)frame_after(*w, [] {});

    QQuickItem* root = w->contentItem();
    QQuickItem* view = find_in(root, QStringLiteral("profile_view"));
    QQuickItem* first = find_in(root, QStringLiteral("mod_row_0"));
    QQuickItem* last = find_in(root, QStringLiteral("mod_row_%1").arg(mods - 1));
    if (!view || !first || !last) {
        std::printf("the page didn't make its %d mod rows\n", mods);
        return 1;
    }

    // Each move takes an own mod one place down, as the service posts it.
    std::vector<double> move_times;
    for (int i = 0; i < moves; ++i) {
        const std::size_t from = 3 + static_cast<std::size_t>(i) % (rows.size() - 4);
        std::swap(rows[from], rows[from + 1]);
        move_times.push_back(frame_after(*w, [&] { offline->profile_mods().replace(rows); }));
    }

    const double end =
        view->property("contentHeight").toDouble() - view->property("height").toDouble();
    const bench::ScrollTimes times = bench::scroll_through(*w, *view, 36, end, 1 << 30);
    const double reached = view->property("contentY").toDouble();
    if (times.wall.empty() || reached < end - 36) {
        std::printf("the page didn't scroll to its end: at %.0f px of %.0f\n", reached, end);
        return 1;
    }

    // The mod picker over the window with 2,000 installed mods: each search
    // edit replaces the rows, then the list scrolls through.
    const int installed = bench::argument(argc, argv, 5, 2000);
    offline->picker_rows().replace(installed_mods(installed, ""));
    TestWindow picker_window(*engine, QStringLiteral(R"(
        PickPanel {
            width: parent.width; height: parent.height
        })"),
                             width, height);
    QQuickWindow* pw = picker_window.window();
    if (!pw)
        return 1;
    (void)frame_after(*pw, [] {});
    // The rows each search posts, made before the clock runs: the service
    // makes them on its own thread.
    std::vector<std::vector<PickerModRowView>> answers;
    for (const char* word : {"1", "12", "123", "12", "1", "", "9", "99", "", "5"})
        answers.push_back(installed_mods(installed, word));
    std::vector<double> search_times;
    for (int round = 0; round < 3; ++round)
        for (const auto& answer : answers)
            search_times.push_back(
                frame_after(*pw, [&] { offline->picker_rows().replace(answer); }));
    QQuickItem* list = find_in(pw->contentItem(), QStringLiteral("picker_list"));
    if (!list) {
        std::printf("the picker made no list\n");
        return 1;
    }
    const double list_end =
        list->property("contentHeight").toDouble() - list->property("height").toDouble();
    const bench::ScrollTimes picker_times =
        bench::scroll_through(*pw, *list, 32, list_end, 1 << 30);
    if (picker_times.wall.empty()) {
        std::printf("the picker's list didn't scroll\n");
        return 1;
    }

    std::printf("profile page: %d mods, %dx%d, software renderer\n", mods, width, height);
    const bench::FrameSummary moved = bench::summarise(move_times);
    std::printf("a move shown: mean %.2f ms  median %.2f ms  worst %.2f ms over %d moves\n",
                moved.mean, moved.median, moved.worst, moves);
    bench::print_summaries(times);
    const double worst = bench::summarise(times.wall).worst;
    std::printf("result: profile page, %d mods: a move shown in %.2f ms at worst (target < 16): "
                "%s\n",
                mods, moved.worst, moved.worst < 16.0 ? "met" : "missed");
    std::printf("result: profile page scroll, %d mods: worst frame %.2f ms (target < 33): %s\n",
                mods, worst, worst < 33.0 ? "met" : "missed");
    const bench::FrameSummary searched = bench::summarise(search_times);
    std::printf("mod picker: %d installed mods\n", installed);
    bench::print_summaries(picker_times);
    const double picker_worst = bench::summarise(picker_times.wall).worst;
    std::printf("result: mod picker, %d mods: a search shown in %.2f ms at worst (target < 16): "
                "%s\n",
                installed, searched.worst, searched.worst < 16.0 ? "met" : "missed");
    std::printf("result: mod picker scroll, %d mods: worst frame %.2f ms (target < 33): %s\n",
                installed, picker_worst, picker_worst < 33.0 ? "met" : "missed");
    return 0;
}
