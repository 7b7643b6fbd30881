// The Maintenance page and its three dialogs in the real main window on the
// off-screen platform: what shows for the states the services post, what a
// click or a key asks of the globals, and the widths at the window's sizes.

#include "recorded_actions.hpp"
#include "shell_support.hpp"
#include "ui/tests/in_view.hpp"

#include "ui/bridge/cache_panel_bridge.hpp"
#include "ui/bridge/list_view_bridge.hpp"
#include "ui/bridge/maintenance_bridge.hpp"
#include "ui/bridge/server_panels_bridge.hpp"
#include "ui/bridge/tasks_bridge.hpp"
#include "ui/bridge/tray_bridge.hpp"
#include "ui/src/ui_module.hpp"
#include "ui/words/app_global.hpp"
#include "ui/words/mc.hpp"

#include <QQmlComponent>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

using namespace tarnik::ui;

namespace {

// Drives the real main window. A test posts values through the bridges as the services would, lets
// a frame settle, then looks at the items and at the recorded calls. Items are looked up by object
// name at the time of use, because loaded parts come and go with the state.
class MaintenancePage : public ::testing::Test {
protected:
    // Opens a fresh window on the Maintenance page and drops the calls recorded on the way there,
    // so a test's first take() holds its own calls alone. It may be called more than once in a
    // test; window, recorder and bridge pointers are all fetched anew, and item pointers from
    // before the call must not be used again.
    void open(int width = 1280, int height = 800) {
        // The tests compare English texts, so the language is fixed here whatever the machine's
        // locale is.
        install_translations(QLocale(QLocale::English));
        main = open_main_window(width, height);
        ASSERT_TRUE(main);
        w = main->window();
        // Installed before the page is entered, so that calls made by entering it land in the
        // recorder and can be dropped below.
        calls = RecordedActions::install(main->engine());
        m = main->global<MaintenanceBridge>();
        main->go_to_page(static_cast<int>(Page::Maintenance));
        settle_frame(w);
        calls->take();
    }
    QQuickItem* screen() { return loaded_item(w, "screen_MaintenanceScreen"); }
    // Gives null when the screen isn't loaded or holds no such item.
    QQuickItem* in_screen(const char* name) {
        QQuickItem* s = screen();
        return s ? find_quietly(s, name) : nullptr;
    }
    QQuickItem* layer(const char* name) { return loaded_item(w, name); }
    // Passes a null parent through, so lookups can be nested and a missing outer item ends as null
    // instead of a crash.
    QQuickItem* in(QQuickItem* item, const char* name) {
        return item ? find_quietly(item, name) : nullptr;
    }
    // An item counts as shown when it and all its ancestors are visible and it has some width. A
    // null item, or one squeezed to nothing, counts as not shown.
    static bool shown(QQuickItem* item) {
        if (!item)
            return false;
        for (QQuickItem* i = item; i; i = i->parentItem())
            if (!i->isVisible())
                return false;
        return item->width() > 0;
    }
    // A conditional block has its item.
    static bool made(QQuickItem* slot) {
        // Reads the slot's "item" property, as a Loader has it. A missing slot gives the same
        // answer as an empty one.
        return slot && slot->property("item").value<QQuickItem*>() != nullptr;
    }
    // The placeholder for a missing item differs from an empty text, so a failure tells an absent
    // item from one without words.
    static std::string text_of(QQuickItem* item) {
        return item ? item->property("text").toString().toStdString() : "<none>";
    }
    // Waits for the frame after the key, so the expectations see the bindings already updated.
    void press(Qt::Key k) {
        key(w, k);
        settle_frame(w);
    }
    // Posts a whole session, with the state last. The 12 minutes fit the start and end times, and
    // the server's name carries markup on purpose: the card has to show the tags as characters.
    void post_crash(SessionState state, bool dismissed = false) {
        m->post_session_day(SessionDay::Today);
        m->post_session_start_time(QStringLiteral("21:34"));
        m->post_session_end_time(QStringLiteral("21:46"));
        m->post_session_seconds(12 * 60);
        m->post_session_server(QStringLiteral("<b>Alpha</b>"));
        m->post_crash_dismissed(dismissed);
        m->post_session_state(state);
        settle_frame(w);
    }

