// The main window's conditional layers: which panel or menu each open-state
// number shows, the backdrops that close menus, the toolbar's openers, the
// row menus, the tooltip bubble and the search field's context menu.

#include "shell_support.hpp"

#include "ui/bridge/accounts_bridge.hpp"
#include "ui/bridge/backup_bridge.hpp"
#include "ui/bridge/discover_bridge.hpp"
#include "ui/bridge/discover_panels_bridge.hpp"
#include "ui/bridge/join_panel_bridge.hpp"
#include "ui/bridge/mods_bridge.hpp"
#include "ui/bridge/server_panels_bridge.hpp"
#include "ui/bridge/settings_bridge.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tarnik::ui;

namespace {

class LayersTest : public ::testing::Test {
protected:
    void SetUp() override {
        main = open_main_window();
        ASSERT_TRUE(main);
        w = main->window();
    }
    void set(QObject* o, const char* name, const QVariant& v) {
        o->setProperty(name, v);
        settle();
    }
    bool shows(const char* layer) { return find_item(w, layer)->property("when").toBool(); }
    // The menu entry whose label is `text`, inside `root`.
    QQuickItem* entry(QQuickItem* root, const QString& text) {
        if (!root) {
            ADD_FAILURE() << "no menu";
            return nullptr;
        }
        if (root->property("text").toString() == text && root->property("hint").isValid())
            return root;
        for (QQuickItem* child : root->childItems())
            if (QQuickItem* found = find_entry(child, text))
                return found;
        ADD_FAILURE() << "no entry " << text.toStdString();
        return nullptr;
    }
    static QQuickItem* find_entry(QQuickItem* item, const QString& text) {
        if (item->property("text").toString() == text && item->property("hint").isValid())
            return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = find_entry(child, text))
                return found;
        return nullptr;
    }

    std::shared_ptr<MainWindow> main;
    QQuickWindow* w = nullptr;
};

} // namespace

TEST_F(LayersTest, EachPanelNumberShowsItsPanelAndNoOther) {
    struct Family {
        QObject* global;
        const char* property;
        std::vector<std::pair<const char*, std::vector<int>>> layers;
    };
    const Family families[] = {
        {main->global<ServerPanelsBridge>(),
         "open_panel",
         {{"layer_AddPanel", {1, 2, 3, 4, 5}},
          {"layer_ImportPanel", {6, 7}},
          {"layer_SharePanel", {8}},
          {"layer_RemovePanel", {9}},
          {"layer_EditPanel", {10}},
          {"layer_SummaryPanel", {11}},
          {"layer_SkipPanel", {12}},
          {"layer_MaintPanel", {13}}}},
        {main->global<DiscoverPanelsBridge>(),
         "open_panel",
         {{"layer_DListsPanel", {1}},
          {"layer_DSignInPanel", {2, 3}},
          {"layer_DListingPanel", {4}},
          {"layer_DReportPanel", {5}},
          {"layer_DMovedPanel", {6}},
          {"layer_DGroupsPanel", {7}},
          {"layer_DBlacklistPanel", {8}},
          {"layer_DAdminPanel", {9, 10, 11, 12}}}},
        {main->global<ModsBridge>(),
         "open_panel",
         {{"layer_MUninstallPanel", {1, 2, 3, 4, 5}},
          {"layer_MCollectionPanel", {6, 7, 8}},
          {"layer_MLoadOrderPanel", {9}}}},
        {main->global<BackupBridge>(),
         "backup_state",
         {{"layer_ExportPanel", {1}}, {"layer_ImportPanel2", {2}}, {"layer_ImportFailPanel", {3}}}},
        {main->global<AccountsBridge>(),
         "switch_state",
         {{"layer_SwitchPanel", {1}}, {"layer_SwitchFailPanel", {2}}}},
    };
    for (const Family& f : families) {
        for (int value = -1; value <= 14; ++value) {
            set(f.global, f.property, value);
            for (const auto& [layer, values] : f.layers) {
                const bool expected =
                    std::find(values.begin(), values.end(), value) != values.end();
                EXPECT_EQ(shows(layer), expected) << f.property << " " << value << " " << layer;
            }
        }
        set(f.global, f.property, 0);
    }

    // A component the interface doesn't have yet leaves its layer empty.
    set(main->global<ServerPanelsBridge>(), "open_panel", 8);
    EXPECT_TRUE(shows("layer_SharePanel"));
    EXPECT_EQ(loaded_item(w, "layer_SharePanel"), nullptr);
}

