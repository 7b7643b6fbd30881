// The start-up's window side on the off-screen platform: closing the
// window, and the snapshot runner.

#include "app/src/bridge/notices.hpp"
#include "app/src/desktop/portal/portal_file_dialogs.hpp"
#include "app/src/desktop/portal/qt_file_dialogs.hpp"
#include "app/src/list/bridge/list_window_bridge.hpp"
#include "app/src/process/shell_flags.hpp"
#include "app/src/startup/snapshot_runner.hpp"
#include "app/src/startup/window_close.hpp"
#include "app/tests/log_capture.hpp"
#include "app/tests/test_support.hpp"
#include "seam/src/task_enums.hpp"
#include "ui/bridge/backup_bridge.hpp"
#include "ui/bridge/enums/launch_enums.hpp"
#include "ui/bridge/list_bridge.hpp"
#include "ui/bridge/offline_bridge.hpp"
#include "ui/bridge/server_panels_bridge.hpp"
#include "ui/bridge/server_panels_extra_bridge.hpp"
#include "ui/shell/main_window.hpp"
#include "ui/shell/shell.hpp"
#include "ui/theme/window_theme.hpp"
#include "ui/words/app_global.hpp"

#include <QCoreApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <future>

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
const T* as(std::optional<ListCommand>& c) {
    return c ? command_as<T>(*c) : nullptr;
}

