// The Servers page in the real main window: its parts in the shell's
// places, the layout breakpoints, and snapshots of the page with 50 saved
// servers in both views and both themes.

#include "layout_checks.hpp"
#include "recorded_actions.hpp"
#include "servers_support.hpp"
#include "shell_support.hpp"
#include "ui/tests/in_view.hpp"

#include "ui/bridge/list_bridge.hpp"
#include "ui/bridge/server_list_bridge.hpp"
#include "ui/src/ui_module.hpp"
#include "ui/theme/window_theme.hpp"

#include <QDir>
#include <QImage>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace tarnik::ui;

namespace {

// Opens the real main window for a test and plays the list service by posting to its bridge. A
// test calls open() first, since publish_servers() and select() use the window and bridge it sets.
// Both end in sync(), so positions can be measured right after them.
class ServersPage : public ::testing::Test {
protected:
    void open(int width, int height) {
        // English is installed before the window is made, so the page's words, and the widths they
        // take, don't depend on the machine's language.
        install_translations(QLocale(QLocale::English));
        main = open_main_window(width, height);
        ASSERT_TRUE(main);
        // A second open() in one test replaces the window, so w, calls and list are taken again
        // from the new one; items found earlier belong to the old window.
        w = main->window();
        calls = RecordedActions::install(main->engine());
        list = main->global<ListBridge>();
    }
    void publish_servers(int count) {
        list->post_loading(false);
        list->post_saved_count(count);
        list->server_rows().replace(fixture_rows(count));
        sync(w);
    }
    void select(int position) {
        // The rows are the same on each call, so the last of position + 1 rows equals the
        // published row at that position: select(1) builds two and posts "Frostbite PvE #2".
        const std::vector<ServerRowView> rows = fixture_rows(position + 1);
        list->post_selected_row(ServerRow(rows.back()));
        list->post_has_selected_row(true);
        list->post_selected_position(position);
        sync(w);
    }
    // Null while the layer isn't loaded, which the tests use to check that a part is gone. Ask
    // again after a resize or a page change instead of keeping the pointer.
    QQuickItem* part(const char* layer) { return loaded_item(w, layer); }
    // An element of a part by name, or null.
    QQuickItem* in(QQuickItem* item, const char* name) {
        return item ? find_quietly(item, name) : nullptr;
    }
    // An element of a part by name while it is shown, or null.
    QQuickItem* shown_in(QQuickItem* item, const char* name) {
        QQuickItem* found = in(item, name);
        return found && found->isVisible() ? found : nullptr;
    }
    // The rightmost column head of the table.
    static QQuickItem* last_head_cell(QQuickItem* head) {
        // Right edges are compared in scene coordinates, so the answer doesn't depend on the order
        // or nesting of the items. Hidden heads are passed over, and null comes back if none is
        // shown.
        QQuickItem* last = nullptr;
        double right = -1;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            for (QQuickItem* child : item->childItems()) {
                static const QStringList columns{
                    QStringLiteral("head_status"),  QStringLiteral("head_server"),
                    QStringLiteral("head_map"),     QStringLiteral("head_players"),
                    QStringLiteral("head_ping"),    QStringLiteral("head_query"),
                    QStringLiteral("head_in_game"), QStringLiteral("head_played"),
                    QStringLiteral("head_reboot")};
                if (columns.contains(child->objectName()) && child->isVisible()) {
                    const double r = child->mapToScene(QPointF(child->width(), 0)).x();
                    if (r > right) {
                        right = r;
                        last = child;
                    }
                }
                walk(child);
            }
        };
        walk(head);
        return last;
    }
    // Stricter than shown_in(): a visible item squeezed to zero width counts as not shown. A part
    // that isn't loaded gives false as well.
    bool shown(QQuickItem* item, const char* name) {
        QQuickItem* found = in(item, name);
        return found && found->isVisible() && found->width() > 0;
    }

    // Members are destroyed in reverse order, so calls lets go of its recorder before main lets go
    // of the window whose engine it was installed on.
    std::shared_ptr<MainWindow> main;
    QQuickWindow* w = nullptr;
    std::shared_ptr<RecordedActions> calls;
    ListBridge* list = nullptr;
};

} // namespace

