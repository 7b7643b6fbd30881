// The main window's conditional layers: which panel or menu each open-state
// number shows, the backdrops that close menus, the toolbar's openers, the
// row menus, the tooltip bubble and the search field's context menu.

#include "recorded_actions.hpp"
#include "seam_enum_table.hpp"
#include "shell_support.hpp"

#include "ui/bridge/accounts_bridge.hpp"
#include "ui/bridge/backup_bridge.hpp"
#include "ui/bridge/discover_bridge.hpp"
#include "ui/bridge/discover_panels_bridge.hpp"
#include "ui/bridge/join_panel_bridge.hpp"
#include "ui/bridge/list_bridge.hpp"
#include "ui/bridge/maintenance_bridge.hpp"
#include "ui/bridge/mods_bridge.hpp"
#include "ui/bridge/offline_bridge.hpp"
#include "ui/bridge/server_panels_bridge.hpp"
#include "ui/bridge/settings_bridge.hpp"
#include "ui/bridge/tour_bridge.hpp"
#include "ui/bridge/updates_bridge.hpp"
#include "ui/shell/shell.hpp"
#include "ui/shell/shell_rules.hpp"
#include "ui/shell/tooltip_state.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QMetaEnum>
#include <QQmlComponent>
#include <QQmlEngine>
#include <functional>
#include <gtest/gtest.h>
#include <set>

using namespace tarnik::ui;

namespace {

// Each test gets a fresh main window with recorded actions. The tests set state on the bridges,
// call settle() so the window's bindings catch up, then read the result in one of three ways: a
// layer's `when` condition, the item a layer has loaded, or the lines in `calls`.
class LayersTest : public ::testing::Test {
protected:
    void SetUp() override {
        main = open_main_window();
        // A null window ends SetUp here, before the lines below dereference it, and googletest
        // then skips the test body. That is why the tests use `main`, `calls` and `list` without
        // checking them again.
        ASSERT_TRUE(main);
        w = main->window();
        calls = RecordedActions::install(main->engine());
        list = main->global<ListBridge>();
    }
    // Reads the layer's condition, not whether its item was made; loaded_item answers that second
    // question. The name has to be one in the tree, as the result of find_item is used straight
    // away.
    bool shows(const char* layer) { return find_item(w, layer)->property("when").toBool(); }
    // The menu entry whose label is `text`, inside `root`.
    QQuickItem* entry(QQuickItem* root, const QString& text) {
        // A closed menu arrives here as null from loaded_item. Recording the failure here gives it
        // a message, but the caller still gets null and must not go on to use it.
        if (!root) {
            ADD_FAILURE() << "no menu";
            return nullptr;
        }
        // The label alone isn't enough: a text item inside the entry can carry the same `text`.
        // Having a `hint` property as well is what marks the entry itself, the item whose enabled
        // state and hint the tests read.
        if (root->property("text").toString() == text && root->property("hint").isValid())
            return root;
        // The children are searched with find_entry and not with entry itself, because a branch
        // without the label is normal and must not record a failure. Only when every branch has
        // missed is one added below.
        for (QQuickItem* child : root->childItems())
            if (QQuickItem* found = find_entry(child, text))
                return found;
        ADD_FAILURE() << "no entry " << text.toStdString();
        return nullptr;
    }
    // Depth first, the item before its children, and the first match wins. It returns null quietly
    // on a miss, which entry relies on while it goes through the sibling branches.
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
    std::shared_ptr<RecordedActions> calls;
    ListBridge* list = nullptr;
};

} // namespace