TEST_F(LayersTest, ALayerIsMadeWhileItsConditionHoldsAndMadeAfreshEachTime) {
    QQmlComponent component(&main->engine());
    component.setData(R"(
import QtQuick
import Tarnik
Item {
    property bool open: false
    ShellLayer { type_name: "EmptyScreen"; when: parent.open }
    ShellLayer { type_name: "NoSuchPanel"; when: parent.open }
})",
                      QUrl(QStringLiteral("qrc:/test/Layers.qml")));
    std::unique_ptr<QObject> holder(component.create());
    ASSERT_TRUE(holder) << component.errorString().toStdString();
    auto* root = qobject_cast<QQuickItem*>(holder.get());
    auto layer = [&](int i) {
        return root->childItems().at(i)->property("item").value<QQuickItem*>();
    };
    EXPECT_EQ(layer(0), nullptr);
    holder->setProperty("open", true);
    settle();
    QQuickItem* first = layer(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->objectName(), QStringLiteral("empty_screen"));
    EXPECT_EQ(layer(1), nullptr);
    first->setProperty("marked", true);
    holder->setProperty("open", false);
    settle();
    EXPECT_EQ(layer(0), nullptr);
    holder->setProperty("open", true);
    settle();
    ASSERT_NE(layer(0), nullptr);
    EXPECT_FALSE(layer(0)->property("marked").toBool());
}

TEST_F(LayersTest, BackdropsCloseTheirMenus) {
    auto* mods = main->global<ModsBridge>();
    set(mods, "open_menu", 2);
    QQuickItem* backdrop = find_item(w, "backdrop_mods");
    EXPECT_TRUE(backdrop->isVisible());
    EXPECT_TRUE(shows("layer_MMoreMenu"));
    // A right click beside it closes it, with its backdrop.
    click_at(w, QPointF(600, 500), Qt::RightButton);
    EXPECT_EQ(mods->property("open_menu").toInt(), 0);
    EXPECT_FALSE(backdrop->isVisible());
    EXPECT_EQ(loaded_item(w, "layer_MMoreMenu"), nullptr);

    // The settings menu closes on a left click only.
    auto* settings = main->global<SettingsBridge>();
    set(settings, "choice_menu", 4);
    click_at(w, QPointF(600, 500), Qt::RightButton);
    EXPECT_EQ(settings->property("choice_menu").toInt(), 4);
    click_at(w, QPointF(600, 500));
    EXPECT_EQ(settings->property("choice_menu").toInt(), 0);

    // A click inside a menu stays in the menu.
    w->setProperty("row_menu_model",
                   QVariantList{QVariantMap{{"label", QStringLiteral("Launch")}}});
    w->setProperty("menu_x", 300);
    w->setProperty("menu_y", 200);
    w->setProperty("open_menu", 5);
    settle();
    click_at(w, QPointF(302, 202));
    EXPECT_EQ(w->property("open_menu").toInt(), 5);

    // The window's own menus, and a page change while one is open.
    w->setProperty("open_menu", 2);
    settle();
    EXPECT_TRUE(find_item(w, "backdrop_window")->isVisible());
    EXPECT_TRUE(shows("layer_FiltersMenu"));
    click_at(w, QPointF(600, 500), Qt::MiddleButton);
    EXPECT_EQ(w->property("open_menu").toInt(), 0);
    w->setProperty("open_menu", 1);
    main->go_to_page(1);
    settle();
    EXPECT_FALSE(shows("layer_SortMenu"));

    // With the account menu open, a click beside it only closes it.
    auto* accounts = main->global<AccountsBridge>();
    set(accounts, "account_menu_open", true);
    click_at(w, centre_of(find_item(w, "rail_mods")));
    EXPECT_FALSE(accounts->property("account_menu_open").toBool());
    EXPECT_EQ(w->property("page").toInt(), 1);
}

TEST_F(LayersTest, ToolbarButtonsOpenTheirPanelsEmpty) {
    auto* panels = main->global<ServerPanelsBridge>();
    set(panels, "open_panel", 8);
    set(panels, "add_address", QStringLiteral("old"));
    click(w, find_item(w, "add_button"));
    EXPECT_EQ(panels->property("open_panel").toInt(), 1);
    EXPECT_EQ(panels->property("add_address").toString(), QString());

    set(panels, "import_text", QStringLiteral("tnk://old"));
    click(w, find_item(w, "import_button"));
    EXPECT_EQ(panels->property("open_panel").toInt(), 6);
    EXPECT_EQ(panels->property("import_text").toString(), QString());

    auto* join = main->global<JoinPanelBridge>();
    set(join, "join_address", QStringLiteral("1.2.3.4:2302"));
    set(join, "join_save", true);
    click(w, find_item(w, "join_button"));
    EXPECT_EQ(join->property("join_state").toInt(), 1);
    EXPECT_EQ(join->property("join_address").toString(), QString());
    EXPECT_FALSE(join->property("join_save").toBool());

    QSignalSpy refresh(w, SIGNAL(refresh_all()));
    click(w, loaded_item(w, "refresh_all_slot"));
    EXPECT_EQ(refresh.count(), 1);
}