TEST_F(ServersPage, PartsComeAndGoWithTheSavedServers) {
    // Nothing is published yet: a fresh window counts as loading until post_loading(false).
    open(1280, 800);
    // Loading: the list area says so and the status line is there.
    EXPECT_TRUE(part("layer_ServersStatusLine"));
    EXPECT_TRUE(shown(part("layer_ServerListView"), "loading_line"));

    // Loaded with none saved: the empty state without the bar or the line.
    publish_servers(0);
    EXPECT_FALSE(part("layer_ServersFilterBar"));
    EXPECT_FALSE(part("layer_ServersStatusLine"));
    EXPECT_TRUE(shown(part("layer_ServerListView"), "empty_state"));

    publish_servers(50);
    QQuickItem* bar = part("layer_ServersFilterBar");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->height(), 40);
    // Read from the bridge rather than written as a number, so the check follows the rail's width.
    EXPECT_EQ(bar->mapToScene(QPointF(0, 0)).x(), main->global<ServerListBridge>()->rail_width());
    QQuickItem* status = part("layer_ServersStatusLine");
    ASSERT_TRUE(status);
    // The line fills the last 24 px of the window, so its top is at 776.
    EXPECT_EQ(status->mapToScene(QPointF(0, 0)).y(), 800 - 24);
    EXPECT_EQ(status->height(), 24);
    // Uses in() rather than shown(): the empty state must be gone from the items, not merely
    // hidden.
    EXPECT_FALSE(in(part("layer_ServerListView"), "empty_state"));

    // Another page takes the bar and the line away.
    main->go_to_page(2);
    sync(w);
    EXPECT_FALSE(part("layer_ServersFilterBar"));
    EXPECT_FALSE(part("layer_ServersStatusLine"));
}

// One window is resized through pairs of widths on either side of 1100, 1300 and 1500 px, so each
// limit is checked as belonging to the narrower layout. The label, chips and sort line change at
// 1101 and the interval appears at 1301; 1500 and 1501 expect the same.
TEST_F(ServersPage, BreakpointsFollowTheWindowSize) {
    struct Case {
        int width;
        bool filter_label, summary_chip, sort_line, interval;
    };
    open(1280, 800);
    publish_servers(50);
    for (const Case c :
         {Case{1100, false, true, false, false}, Case{1101, true, false, true, false},
          Case{1300, true, false, true, false}, Case{1301, true, false, true, true},
          Case{1500, true, false, true, true}, Case{1501, true, false, true, true}}) {
        SCOPED_TRACE(c.width);
        resize_window(w, c.width, 800);
        sync(w);
        QQuickItem* bar = part("layer_ServersFilterBar");
        QQuickItem* status = part("layer_ServersStatusLine");
        ASSERT_TRUE(bar && status);
        // The button itself stays at each width; on a narrow bar its label becomes empty.
        EXPECT_EQ(in(bar, "filter_button")->property("label").toString().isEmpty(),
                  !c.filter_label);
        EXPECT_EQ(shown(bar, "types_summary_chip"), c.summary_chip);
        // One type's chip stands for the separate chips, which give way to the summary chip:
        // exactly one of the two kinds may show.
        EXPECT_EQ(shown(bar, "type_chip_3"), !c.summary_chip);
        EXPECT_EQ(shown(status, "sort_line"), c.sort_line);
        EXPECT_EQ(shown(status, "refresh_interval"), c.interval);
    }
}