// Walks five families of panels. For each number it checks every layer of the family, so a layer
// that opens for a wrong number fails just as one that stays shut for its own.
TEST_F(LayersTest, EachPanelNumberShowsItsPanelAndNoOther) {
    // `set` puts a number into the family's bridge, and `layers` pairs each layer with the numbers
    // that must show it. Several numbers may share a layer, as 1 to 5 do for layer_AddPanel.
    struct Family {
        const char* name;
        std::function<void(int)> set;
        std::vector<std::pair<const char*, std::vector<int>>> layers;
    };
    auto* panels = main->global<ServerPanelsBridge>();
    auto* discover = main->global<DiscoverPanelsBridge>();
    auto* mods = main->global<ModsBridge>();
    auto* backup = main->global<BackupBridge>();
    auto* accounts = main->global<AccountsBridge>();
    const Family families[] = {
        {"ServerPanel",
         [&](int n) { panels->set_open_panel(static_cast<ServerPanel>(n)); },
         {{"layer_AddPanel", {1, 2, 3, 4, 5}},
          {"layer_ImportPanel", {6, 7}},
          {"layer_SharePanel", {8}},
          {"layer_RemovePanel", {9}},
          {"layer_EditPanel", {10}},
          {"layer_SummaryPanel", {11}},
          {"layer_SkipPanel", {12}},
          {"layer_MaintPanel", {13}}}},
        {"DiscoverPanel",
         [&](int n) { discover->post_open_panel(static_cast<DiscoverPanel>(n)); },
         {{"layer_DListsPanel", {1}},
          {"layer_DSignInPanel", {2, 3}},
          {"layer_DListingPanel", {4}},
          {"layer_DReportPanel", {5}},
          {"layer_DMovedPanel", {6}},
          {"layer_DGroupsPanel", {7}},
          {"layer_DBlacklistPanel", {8}},
          {"layer_DAdminPanel", {9, 10, 11, 12}}}},
        {"ModsPanel",
         [&](int n) { mods->set_open_panel(static_cast<ModsPanel>(n)); },
         {{"layer_MUninstallPanel", {1, 2, 3, 4, 5}},
          {"layer_MCollectionPanel", {6, 7, 8}},
          {"layer_MLoadOrderPanel", {9}}}},
        {"BackupState",
         [&](int n) { backup->set_panel_state(static_cast<BackupState>(n)); },
         {{"layer_ExportPanel", {1}}, {"layer_ImportPanel2", {2}}, {"layer_ImportFailPanel", {3}}}},
        {"SwitchState",
         [&](int n) { accounts->set_switch_state(static_cast<SwitchState>(n)); },
         {{"layer_SwitchPanel", {1}}, {"layer_SwitchFailPanel", {2}}}},
    };
    for (const Family& f : families) {
        // The range goes past both ends of the tables on purpose: -1 and 14 are listed for no
        // layer, so every layer of the family must stay hidden for them. The shorter families get
        // more such numbers, 3 to 14 for SwitchState.
        for (int value = -1; value <= 14; ++value) {
            f.set(value);
            settle();
            for (const auto& [layer, values] : f.layers) {
                // With ServerPanel at 7, only the list {6, 7} of layer_ImportPanel holds the
                // value, so that layer must show and the family's other layers must not.
                const bool expected =
                    std::find(values.begin(), values.end(), value) != values.end();
                EXPECT_EQ(shows(layer), expected) << f.name << " " << value << " " << layer;
            }
        }
        // The loop ends with 14 still set in the bridge. Putting back 0 closes the family before
        // the next one is driven.
        f.set(0);
        settle();
    }

    // A layer whose condition holds makes its component.
    auto* tour = main->global<TourBridge>();
    // The condition and the made item are checked separately: `when` could hold while the layer
    // had nothing to load, and only loaded_item would tell.
    tour->post_tour_step(1);
    settle();
    EXPECT_TRUE(shows("layer_TourLayer"));
    EXPECT_NE(loaded_item(w, "layer_TourLayer"), nullptr);
    tour->post_tour_step(0);
}

namespace {

// Every item of the window's tree that `keep` takes.
void collect(QQuickItem* item, const std::function<bool(QQuickItem*)>& keep,
             std::vector<QQuickItem*>& out) {
    // A match doesn't end the descent, so matching items nested in one another are all collected,
    // parents first. Hidden items are visited too, which matters here because most screens and
    // layers are not showing.
    if (keep(item))
        out.push_back(item);
    for (QQuickItem* child : item->childItems())
        collect(child, keep, out);
}

// Looks at the component the slot declares, not at an item it has loaded, so it also works for a
// page that isn't open. A missing property converts to a null pointer and counts as no component.
bool has_component(QQuickItem* slot) {
    return slot->property("sourceComponent").value<QQmlComponent*>() != nullptr;
}

// The conditional layers whose condition holds now.
std::set<QString> shown_layers(QQuickWindow* w) {
    // Works from the object names and conditions in the live tree, so a new layer is picked up
    // without a list to extend, provided its name starts with "layer_" and it has a `when`.
    std::vector<QQuickItem*> layers;
    collect(
        w->contentItem(),
        [](QQuickItem* i) {
            return i->objectName().startsWith(u"layer_"_qs) && i->property("when").toBool();
        },
        layers);
    // Beside gathering the names, this fails the running test for any shown layer without a
    // component. It has to be EXPECT and not ASSERT, since an ASSERT can't be used in a function
    // that returns a value.
    std::set<QString> names;
    for (QQuickItem* layer : layers) {
        EXPECT_TRUE(has_component(layer)) << layer->objectName().toStdString() << " has none";
        names.insert(layer->objectName());
    }
    return names;
}

} // namespace

