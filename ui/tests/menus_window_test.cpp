// The popup menus in the real main window: each family's open state makes
// its menu and nothing of a closed menu is left, and the backdrops, Esc and
// a page change close them as a user meets them.

#include "recorded_actions.hpp"
#include "shell_support.hpp"

#include "ui/bridge/list_bridge.hpp"
#include "ui/bridge/mods_bridge.hpp"
#include "ui/bridge/settings_bridge.hpp"
#include "ui/shell/shell.hpp"

#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using namespace tarnik::ui;

namespace {

// Drives the popup menus of a real main window and checks both sides of each one: the open value
// held by a bridge, and the item loaded in the matching layer. A test opens a menu through a
// bridge setter or sends mouse and key events, calls settle(), then looks at the items. SetUp runs
// before each test and takes the window, the bridges and the action recorder from one MainWindow.
class MenusWindow : public ::testing::Test {
public:
    void SetUp() override {
        main = open_main_window();
        // A fatal failure here makes GoogleTest skip the test body, so no test runs with the
        // pointers below still null.
        ASSERT_TRUE(main);
        w = main->window();
        calls = RecordedActions::install(main->engine());
        list = main->global<ListBridge>();
        mods = main->global<ModsBridge>();
        settings = main->global<SettingsBridge>();
    }
    // Null means either that the layer has loaded nothing or that its item has no panel, so check
    // the result before using it.
    QQuickItem* panel_of(const char* layer) {
        QQuickItem* item = loaded_item(w, layer);
        return item ? find_quietly(item, "menu_panel") : nullptr;
    }

    // Kept for the whole test because the window and bridge pointers below are borrowed through
    // it.
    std::shared_ptr<MainWindow> main;
    QQuickWindow* w = nullptr;
    std::shared_ptr<RecordedActions> calls;
    ListBridge* list = nullptr;
    ModsBridge* mods = nullptr;
    SettingsBridge* settings = nullptr;
};

// The function takes the fixture as an argument because the table is built before any fixture
// exists.
struct Menu {
    const char* layer;
    std::function<void(MenusWindow&, bool)> open; // false closes
};

// Menus on the same bridge share one open value, so opening one replaces another and None closes
// whichever is open. A menu missing from this table is skipped by both loops that use it.
const Menu every_menu[] = {
    {"layer_SortMenu",
     [](MenusWindow& t, bool on) { t.list->set_open_menu(on ? ListMenu::Sort : ListMenu::None); }},
    {"layer_FiltersMenu",
     [](MenusWindow& t, bool on) {
         t.list->set_open_menu(on ? ListMenu::Filters : ListMenu::None);
     }},
    {"layer_GroupMenu",
     [](MenusWindow& t, bool on) { t.list->set_open_menu(on ? ListMenu::Group : ListMenu::None); }},
    {"layer_TypesMenu",
     [](MenusWindow& t, bool on) { t.list->set_open_menu(on ? ListMenu::Types : ListMenu::None); }},
    {"layer_ServerRowMenu",
     [](MenusWindow& t, bool on) {
         t.list->set_open_menu(on ? ListMenu::RowMenu : ListMenu::None);
     }},
    {"layer_SettingsMenu",
     [](MenusWindow& t, bool on) {
         t.settings->set_choice_menu(on ? SettingsChoice::LogLevel : SettingsChoice::None);
     }},
    {"layer_MSortMenu",
     [](MenusWindow& t, bool on) { t.mods->set_open_menu(on ? ModsMenu::Sort : ModsMenu::None); }},
    {"layer_MMoreMenu",
     [](MenusWindow& t, bool on) { t.mods->set_open_menu(on ? ModsMenu::More : ModsMenu::None); }},
    {"layer_MCollMenu",
     [](MenusWindow& t, bool on) {
         t.mods->set_open_menu(on ? ModsMenu::Collections : ModsMenu::None);
     }},
    {"layer_MRowMenu",
     [](MenusWindow& t, bool on) {
         t.mods->set_open_menu(on ? ModsMenu::RowMenu : ModsMenu::None);
     }},
};

} // namespace

TEST_F(MenusWindow, AClosedMenuLeavesNothingInItsLayer) {
    for (const Menu& m : every_menu) {
        SCOPED_TRACE(m.layer);
        m.open(*this, true);
        settle();
        EXPECT_TRUE(panel_of(m.layer));
        m.open(*this, false);
        settle();
        // Asks for the layer's item, not panel_of(), which would also be null for a leftover item
        // without a panel.
        EXPECT_EQ(loaded_item(w, m.layer), nullptr);
    }
}

