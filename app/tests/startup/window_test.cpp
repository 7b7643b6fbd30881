// The start-up's window side on the off-screen platform: closing the
// window, and the snapshot runner.

#include "app/src/shell_flags.hpp"
#include "app/src/startup/snapshot_runner.hpp"
#include "app/src/startup/window_close.hpp"
#include "app/tests/log_capture.hpp"
#include "app/tests/test_support.hpp"
#include "ui/bridge/server_panels_bridge.hpp"
#include "ui/shell/main_window.hpp"
#include "ui/theme/window_theme.hpp"

#include <QCoreApplication>
#include <QImage>
#include <QQuickWindow>
#include <QTimer>
#include <gtest/gtest.h>

namespace tarnik::app {
namespace {

std::shared_ptr<ui::MainWindow> open_window() {
    auto made = ui::main_window_new();
    EXPECT_TRUE(made.ok());
    if (!made)
        return nullptr;
    auto main = std::move(made).value();
    main->window()->resize(1280, 800);
    main->window()->show();
    return main;
}

// Runs the event loop until something quits it; false when nothing did
// within the limit.
bool loop_quits(int limit_ms) {
    bool timed_out = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timed_out = true;
        QCoreApplication::quit();
    });
    guard.start(limit_ms);
    QCoreApplication::exec();
    // A quit asked for twice leaves one behind for the next loop.
    QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::Quit);
    return !timed_out;
}

template <class T>
bool holds(const std::optional<ListCommand>& c) {
    return c && std::holds_alternative<T>(*c);
}

TEST(WindowClose, QuitsWithoutATrayAndHidesWithOne) {
    auto main = open_window();
    ASSERT_TRUE(main);
    QQuickWindow* w = main->window();

    // Close-to-tray on, but no tray: the event loop ends.
    set_tray_present(false);
    set_close_to_tray(true);
    QTimer::singleShot(0, w, [&] { on_close_requested(*main); });
    EXPECT_TRUE(loop_quits(5000));

    // With a tray: hidden, and the loop goes on.
    set_tray_present(true);
    set_close_to_tray(true);
    bool still_running = false;
    w->show();
    QTimer::singleShot(0, w, [&] { on_close_requested(*main); });
    QTimer::singleShot(200, w, [&] {
        still_running = true;
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    EXPECT_TRUE(still_running);
    EXPECT_FALSE(w->isVisible());
    set_close_to_tray(false);
    set_tray_present(false);
}

TEST(SnapshotRunner, RendersEntriesInOrderAndGoesOnAfterAFailure) {
    test::TempDir dir;
    auto main = open_window();
    ASSERT_TRUE(main);
    auto [tx, rx] = rt::channel<ListCommand>();
    main->window()->setProperty("list_loading", false);

    SnapshotRunner r;
    r.window = main;
    r.list = tx;
    r.timings = SnapshotTimings{std::chrono::milliseconds(0), std::chrono::milliseconds(0),
                                std::chrono::milliseconds(0), std::chrono::milliseconds(0), false};
    std::filesystem::create_directories(dir / "taken");
    r.entries = {
        SnapshotJob{(dir / "deep/er/one.png").string(), 1000, 700, true, " page:3 ,, cards "},
        SnapshotJob{(dir / "taken").string(), 1280, 800, false, "sort"}, // a folder: can't write
        SnapshotJob{(dir / "three.png").string(), 1280, 800, false, "add, page:x"},
    };
    test::LogCapture log;
    const auto t0 = SnapshotRunner::Clock::now();
    auto step = [&] {
        snapshot_step(r, t0);
        QCoreApplication::processEvents();
    };

    step(); // start, reset of entry 1
    EXPECT_TRUE(main->global<ui::WindowTheme>()->light());
    EXPECT_EQ(main->window()->width(), 1000);
    step(); // tokens
    EXPECT_EQ(main->window()->property("page").toInt(), 3);
    EXPECT_TRUE(holds<cmd::SetCards>(rx.try_receive()));
    step(); // picture
    QImage one(QString::fromStdString((dir / "deep/er/one.png").string()));
    ASSERT_FALSE(one.isNull());
    EXPECT_EQ(one.width(), 1000);

    step(); // reset of entry 2: the cards of entry 1 are turned off
    auto cards_off = rx.try_receive();
    ASSERT_TRUE(holds<cmd::SetCards>(cards_off));
    EXPECT_FALSE(std::get<cmd::SetCards>(*cards_off).on);
    EXPECT_EQ(main->window()->property("page").toInt(), 0);
    step();
    EXPECT_EQ(main->window()->property("open_menu").toInt(), 1);
    step();
    EXPECT_TRUE(log.has("the snapshot couldn't be written: "));

    step(); // reset 3: the sort menu is closed
    EXPECT_EQ(main->window()->property("open_menu").toInt(), 0);
    step();
    auto* panels = main->global<ui::ServerPanelsBridge>();
    EXPECT_EQ(panels->property("open_panel").toInt(), 1);
    EXPECT_EQ(panels->property("add_address").toString(), QStringLiteral("192.0.2.44"));
    auto demo = rx.try_receive(); // "page:x" is a demo state for the list service
    ASSERT_TRUE(holds<cmd::Demo>(demo));
    EXPECT_EQ(std::get<cmd::Demo>(*demo).scene, "page:x");
    step();
    EXPECT_TRUE(std::filesystem::exists(dir / "three.png"));
    EXPECT_EQ(log.count("snapshot out="), 2u);
    EXPECT_EQ(r.index, 3u);

    // Past the last entry every tick asks the event loop to end.
    QTimer::singleShot(0, [&] { snapshot_step(r, t0); });
    EXPECT_TRUE(loop_quits(60'000));
}

TEST(SnapshotRunner, AnEmptyListStillWaitsForTheStartUp) {
    auto main = open_window();
    ASSERT_TRUE(main);
    main->window()->setProperty("list_loading", true);
    SnapshotRunner r;
    r.window = main;
    r.timings.first_wait = std::chrono::milliseconds(0);
    r.timings.loading_limit = std::chrono::hours(1);
    const auto t0 = SnapshotRunner::Clock::now();
    r.created_at = t0;

    // While the start-up works, a tick leaves the event loop running: the
    // next event still comes.
    QObject context;
    bool next_event = false;
    QTimer::singleShot(0, &context, [&] {
        snapshot_step(r, t0);
        QTimer::singleShot(0, &context, [&] {
            next_event = true;
            QCoreApplication::quit();
        });
    });
    QCoreApplication::exec();
    QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::Quit);
    EXPECT_TRUE(next_event) << "the run ended before the start-up did";

    main->window()->setProperty("list_loading", false);
    QTimer::singleShot(0, &context, [&] { snapshot_step(r, t0); });
    EXPECT_TRUE(loop_quits(60'000));
}

} // namespace
} // namespace tarnik::app