    // Owns the window and its engine; the raw pointers below are borrowed from it and are replaced
    // together with it in open().
    std::shared_ptr<MainWindow> main;
    QQuickWindow* w = nullptr;
    std::shared_ptr<RecordedActions> calls;
    MaintenanceBridge* m = nullptr;
};

// The first round settles between the two pages, the second goes away and back without a pause.
// Both must tell the service exactly once: a missed call would leave it unaware of the visit, a
// doubled one would repeat its work.
TEST_F(MaintenancePage, EachOpeningTellsTheServiceOnce) {
    open();
    main->go_to_page(static_cast<int>(Page::Servers));
    settle();
    main->go_to_page(static_cast<int>(Page::Maintenance));
    settle();
    // Taking also empties the record, so the second round counts from zero.
    const auto took = calls->take();
    EXPECT_EQ(std::count(took.begin(), took.end(), std::string("maintenance_shown")), 1);
    main->go_to_page(static_cast<int>(Page::Servers));
    main->go_to_page(static_cast<int>(Page::Maintenance));
    settle();
    const auto again = calls->take();
    EXPECT_EQ(std::count(again.begin(), again.end(), std::string("maintenance_shown")), 1);
}

// The age under the total has to move with the posted clock alone, without a new measurement.
TEST_F(MaintenancePage, TheStorageRowFollowsTheMeasurementAndTheClock) {
    open();
    // Nothing has been posted yet: the page starts out measuring, without a count of places, and
    // its clean-up button is there but disabled.
    EXPECT_EQ(text_of(in(in_screen("measuring_line"), "icon_line_text")), "Measuring…");
    EXPECT_TRUE(shown(in_screen("clean_up_waiting")));
    EXPECT_FALSE(in_screen("clean_up_waiting")->isEnabled());

    m->post_storage_places_done(2);
    m->post_storage_state(StorageState::Measuring);
    settle_frame(w);
    EXPECT_EQ(text_of(in(in_screen("measuring_line"), "icon_line_text")),
              "Measuring… 2 of 4 places");

    auto* clock = main->global<ListViewBridge>();
    // Clock and stamp start equal at 1000. At 1059 the age is 59 s and still "just now"; at 1060
    // it reaches 60 s and turns into a minute.
    clock->post_clock(1000);
    m->post_storage_total(QStringLiteral("1.2 GB"));
    m->post_storage_checked_at(1000);
    m->post_storage_state(StorageState::Freeable);
    settle_frame(w);
    EXPECT_FALSE(shown(in_screen("measuring_line")));
    EXPECT_EQ(text_of(in_screen("freeable_total")), "1.2 GB");
    EXPECT_EQ(text_of(in_screen("measured_at")), "measured just now");
    clock->post_clock(1059);
    settle_frame(w);
    EXPECT_EQ(text_of(in_screen("measured_at")), "measured just now");
    clock->post_clock(1060);
    settle_frame(w);
    EXPECT_EQ(text_of(in_screen("measured_at")), "measured 1 min ago");

    // Measuring goes out to the service, while the clean-up button just opens the panel. Hence one
    // recorded call for two clicks.
    click(w, in_screen("measure_icon_button"));
    click(w, in_screen("clean_up_button"));
    EXPECT_EQ(calls->take(), (Calls{"measure_storage"}));
    EXPECT_TRUE(m->clean_panel_open());
}

// The panel guards itself against a second press before any service has answered, and stays
// closable during the work.
TEST_F(MaintenancePage, TheCleanPanelFreesOnceAndClosesWhileFreeing) {
    open();
    m->post_storage_total(QStringLiteral("1.2 GB"));
    // The second row has the unknown kind 7, which must show the words for caches and logs rather
    // than an empty line.
    m->clean_rows().replace(std::vector<CleanRowRecord>{{"800 MB", 0}, {"400 MB", 7}});
    m->set_clean_panel_open(true);
    settle_frame(w);
    QQuickItem* panel = layer("layer_CleanPanel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(text_of(in(panel, "panel_title")), "Free 1.2 GB?");
    EXPECT_EQ(text_of(in(in(panel, "clean_row_1"), "clean_row_kind")),
              " of Tarnik's caches and logs over 30 days old");
    // Return, Up and Down do nothing here; only the button frees.
    press(Qt::Key_Return);
    press(Qt::Key_Up);
    press(Qt::Key_Down);
    EXPECT_TRUE(calls->take().empty());
    // No state is posted between the two clicks, so the panel has to go into freeing on its own at
    // the first one.
    click(w, in(panel, "free_button"));
    click(w, in(panel, "free_button"));
    EXPECT_EQ(calls->take(), (Calls{"free_space"})) << "the second press came while freeing";
    EXPECT_FALSE(in(panel, "free_button")->isEnabled());
    press(Qt::Key_Escape);
    EXPECT_FALSE(m->clean_panel_open()) << "Esc closes while freeing";
}

// The report's text and the server's name come from outside the program, so the card must show
// them as plain characters. Each button depends on its own value: copying needs the error text,
// opening needs the report, and the folder button needs neither.
TEST_F(MaintenancePage, TheCrashCardShowsTheReportAsTextAndItsButtonsDimWithoutOne) {
    open();
    post_crash(SessionState::Crashed);
    // This is the slot, not the card within it, so the pointer is looked through again after more
    // values are posted.
    QQuickItem* card = in_screen("crash_card_slot");
    ASSERT_TRUE(made(card));
    EXPECT_EQ(text_of(in(card, "crash_title")), "DayZ closed unexpectedly, today 21:34");
    EXPECT_EQ(text_of(in(card, "crash_cause")),
              "After 12 min on <b>Alpha</b>. DayZ left no report that names a cause.");
    // With the plain format a Text item draws tags as characters; otherwise "<b>" could turn into
    // bold type, or an image tag could be acted on.
    EXPECT_EQ(in(card, "crash_cause")->property("textFormat").toInt(), Qt::PlainText);
    EXPECT_FALSE(shown(in(card, "crash_quote")));
    EXPECT_FALSE(in(card, "open_report_button")->isEnabled());
    EXPECT_FALSE(in(card, "copy_error_button")->isEnabled());
    // Three clicks, one call: the two disabled buttons must swallow theirs, and the crash folder
    // opens without a report.
    click(w, in(card, "copy_error_button"));
    click(w, in(card, "open_report_button"));
    click(w, in(card, "open_crash_folder_button"));
    EXPECT_EQ(calls->take(), (Calls{"open_crash_folder"}));

    // The same card, still on screen, must bring up the quote and enable both buttons once the
    // values arrive.
    m->post_crash_error(QStringLiteral("<img src=x> NULL pointer"));
    m->post_crash_mod(QStringLiteral("@Trader"));
    m->post_crash_report_exists(true);
    settle_frame(w);
    EXPECT_TRUE(shown(in(card, "crash_quote")));
    EXPECT_EQ(in(card, "crash_lines")->property("textFormat").toInt(), Qt::PlainText);
    click(w, in(card, "copy_error_button"));
    click(w, in(card, "open_report_button"));
    click(w, in(card, "crash_dismiss_area"));
    EXPECT_EQ(calls->take(), (Calls{"copy_crash_error", "open_crash_report", "dismiss_crash"}));

    // Dismissed, the row takes its place; a failed start can't be dismissed.
    post_crash(SessionState::Crashed, true);
    EXPECT_FALSE(made(in_screen("crash_card_slot")));
    EXPECT_EQ(text_of(in(in_screen("last_session_line"), "icon_line_text")),
              "DayZ closed unexpectedly, today 21:34. Dismissed.");
    // The dismissed flag is set here too, and must be ignored: a start that failed keeps its card
    // and gets no dismiss control.
    post_crash(SessionState::DidNotStart, true);
    EXPECT_TRUE(made(in_screen("crash_card_slot")));
    EXPECT_FALSE(shown(in_screen("crash_dismiss")));
}

// The dialog counts the profiles when it opens and again on a timer, refuses to clear while DayZ
// runs, and sends the clearing once however often Return is pressed.
TEST_F(MaintenancePage, FixBugsOpensTheCacheDialogWhichAsksAgainAndClearsOnce) {
    open();
    click(w, in_screen("fix_bugs_button"));
    // The click opens the panel through the shared bridge itself; the recorded call is just the
    // request to count.
    EXPECT_EQ(main->global<ServerPanelsBridge>()->open_panel(), ServerPanel::ClearCaches);
    EXPECT_EQ(calls->take(), (Calls{"count_cache_profiles"}));
    QQuickItem* panel = layer("layer_MaintPanel");
    ASSERT_TRUE(panel);
    auto* cache = main->global<CachePanelBridge>();
    cache->post_cache_profiles(1);
    settle_frame(w);
    QQuickItem* row = in(panel, "cache_profiles_row");
    bool singular = false;
    // Searches the row's direct children for the words, so the check doesn't depend on which child
    // carries them.
    for (QQuickItem* child : row->childItems())
        singular = singular || child->property("text").toString() == QStringLiteral("1 profile");
    EXPECT_TRUE(singular);

    // The timer asks again.
    panel->setProperty("refresh_interval", 20);
    calls->take();
    ASSERT_TRUE(wait_until([&] {
        // Every poll empties the record, so each round looks at the calls since the one before,
        // and a single repeated count ends the wait.
        const auto c = calls->take();
        return std::find(c.begin(), c.end(), std::string("count_cache_profiles")) != c.end();
    }));
    // Set far out again, then settled and emptied. Otherwise a count from the timer could slip in
    // among the calls compared exactly below.
    panel->setProperty("refresh_interval", 100000);
    settle();
    calls->take();

    cache->post_cache_blocked(true);
    settle_frame(w);
    EXPECT_TRUE(shown(in(panel, "cache_running_notice")));
    press(Qt::Key_Return);
    EXPECT_TRUE(calls->take().empty()) << "Return does nothing while DayZ runs";
    cache->post_cache_blocked(false);
    settle_frame(w);
    // Two presses without an answer in between: the second meets a dialog that is already
    // clearing.
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    EXPECT_EQ(calls->take(), (Calls{"clear_caches"}));
    EXPECT_FALSE(in(panel, "clear_caches_button")->isEnabled()) << "clearing";
    // Closing goes through a recorded action here, unlike the clean-up panel, which changes its
    // own bridge value.
    press(Qt::Key_Escape);
    EXPECT_EQ(calls->take(), (Calls{"close_server_panel"}));
}

// Walks one move from the question to its end. Keys mean different things by phase: Return starts
// the move in the question and does nothing while it runs; Esc asks for a stop while it runs and
// closes the panel after it has stopped.
TEST_F(MaintenancePage, TheMovePanelByPhase) {
    open(1280, 1600); // the whole page without scrolling
    click(w, in_screen("change_folder_button"));
    EXPECT_EQ(calls->take(), (Calls{"move_data_folder"}));
    auto* app = main->global<App>();
    // A running DayZ blocks both ways into a move: first the page's button, then the panel's start
    // button and its Return key.
    app->post_dayz_running(true);
    settle_frame(w);
    EXPECT_FALSE(in_screen("change_folder_button")->isEnabled());
    click(w, in_screen("change_folder_button"));
    EXPECT_TRUE(calls->take().empty());

    m->post_new_place(QStringLiteral("/mnt/big/Tarnik"));
    m->post_new_place_free(QStringLiteral("40 GB"));
    m->post_move_state(MoveState::Confirm);
    settle_frame(w);
    QQuickItem* panel = layer("layer_MovePanel");
    ASSERT_TRUE(panel);
    EXPECT_FALSE(in(panel, "move_start_button")->isEnabled()) << "DayZ is running";
    press(Qt::Key_Return);
    EXPECT_TRUE(calls->take().empty());
    app->post_dayz_running(false);
    settle_frame(w);
    // The state is still Confirm for the second press, as nothing has been posted since; the panel
    // has to remember that it already asked.
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    EXPECT_EQ(calls->take(), (Calls{"move_files"})) << "once until the service answers";

    m->post_move_state(MoveState::Moving);
    // The copy's task as the service posts it: the panel's line says how
    // much is copied, and its bar is half full.
    tarnik::ui::TaskView copy;
    // The id is made from the kind, so the posted task is the one that belongs to the folder move.
    copy.id = tarnik::ui::task_id_of(tarnik::ui::TaskKind::DataFolderMove);
    copy.kind = tarnik::ui::TaskKind::DataFolderMove;
    copy.phase = tarnik::ui::TaskPhase::Working;
    copy.percent = 50;
    copy.bytes_done = 1'200'000'000;
    copy.bytes_total = 2'400'000'000;
    main->global<tarnik::ui::TasksBridge>()->post_task(copy);
    settle_frame(w);
    EXPECT_EQ(text_of(in(panel, "move_progress_line")), "Moving… 1.2 GB of 2.4 GB");
    QQuickItem* bar = find_quietly(in(panel, "move_line"), "bar_only");
    ASSERT_TRUE(bar);
    // Without this a bar of zero width would pass the next check, since half of nothing is
    // nothing.
    EXPECT_GT(bar->width(), 100);
    // 50 percent must fill half the bar, whatever width the panel gives it.
    EXPECT_DOUBLE_EQ(find_quietly(bar, "task_fill")->width(), bar->width() / 2);
    EXPECT_FALSE(shown(in(panel, "choose_other_button")));
    // Of these two keys just Esc has an effect, and it asks the service. The panel itself waits
    // for the service's next state, because files may still be on their way.
    press(Qt::Key_Return);
    press(Qt::Key_Escape);
    EXPECT_EQ(calls->take(), (Calls{"stop_move"}));
    EXPECT_EQ(m->move_state(), MoveState::Moving) << "the panel stays for the move's end";

    m->post_move_state(MoveState::StoppedOrFailed);
    settle_frame(w);
    EXPECT_EQ(text_of(in(panel, "panel_title")), "The move stopped");
    click(w, in(panel, "choose_other_button"));
    EXPECT_EQ(calls->take(), (Calls{"move_data_folder"}));
    // Nothing is left to stop, so Esc resets the state by itself and asks the service nothing.
    press(Qt::Key_Escape);
    EXPECT_EQ(m->move_state(), MoveState::None);
    EXPECT_TRUE(calls->take().empty());
}

// No folder, size or log value has been posted, and the four support buttons must work all the
// same. The install ID is the exception: its button appears with the value.
TEST_F(MaintenancePage, EmptyValuesStillFireTheirButtons) {
    open(1280, 1600);
    click(w, in_screen("open_logs_button"));
    click(w, in_screen("open_files_button"));
    click(w, in_screen("copy_log_button"));
    click(w, in_screen("support_file_button"));
    // The calls are compared as a whole and in order, so an extra or swapped one fails as well.
    EXPECT_EQ(calls->take(), (Calls{"open_log_folder", "open_data_folder", "copy_latest_log",
                                    "save_support_file"}));
    // Copy Install ID waits for the ID: before it, there is nothing to copy.
    EXPECT_FALSE(shown(in_screen("copy_install_id_button")));
    m->post_install_id(QStringLiteral("6F3A-9C21-B4D0"));
    settle_frame(w);
    ASSERT_TRUE(shown(in_screen("copy_install_id_button")));
    click(w, in_screen("copy_install_id_button"));
    EXPECT_EQ(calls->take(), (Calls{"copy_install_id"}));
}

TEST_F(MaintenancePage, TheColumnAndTheCardsFollowTheWindow) {
    // The card is the window's width less 40 px and at most 520: 300 gives 260, 400 gives 360, and
    // 1000 would give 960 and is held to 520.
    const std::pair<int, double> cards[] = {{300, 260}, {400, 360}, {1000, 520}, {1200, 520}};
    for (const auto& [width, card] : cards) {
        open(width, 700);
        QQuickItem* col = in_screen("maintenance_column");
        ASSERT_TRUE(col);
        // The column follows the screen item's own width, which need not equal the window's, while
        // the expected card widths are worked out from the window.
        const double page = screen()->width();
        EXPECT_EQ(col->width(), std::max(0.0, std::min(page - 40, 960.0))) << width;
        main->global<ServerPanelsBridge>()->set_open_panel(ServerPanel::ClearCaches);
        settle_frame(w);
        EXPECT_EQ(in(layer("layer_MaintPanel"), "panel_card")->width(), card) << width;
        // Closed again before the next round opens a window of another size.
        main->global<ServerPanelsBridge>()->set_open_panel(ServerPanel::None);
        settle_frame(w);
    }
}

// The storage row's line and buttons stand inside the row at both window
// sizes, in each state: a long line wraps beside its button, never over
// the page's edge.
TEST_F(MaintenancePage, TheStorageRowKeepsItsButtonsInsideAtEverySize) {
    using tarnik::ui::test::rect_within;
    using tarnik::ui::test::scene_rect;
    // Each state with the items it must show; an item missing in its state fails before its place
    // is compared.
    const struct {
        StorageState state;
        std::vector<const char*> items;
    } states[] = {
        {StorageState::Measuring, {"measuring_line", "clean_up_waiting"}},
        {StorageState::AllClean, {"all_clean_line", "measure_again_button"}},
        {StorageState::Freeable,
         {"freeable_total", "measured_at", "measure_icon_button", "clean_up_button"}},
    };
    for (QSize size : tarnik::ui::test::layout_sizes) {
        SCOPED_TRACE(tarnik::ui::test::size_name(size));
        open(size.width(), size.height());
        // Posted before the states, so the measuring line has its longer form with the count and
        // the freeable total has a real width.
        m->post_storage_places_done(3);
        m->post_storage_total(QStringLiteral("12.4 GB"));
        for (const auto& s : states) {
            m->post_storage_state(s.state);
            settle_frame(w);
            QQuickItem* row = in_screen("row_reclaim");
            ASSERT_TRUE(row);
            // Row and items are compared in scene coordinates, since the items may sit at
            // different depths under the row. The row is measured again for each state because a
            // wrapped line can change its height.
            const QRectF inside = scene_rect(row);
            for (const char* name : s.items) {
                QQuickItem* item = in_screen(name);
                ASSERT_TRUE(shown(item)) << name;
                EXPECT_TRUE(rect_within(scene_rect(item), inside))
                    << name << " at " << tarnik::ui::test::rect_text(scene_rect(item))
                    << ", outside its row at " << tarnik::ui::test::rect_text(inside);
                // Buttons have no such text, so the check for cut words applies to the lines
                // alone.
                QQuickItem* text = in(item, "icon_line_text");
                if (text)
                    EXPECT_FALSE(tarnik::ui::test::text_cut(text)) << name;
            }
        }
    }
}

// The Identity page's pieces this page's work made for it: the name box
// keeps its size with a long name, and only the header's Folder column
// follows the table's width.
TEST_F(MaintenancePage, TheIdentityNameBoxAndOwnProfileHeaderKeepTheirSizes) {
    open();
    // Builds the two pieces from a small piece of QML in the window's own engine, which knows the
    // Tarnik module. The alias lets the test reach the header and resize it.
    QQmlComponent component(&main->engine());
    component.setData(R"(
import QtQuick
import Tarnik
Column {
    property alias header: header_item
    IdentityNameBox { name: "A player name far longer than the box can hold in one line" }
    OwnProfileTableHeader { id: header_item; width: 960 }
})",
                      QUrl(QStringLiteral("qrc:/test/IdentityPieces.qml")));
    // The unique_ptr keeps ownership. Setting the parent item below only places the column in the
    // scene, and the local pointer lets it go before the window does.
    std::unique_ptr<QObject> made(component.create());
    ASSERT_TRUE(made) << component.errorString().toStdString();
    auto* column = qobject_cast<QQuickItem*>(made.get());
    column->setParentItem(w->contentItem());
    settle_frame(w);
    // The name box is declared first in the column, so it is the first child.
    QQuickItem* box = column->childItems().at(0);
    EXPECT_EQ(box->width(), 240);
    EXPECT_EQ(box->height(), 28);
    QQuickItem* name = in(box, "name_box_text");
    EXPECT_EQ(name->width(), 224);
    // The long name has to be cut within its 224 px; a box that grew with the name would fail the
    // width checks above.
    EXPECT_TRUE(name->property("truncated").toBool());
    auto* header = made->property("header").value<QQuickItem*>();
    // The other columns and gaps take 340 px and Folder gets the rest: 960 leaves 620, 560 leaves
    // 220, and 300 would leave -40 and is held to 0.
    const std::pair<double, double> widths[] = {{960, 620}, {560, 220}, {300, 0}};
    for (const auto& [table, folder] : widths) {
        header->setWidth(table);
        settle_frame(w);
        EXPECT_EQ(in(header, "own_profile_header_folder")->width(), folder) << table;
        // The Kind column must stay at its place while the table's width changes.
        EXPECT_EQ(in(header, "own_profile_header_kind")->x(), 220) << table;
    }
}

// The tray's quit question over the same window: Esc, Return and Keep
// running only close it; Quit anyway asks once and leaves it up.
TEST_F(MaintenancePage, TheQuitQuestionKeepsRunningOrQuits) {
    open();
    auto* tray = main->global<TrayBridge>();
    // Each key closes the question by setting the count to 0, so the count is posted again for
    // every round.
    for (const Qt::Key k : {Qt::Key_Escape, Qt::Key_Return}) {
        tray->post_downloading_count(3);
        settle_frame(w);
        QQuickItem* panel = layer("layer_QuitPanel");
        ASSERT_TRUE(panel) << k;
        EXPECT_EQ(text_of(in(panel, "panel_title")), "Quit while 3 mods download?");
        press(k);
        // The count itself keeps the question up: above zero it shows, and closing it means
        // clearing the count.
        EXPECT_EQ(tray->downloading_count(), 0) << k;
    }
    tray->post_downloading_count(1);
    settle_frame(w);
    QQuickItem* panel = layer("layer_QuitPanel");
    ASSERT_TRUE(panel);
    // The button shows no key, in line with Return, which keeps the program running.
    EXPECT_EQ(in(panel, "quit_anyway_button")->property("badge").toString(), QString());
    click(w, in(panel, "quit_anyway_button"));
    EXPECT_EQ(calls->take(), (Calls{"quit_anyway"}));
    EXPECT_EQ(tray->downloading_count(), 1) << "up until the program has ended";
    // After Quit anyway the question can still be taken back on screen; this click clears the
    // count and asks the program nothing more.
    click(w, in(panel, "keep_running_button"));
    EXPECT_EQ(tray->downloading_count(), 0);
    EXPECT_TRUE(calls->take().empty());
}

} // namespace