// The pane is absent at 1100 px, 340 px wide at 1101 and 360 px at 1501. The last two cases differ
// by one pixel of height: at 760 the pane is compact, at 761 it isn't.
TEST_F(ServersPage, DetailsPaneStandsBesideTheListOnAWideWindow) {
    open(1280, 800);
    publish_servers(50);
    select(2);
    struct Case {
        int width, height;
        bool docked;
        double pane_width;
        bool short_window;
    };
    for (const Case c : {Case{1100, 800, false, 0, false}, Case{1101, 800, true, 340, false},
                         Case{1501, 760, true, 360, true}, Case{1501, 761, true, 360, false}}) {
        SCOPED_TRACE(c.width);
        resize_window(w, c.width, c.height);
        sync(w);
        QQuickItem* host = part("layer_InspectorHost");
        EXPECT_EQ(host != nullptr, c.docked);
        // The 1100 px case ends here. In the others a missing pane has already failed the check
        // above, and leaving the round avoids reading through null.
        if (!host)
            continue;
        EXPECT_EQ(host->width(), c.pane_width);
        EXPECT_EQ(host->mapToScene(QPointF(host->width(), 0)).x(), c.width);
        EXPECT_EQ(host->property("compact").toBool(), c.short_window);
        // Below the filter bar, which spans the page, and above the status line.
        EXPECT_EQ(host->mapToScene(QPointF(0, 0)).y(), 40 + 44 + 40);
        EXPECT_EQ(host->mapToScene(QPointF(0, host->height())).y(), c.height - 24);
        // The bar runs above the pane too: at 1101 px it is 925 px wide, the window less the
        // rail's 176.
        EXPECT_EQ(part("layer_ServersFilterBar")->width(), c.width - 176);
        // The list gives the pane its width: the two never overlap.
        QQuickItem* list = part("layer_ServerListView");
        // At 1101 px the list must end by 761. Here list is the page's item and hides the
        // fixture's bridge of the same name.
        EXPECT_LE(list->mapToScene(QPointF(list->width(), 0)).x(), c.width - c.pane_width);
    }
}

