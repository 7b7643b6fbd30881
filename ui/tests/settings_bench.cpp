// The Settings page on the software renderer, off screen, 1280 × 800 by
// default: first a search typed letter by letter ("keybinds", then cleared),
// each keystroke's answer posted as the settings service would and timed
// until the window has rendered it; then a scroll of the page from its top
// to its end, 40 px a frame. Prints both runs' frame times. The targets:
// every keystroke's frame within 16.7 ms (the worst is judged), a worst
// scrolling frame under 33 ms, on a machine at rest. Each keystroke's rows
// are checked to be the answer's: a page that showed nothing would be fast.
//
//   tarnik_ui_settings_bench [step px] [window width] [window height] [rounds]

#include "frame_bench.hpp"
#include "qml_support.hpp"

#include "rt/bench/verdict.hpp"
#include "ui/bridge/settings_bridge.hpp"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

namespace bench = tarnik::ui::bench;
using tarnik::ui::SettingsBridge;

// Which rows each prefix of "keybinds" shows: the account's profile folder
// row holds the word; shorter prefixes match more. The empty search shows
// every row, as the service answers it.
struct Answer {
    QString text;
    std::vector<int> rows;
};

std::vector<Answer> typed_answers() {
    const QString word = QStringLiteral("keybinds");
    std::vector<Answer> answers;
    for (int n = 1; n <= word.size(); ++n) {
        Answer a{word.left(n), {}};
        if (n <= 2)
            a.rows = {0, 1, 2, 3, 5, 6, 9, 10, 12, 13, 16, 17, 19, 22, 27, 30, 33, 34, 35, 41};
        else
            a.rows = {2};
        answers.push_back(std::move(a));
    }
    Answer all{QString(), {}};
    for (int k = 0; k < 42; ++k)
        all.rows.push_back(k);
    answers.push_back(std::move(all));
    return answers;
}

void post_answer(SettingsBridge& settings, const Answer& a) {
    settings.set_search_text(a.text);
    QList<bool> rows(42, false), sections(11, false);
    for (int k : a.rows)
        rows[k] = true;
    // Each row's section, as the page orders them.
    static const int section_of[42] = {0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2,
                                       3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5,
                                       5, 5, 6, 7, 7, 7, 7, 7, 8, 8, 9, 9, 9, 10};
    for (int k : a.rows)
        sections[section_of[k]] = true;
    settings.post_shown_rows(rows);
    settings.post_shown_sections(sections);
    settings.post_no_match(!a.text.isEmpty() && a.rows.empty());
}

// The element named `name` under `item`, or null.
QObject* named(QQuickItem* item, const QString& name) {
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QObject* found = named(child, name))
            return found;
    return nullptr;
}

// The rows the page has made and shows, by their loaders (row_<n>; a
// number that names no row has none).
std::vector<int> shown_rows(const std::vector<QObject*>& loaders) {
    std::vector<int> shown;
    for (std::size_t k = 0; k < loaders.size(); ++k)
        if (loaders[k] && loaders[k]->property("item").value<QObject*>())
            shown.push_back(static_cast<int>(k));
    return shown;
}

// Whether the page shows the answer's rows: some of them (a row that
// another setting leaves out stays out) and no other.
bool shows_answer(const std::vector<int>& shown, const Answer& a) {
    for (int k : shown)
        if (std::find(a.rows.begin(), a.rows.end(), k) == a.rows.end())
            return false;
    return a.rows.empty() || !shown.empty();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    const int step = bench::argument(argc, argv, 1, 40);
    const int width = bench::argument(argc, argv, 2, 1280);
    const int height = bench::argument(argc, argv, 3, 800);
    const int rounds = bench::argument(argc, argv, 4, 20);

    auto engine = make_engine();
    // The page where the window puts it: right of the navigation rail,
    // under the title bar.
    TestWindow window(*engine, QStringLiteral(R"(
        SettingsScreen {
            x: 176; y: 40
            width: parent.width - 176; height: parent.height - 40
        })"),
                      width, height);
    QQuickWindow* w = window.window();
    auto* settings = bench::global_of<SettingsBridge>(*engine, "SettingsBridge");
    QObject* flick = window.find("settings_flick");
    if (!w || !settings || !flick)
        return 1;
    settings->group_rows().replace({{"Weekend", 1, 4, 0, 0}, {"Hardcore", 2, 2, 1, 1}});
    std::vector<QObject*> row_loaders;
    for (int k = 0; k < 42; ++k)
        row_loaders.push_back(named(w->contentItem(), QStringLiteral("row_%1").arg(k)));

    if (!bench::next_frame(*w)) {
        tarnik::bench::not_done("settings search", "the window drew no frame");
        return tarnik::bench::finish();
    }
    const std::size_t all_rows = shown_rows(row_loaders).size();
    std::vector<double> keys, keys_cpu;
    for (int round = 0; round < rounds; ++round)
        for (const Answer& a : typed_answers()) {
            const auto t = bench::time_to_frame(*w, [&] { post_answer(*settings, a); });
            const std::vector<int> shown = shown_rows(row_loaders);
            if (!t || !shows_answer(shown, a) || (a.text.isEmpty() && shown.size() != all_rows)) {
                tarnik::bench::not_done("settings search",
                                        fmt::format("after \"{}\" the page shows {} rows, not "
                                                    "the answer's",
                                                    a.text.toStdString(), shown.size()));
                return tarnik::bench::finish();
            }
            keys.push_back(t->wall_ms);
            keys_cpu.push_back(t->cpu_ms);
        }
    std::printf("settings search: %zu keystrokes, %dx%d, software renderer\n", keys.size(), width,
                height);
    bench::print_summaries({keys, keys_cpu});

    const double end =
        flick->property("contentHeight").toDouble() - flick->property("height").toDouble();
    const bench::ScrollTimes times = bench::scroll_through(*w, *flick, step, end, 1 << 30);
    if (times.wall.empty() || flick->property("contentY").toDouble() < end - step) {
        tarnik::bench::not_done("settings scroll", "the page didn't scroll to its end");
        return tarnik::bench::finish();
    }
    std::printf("settings scroll: %d px a frame, %dx%d, software renderer, %zu frames\n", step,
                width, height, times.wall.size());
    bench::print_summaries(times);

    const bench::FrameSummary key = bench::summarise(keys);
    const bench::FrameSummary scrolled = bench::summarise(times.wall);
    tarnik::bench::report(
        {.what = "settings search keystroke: worst frame",
         .value = key.worst,
         .target = tarnik::bench::below(16.7),
         .detail = fmt::format("p95 {:.2f} ms over {} keystrokes", key.p95, keys.size())});
    tarnik::bench::report(
        {.what = "settings scroll: worst frame",
         .value = scrolled.worst,
         .target = tarnik::bench::below(33),
         .detail = fmt::format("p95 {:.2f} ms over {} frames", scrolled.p95, times.wall.size())});
    return tarnik::bench::finish();
}