// The window's typed table: each page has a slot with a component, and each
// value of every panel and menu enum opens a layer with one.
TEST_F(LayersTest, EveryPageAndPanelHasAComponent) {
    std::vector<QQuickItem*> screen_slots;
    collect(
        w->contentItem(),
        [](QQuickItem* i) {
            return i->objectName().startsWith(u"screen_"_qs) &&
                   i->property("page_number").isValid();
        },
        screen_slots);
    // enumerator(0) is the first enum registered in the namespace's meta object, so these
    // namespaces must keep the page or panel enum first. Going through the meta object brings a
    // newly added value into the test by itself.
    const QMetaEnum pages = page_enum::staticMetaObject.enumerator(0);
    for (int k = 0; k < pages.keyCount(); ++k) {
        const auto page = static_cast<Page>(pages.value(k));
        int found = 0;
        // All slots are gone through even after a match, so that two slots claiming the same page
        // number give 2 and fail, where stopping at the first would hide the second.
        for (QQuickItem* slot : screen_slots)
            if (slot->property("page_number").toInt() == pages.value(k)) {
                ++found;
                EXPECT_TRUE(has_component(slot)) << pages.key(k);
            }
        // A page for which page_has_screen is false must have no slot at all; any other must have
        // exactly one.
        EXPECT_EQ(found, page_has_screen(page) ? 1 : 0) << pages.key(k);
    }

    // Unlike the table in the test above, this one names no layers. It only pairs an enum with the
    // call that sets it, and the values come from the enum's own keys.
    struct Family {
        const QMetaObject* meta;
        std::function<void(int)> set;
    };
    auto* servers = main->global<ServerPanelsBridge>();
    auto* discover_panels = main->global<DiscoverPanelsBridge>();
    auto* discover = main->global<DiscoverBridge>();
    auto* mods = main->global<ModsBridge>();
    auto* offline = main->global<OfflineBridge>();
    auto* backup = main->global<BackupBridge>();
    auto* accounts = main->global<AccountsBridge>();
    auto* maintenance = main->global<MaintenanceBridge>();
    auto* updates = main->global<UpdatesBridge>();
    auto* join = main->global<JoinPanelBridge>();
    auto* settings = main->global<SettingsBridge>();
    const Family families[] = {
        {&server_panel_enum::staticMetaObject,
         [&](int n) { servers->set_open_panel(static_cast<ServerPanel>(n)); }},
        {&list_menu_enum::staticMetaObject,
         [&](int n) { list->set_open_menu(static_cast<ListMenu>(n)); }},
        {&join_state_enum::staticMetaObject,
         [&](int n) { join->post_join_state(static_cast<JoinState>(n)); }},
        {&mods_panel_enum::staticMetaObject,
         [&](int n) { mods->set_open_panel(static_cast<ModsPanel>(n)); }},
        {&mods_menu_enum::staticMetaObject,
         [&](int n) { mods->set_open_menu(static_cast<ModsMenu>(n)); }},
        {&discover_panel_enum::staticMetaObject,
         [&](int n) { discover_panels->post_open_panel(static_cast<DiscoverPanel>(n)); }},
        {&discover_menu_enum::staticMetaObject,
         [&](int n) { discover->set_open_menu(static_cast<DiscoverMenu>(n)); }},
        {&offline_panel_enum::staticMetaObject,
         [&](int n) { offline->set_open_panel(static_cast<OfflinePanel>(n)); }},
        {&backup_state_enum::staticMetaObject,
         [&](int n) { backup->set_panel_state(static_cast<BackupState>(n)); }},
        {&move_state_enum::staticMetaObject,
         [&](int n) { maintenance->post_move_state(static_cast<MoveState>(n)); }},
        {&switch_state_enum::staticMetaObject,
         [&](int n) { accounts->set_switch_state(static_cast<SwitchState>(n)); }},
        {&settings_choice_enum::staticMetaObject,
         [&](int n) { settings->set_choice_menu(static_cast<SettingsChoice>(n)); }},
        {&about_panel_enum::staticMetaObject,
         [&](int n) { updates->set_about_panel(static_cast<AboutPanel>(n)); }},
    };
    // Every enum declared as opening panels is driven here.
    std::set<const QMetaObject*> driven;
    // The meta objects' addresses serve as identities: each namespace has a single
    // staticMetaObject, so the macro below can ask whether an enum is in the table by its pointer.
    for (const Family& f : families)
        driven.insert(f.meta);
// Expanded once for each entry of the seam's enum table. Entries whose second argument is false
// are passed over; for the others the namespace must be among the driven families, and its name is
// turned into text for the message.
#define TARNIK_PANEL_FAMILY(name_space, panel)                                                     \
    if (panel) {                                                                                   \
        EXPECT_TRUE(driven.count(&name_space::staticMetaObject))                                   \
            << #name_space << " opens panels: add it to this table";                               \
    }
    TARNIK_SEAM_ENUM_TABLE(TARNIK_PANEL_FAMILY)
#undef TARNIK_PANEL_FAMILY

    settle();
    // Some layers may show without any panel or menu open. They are noted once, before any family
    // is driven, and taken out of each later reading, so that only what a value opened is left.
    const std::set<QString> at_rest = shown_layers(w);
    for (const Family& f : families) {
        const QMetaEnum meta = f.meta->enumerator(0);
        for (int k = 0; k < meta.keyCount(); ++k) {
            const int value = meta.value(k);
            f.set(value);
            settle();
            // For ServerPanel 8 layer_SharePanel remains after the resting layers are erased, so
            // the set is not empty, as a value other than 0 requires. A value that no layer
            // answers to leaves it empty and fails with the enum's and the key's names.
            std::set<QString> opened = shown_layers(w);
            for (const QString& name : at_rest)
                opened.erase(name);
            // 0 is every family's closed state.
            EXPECT_EQ(opened.empty(), value == 0) << meta.name() << "." << meta.key(k);
        }
        // The last key is still set after the loop. Left open, its layer would be counted for the
        // next family, as at_rest was taken before it, and that family's 0 would fail.
        f.set(0);
        settle();
    }
}