// Renders eight images, two themes by two sizes by two views, and checks the geometry and one
// pixel of the pane before saving each. The images aren't compared with stored ones, so a change
// of looks alone passes unless it touches these checks.
TEST_F(ServersPage, SnapshotsOfTheTableAndTheCards) {
    const QString folder = QStringLiteral(TARNIK_SERVERS_SNAPSHOT_DIR);
    // mkpath also succeeds when the folder exists, so a rerun writes over the earlier images.
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Size {
        int width, height;
    };
    for (bool light : {false, true}) {
        for (const Size size : {Size{1280, 800}, Size{1920, 1080}}) {
            for (bool cards : {false, true}) {
                SCOPED_TRACE(QStringLiteral("%1 %2x%3 %4")
                                 .arg(light ? "light" : "dark")
                                 .arg(size.width)
                                 .arg(size.height)
                                 .arg(cards ? "cards" : "table")
                                 .toStdString());
                // A new window is opened for each combination and the whole state is posted again,
                // so a round doesn't lean on the one before.
                open(size.width, size.height);
                main->global<WindowTheme>()->set_light(light);
                publish_servers(50);
                select(1);
                list->post_sort_order(SortOrder::Players);
                list->post_sort_descending(true);
                list->post_hide_full(true);
                list->post_max_ping(120);
                main->global<App>()->post_version(QStringLiteral("4.0.4"));
                list->post_cards_view(cards);
                // The posts made since select() haven't been settled yet, so this must come before
                // the grab and before items are looked up and measured.
                sync(w);
                const QImage image = w->grabWindow();
                ASSERT_FALSE(image.isNull());
                // The grabbed image is in device pixels while the window is sized in logical ones:
                // at a ratio of 2, 1280 × 800 becomes 2560 × 1600.
                ASSERT_EQ(image.size(), QSize(size.width, size.height) * image.devicePixelRatio());
                QQuickItem* body = part("layer_ServerListView");
                QQuickItem* host = part("layer_InspectorHost");
                ASSERT_TRUE(body && host);
                const double pane_x = host->mapToScene(QPointF(0, 0)).x();
                // Gives 1280 - 340 = 940 for the small window and 1920 - 360 = 1560 for the large
                // one.
                EXPECT_EQ(pane_x, size.width - (size.width > 1500 ? 360 : 340));
                // The inspector shows the selected server, from the list's record.
                EXPECT_EQ(in(host, "inspector_title")->property("text").toString(),
                          QStringLiteral("Frostbite PvE #2"));
                // Its background at its bottom-left corner, the rule at its left.
                const QColor pane = light ? QColor(0xF7, 0xF8, 0xFA) : QColor(0x2B, 0x2D, 0x30);
                // At 1280 × 800 and a pixel ratio of 1 this samples (944, 770): 4 px in clears the
                // rule at the pane's left edge, and 770 is still above the status line, which
                // begins at 776.
                EXPECT_EQ(image.pixelColor(int(pane_x) + 4, size.height - 30).rgb(), pane.rgb());
                if (cards) {
                    // Every card's figures keep to their thirds: the queue
                    // words end before the ping column begins.
                    for (int i = 0; i < 4; ++i) {
                        // Slots 0, 11, 22 and 33 are rows to which the fixture gives a queue of 3
                        // (i % 11 == 0), so these are cards with queue words to measure.
                        const QByteArray name = "card_slot_" + QByteArray::number(i * 11);
                        QQuickItem* slot = in(body, name.constData());
                        // Passed over, not failed: a card that the view hasn't made has nothing to
                        // measure.
                        if (!slot)
                            continue;
                        QQuickItem* queue = shown_in(slot, "card_queue");
                        QQuickItem* ping = in(slot, "card_ping_quality");
                        ASSERT_TRUE(queue && ping) << name.constData();
                        // The column's edge is taken from the ping item's parent, since the item
                        // itself may stand further in.
                        EXPECT_LE(queue->mapToScene(QPointF(queue->width(), 0)).x(),
                                  ping->parentItem()->mapToScene(QPointF(0, 0)).x())
                            << name.constData();
                    }
                } else {
                    // Every column of the table, the last included, ends before
                    // the inspector.
                    QQuickItem* head = in(body, "table_head");
                    ASSERT_TRUE(head);
                    const double table_right = head->mapToScene(QPointF(head->width(), 0)).x();
                    EXPECT_LE(table_right, pane_x);
                    // Measured besides the head itself, because a Qt Quick child may reach past
                    // its parent's right edge without widening it.
                    QQuickItem* last = last_head_cell(head);
                    ASSERT_TRUE(last);
                    EXPECT_LE(last->mapToScene(QPointF(last->width(), 0)).x(), pane_x);
                    // Next reboot is a column of windows wider than 1300 px.
                    EXPECT_EQ(last->objectName(), size.width > 1300
                                                      ? QStringLiteral("head_reboot")
                                                      : QStringLiteral("head_played"));
                }
                // Gives names such as dark-1280x800-table.png, different for each combination, so
                // no round overwrites another's image.
                const QString name = QStringLiteral("%1/%2-%3x%4-%5.png")
                                         .arg(folder, light ? "light" : "dark")
                                         .arg(size.width)
                                         .arg(size.height)
                                         .arg(cards ? "cards" : "table");
                EXPECT_TRUE(image.save(name)) << name.toStdString();
            }
        }
    }
}