TEST_F(LayersTest, RowMenusRunTheirActions) {
    QSignalSpy activated(w, SIGNAL(row_activated(int)));
    QSignalSpy action(w, SIGNAL(row_action(int, int)));
    const QVariantList menu{QVariantMap{{"label", QStringLiteral("Launch")},
                                        {"hint", QStringLiteral("Enter")},
                                        {"icon", QStringLiteral("play")},
                                        {"action", 0}},
                            QVariantMap{{"label", QStringLiteral("Copy address")}, {"action", 3}},
                            QVariantMap{{"label", QStringLiteral("Remove")},
                                        {"hint", QStringLiteral("Del")},
                                        {"action", 11}}};
    w->setProperty("row_menu_model", menu);
    w->setProperty("server_rows",
                   QVariantList{QVariantMap{{"address", QStringLiteral("10.0.0.1:2302")}},
                                QVariantMap{{"address", QStringLiteral("10.0.0.2:2302")}}});
    w->setProperty("selected_row", 1);
    w->setProperty("menu_x", 300);
    w->setProperty("menu_y", 200);
    w->setProperty("open_menu", 5);
    settle();
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    QQuickItem* menu_layer = loaded_item(w, "layer_ServerRowMenu");
    ASSERT_NE(menu_layer, nullptr);
    click(w, entry(menu_layer, QStringLiteral("Copy address")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("10.0.0.2:2302"));
    EXPECT_EQ(w->property("open_menu").toInt(), 0);

    // A row past the end copies nothing.
    call(w, "run_row_action", 3, 5);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("10.0.0.2:2302"));

    call(w, "run_row_action", 0, 1);
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toInt(), 1);
    w->setProperty("open_menu", 5);
    settle();
    click(w, entry(loaded_item(w, "layer_ServerRowMenu"), QStringLiteral("Remove")));
    ASSERT_EQ(action.count(), 1);
    EXPECT_EQ(action.at(0).at(0).toInt(), 11);
    EXPECT_EQ(action.at(0).at(1).toInt(), 1);

    // The Discover row menu hands its action to DiscoverBridge.
    auto* discover = main->global<DiscoverBridge>();
    QSignalSpy listing(discover, &DiscoverBridge::listing_action);
    set(discover, "row_menu",
        QVariantList{QVariantMap{{"label", QStringLiteral("Add to my servers")}},
                     QVariantMap{{"label", QStringLiteral("Report")}, {"action", 7}}});
    set(discover, "open_menu", 3);
    click(w, entry(loaded_item(w, "layer_DiscoverRowMenu"), QStringLiteral("Report")));
    ASSERT_EQ(listing.count(), 1);
    EXPECT_EQ(listing.at(0).at(0).toInt(), 7);
    EXPECT_EQ(discover->property("open_menu").toInt(), 0);
}

TEST_F(LayersTest, TooltipBubbleSizeAndPlace) {
    w->setProperty("tooltip_text", QString());
    settle();
    EXPECT_EQ(loaded_item(w, "layer_TooltipBubble"), nullptr);

    const QString long_text = QStringLiteral(
        "A tooltip long enough to need more than one line in the bubble, since the bubble "
        "stops growing at 320 pixels");
    w->setProperty("tooltip_text", long_text);
    w->setProperty("tooltip_x", 1200);
    w->setProperty("tooltip_y", 790);
    settle();
    QQuickItem* bubble = loaded_item(w, "layer_TooltipBubble");
    ASSERT_NE(bubble, nullptr);
    auto* box = bubble->findChild<QQuickItem*>(QStringLiteral("tooltip_box"));
    EXPECT_EQ(box->width(), 320);
    EXPECT_EQ(box->x(), 1280 - 320 - 4);
    // It would pass the bottom: it opens above its anchor.
    EXPECT_EQ(box->y(), 790 - box->height() - 40);
    EXPECT_GT(box->height(), 40);
}

TEST_F(LayersTest, SearchMenuOpensOnceAndClosesOnce) {
    QQuickItem* field = find_item(w, "search_field");
    click(w, field, Qt::RightButton);
    const int id = w->property("search_menu_id").toInt();
    EXPECT_NE(id, 0);
    auto* menu = field->findChild<QObject*>(QStringLiteral("search_menu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->property("opened").toBool() || menu->property("visible").toBool());
    const QStringList labels{QStringLiteral("Cut"), QStringLiteral("Copy"), QStringLiteral("Paste"),
                             QStringLiteral("Select all")};
    QQmlListReference items(menu, "contentData");
    QStringList shown;
    for (qsizetype i = 0; i < items.count(); ++i)
        if (QObject* item = items.at(i); item && item->property("text").isValid())
            shown << item->property("text").toString();
    EXPECT_EQ(shown, labels);

    // Opening again first closes the open one; closing twice closes once.
    call(w, "open_search_menu", 10, 10);
    EXPECT_GT(w->property("search_menu_id").toInt(), id);
    call(w, "close_search_menu");
    EXPECT_EQ(w->property("search_menu_id").toInt(), 0);
    EXPECT_TRUE(wait_until([&] { return !menu->property("visible").toBool(); }));
    call(w, "close_search_menu");
    EXPECT_EQ(w->property("search_menu_id").toInt(), 0);
}
