// The Offline screen's frames on the software renderer, off screen: a
// variant with 200 mods on its page, where each move of a mod posts the whole
// mod list again (the time from the post to the frame that shows it), and
// the page scrolled through one row (36 px) a frame; then the mod picker
// with 2,000 installed mods, each search's rows shown (and checked to be
// what the list shows), then the search cleared and the whole list of 2,000
// scrolled to its last row. The targets are a change shown within one frame
// (16 ms) and a worst scrolling frame under 33 ms, by the wall clock on a
// machine at rest.
//
//   tarnik_ui_offline_bench [mods] [moves] [window width] [window height] [installed]

#include "frame_bench.hpp"
#include "qml_support.hpp"

#include "rt/bench/verdict.hpp"
#include "ui/bridge/offline_bridge.hpp"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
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

// Whether the picker's list holds the answer's rows, and every row it shows
// is the answer's row at its place: each search must reach the rows on
// screen, not only the count.
bool shows_answer(QQuickItem& list, const std::vector<PickerModRowView>& answer) {
    if (list.property("count").toInt() != static_cast<int>(answer.size()))
        return false;
    auto* content = qvariant_cast<QQuickItem*>(list.property("contentItem"));
    if (!content)
        return false;
    int shown = 0;
    for (QQuickItem* row : content->childItems()) {
        if (!row->isVisible() || !row->objectName().startsWith(QStringLiteral("picker_row_")))
            continue;
        const int at = row->property("index").toInt();
        if (at < 0 || at >= static_cast<int>(answer.size()) ||
            row->property("record").value<tarnik::ui::PickerModRow>().name !=
                QString::fromStdString(answer[static_cast<std::size_t>(at)].name))
            return false;
        ++shown;
    }
    return answer.empty() || shown > 0;
}

