// Scrolls the saved-server table through 5,000 fixture servers on the
// software renderer, off screen, and prints the time of every frame: the
// mean, the median, the 95th and 99th percentiles and the worst one. Each
// frame moves the list by one row (40 px) and waits until the
// window has rendered it; the first frame, which builds the window, is not
// counted. The target is a 95th percentile of wall-clock frame times of at
// most 33 ms, the frame time the benchmark counts as slow.
//
//   tarnik_ui_table_bench [rows] [step px] [window width] [window height] [frames]

#include "qml_support.hpp"
#include "record_fixtures.hpp"
#include "table_fixtures.hpp"

#include "ui/bridge/desktop_bridge.hpp"
#include "ui/bridge/list_bridge.hpp"
#include "ui/bridge/list_view_bridge.hpp"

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

void set_layout(QQmlEngine& engine, int width, double list_width) {
    auto* desktop = global_of<tarnik::ui::DesktopBridge>(engine, "DesktopBridge");
    desktop->set_list_width(list_width);
    desktop->set_wide_1100(width > 1100);
    desktop->set_wide_1300(width > 1300);
    desktop->set_wide_1500(width > 1500);
    global_of<tarnik::ui::ListViewBridge>(engine, "ListViewBridge")->post_clock(fixture_clock);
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

Summary summarise(const std::vector<double>& frames);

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
    const int rows = argument(argc, argv, 1, 5000);
    const int step = argument(argc, argv, 2, 40);
    const int width = argument(argc, argv, 3, 1280);
    const int height = argument(argc, argv, 4, 800);
    const int most_frames = argument(argc, argv, 5, 1 << 30);

    auto engine = make_engine();
    const QString body = QStringLiteral(R"(
        ServerTable {
            objectName: "table"
            x: 176; y: 124
            list_width: parent.width - 176; list_height: parent.height - 148
            rows: ListBridge.server_rows
            sort_key: 1
            selected_index: 3
        })");
    TestWindow window(*engine, body, width, height);
    QQuickWindow* w = window.window();
    if (!w)
        return 1;
    set_layout(*engine, width, width - 176.0);
    QObject* table = window.find("table");
    std::vector<tarnik::ui::ServerRowView> records;
    for (const QVariant& row : fixture_rows(rows))
        records.push_back(server_row_from(row.toMap()));
    global_of<tarnik::ui::ListBridge>(*engine, "ListBridge")->server_rows().replace(records);
    QObject* list = table->findChild<QObject*>(QStringLiteral("table_rows"));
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
        std::printf("the table didn't scroll through its %d rows: %d rows, at %.0f px of %.0f\n",
                    rows, shown, reached, end);
        return 1;
    }
    std::printf("table scroll: %d rows, %d px a frame, %dx%d, software renderer, %zu frames\n",
                rows, step, width, height, frames.size());
    for (auto [label, times] :
         {std::pair{"wall clock", &frames}, std::pair{"thread CPU", &cpu_frames}}) {
        const Summary m = summarise(*times);
        std::printf("%-10s  mean %.2f ms  median %.2f ms  p95 %.2f ms  p99 %.2f ms  worst %.2f ms"
                    "  over 33 ms: %ld\n",
                    label, m.mean, m.median, m.p95, m.p99, m.worst, m.over_33);
    }
    const double p95 = summarise(frames).p95;
    std::printf("result: table scroll, %d rows: p95 frame %.2f ms (target <= 33): %s\n", rows, p95,
                p95 <= 33.0 ? "met" : "missed");
    return 0;
}