TEST_F(LayersTest, ALayerIsMadeWhileItsConditionHoldsAndMadeAfreshEachTime) {
    // Uses the window's own engine, so that the test's small QML scene can import Tarnik and gets
    // the same ShellLayer as the window.
    QQmlComponent component(&main->engine());
    component.setData(R"(
import QtQuick
import Tarnik
Item {
    property bool open: false
    ShellLayer { when: parent.open; sourceComponent: Component { Item { objectName: "made" } } }
})",
                      QUrl(QStringLiteral("qrc:/test/Layers.qml")));
    std::unique_ptr<QObject> holder(component.create());
    ASSERT_TRUE(holder) << component.errorString().toStdString();
    auto* root = qobject_cast<QQuickItem*>(holder.get());
    // The layer is the root's only visual child, hence index 0. The lambda asks for `item` anew at
    // each call, since the made item comes and goes with the condition.
    auto layer = [&](int i) {
        return root->childItems().at(i)->property("item").value<QQuickItem*>();
    };
    EXPECT_EQ(layer(0), nullptr);
    holder->setProperty("open", true);
    settle();
    QQuickItem* first = layer(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->objectName(), QStringLiteral("made"));
    // `marked` is declared nowhere, so it is stored on this one object alone. The mark shows
    // whether a later item is new; comparing pointers would not, because a new item may be given
    // the old one's address. `first` must not be used once the layer has closed.
    first->setProperty("marked", true);
    holder->setProperty("open", false);
    settle();
    EXPECT_EQ(layer(0), nullptr);
    holder->setProperty("open", true);
    settle();
    ASSERT_NE(layer(0), nullptr);
    EXPECT_FALSE(layer(0)->property("marked").toBool());
}