TEST_F(MenusWindow, BackdropsCloseOnTheRightPressOrTheLeftRelease) {
    struct Case {
        const char* layer;
        std::function<void(MenusWindow&)> open;
        std::function<bool(MenusWindow&)> is_open;
        bool right_closes;
    };
    const Case cases[] = {
        {"layer_FiltersMenu", [](MenusWindow& t) { t.list->set_open_menu(ListMenu::Filters); },
         [](MenusWindow& t) { return t.list->open_menu() != ListMenu::None; }, true},
        {"layer_MRowMenu", [](MenusWindow& t) { t.mods->set_open_menu(ModsMenu::RowMenu); },
         [](MenusWindow& t) { return t.mods->open_menu() != ModsMenu::None; }, true},
        {"layer_SettingsMenu",
         [](MenusWindow& t) { t.settings->set_choice_menu(SettingsChoice::LogLevel); },
         [](MenusWindow& t) { return t.settings->choice_menu() != SettingsChoice::None; }, false},
    };
    // Must stay inside the window but clear of a menu opened at (100, 100), or the presses would
    // land on the panel.
    const QPointF outside(900, 600);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        // Every bridge gets the same position, so the loop need not know which one the case uses.
        list->set_menu_x(100);
        list->set_menu_y(100);
        mods->set_menu_x(100);
        mods->set_menu_y(100);
        settings->set_menu_x(100);
        settings->set_menu_y(100);
        c.open(*this);
        settle();
        // A click on the panel's own padding keeps the menu.
        QQuickItem* panel = panel_of(c.layer);
        ASSERT_TRUE(panel);
        // Two pixels below the top edge, halfway across: a panel 200 wide with its corner at (100,
        // 100) is clicked at (200, 102).
        click_at(w, panel->mapToScene(QPointF(panel->width() / 2, 2)));
        EXPECT_TRUE(c.is_open(*this));

        // The right button closes at the press (not for the settings list).
        QTest::mousePress(w, Qt::RightButton, Qt::NoModifier, outside.toPoint());
        settle();
        // The filters case has right_closes true, so it must now be closed; the settings case has
        // false and must still be open.
        EXPECT_EQ(c.is_open(*this), !c.right_closes);
        QTest::mouseRelease(w, Qt::RightButton, Qt::NoModifier, outside.toPoint());
        settle();
        // Opens the menu again for the left button, since the right press has closed it in two of
        // the three cases.
        c.open(*this);
        settle();

        // The left button closes nothing until it is released.
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, outside.toPoint());
        settle();
        EXPECT_TRUE(c.is_open(*this));
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, outside.toPoint());
        settle();
        EXPECT_FALSE(c.is_open(*this));
        EXPECT_EQ(loaded_item(w, c.layer), nullptr);
    }
    // A click that passed through a backdrop and set off a recorded action would show up here.
    EXPECT_EQ(calls->take(), Calls{});
}

TEST_F(MenusWindow, EscAndAPageChangeCloseTheMenus) {
    list->set_open_menu(ListMenu::Group);
    settle();
    key(w, Qt::Key_Escape);
    EXPECT_EQ(list->open_menu(), ListMenu::None);
    // A switch clicked in the menu leaves the keyboard to the window.
    list->set_open_menu(ListMenu::Filters);
    settle();
    click(w, find_quietly(loaded_item(w, "layer_FiltersMenu"), "filters_hide_full"));
    // Proves the click reached the switch; otherwise the Esc check after it would say nothing
    // about keyboard focus.
    EXPECT_EQ(calls->take(), Calls{"set_hide_full on"});
    key(w, Qt::Key_Escape);
    EXPECT_EQ(list->open_menu(), ListMenu::None);

    auto* shell = main->global<Shell>();
    // Each bridge holds its own open value, so three menus can be open at once and the page change
    // has to reset all of them.
    list->set_open_menu(ListMenu::Types);
    mods->set_open_menu(ModsMenu::More);
    settings->set_choice_menu(SettingsChoice::Locale);
    settle();
    main->go_to_page(static_cast<int>(Page::Mods));
    settle();
    EXPECT_EQ(shell->page(), Page::Mods);
    EXPECT_EQ(list->open_menu(), ListMenu::None);
    EXPECT_EQ(mods->open_menu(), ModsMenu::None);
    EXPECT_EQ(settings->choice_menu(), SettingsChoice::None);
    // Goes through every layer in the table, not just those opened above.
    for (const Menu& m : every_menu)
        EXPECT_EQ(loaded_item(w, m.layer), nullptr) << m.layer;
}