TEST_F(ServersPage, CardGesturesSelectOpenTheMenuAndTheDrawer) {
    // At 1100 px no pane is docked, so the details can open only over the list.
    open(1100, 800);
    publish_servers(7);
    list->post_cards_view(true);
    sync(w);
    QQuickItem* body = part("layer_ServerListView");
    QQuickItem* card = in(body, "card_slot_2");
    ASSERT_TRUE(card);

    // A right press opens the row menu at the pointer for that card and
    // asks for its selection.
    const QPointF point = card->mapToScene(QPointF(40, 30));
    click_at(w, point, Qt::RightButton);
    EXPECT_EQ(list->open_menu(), ListMenu::RowMenu);
    // Rows are counted from 0, as in the slot names.
    EXPECT_EQ(list->menu_row(), 2);
    EXPECT_DOUBLE_EQ(list->menu_x(), point.x());
    EXPECT_DOUBLE_EQ(list->menu_y(), point.y());
    // The click is only recorded, so the selection stays put until select() posts one. Taking the
    // calls also clears them: the next check expects the menu's call alone.
    EXPECT_EQ(calls->take(), Calls{"select_server 2"});

    // The menu acts on its row even though the selection hasn't moved yet.
    select(0);
    QQuickItem* menu = loaded_item(w, "layer_ServerRowMenu");
    ASSERT_TRUE(menu);
    // The selection is now row 0 while the menu was opened on row 2. The expected "row_action 11
    // 2" names the entry and then the menu's own row.
    click(w, in(menu, "row_menu_entry_11"));
    EXPECT_EQ(calls->take(), Calls{"row_action 11 2"});
    EXPECT_EQ(list->open_menu(), ListMenu::None);

    // A click selects and, on a narrow window, opens the details over the
    // list. The cards are scrolled to first, as a user would.
    EXPECT_FALSE(list->details_open());
    QQuickItem* fifth = in(body, "card_slot_4");
    std::string why = tarnik::ui::test::bring_into_view(fifth);
    ASSERT_TRUE(why.empty()) << why;
    click(w, fifth);
    EXPECT_TRUE(list->details_open());
    QQuickItem* seventh = in(body, "card_slot_6");
    why = tarnik::ui::test::bring_into_view(seventh);
    ASSERT_TRUE(why.empty()) << why;
    // A double click also delivers ordinary presses and releases, so other calls may be recorded
    // around server_double_clicked; the check below looks for it anywhere in the record.
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier,
                       seventh->mapToScene(QPointF(20, 20)).toPoint());
    sync(w);
    const Calls asked = calls->take();
    // Stops the test before front() could read an empty record.
    ASSERT_GE(asked.size(), 2u);
    EXPECT_EQ(asked.front(), "select_server 4");
    EXPECT_NE(std::find(asked.begin(), asked.end(), "server_double_clicked 6"), asked.end());

    // The details are closed by hand first, or the last check would see the state left by the
    // narrow window.
    list->set_details_open(false);
    resize_window(w, 1101, 800);
    sync(w);
    // Looked up again, since the resize may have made the cards anew.
    fifth = in(part("layer_ServerListView"), "card_slot_4");
    why = tarnik::ui::test::bring_into_view(fifth);
    ASSERT_TRUE(why.empty()) << why;
    click(w, fifth);
    // At 1101 px the details stand docked beside the list, so a click must not open them over it.
    EXPECT_FALSE(list->details_open());
}

// The Filters popup stands under its button, and stays there when a filter
// turned on in it brings its chip before the button.
TEST_F(ServersPage, TheFiltersPopupFollowsItsButtonWhenAChipMovesIt) {
    for (QSize size : tarnik::ui::test::layout_sizes) {
        SCOPED_TRACE(tarnik::ui::test::size_name(size));
        open(size.width(), size.height());
        publish_servers(5);
        QQuickItem* button = in(part("layer_ServersFilterBar"), "filter_button");
        ASSERT_TRUE(button);
        click(w, button);
        ASSERT_EQ(list->open_menu(), ListMenu::Filters);
        QQuickItem* panel = in(part("layer_FiltersMenu"), "menu_panel");
        ASSERT_TRUE(panel);
        // Under the button, or 4 px inside the window's right edge.
        const auto under_button = [&] {
            // Reads the button's place at each call, so the same rule gives a new target once the
            // button has moved. For example, a 300 px panel in a 1100 px window stops at 796 even
            // if its button stands at 900.
            return std::min(button->mapToScene({0, 0}).x(), w->width() - panel->width() - 4);
        };
        // Kept to prove that the chip really moves the button; without that, the second position
        // check would also pass for a popup that never follows.
        const double before = button->mapToScene({0, 0}).x();
        EXPECT_DOUBLE_EQ(panel->mapToScene({0, 0}).x(), under_button());
        list->post_hide_full(true);
        sync(w);
        ASSERT_TRUE(shown(part("layer_ServersFilterBar"), "hide_full_chip"));
        EXPECT_GT(button->mapToScene({0, 0}).x(), before);
        EXPECT_DOUBLE_EQ(panel->mapToScene({0, 0}).x(), under_button());
        // This window is let go before the next round opens its own. w and list came from it and
        // must not be used until open() sets them again.
        main.reset();
    }
}