TEST_F(LayersTest, ALayerNamingNoComponentIsRefusedNotLeftEmpty) {
    // A misspelt or missing type fails where the window is made, naming it.
    QQmlComponent component(&main->engine());
    component.setData(R"(
import QtQuick
import Tarnik
Item {
    ShellLayer { when: true; sourceComponent: NoSuchPanel {} }
})",
                      QUrl(QStringLiteral("qrc:/test/Layers.qml")));
    // Nothing is created here: an unknown type already fails when the text is compiled. The error
    // must also name the type, so that a misspelling can be found from the message.
    EXPECT_FALSE(component.isReady());
    EXPECT_TRUE(component.errorString().contains(QLatin1String("NoSuchPanel is not a type")))
        << component.errorString().toStdString();
}

TEST_F(LayersTest, BackdropsCloseTheirMenus) {
    auto* mods = main->global<ModsBridge>();
    mods->set_open_menu(ModsMenu::More);
    settle();
    // The backdrop is looked up once and read again after the menu closes: it stays in the tree
    // and is only hidden, whereas the menu's layer gives up its item.
    QQuickItem* backdrop = find_item(w, "backdrop_mods");
    EXPECT_TRUE(backdrop->isVisible());
    EXPECT_TRUE(shows("layer_MMoreMenu"));
    // A right click beside it closes it, with its backdrop.
    click_at(w, QPointF(600, 500), Qt::RightButton);
    EXPECT_EQ(mods->open_menu(), ModsMenu::None);
    EXPECT_FALSE(backdrop->isVisible());
    EXPECT_EQ(loaded_item(w, "layer_MMoreMenu"), nullptr);

    // The settings menu closes on a left click only.
    auto* settings = main->global<SettingsBridge>();
    // The right click comes first and must leave the menu open, or the left click after it would
    // prove nothing.
    settings->set_choice_menu(SettingsChoice::LogLevel);
    settle();
    click_at(w, QPointF(600, 500), Qt::RightButton);
    EXPECT_EQ(settings->choice_menu(), SettingsChoice::LogLevel);
    click_at(w, QPointF(600, 500));
    EXPECT_EQ(settings->choice_menu(), SettingsChoice::None);

    // A click inside a menu stays in the menu.
    list->set_menu_x(300);
    list->set_menu_y(200);
    list->set_open_menu(ListMenu::RowMenu);
    settle();
    click_at(w, QPointF(302, 202));
    EXPECT_EQ(list->open_menu(), ListMenu::RowMenu);

    // The window's own menus, and a page change while one is open.
    list->set_open_menu(ListMenu::Filters);
    settle();
    EXPECT_TRUE(find_item(w, "backdrop_window")->isVisible());
    EXPECT_TRUE(shows("layer_FiltersMenu"));
    click_at(w, QPointF(600, 500), Qt::MiddleButton);
    EXPECT_EQ(list->open_menu(), ListMenu::None);
    // No click is made this time: going to another page has to close the menu by itself. The
    // window stays on page 1, Discover, which the last check of this test relies on.
    list->set_open_menu(ListMenu::Sort);
    main->go_to_page(1);
    settle();
    EXPECT_FALSE(shows("layer_SortMenu"));

    // With the account menu open, a click beside it only closes it.
    auto* accounts = main->global<AccountsBridge>();
    accounts->set_account_menu_open(true);
    settle();
    // The click is aimed at the Mods button of the rail. If it passed through to the button the
    // page would change, so the page must still be Discover afterwards.
    click_at(w, centre_of(find_item(w, "rail_mods")));
    EXPECT_FALSE(accounts->account_menu_open());
    EXPECT_EQ(main->global<Shell>()->page(), Page::Discover);
}

