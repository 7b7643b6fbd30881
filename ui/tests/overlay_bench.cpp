// The overlay editor on the software renderer, off screen, 1280 × 800 by
// default, behind the real overlay service and a store of its own whose one
// server has a last answer (map, players, the game's clock, a reboot
// schedule) and ping times: four overlays that use every field, then keys
// typed into the selected overlay's text at 20 a second. Each keystroke is
// timed from the key press to the frame that shows the service's new
// preview. The target: p99 within one 60 Hz frame (16.7 ms), none over 33 ms.
//
//   tarnik_ui_overlay_bench [keystrokes] [keys a second] [width] [height]

#include "frame_bench.hpp"
#include "qml_support.hpp"

#include "app/src/bridge/post_queue.hpp"
#include "app/src/overlay/bridge/overlay_window_bridge.hpp"
#include "app/src/overlay/service.hpp"
#include "db/tests/support.hpp"
#include "rt/bench/verdict.hpp"
#include "rt/src/cancel.hpp"
#include "rt/src/runtime.hpp"
#include "ui/bridge/overlay_bridge.hpp"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>
#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace bench = tarnik::ui::bench;
namespace overlay = tarnik::app::overlay;

// The window side the service posts to, counting the previews it shows.
struct CountingOverlayWindow final : overlay::OverlayWindow {
    // Holds the window that connect_overlay_bridge returns. Every method uses it without a null
    // check, so main sets it before the service that calls them is started.
    std::shared_ptr<overlay::OverlayWindow> shown;
    // Counts up for as long as the program runs. main compares it with a value read before a key
    // press, so it needs no reset between keystrokes.
    int previews = 0;
    void started() override { shown->started(); }
    void editor(overlay::EditorView v) override { shown->editor(std::move(v)); }
    void preview(overlay::EditorPreview p) override {
        // Forward first, count second: once the count has risen, the shown window already has the
        // preview, so a wait on the count can't end too early.
        shown->preview(std::move(p));
        ++previews;
    }
    void layout_counts(overlay::LayoutCounts c) override { shown->layout_counts(c); }
    void flash(bool on) override { shown->flash(on); }
    void session_ended() override { shown->session_ended(); }
};

// Every field the overlay knows, the reboot warning's among them.
const char* const every_field = "{server} · {map} · {playercount} ({players} of {maxplayers}) · "
                                "{time} {phase}, {nextphase} in {dncountdown} of {phaselength} · "
                                "reboot {reboot} · ping {ping}, query {query} · {localtime} "
                                "{modupdate}";