// The time from `change` to the frame that shows it; nullopt, having said
// so, when no frame came.
std::optional<double> shown_in(QQuickWindow& window, const std::function<void()>& change) {
    const auto t = bench::time_to_frame(window, change);
    if (!t)
        tarnik::bench::not_done("offline screen", "the window drew no frame after a change");
    return t ? std::optional<double>(t->wall_ms) : std::nullopt;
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
    if (!shown_in(*w, [] {}))
        return tarnik::bench::finish();

    QQuickItem* root = w->contentItem();
    QQuickItem* view = find_in(root, QStringLiteral("profile_view"));
    QQuickItem* first = find_in(root, QStringLiteral("mod_row_0"));
    QQuickItem* last = find_in(root, QStringLiteral("mod_row_%1").arg(mods - 1));
    if (!view || !first || !last) {
        tarnik::bench::not_done("profile page",
                                "the page didn't make its " + std::to_string(mods) + " mod rows");
        return tarnik::bench::finish();
    }

    // Each move takes an own mod one place down, as the service posts it.
    std::vector<double> move_times;
    for (int i = 0; i < moves; ++i) {
        const std::size_t from = 3 + static_cast<std::size_t>(i) % (rows.size() - 4);
        std::swap(rows[from], rows[from + 1]);
        const auto t = shown_in(*w, [&] { offline->profile_mods().replace(rows); });
        if (!t)
            return tarnik::bench::finish();
        move_times.push_back(*t);
    }

    const double end =
        view->property("contentHeight").toDouble() - view->property("height").toDouble();
    const bench::ScrollTimes times = bench::scroll_through(*w, *view, 36, end, 1 << 30);
    const double reached = view->property("contentY").toDouble();
    if (times.wall.empty() || reached < end - 36) {
        tarnik::bench::not_done("profile page scroll",
                                fmt::format("it stopped at {:.0f} px of {:.0f}", reached, end));
        return tarnik::bench::finish();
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
    if (!pw || !shown_in(*pw, [] {}))
        return tarnik::bench::finish();
    QQuickItem* list = find_in(pw->contentItem(), QStringLiteral("picker_list"));
    if (!list) {
        tarnik::bench::not_done("mod picker", "the picker made no list");
        return tarnik::bench::finish();
    }
    // The rows each search posts, made before the clock runs: the service
    // makes them on its own thread. Narrower, wider, emptied, and another.
    const std::vector<std::string> words = {"1", "12", "123", "12", "1", "", "9", "99", "", "5"};
    std::vector<std::vector<PickerModRowView>> answers;
    for (const std::string& word : words)
        answers.push_back(installed_mods(installed, word));
    std::vector<double> search_times, search_cpu;
    std::vector<double> worst_of_word(words.size(), 0), worst_cpu_of_word(words.size(), 0);
    for (int round = 0; round < 3; ++round)
        for (std::size_t k = 0; k < answers.size(); ++k) {
            const auto& answer = answers[k];
            const auto t =
                bench::time_to_frame(*pw, [&] { offline->picker_rows().replace(answer); });
            if (!t) {
                tarnik::bench::not_done("mod picker search", "the window drew no frame");
                return tarnik::bench::finish();
            }
            search_times.push_back(t->wall_ms);
            search_cpu.push_back(t->cpu_ms);
            worst_of_word[k] = std::max(worst_of_word[k], t->wall_ms);
            worst_cpu_of_word[k] = std::max(worst_cpu_of_word[k], t->cpu_ms);
            if (!shows_answer(*list, answer)) {
                tarnik::bench::not_done("mod picker search", "the list doesn't show the search's " +
                                                                 std::to_string(answer.size()) +
                                                                 " rows");
                return tarnik::bench::finish();
            }
        }

    // The last answer was a narrower search: the field emptied, the whole
    // list is back, and the scroll goes through all of it.
    if (!shown_in(*pw, [&] { offline->picker_rows().replace(installed_mods(installed, "")); }))
        return tarnik::bench::finish();
    const double list_end =
        list->property("contentHeight").toDouble() - list->property("height").toDouble();
    const bench::ScrollTimes picker_times =
        bench::scroll_through(*pw, *list, 32, list_end, 1 << 30);
    if (!bench::scrolled_to_end(picker_times, *list, installed, 32, list_end, "mod picker") ||
        !find_in(list, QStringLiteral("picker_row_%1").arg(installed - 1))) {
        tarnik::bench::not_done("mod picker scroll", "it didn't reach the last of its " +
                                                         std::to_string(installed) + " rows");
        return tarnik::bench::finish();
    }

    std::printf("profile page: %d mods, %dx%d, software renderer\n", mods, width, height);
    const bench::FrameSummary moved = bench::summarise(move_times);
    std::printf("a move shown: mean %.2f ms  median %.2f ms  worst %.2f ms over %d moves\n",
                moved.mean, moved.median, moved.worst, moves);
    bench::print_summaries(times);
    const bench::FrameSummary searched = bench::summarise(search_times);
    std::printf("mod picker: %d installed mods, %zu searches\n", installed, search_times.size());
    for (std::size_t k = 0; k < words.size(); ++k)
        std::printf("  \"%s\" (%zu rows): worst %.2f ms, thread CPU %.2f ms\n", words[k].c_str(),
                    answers[k].size(), worst_of_word[k], worst_cpu_of_word[k]);
    bench::print_summaries({search_times, search_cpu});
    bench::print_summaries(picker_times);

    const bench::FrameSummary scrolled = bench::summarise(times.wall);
    const bench::FrameSummary picked = bench::summarise(picker_times.wall);
    tarnik::bench::report(
        {.what = "profile page, " + std::to_string(mods) + " mods: a move shown, worst",
         .value = moved.worst,
         .target = tarnik::bench::below(16),
         .detail = fmt::format("median {:.2f} ms over {} moves", moved.median, moves)});
    tarnik::bench::report(
        {.what = "profile page scroll, " + std::to_string(mods) + " mods: worst frame",
         .value = scrolled.worst,
         .target = tarnik::bench::below(33),
         .detail = fmt::format("p95 {:.2f} ms over {} frames", scrolled.p95, times.wall.size())});
    tarnik::bench::report(
        {.what = "mod picker, " + std::to_string(installed) + " mods: a search shown, worst",
         .value = searched.worst,
         .target = tarnik::bench::below(16),
         .detail = fmt::format("median {:.2f} ms over {} searches", searched.median,
                               search_times.size())});
    tarnik::bench::report(
        {.what = "mod picker scroll, " + std::to_string(installed) + " mods: worst frame",
         .value = picked.worst,
         .target = tarnik::bench::below(33),
         .detail =
             fmt::format("p95 {:.2f} ms over {} frames", picked.p95, picker_times.wall.size())});
    return tarnik::bench::finish();
}