TEST_F(LayersTest, ToolbarButtonsOpenTheirPanelsEmpty) {
    auto* panels = main->global<ServerPanelsBridge>();
    // Stale text is put in first, since an empty field after the click would otherwise show
    // nothing about the button clearing it. The import and join parts below do the same.
    panels->set_add_address(QStringLiteral("old")); // left from an earlier opening
    settle();
    click(w, find_item(w, "add_button"));
    EXPECT_EQ(panels->open_panel(), ServerPanel::AddEntry);
    EXPECT_EQ(panels->add_address(), QString());

    // The add panel now covers the toolbar: closed as its Cancel would.
    panels->set_open_panel(ServerPanel::None);
    panels->set_import_text(QStringLiteral("tnk://old"));
    settle();
    click(w, find_item(w, "import_button"));
    EXPECT_EQ(panels->open_panel(), ServerPanel::ImportEntry);
    EXPECT_EQ(panels->import_text(), QString());

    // The import panel is closed before the next click for the same reason as the add panel. The
    // join form has two things to reset, the address and the save switch, so both are set to
    // something other than their defaults.
    panels->set_open_panel(ServerPanel::None);
    auto* join = main->global<JoinPanelBridge>();
    join->set_join_address(QStringLiteral("1.2.3.4:2302"));
    join->set_join_save(true);
    settle();
    click(w, find_item(w, "join_button"));
    EXPECT_EQ(join->join_state(), JoinState::Form);
    EXPECT_EQ(join->join_address(), QString());
    EXPECT_FALSE(join->join_save());
    // The panel covers the window while it is open.
    join->post_join_state(JoinState::Closed);
    settle();

    // Drops whatever the earlier clicks recorded, so that the comparison below sees the refresh
    // alone.
    calls->take();
    click(w, loaded_item(w, "refresh_all_slot"));
    EXPECT_EQ(calls->take(), Calls{"refresh_all"});
}

TEST_F(LayersTest, RowMenusRunTheirActions) {
    // Positions and ids differ on purpose: row 0 has id 1 and row 1 has id 2. The recorded
    // "launch_server 1" below can thus only mean the position, as the id would have given 2.
    std::vector<ServerRowView> rows(2);
    rows[0].address = "10.0.0.1:2302";
    rows[0].server_id = 1;
    rows[1].address = "10.0.0.2:2302";
    rows[1].server_id = 2;
    list->post_loading(false);
    list->post_saved_count(2);
    list->server_rows().replace(rows);
    list->post_has_selected_row(true);
    list->post_selected_position(1);
    list->post_selection_flag_1(false);
    settle();
    // A known text goes on the clipboard, so that an address left there by something else can't
    // make the copy check pass.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    // The menu opened on row 0 acts on row 0 while the selection is row 1.
    list->open_row_menu(0, 300, 200);
    settle();
    EXPECT_EQ(calls->take(), Calls{"select_server 0"});
    QQuickItem* menu_layer = loaded_item(w, "layer_ServerRowMenu");
    ASSERT_NE(menu_layer, nullptr);
    click(w, entry(menu_layer, QStringLiteral("Copy address")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("10.0.0.1:2302"));
    EXPECT_EQ(list->open_menu(), ListMenu::None);
    // Copying is done without a recorded request, and take() above has already emptied the list,
    // so nothing may be left.
    EXPECT_EQ(calls->take(), Calls{});

    // A row past the end copies nothing.
    list->row_action(RowAction::CopyAddress, 5);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("10.0.0.1:2302"));

    // Launch has a request of its own, launch_server with the position, while Remove further down
    // goes out as the general row_action with the enum's number.
    list->row_action(RowAction::Launch, 1);
    EXPECT_EQ(calls->take(), Calls{"launch_server 1"});
    list->open_row_menu(1, 300, 200);
    settle();
    calls->take();
    // Website is greyed with its reason while the listing gives none.
    QQuickItem* website = entry(loaded_item(w, "layer_ServerRowMenu"), QStringLiteral("Website"));
    ASSERT_NE(website, nullptr);
    EXPECT_FALSE(website->isEnabled());
    EXPECT_EQ(website->property("hint").toString(), QStringLiteral("no website set"));
    click(w, entry(loaded_item(w, "layer_ServerRowMenu"), QStringLiteral("Remove")));
    EXPECT_EQ(calls->take(), Calls{"row_action " + std::to_string(int(RowAction::Remove)) + " 1"});

    // The Discover row menu hands its action to DiscoverBridge.
    auto* discover = main->global<DiscoverBridge>();
    // `add` keeps its default action and stands first, and Report is given 7 while its index is 1.
    // The expected "listing_action 7" so tells the entry's action number from its place in the
    // menu.
    RowActionView add;
    add.label = "Add to my servers";
    RowActionView report;
    report.label = "Report";
    report.action = 7;
    discover->row_menu().replace({add, report});
    discover->set_open_menu(DiscoverMenu::RowMenu);
    settle();
    click(w, entry(loaded_item(w, "layer_DRowMenu"), QStringLiteral("Report")));
    EXPECT_EQ(calls->take(), Calls{"listing_action 7"});
    EXPECT_EQ(discover->open_menu(), DiscoverMenu::None);
}