TEST(WindowClose, QuitsWithoutATrayAndHidesWithOne) {
    auto main = open_window();
    ASSERT_TRUE(main);
    QQuickWindow* w = main->window();

    // Close-to-tray on, but no tray: the event loop ends.
    auto [tray_tx, tray_rx] = rt::channel<tray::TrayCommand>();
    set_tray_present(false);
    set_close_to_tray(true);
    QTimer::singleShot(0, w, [&] { on_close_requested(*main, tray_tx); });
    EXPECT_TRUE(loop_quits(5000));

    // With a tray: hidden, and the loop goes on.
    set_tray_present(true);
    set_close_to_tray(true);
    bool still_running = false;
    w->show();
    QTimer::singleShot(0, w, [&] { on_close_requested(*main, tray_tx); });
    QTimer::singleShot(200, w, [&] {
        still_running = true;
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    EXPECT_TRUE(still_running);
    EXPECT_FALSE(w->isVisible());
    // The tray hears of it once, to tell the user the program goes on.
    auto told = tray_rx.try_receive();
    ASSERT_TRUE(told);
    EXPECT_TRUE(std::holds_alternative<tray::tray_cmd::ClosedToTray>(*told));
    EXPECT_FALSE(tray_rx.try_receive());
    set_close_to_tray(false);
    set_tray_present(false);
}

QQuickItem* named_item(QQuickItem* root, const QString& name) {
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = named_item(child, name))
            return found;
    return nullptr;
}

// The details inspector shows the selection the list service publishes,
// through the program's own bridge, and not only the fixtures its own tests
// give it.
TEST(ListWindowBridge, TheDockedInspectorShowsThePublishedSelection) {
    auto main = open_window();
    ASSERT_TRUE(main);
    auto notices = std::make_shared<Notices>(main->global<ui::App>(), qt_notice_timers());
    ListWindowBridge bridge(main, notices);

    ServerRowView row;
    row.server_id = 4;
    row.name = "Ranger's Rest";
    row.address = "198.51.100.4:2302";
    row.map = "Chernarus";
    row.state = static_cast<std::int32_t>(ui::QueryState::Online);
    row.players = 31;
    row.max_players = 60;
    row.answered = true;
    row.has_values = true;
    // The one row, selected, as the list service publishes it.
    const auto publish_selected = [&] {
        ListPublish publish;
        publish.rows = {row};
        publish.selection = row;
        publish.selected_server = 4;
        publish.selected_row = 0;
        publish.saved_count = 1;
        publish.shown_count = 1;
        bridge.publish_list(std::move(publish));
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    };
    bridge.saved_server_count(1);
    publish_selected();

    QQuickItem* title = named_item(main->window()->contentItem(), "inspector_title");
    ASSERT_TRUE(title) << "no docked inspector at 1280 px with a selection";
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Ranger's Rest"));
    QQuickItem* words = named_item(main->window()->contentItem(), "inspector_state_words");
    ASSERT_TRUE(words);
    EXPECT_NE(words->property("text").toString(), QStringLiteral("Checking"));

    // Its header and second line are laid out side by side, not over each other.
    (void)main->window()->grabWindow();
    const auto left_of = [&](const char* first, const char* second) {
        QQuickItem* a = named_item(main->window()->contentItem(), first);
        QQuickItem* b = named_item(main->window()->contentItem(), second);
        if (!a || !b)
            return ::testing::AssertionFailure() << "missing " << first << " or " << second;
        const double a_end = a->mapToScene(QPointF(a->width(), 0)).x();
        const double b_start = b->mapToScene(QPointF(0, 0)).x();
        if (a->width() > 0 && b_start >= a_end)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << first << " ends at " << a_end << " (width " << a->width() << "), " << second
               << " starts at " << b_start;
    };
    EXPECT_TRUE(left_of("inspector_state_words", "inspector_refresh_line"));
    EXPECT_TRUE(left_of("inspector_summary", "inspector_address"));

    // A later change that widens a line lays it out again.
    row.map = "Chernarus with a much longer name";
    publish_selected();
    (void)main->window()->grabWindow();
    EXPECT_TRUE(left_of("inspector_summary", "inspector_address"));
}

TEST(SnapshotRunner, RendersEntriesInOrderAndGoesOnAfterAFailure) {
    // The rail's background in the two themes.
    const QColor rail_light(0xF7, 0xF8, 0xFA);
    const QColor rail_dark(0x2B, 0x2D, 0x30);
    test::TempDir dir;
    auto main = open_window();
    ASSERT_TRUE(main);
    auto [tx, rx] = rt::channel<ListCommand>();
    auto [demo_tx, demo_rx] = rt::channel<DemoScene>();
    main->global<ui::ListBridge>()->post_loading(false);

    SnapshotRunner r;
    r.window = main;
    r.list = tx;
    r.demo = demo_tx;
    r.timings = SnapshotTimings{std::chrono::milliseconds(0), std::chrono::milliseconds(0),
                                std::chrono::milliseconds(0), std::chrono::milliseconds(0), false};
    r.timings.frame_quiet = std::chrono::milliseconds(0); // the clock stands still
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
    auto* shell = main->global<ui::Shell>();
    auto* list = main->global<ui::ListBridge>();
    EXPECT_EQ(shell->page(), ui::Page::Settings);
    auto cards_on = rx.try_receive();
    ASSERT_TRUE(as<cmd::SetCards>(cards_on));
    EXPECT_TRUE(as<cmd::SetCards>(cards_on)->on);
    step(); // picture
    QImage one(QString::fromStdString((dir / "deep/er/one.png").string()));
    ASSERT_FALSE(one.isNull());
    EXPECT_EQ(one.size(), QSize(1000, 700));
    // The light theme's rail, beside the page.
    EXPECT_EQ(one.pixelColor(20, 350).rgb(), rail_light.rgb());

    step(); // reset of entry 2: the cards of entry 1 are turned off
    auto cards_off = rx.try_receive();
    ASSERT_TRUE(as<cmd::SetCards>(cards_off));
    EXPECT_FALSE(as<cmd::SetCards>(cards_off)->on);
    EXPECT_EQ(shell->page(), ui::Page::Servers);
    step();
    EXPECT_EQ(list->open_menu(), ui::ListMenu::Sort);
    step();
    EXPECT_TRUE(log.has("the snapshot couldn't be written: "));

    step(); // reset 3: the sort menu is closed
    EXPECT_EQ(list->open_menu(), ui::ListMenu::None);
    step();
    auto* panels = main->global<ui::ServerPanelsBridge>();
    EXPECT_EQ(panels->open_panel(), ui::ServerPanel::AddEntry);
    EXPECT_EQ(panels->add_address(), QStringLiteral("192.0.2.44"));
    // "page:x" is a demo scene for the list service, on its own channel.
    EXPECT_FALSE(rx.try_receive());
    auto demo = demo_rx.try_receive();
    ASSERT_TRUE(demo);
    EXPECT_EQ(demo->scene, "page:x");
    step();
    QImage three(QString::fromStdString((dir / "three.png").string()));
    ASSERT_FALSE(three.isNull());
    EXPECT_EQ(three.size(), QSize(1280, 800));
    // The dark theme's rail under the add panel's backdrop (black at alpha
    // 0x73 in the dark theme): the entry's theme, not the last one's.
    const QColor seen = three.pixelColor(20, 400);
    const auto dimmed = [](int channel) { return channel * (255 - 0x73) / 255.0; };
    EXPECT_NEAR(seen.red(), dimmed(rail_dark.red()), 1.0);
    EXPECT_NEAR(seen.green(), dimmed(rail_dark.green()), 1.0);
    EXPECT_NEAR(seen.blue(), dimmed(rail_dark.blue()), 1.0);
    EXPECT_EQ(log.count("snapshot out="), 2u);
    EXPECT_EQ(r.index, 3u);

    // Past the last entry every tick asks the event loop to end.
    QTimer::singleShot(0, [&] { snapshot_step(r, t0); });
    EXPECT_TRUE(loop_quits(60'000));
}

// A state of the edit form waits for the panel that the list service opens
// (an opening sets the form afresh, so a step done before it would be
// lost), and a panel that never opens doesn't stop the run.
TEST(SnapshotRunner, FormStepsWaitForTheEditPanel) {
    test::TempDir dir;
    auto main = open_window();
    ASSERT_TRUE(main);
    auto [demo_tx, demo_rx] = rt::channel<DemoScene>();
    main->global<ui::ListBridge>()->post_loading(false);
    SnapshotRunner r;
    r.window = main;
    r.demo = demo_tx;
    r.timings = SnapshotTimings{std::chrono::milliseconds(0),
                                std::chrono::milliseconds(0),
                                std::chrono::milliseconds(0),
                                std::chrono::milliseconds(0),
                                false,
                                std::chrono::hours(1)};
    r.timings.frame_quiet = std::chrono::milliseconds(0); // the clock stands still
    r.entries = {SnapshotJob{(dir / "open.png").string(), 1280, 800, true, "edit-advanced"},
                 SnapshotJob{(dir / "never.png").string(), 1280, 800, true, "edit-bad-wipe"}};
    test::LogCapture log;
    const auto t0 = SnapshotRunner::Clock::now();
    auto step = [&] {
        snapshot_step(r, t0);
        QCoreApplication::processEvents();
    };
    auto* panels = main->global<ui::ServerPanelsBridge>();
    auto* form = main->global<ui::ServerPanelsExtraBridge>();

    step(); // reset
    step(); // tokens: the list service is asked to open the panel
    auto scene = demo_rx.try_receive();
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->scene, "edit");
    step();
    step();
    EXPECT_FALSE(form->advanced_open());
    EXPECT_FALSE(std::filesystem::exists(dir / "open.png"));
    panels->set_open_panel(ui::ServerPanel::Edit);
    step(); // the step, on the open form
    EXPECT_TRUE(form->advanced_open());
    step(); // picture
    EXPECT_TRUE(std::filesystem::exists(dir / "open.png"));

    step(); // reset: the panel goes
    EXPECT_EQ(panels->open_panel(), ui::ServerPanel::None);
    r.timings.panel_limit = std::chrono::milliseconds(0);
    step(); // tokens
    step(); // no panel: given up
    EXPECT_TRUE(log.has("the edit panel didn't open"));
    EXPECT_FALSE(form->wipe_date_invalid());
    step();
    EXPECT_TRUE(std::filesystem::exists(dir / "never.png"));
}

// The offline profiles' and backup services' states go to their services
// on their screens' pages; the next entry's reset closes their panels.
TEST(SnapshotRunner, OfflineAndBackupStatesGoToTheirServices) {
    test::TempDir dir;
    auto main = open_window();
    ASSERT_TRUE(main);
    main->global<ui::ListBridge>()->post_loading(false);
    SnapshotRunner r;
    r.window = main;
    r.timings = SnapshotTimings{std::chrono::milliseconds(0), std::chrono::milliseconds(0),
                                std::chrono::milliseconds(0), std::chrono::milliseconds(0), false};
    r.timings.frame_quiet = std::chrono::milliseconds(0); // the clock stands still
    std::vector<std::string> shown;
    r.demos.offline = [&](std::string name) { shown.push_back("offline " + name); };
    r.demos.backup = [&](std::string name) { shown.push_back("backup " + name); };
    r.entries = {SnapshotJob{(dir / "a.png").string(), 800, 600, false, "offline:variant"},
                 SnapshotJob{(dir / "b.png").string(), 800, 600, false, "backup:refused-newer"},
                 SnapshotJob{(dir / "c.png").string(), 800, 600, false, "sort"}};
    const auto t0 = SnapshotRunner::Clock::now();
    auto step = [&] {
        snapshot_step(r, t0);
        QCoreApplication::processEvents();
    };
    auto* shell = main->global<ui::Shell>();
    step(); // start, reset of entry 1
    step(); // tokens
    EXPECT_EQ(shell->page(), ui::Page::Offline);
    main->global<ui::OfflineBridge>()->set_open_panel(ui::OfflinePanel::Share);
    step(); // picture
    step(); // reset of entry 2
    EXPECT_EQ(main->global<ui::OfflineBridge>()->open_panel(), ui::OfflinePanel::None);
    step();
    EXPECT_EQ(shell->page(), ui::Page::Backup);
    main->global<ui::BackupBridge>()->set_panel_state(ui::BackupState::ImportFailed);
    step();
    step(); // reset of entry 3
    EXPECT_EQ(main->global<ui::BackupBridge>()->panel_state(), ui::BackupState::Idle);
    EXPECT_EQ(shown, (std::vector<std::string>{"offline variant", "backup refused-newer"}));
}

// "fixbugs": the window's launch status becomes the selected server's launch
// clearing DayZ's caches, which its details show; the next entry's reset
// empties it again.
TEST(SnapshotRunner, FixbugsShowsTheSelectedServerClearingDayZsCaches) {
    test::TempDir dir;
    auto main = open_window();
    ASSERT_TRUE(main);
    auto notices = std::make_shared<Notices>(main->global<ui::App>(), qt_notice_timers());
    ListWindowBridge bridge(main, notices);
    ServerRowView row;
    row.server_id = 4;
    row.name = "Ranger's Rest";
    row.address = "198.51.100.4:2302";
    ListPublish publish;
    publish.rows = {row};
    publish.selection = row;
    publish.selected_server = 4;
    publish.selected_row = 0;
    publish.saved_count = 1;
    publish.shown_count = 1;
    bridge.saved_server_count(1);
    bridge.publish_list(std::move(publish));
    auto* list = main->global<ui::ListBridge>();
    list->post_loading(false);

    SnapshotRunner r;
    r.window = main;
    r.timings = SnapshotTimings{std::chrono::milliseconds(0), std::chrono::milliseconds(0),
                                std::chrono::milliseconds(0), std::chrono::milliseconds(0), false};
    r.timings.frame_quiet = std::chrono::milliseconds(0); // the clock stands still
    r.entries = {SnapshotJob{(dir / "a.png").string(), 1280, 800, false, "fixbugs"},
                 SnapshotJob{(dir / "b.png").string(), 1280, 800, false, "sort"}};
    const auto t0 = SnapshotRunner::Clock::now();
    auto step = [&] {
        snapshot_step(r, t0);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    };
    step(); // start, reset of entry 1
    step(); // tokens
    const auto launch = list->launch_status();
    EXPECT_EQ(launch.kind, static_cast<int>(ui::TaskKind::Launch));
    EXPECT_EQ(launch.step, static_cast<int>(ui::LaunchPhase::ClearingCaches));
    EXPECT_EQ(launch.phase, static_cast<int>(ui::TaskPhase::Working));
    EXPECT_EQ(launch.subject_id, 4);
    EXPECT_EQ(launch.detail, QString());
    QQuickItem* clearing = named_item(main->window()->contentItem(), "block_cache_clearing");
    ASSERT_TRUE(clearing);
    EXPECT_TRUE(clearing->property("active").toBool());
    step(); // picture
    EXPECT_FALSE(QImage(QString::fromStdString((dir / "a.png").string())).isNull());
    step(); // reset of entry 2
    EXPECT_EQ(list->launch_status().phase, static_cast<int>(ui::TaskPhase::None));
    EXPECT_FALSE(clearing->property("active").toBool());
}

TEST(SnapshotRunner, AnEmptyListStillWaitsForTheStartUp) {
    auto main = open_window();
    ASSERT_TRUE(main);
    main->global<ui::ListBridge>()->post_loading(true);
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

    main->global<ui::ListBridge>()->post_loading(false);
    QTimer::singleShot(0, &context, [&] { snapshot_step(r, t0); });
    EXPECT_TRUE(loop_quits(60'000));
}

} // namespace

// Where neither the portal nor Qt's own dialog can be shown (here: no
// session bus, and an application without widgets) a chooser answers
// none and says so once, instead of nothing happening.
TEST(FileChoosers, WithNeitherChooserTheCallAnswersNoneAndSaysSo) {
    test::ScopedEnv bus{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tarnik-test-bus"};
    QWindow over;
    std::atomic<int> said{0};
    auto own = std::make_shared<QtFileDialogs>(QPointer<QWindow>(&over), [&] { ++said; });
    PortalFileDialogs dialogs(QStringLiteral("org.freedesktop.portal.Desktop"), own);
    auto asked = std::async(std::launch::async, [&] {
        return dialogs.save_file("Tarnik setup", "tnk", "night-owl-setup.tnk");
    });
    while (asked.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    EXPECT_FALSE(asked.get());
    EXPECT_EQ(said, 1);
}

} // namespace tarnik::app
