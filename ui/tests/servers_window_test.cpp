// The Servers page in the real main window: its parts in the shell's
// places, the layout breakpoints, and snapshots of the page with 50 saved
// servers in both views and both themes.

#include "servers_support.hpp"
#include "shell_support.hpp"

#include "ui/bridge/server_list_bridge.hpp"
#include "ui/src/ui_module.hpp"
#include "ui/theme/window_theme.hpp"

#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace tarnik::ui;

namespace {

class ServersPage : public ::testing::Test {
protected:
    void open(int width, int height) {
        install_translations(QLocale(QLocale::English));
        main = open_main_window(width, height);
        ASSERT_TRUE(main);
        w = main->window();
    }
    // Publishes a list value as the list service does; a name the window
    // lacks fails the test instead of leaving the page as it was.
    void publish(const char* name, const QVariant& value) {
        ASSERT_TRUE(w->property(name).isValid()) << "the window has no " << name;
        w->setProperty(name, value);
        sync(w);
    }
    void publish_servers(int count) {
        publish("list_loading", false);
        publish("saved_count", count);
        publish("server_rows", fixture_rows(count));
    }
    QQuickItem* part(const char* layer) { return loaded_item(w, layer); }
    // An element of a part by name, or null.
    QQuickItem* in(QQuickItem* item, const char* name) {
        return item ? find_quietly(item, name) : nullptr;
    }
    bool shown(QQuickItem* item, const char* name) {
        QQuickItem* found = in(item, name);
        return found && found->isVisible() && found->width() > 0;
    }

    std::shared_ptr<MainWindow> main;
    QQuickWindow* w = nullptr;
};

} // namespace

TEST_F(ServersPage, PartsComeAndGoWithTheSavedServers) {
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
    EXPECT_EQ(bar->mapToScene(QPointF(0, 0)).x(), main->global<ServerListBridge>()->rail_width());
    QQuickItem* status = part("layer_ServersStatusLine");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->mapToScene(QPointF(0, 0)).y(), 800 - 24);
    EXPECT_EQ(status->height(), 24);
    EXPECT_FALSE(in(part("layer_ServerListView"), "empty_state"));

    // Another page takes the bar and the line away.
    main->go_to_page(2);
    sync(w);
    EXPECT_FALSE(part("layer_ServersFilterBar"));
    EXPECT_FALSE(part("layer_ServersStatusLine"));
}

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
        EXPECT_EQ(in(bar, "filter_button")->property("label").toString().isEmpty(),
                  !c.filter_label);
        EXPECT_EQ(shown(bar, "types_summary_chip"), c.summary_chip);
        EXPECT_EQ(shown(bar, "type_chip_3"), !c.summary_chip);
        EXPECT_EQ(shown(status, "sort_line"), c.sort_line);
        EXPECT_EQ(shown(status, "refresh_interval"), c.interval);
    }
}

TEST_F(ServersPage, DetailsPaneStandsBesideTheListOnAWideWindow) {
    open(1280, 800);
    publish_servers(50);
    publish("selected_row", 2);
    publish("server_selected", true);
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
        if (!host)
            continue;
        EXPECT_EQ(host->width(), c.pane_width);
        EXPECT_EQ(host->mapToScene(QPointF(host->width(), 0)).x(), c.width);
        EXPECT_EQ(host->property("compact").toBool(), c.short_window);
        // Below the filter bar, which spans the page, and above the status line.
        EXPECT_EQ(host->mapToScene(QPointF(0, 0)).y(), 40 + 44 + 40);
        EXPECT_EQ(host->mapToScene(QPointF(0, host->height())).y(), c.height - 24);
        EXPECT_EQ(part("layer_ServersFilterBar")->width(), c.width - 176);
        // The list gives the pane its width: the two never overlap.
        QQuickItem* list = part("layer_ServerListView");
        EXPECT_LE(list->mapToScene(QPointF(list->width(), 0)).x(), c.width - c.pane_width);
    }
}

TEST_F(ServersPage, SnapshotsOfTheTableAndTheCards) {
    const QString folder = QStringLiteral(TARNIK_SERVERS_SNAPSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Size {
        int width, height;
    };
    for (bool light : {false, true}) {
        for (const Size size : {Size{1280, 800}, Size{1920, 1080}}) {
            for (bool cards : {false, true}) {
                open(size.width, size.height);
                main->global<WindowTheme>()->set_light(light);
                publish_servers(50);
                publish("selected_row", 1);
                publish("server_selected", true);
                publish("sort_key", 2);
                publish("sort_descending", true);
                publish("hide_full", true);
                publish("max_ping", 120);
                publish("app_version", QStringLiteral("4.0.4"));
                publish("cards_view", cards);
                sync(w);
                const QImage image = w->grabWindow();
                ASSERT_FALSE(image.isNull());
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
    open(1100, 800);
    publish_servers(7);
    publish("cards_view", true);
    QSignalSpy select(w, SIGNAL(select_server(int)));
    QSignalSpy twice(w, SIGNAL(server_double_clicked(int)));
    QSignalSpy action(w, SIGNAL(row_action(int, int)));
    QQuickItem* body = part("layer_ServerListView");
    QQuickItem* card = in(body, "card_slot_2");
    ASSERT_TRUE(card);

    // A right press opens the row menu at the pointer for that card and
    // asks for its selection.
    const QPointF point = card->mapToScene(QPointF(40, 30));
    click_at(w, point, Qt::RightButton);
    EXPECT_EQ(w->property("open_menu").toInt(), 5);
    EXPECT_EQ(w->property("menu_row").toInt(), 2);
    EXPECT_DOUBLE_EQ(w->property("menu_x").toDouble(), point.x());
    EXPECT_DOUBLE_EQ(w->property("menu_y").toDouble(), point.y());
    ASSERT_EQ(select.count(), 1);
    EXPECT_EQ(select.at(0).at(0).toInt(), 2);

    // The menu acts on its row even though the selection hasn't moved yet.
    publish("selected_row", 0);
    QQuickItem* menu = loaded_item(w, "layer_ServerRowMenu");
    ASSERT_TRUE(menu);
    click(w, in(menu, "row_menu_entry_11"));
    ASSERT_EQ(action.count(), 1);
    EXPECT_EQ(action.at(0).at(0).toInt(), 11);
    EXPECT_EQ(action.at(0).at(1).toInt(), 2);
    EXPECT_EQ(w->property("open_menu").toInt(), 0);

    // A click selects and, on a narrow window, opens the details over the list.
    EXPECT_FALSE(w->property("inspector_drawer_open").toBool());
    click(w, in(body, "card_slot_4"));
    EXPECT_EQ(select.at(1).at(0).toInt(), 4);
    EXPECT_TRUE(w->property("inspector_drawer_open").toBool());
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier,
                       in(body, "card_slot_6")->mapToScene(QPointF(20, 20)).toPoint());
    sync(w);
    ASSERT_GE(twice.count(), 1);
    EXPECT_EQ(twice.at(0).at(0).toInt(), 6);

    w->setProperty("inspector_drawer_open", false);
    resize_window(w, 1101, 800);
    sync(w);
    click(w, in(part("layer_ServerListView"), "card_slot_4"));
    EXPECT_FALSE(w->property("inspector_drawer_open").toBool());
}