// Writes through a plain SQLite connection of its own and creates no tables, so the store must
// have been opened on the same file before this runs. On failure it prints the reason and returns
// false.
bool seed_server(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    // The && skips the inserts when the file didn't open. sqlite3_exec runs the two statements in
    // order and stops at the first error, and the second one uses the id 1 that the first one
    // sets.
    bool ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db,
                           "INSERT INTO server (id, address, game_port, name, created_at, "
                           "reboot_interval_minutes, reboot_base_time_local) VALUES "
                           "(1, '127.0.0.1', 2302, 'Tarnik Test · Chernarus 1PP', 0, 240, '00:00');"
                           "INSERT INTO server_last_known (server_id, map, players, max_players, "
                           "server_time, time_acceleration, night_time_acceleration, queried_at) "
                           "VALUES (1, 'chernarusplus', 41, 60, '14:20', 4.0, 8.0, 0);",
                           nullptr, nullptr, nullptr) == SQLITE_OK;
    // SQLite gives back a handle even after most failed opens, so the message can be read from it,
    // but only before the close below. The handle is null only when there was no memory for it.
    if (!ok)
        std::printf("seeding the store: %s\n", db ? sqlite3_errmsg(db) : "can't open");
    // Needed after a failed open too, since the handle still holds resources. Closing a null
    // handle does nothing.
    sqlite3_close(db);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while QGuiApplication is constructed, so this has to be set
    // before that line.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The graphics API can't be changed once a window has started its scene graph, so it is chosen
    // before any window exists.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    // With the defaults, 300 keystrokes at 20 a second, the last key is due 14.95 s after the
    // first.
    const int keystrokes = bench::argument(argc, argv, 1, 300);
    const int per_second = bench::argument(argc, argv, 2, 20);
    const int width = bench::argument(argc, argv, 3, 1280);
    const int height = bench::argument(argc, argv, 4, 800);

    tarnik::db::test::TempDir dir;
    // Opened before the seeding, because seed_server inserts into tables that it expects to find.
    tarnik::db::DatabaseService store = tarnik::db::test::open_service(dir / "client.db");
    if (!seed_server(dir / "client.db"))
        return 1;

    auto engine = make_engine();
    // The screen leaves 176 pixels free on the left and 40 at the top, so in a 1280 × 800 window
    // it is 1104 × 760.
    TestWindow window(*engine, QStringLiteral(R"(
        OverlayScreen {
            x: 176; y: 40
            width: parent.width - 176; height: parent.height - 40
        })"),
                      width, height);
    QQuickWindow* w = window.window();
    auto* editor = bench::global_of<tarnik::ui::OverlayBridge>(*engine, "OverlayBridge");
    auto* area = qobject_cast<QQuickItem*>(window.find("overlay_template"));
    if (!w || !editor || !area)
        return 1;

    tarnik::rt::Runtime runtime{2};
    auto [to_service, commands] = tarnik::rt::channel<overlay::OverlayCommand>();
    auto counting = std::make_shared<CountingOverlayWindow>();
    // The bridge gets a copy of the sender, so what the editor does and what main sends below
    // reach the service through one channel.
    counting->shown = overlay::connect_overlay_bridge(editor, to_service);
    overlay::OverlayStateInit init;
    init.window =
        overlay::OverlayPosts(std::make_shared<tarnik::app::QtPostQueue>(), counting, nullptr);
    init.own_sender = to_service;
    // init and commands are moved from here and mustn't be used again. to_service stays usable for
    // the two sends below.
    overlay::spawn_overlay_service(runtime, std::move(init), std::move(commands));

    auto frame = [&] { return bench::next_frame(*w); };
    // Runs the loop until `done`, at most 10 s.
    auto until = [](const std::function<bool()>& done, const char* what) {
        return bench::wait_until(done, "the editor never showed", what, 10'000);
    };
    auto rows = [&] { return static_cast<int>(editor->overlay_rows().records().size()); };

    (void)to_service.send(overlay::overlay_cmd::Start{store, std::nullopt});
    (void)to_service.send(overlay::overlay_cmd::PingTimes{1, 38, 41});
    // The loop below counts on from exactly one row, so the store's own layout has to be there
    // before an overlay is added.
    if (!until([&] { return rows() == 1 && editor->preview_sources_model()->rowCount() == 1; },
               "the store's layout"))
        return 1;
    // One overlay at a time, each awaited before the next: i = 1 waits for 2 rows, i = 3 for 4.
    for (int i = 1; i < 4; ++i) {
        editor->add_overlay();
        if (!until([&] { return rows() == i + 1; }, "a new overlay"))
            return 1;
    }
    for (int i = 0; i < 4; ++i) {
        // set_template takes no index and writes to the selected overlay, so the selection has to
        // come first.
        editor->select_overlay(i);
        const QString text = QString::number(i + 1) + QStringLiteral(": ") + every_field;
        editor->set_template(text);
        if (!until([&] { return editor->selected_overlay() == i; }, "the chosen overlay"))
            return 1;
    }
    editor->select_overlay(0);
    // The fourth text was set last, so its row is the one to wait for. The template itself holds
    // neither "Chernarus" nor "41", so finding both means that values have replaced the fields.
    if (!until(
            [&] {
                const auto& r = editor->overlay_rows().records();
                return editor->selected_overlay() == 0 && r.size() == 4 &&
                       r[3].preview.find("Chernarus") != std::string::npos &&
                       r[3].preview.find("41") != std::string::npos;
            },
            "four overlays with the server's values"))
        return 1;
    frame();
    QMetaObject::invokeMethod(area, "take_focus");
    // Typing goes on at the end of the text, as after a click below it.
    QTest::keyClick(w, Qt::Key_End, Qt::ControlModifier);
    frame();

    // Letters and a separator, so every keystroke changes the preview.
    const QString typed = QStringLiteral("abcdefghijklmnopqrstuvwxyz-");
    // Whole milliseconds: 20 a second gives 50, 30 a second gives 33, and more than 1000 a second
    // gives 0, which makes every key due at once.
    const auto gap_ms = 1000 / per_second;
    std::vector<double> wall, cpu;
    QElapsedTimer clock, timer;
    clock.start();
    for (int n = 0; n < keystrokes; ++n) {
        // Counted from the start, not from the last key, so a slow keystroke doesn't delay the
        // whole run. With a 50 ms gap, key 2 is due at 100 ms; if it takes 80 ms, key 3, due at
        // 150, is pressed at once.
        const auto due = static_cast<qint64>(n) * gap_ms;
        (void)bench::wait_until([&] { return clock.elapsed() >= due; }, "", "", 60'000);
        // Read before the press, or a preview that arrives early would be missed and the wait
        // would run out.
        const int before = counting->previews;
        // Started after the wait for the due time, so the pause between keys isn't part of the
        // sample.
        timer.start();
        const double cpu_start = bench::thread_cpu_ms();
        QTest::keyClick(w, typed.at(n % typed.size()).toLatin1());
        // The order matters: the frame that counts is one drawn after the preview has arrived. If
        // the preview times out, no frame is waited for.
        if (!until([&] { return counting->previews > before; }, "a keystroke's preview") ||
            !frame()) {
            tarnik::bench::not_done("overlay template keystroke", "a preview never showed");
            return tarnik::bench::finish();
        }
        wall.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        cpu.push_back(bench::thread_cpu_ms() - cpu_start);
    }
    // Every key reached the text, and the service's last preview ends with
    // what was typed.
    QString expected = QStringLiteral("1: ") + QString::fromUtf8(every_field);
    // The same 27 characters in the same order as above: 300 keys are 11 rounds and 3 more, so the
    // text ends with "abc".
    for (int n = 0; n < keystrokes; ++n)
        expected += typed.at(n % typed.size());
    const auto& first = editor->overlay_rows().records().front();
    // Only the last ten typed characters are looked for in the preview, fewer in a shorter run.
    // After 300 keys they are "uvwxyz-abc"; the fields before them are already replaced by values.
    if (editor->overlay_rows().records().size() != 4 ||
        area->property("text").toString() != expected ||
        !QString::fromStdString(first.preview).endsWith(expected.right(std::min(keystrokes, 10))) ||
        first.preview.find("Chernarus") == std::string::npos) {
        tarnik::bench::not_done(
            "overlay template keystroke",
            fmt::format("the keys didn't reach the template: \"{}\", preview \"{}\"",
                        area->property("text").toString().toStdString(), first.preview));
        return tarnik::bench::finish();
    }

    std::printf("overlay editor: %d keystrokes at %d a second into the first of 4 overlays, "
                "%dx%d, software renderer\n",
                keystrokes, per_second, width, height);
    bench::print_summaries({wall, cpu});
    const bench::FrameSummary m = bench::summarise(wall);
    tarnik::bench::report({.what = "overlay template keystroke to preview: p99",
                           .value = m.p99,
                           .target = tarnik::bench::at_most(16.7),
                           .detail = fmt::format("worst {:.2f} ms", m.worst)});
    // The p99 above leaves about 1 key in 100 out of account, 3 of 300. This count covers those
    // too: a single one over 33 ms misses the target of 0.
    tarnik::bench::report({.what = "overlay template keystrokes over 33 ms",
                           .value = static_cast<double>(m.over_33),
                           .target = tarnik::bench::at_most(0),
                           .unit = "",
                           .decimals = 0,
                           .detail = fmt::format("of {}", wall.size())});

    // The cancel comes first to ask for the stop; the shutdown after it is given five seconds.
    tarnik::rt::shutdown_token().cancel();
    runtime.shutdown(std::chrono::seconds(5));
    return tarnik::bench::finish();
}
