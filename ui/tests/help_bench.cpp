// The Help page on the software renderer, off screen, 1280 × 800 by
// default: "steam workshop" typed into its search letter by letter, each
// keystroke searched by the real help code over the built-in pages and
// timed until the window has rendered its answer (the matches, then no
// match), and each answer checked to be on the page. Prints each of the 14
// frames; the target: every one within 16 ms, on a machine at rest.
//
// The window has drawn its first frame and then, as the program's window
// does in its first idle moments, warmed the glyphs of the interface's
// faces (GlyphWarmer) before the first letter is typed.
//
//   tarnik_ui_help_bench [window width] [window height] [rounds]

#include "frame_bench.hpp"
#include "qml_support.hpp"

#include "app/src/help/bridge/help_window_bridge.hpp"
#include "rt/bench/verdict.hpp"
#include "ui/bridge/help_bridge.hpp"
#include "ui/shell/glyph_warmer.hpp"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

namespace bench = tarnik::ui::bench;

// The element named `name` under `item`, or null.
QQuickItem* named(QQuickItem* item, const QString& name) {
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = named(child, name))
            return found;
    return nullptr;
}

// Whether the page shows the answer: the first match's card, or the words
// that say there is none.
bool shows_answer(QQuickWindow& window, const tarnik::ui::HelpBridge& help) {
    const bool matches = help.mode() == tarnik::ui::HelpMode::Matches;
    if (!matches && help.mode() != tarnik::ui::HelpMode::NoMatch)
        return false;
    QQuickItem* shown = named(window.contentItem(), matches ? QStringLiteral("match_row_0")
                                                            : QStringLiteral("no_match_title"));
    for (QQuickItem* i = shown; i; i = i->parentItem())
        if (!i->isVisible())
            return false;
    return shown != nullptr;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    const int width = bench::argument(argc, argv, 1, 1280);
    const int height = bench::argument(argc, argv, 2, 800);
    const int rounds = bench::argument(argc, argv, 3, 10);

    auto engine = make_engine();
    TestWindow window(*engine, QStringLiteral(R"(
        HelpScreen {
            x: 176; y: 40
            width: parent.width - 176; height: parent.height - 40
        })"),
                      width, height);
    QQuickWindow* w = window.window();
    auto* help = bench::global_of<tarnik::ui::HelpBridge>(*engine, "HelpBridge");
    if (!w || !help)
        return 1;
    tarnik::app::help::connect_help_bridge(help);

    if (!bench::next_frame(*w)) {
        tarnik::bench::not_done("help search", "the window drew no frame");
        return tarnik::bench::finish();
    }
    for (tarnik::ui::GlyphWarmer warmer(w->effectiveDevicePixelRatio()); warmer.warm_next();) {
    }
    const QString typed = QStringLiteral("steam workshop");
    std::vector<double> worst_of_letter(typed.size(), 0);
    std::vector<double> all, all_cpu;
    for (int round = 0; round < rounds; ++round) {
        for (int n = 1; n <= typed.size(); ++n) {
            // What the field does on an edit.
            const auto t = bench::time_to_frame(*w, [&] {
                help->set_query(typed.left(n));
                help->search(help->query());
            });
            if (!t || !shows_answer(*w, *help)) {
                tarnik::bench::not_done("help search", "the page doesn't show the answer to \"" +
                                                           typed.left(n).toStdString() + "\"");
                return tarnik::bench::finish();
            }
            worst_of_letter[static_cast<std::size_t>(n - 1)] =
                std::max(worst_of_letter[static_cast<std::size_t>(n - 1)], t->wall_ms);
            all.push_back(t->wall_ms);
            all_cpu.push_back(t->cpu_ms);
        }
        if (!bench::time_to_frame(*w, [&] {
                help->set_query(QString());
                help->search(QString());
            })) {
            tarnik::bench::not_done("help search", "the window drew no frame");
            return tarnik::bench::finish();
        }
    }
    std::printf("help search: \"steam workshop\" typed, %dx%d, software renderer, %d rounds\n",
                width, height, rounds);
    for (int n = 1; n <= typed.size(); ++n)
        std::printf("  \"%s\": worst %.2f ms\n", typed.left(n).toUtf8().constData(),
                    worst_of_letter[static_cast<std::size_t>(n - 1)]);
    bench::print_summaries({all, all_cpu});
    const auto worst = std::max_element(worst_of_letter.begin(), worst_of_letter.end());
    tarnik::bench::report(
        {.what = "help search keystroke: worst frame",
         .value = *worst,
         .target = tarnik::bench::below(16),
         .detail = fmt::format(
             "\"{}\", median {:.2f} ms over {} keystrokes",
             typed.left(static_cast<int>(worst - worst_of_letter.begin()) + 1).toStdString(),
             bench::summarise(all).median, all.size())});
    return tarnik::bench::finish();
}
