// Scrolls the Mods list through 1,000 demo mods on the software renderer,
// off screen, and prints the time of every frame: the mean, the median, the
// 95th and 99th percentiles and the worst one, by the wall clock and by the
// rendering thread's CPU time. Each frame moves the list by one row (40 px)
// and waits until the window has rendered it; the first frame, which builds
// the window, is not counted. The target is a worst wall-clock frame under
// 33 ms on a machine at rest.
//
//   tarnik_ui_mods_bench [rows] [step px] [window width] [window height] [frames]

#include "mods_list_fixtures.hpp"
#include "qml_support.hpp"

#include "ui/bridge/mods_bridge.hpp"
#include "ui/theme/window_theme.hpp"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

int argument(int argc, char** argv, int at, int fallback) {
    return argc > at ? std::max(1, std::atoi(argv[at])) : fallback;
}

template <class G>
G* global_of(QQmlEngine& engine, const char* name) {
    return qobject_cast<G*>(engine.singletonInstance<QObject*>(qmlTypeId("Tarnik", 1, 0, name)));
}

// CPU time of this thread, which renders: the machine's other load doesn't
// count in it, as it does in the wall-clock frame time.
double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Summary {
    double mean, median, p95, p99, worst;
    long over_33;
};

double percentile(const std::vector<double>& sorted, double p) {
    const auto at = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(at, sorted.size() - 1)];
}

Summary summarise(const std::vector<double>& frames) {
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    double total = 0;
    for (double f : frames)
        total += f;
    const long slow = std::count_if(frames.begin(), frames.end(), [](double f) { return f > 33; });
    return {total / static_cast<double>(frames.size()),
            percentile(sorted, 0.5),
            percentile(sorted, 0.95),
            percentile(sorted, 0.99),
            sorted.back(),
            slow};
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    const int rows = argument(argc, argv, 1, 1000);
    const int step = argument(argc, argv, 2, 40);
    const int width = argument(argc, argv, 3, 1280);
    const int height = argument(argc, argv, 4, 800);
    const int most_frames = argument(argc, argv, 5, 1 << 30);

    auto engine = make_engine();
    // The list where the Mods screen puts it: right of the navigation rail,
    // under the toolbar, beside a docked details column of 340 px.
    const QString body = QStringLiteral(R"(
        ModsListView {
            objectName: "view"
            x: 176; y: 124
            width: parent.width - 176 - 340; height: parent.height - 148
            wide_1100: %1
            wide_1500: %2
        })")
                             .arg(width > 1100 ? "true" : "false", width > 1500 ? "true" : "false");
    TestWindow window(*engine, body, width, height);
    QQuickWindow* w = window.window();
    if (!w)
        return 1;
    std::vector<tarnik::ui::ModRowView> records = repeated_demo_mod_rows(rows);
    records[3].selected = true;
    global_of<tarnik::ui::ModsBridge>(*engine, "ModsBridge")->mod_rows().replace(records);
    QObject* list = window.find("view")->findChild<QObject*>(QStringLiteral("mods_rows"));
    if (!list)
        return 1;
    bool swapped = false;
    QObject::connect(w, &QQuickWindow::frameSwapped, [&swapped] { swapped = true; });
    while (!swapped) {
        w->update();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    const double end = static_cast<double>(rows) * 40 - (height - 148 - 28);
    std::vector<double> frames;
    std::vector<double> cpu_frames;
    QElapsedTimer timer;
    for (double y = step; y <= end && static_cast<int>(frames.size()) < most_frames; y += step) {
        timer.start();
        const double cpu_start = thread_cpu_ms();
        swapped = false;
        list->setProperty("contentY", y);
        // The window renders the change into its own backing store, as it
        // would on screen.
        while (!swapped)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        frames.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        cpu_frames.push_back(thread_cpu_ms() - cpu_start);
    }
    // A scroll that never reached the last rows timed nothing.
    const double reached = list->property("contentY").toDouble();
    const int shown = list->property("count").toInt();
    if (frames.empty() || shown != rows || reached < end - step) {
        std::printf("the list didn't scroll through its %d mods: %d rows, at %.0f px of %.0f\n",
                    rows, shown, reached, end);
        return 1;
    }
    std::printf("mods list scroll: %d mods, %d px a frame, %dx%d, software renderer, %zu frames\n",
                rows, step, width, height, frames.size());
    for (auto [label, times] :
         {std::pair{"wall clock", &frames}, std::pair{"thread CPU", &cpu_frames}}) {
        const Summary m = summarise(*times);
        std::printf("%-10s  mean %.2f ms  median %.2f ms  p95 %.2f ms  p99 %.2f ms  worst %.2f ms"
                    "  over 33 ms: %ld\n",
                    label, m.mean, m.median, m.p95, m.p99, m.worst, m.over_33);
    }
    const double worst = summarise(frames).worst;
    std::printf("result: mods list scroll, %d mods: worst frame %.2f ms (target < 33): %s\n", rows,
                worst, worst < 33.0 ? "met" : "missed");
    return 0;
}