TEST_F(LayersTest, TooltipBubbleSizeAndPlace) {
    auto* tip = main->global<TooltipState>();
    // An empty text is the closed state: the layer then has no item at all, not an empty bubble.
    tip->set_text(QString());
    settle();
    EXPECT_EQ(loaded_item(w, "layer_TooltipBubble"), nullptr);

    const QString long_text = QStringLiteral(
        "A tooltip long enough to need more than one line in the bubble, since the bubble "
        "stops growing at 320 pixels");
    tip->set_text(long_text);
    // Anchored at 1200, a box 320 wide would end at 1520, past the window's 1280. It must move
    // left to 1280 - 320 - 4 = 956, keeping 4 pixels from the edge.
    tip->set_x(1200);
    tip->set_y(790);
    settle();
    QQuickItem* bubble = loaded_item(w, "layer_TooltipBubble");
    ASSERT_NE(bubble, nullptr);
    auto* box = bubble->findChild<QQuickItem*>(QStringLiteral("tooltip_box"));
    ASSERT_NE(box, nullptr);
    // The width is checked first because the place is worked out from it. The y below uses the
    // measured height, which depends on the font: a box 60 high would stand at 790 - 60 - 40 =
    // 690.
    EXPECT_EQ(box->width(), 320);
    EXPECT_EQ(box->x(), 1280 - 320 - 4);
    // It would pass the bottom: it opens above its anchor.
    EXPECT_EQ(box->y(), 790 - box->height() - 40);
    EXPECT_GT(box->height(), 40);
}

TEST_F(LayersTest, SearchMenuOpensOnceAndClosesOnce) {
    QQuickItem* field = find_item(w, "search_field");
    click(w, field, Qt::RightButton);
    // The window keeps the open menu's id in this property, with 0 for none, so the test can tell
    // a second opening from the first one still being there.
    const int id = w->property("search_menu_id").toInt();
    EXPECT_NE(id, 0);
    auto* menu = field->findChild<QObject*>(QStringLiteral("search_menu"));
    ASSERT_NE(menu, nullptr);
    // Either property will do: a popup is already visible while it is still opening, and `opened`
    // turns true only once that is finished.
    EXPECT_TRUE(menu->property("opened").toBool() || menu->property("visible").toBool());
    const QStringList labels{QStringLiteral("Cut"), QStringLiteral("Copy"), QStringLiteral("Paste"),
                             QStringLiteral("Select all")};
    // The entries are read through the menu's list property, in order. Objects without a `text`,
    // such as separators, are passed over, so the comparison covers the labels and their order
    // only.
    QQmlListReference items(menu, "contentData");
    QStringList shown;
    for (qsizetype i = 0; i < items.count(); ++i)
        if (QObject* item = items.at(i); item && item->property("text").isValid())
            shown << item->property("text").toString();
    EXPECT_EQ(shown, labels);

    // Opening again first closes the open one; closing twice closes once.
    call(w, "open_search_menu", 10, 10);
    // A larger id, not merely one other than 0, shows that a new opening took the place of the
    // first.
    EXPECT_GT(w->property("search_menu_id").toInt(), id);
    call(w, "close_search_menu");
    EXPECT_EQ(w->property("search_menu_id").toInt(), 0);
    // The id drops to 0 at once, but the popup may take a moment to disappear, so its visibility
    // is waited for. The second close then finds no open menu and must leave the id at 0.
    EXPECT_TRUE(wait_until([&] { return !menu->property("visible").toBool(); }));
    call(w, "close_search_menu");
    EXPECT_EQ(w->property("search_menu_id").toInt(), 0);
}
