// The popup menus, each alone in a test window with the window's globals:
// where the frame stands and how high it is for the anchor and the window
// size, what each entry asks of the program and whether the menu stays
// open after it, and which marks follow the values the services post.

#include "recorded_actions.hpp"
#include "servers_support.hpp"
#include "shell_support.hpp"

#include "ui/bridge/list_bridge.hpp"
#include "ui/bridge/mods_bridge.hpp"
#include "ui/bridge/settings_bridge.hpp"
#include "ui/bridge/steam_bridge.hpp"
#include "ui/src/ui_module.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include <functional>

using namespace tarnik::ui;

namespace {

// Loads one menu type at a time into a bare test window and reaches the bridges directly. The
// members are public because the case tables' lambdas get a MenusParts&, through which a derived
// test class couldn't touch protected ones.
class MenusParts : public ::testing::Test {
public:
    // Builds a new engine and window for each call, so no value posted for one case remains for
    // the next. All borrowed pointers are fetched again, and anything taken from the previous
    // engine is gone.
    void open(const QString& type, int width = 1280, int height = 800) {
        tarnik::ui::install_translations(QLocale(QLocale::English));
        // The window goes before the engine that made it.
        window.reset();
        engine = make_engine();
        // Installed before the menu is made, so calls made while it loads are recorded too.
        calls = RecordedActions::install(*engine);
        list = global_of<ListBridge>(*engine);
        mods = global_of<ModsBridge>(*engine);
        settings = global_of<SettingsBridge>(*engine);
        steam = global_of<SteamBridge>(*engine);
        // The type becomes a one-line QML object that fills the window. Its name "menu" is the
        // test's own and lets a test find the root of whatever type it opened.
        window = std::make_unique<TestWindow>(
            *engine, type + QStringLiteral(" { objectName: \"menu\"; anchors.fill: parent }"),
            width, height);
        ASSERT_TRUE(window && window->window());
        w = window->window();
        sync(w);
    }
    // Applies the posted values to the items; call it after posting or clicking and before
    // looking.
    void follow() { sync(w); }
    // An element by a path of names ("coll_1/coll_forget"), or null.
    QQuickItem* at(const std::string& path) {
        QQuickItem* item = w->contentItem();
        std::size_t from = 0;
        // Each name is searched below the item found for the one before, which tells apart equal
        // names in different rows. "coll_1/coll_forget" finds the row coll_1 first and then the
        // coll_forget inside it. A name that isn't found ends the loop with null.
        while (item && from <= path.size()) {
            const auto slash = path.find('/', from);
            // For the last name find gives npos, and substr cuts the huge count down to what is
            // left of the path.
            const std::string name = path.substr(from, slash - from);
            item = find_quietly(item, name.c_str());
            if (slash == std::string::npos)
                break;
            from = slash + 1;
        }
        return item;
    }
    // The frame's place and size. A missing panel gives an empty rectangle, so the comparison
    // fails instead of the test crashing.
    QRectF panel() {
        QQuickItem* p = at("menu_panel");
        return p ? QRectF(p->x(), p->y(), p->width(), p->height()) : QRectF();
    }
    // The ids start at 10, so a group's id differs from its row: "Group 1" stands in row 1 and has
    // id 11. A menu that sent the row in place of the id would be caught.
    void publish_groups(int n) {
        std::vector<GroupView> groups;
        for (int i = 0; i < n; ++i)
            groups.push_back({"Group " + std::to_string(i), 10 + i});
        list->server_groups().replace(groups);
    }
    // Publishes one row per title, repeated titles included; the 3 is the same for every row.
    void publish_collections(std::vector<std::string> titles) {
        std::vector<ModCollectionView> rows;
        for (auto& t : titles)
            rows.push_back({t, 3});
        mods->collection_names().replace(rows);
    }

    // Declared before the window, as members are destroyed in reverse order: the window has to go
    // while its engine still lives.
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<TestWindow> window;
    QQuickWindow* w = nullptr;
    std::shared_ptr<RecordedActions> calls;
    // This and the next three are borrowed from the engine and stop being valid when open()
    // replaces it.
    ListBridge* list = nullptr;
    ModsBridge* mods = nullptr;
    SettingsBridge* settings = nullptr;
    SteamBridge* steam = nullptr;
};

} // namespace

TEST_F(MenusParts, FrameStandsAgainstItsAnchorInsideTheWindow) {
    struct Case {
        const char* name;
        const char* type;
        int window_width;
        int window_height;
        // Runs after the menu is loaded, so the frame has to follow values that change later, not
        // just those it started with.
        std::function<void(MenusParts&)> set;
        QRectF expected; // a negative height: not compared
    };
    const Case cases[] = {
        {"the right edge keeps 4 px",
         "MSortMenu",
         600,
         400,
         [](MenusParts& t) {
             // A 230 px menu that keeps 4 px free on the right can start at 600 - 230 - 4 = 366 at
             // most, so the 500 asked for is pulled back.
             t.mods->set_menu_x(500);
             t.mods->set_menu_y(90);
         },
         {366, 90, 230, -1}},
        {"a negative menu_x takes the screen's anchor, clamped at 4",
         "MSortMenu",
         600,
         400,
         [](MenusParts& t) {
             // A negative x switches both coordinates to the anchor: y is 60, not the 300 in
             // menu_y. The anchor's own x of -20 is then held to the 4 px margin.
             t.mods->set_menu_x(-1);
             t.mods->set_menu_y(300);
             t.mods->set_menu_anchor_x(-20);
             t.mods->set_menu_anchor_y(60);
         },
         {4, 60, 230, -1}},
        {"the more menu at the screen's anchor",
         "MMoreMenu",
         1280,
         800,
         [](MenusParts& t) {
             // The 999 must have no effect, since the negative x hands both coordinates to the
             // anchor.
             t.mods->set_menu_x(-1);
             t.mods->set_menu_y(999);
             t.mods->set_menu_anchor_x(700);
             t.mods->set_menu_anchor_y(120);
         },
         {700, 120, 300, -1}},
        {"a low row menu ends 4 px above the status line",
         "MRowMenu",
         1280,
         800,
         [](MenusParts& t) {
             // The bottom edge leaves 24 px for the status line and 4 px of gap: 800 - 24 - 4 -
             // 213 = 559. On the right 270 px and the margin of 4 give 1280 - 274 = 1006.
             t.mods->set_menu_x(1275);
             t.mods->set_menu_y(780);
         },
         {1280 - 274, 800 - 24 - 4 - 213, 270, 213}},
        {"a low row menu ends 4 px above the fix bar",
         "MRowMenu",
         1280,
         800,
         [](MenusParts& t) {
             // While the fix bar is up, its posted height of 60 takes the place of the status
             // line's 24, so the menu ends higher: 800 - 60 - 4 - 213 = 523.
             t.steam->post_bar_height(60);
             t.steam->post_fix_bar_state(FixBarState::Fixing);
             t.mods->set_menu_x(300);
             t.mods->set_menu_y(780);
         },
         {300, 800 - 60 - 4 - 213, 270, 213}},
        {"a row menu taller than the room keeps its top in the window and scrolls",
         "MRowMenu",
         1280,
         200,
         [](MenusParts& t) {
             // Between the top margin of 4 and the 28 px kept at the bottom there are 168 px, less
             // than the menu's 213. The top is therefore held at 4 and the height cut, instead of
             // the menu running out of the window.
             t.mods->set_menu_x(300);
             t.mods->set_menu_y(150);
         },
         {300, 4, 270, 200 - 4 - 24 - 4}},
        {"the saved-server row menu",
         "ServerRowMenu",
         1280,
         800,
         [](MenusParts& t) {
             // The height is twelve entries of 28 px, two separators of 9 px and 4 px at either
             // end: 336 + 18 + 8 = 362. The top is then 800 - 24 - 4 - 362 = 410.
             t.list->set_menu_x(300);
             t.list->set_menu_y(700);
         },
         {300, 800 - 24 - 4 - 362, 250, 362}},
        {"the Servers sort menu",
         "SortMenu",
         1280,
         800,
         [](MenusParts& t) {
             // Same rule on the right as for the Mods menus: 240 px wide plus the 4 px margin, so
             // x is 1280 - 244 = 1036.
             t.list->set_menu_x(1270);
             t.list->set_menu_y(60);
         },
         {1280 - 244, 60, 240, -1}},
        {"no groups",
         "GroupMenu",
         1280,
         800,
         [](MenusParts& t) {
             t.list->set_menu_x(200);
             t.list->set_menu_y(128);
         },
         {200, 128, 220, 60}},
        {"three groups",
         "GroupMenu",
         1280,
         800,
         [](MenusParts& t) {
             // Three groups and the "all" row make four rows of 28 px, plus 8 px of padding: 120.
             t.publish_groups(3);
             t.list->set_menu_x(200);
             t.list->set_menu_y(128);
         },
         {200, 128, 220, 120}},
        {"types",
         "TypesMenu",
         1280,
         800,
         [](MenusParts& t) {
             // Two rows of 28 px and 8 px of padding: 64.
             t.list->set_menu_x(200);
             t.list->set_menu_y(128);
         },
         {200, 128, 180, 64}},
        {"filters, both lists folded",
         "FiltersMenu",
         1280,
         800,
         [](MenusParts& t) {
             t.list->set_menu_x(380);
             t.list->set_menu_y(128);
         },
         {380, 128, 300, 239}},
        {"no collections",
         "MCollMenu",
         1280,
         800,
         [](MenusParts& t) {
             t.mods->set_menu_x(100);
             t.mods->set_menu_y(130);
         },
         {100, 130, 270, 125}},
        {"two collections",
         "MCollMenu",
         1280,
         800,
         [](MenusParts& t) {
             // Each collection adds one row of 28 px to the 125 px of the empty menu, so two of
             // them give 181.
             t.publish_collections({"A", "B"});
             t.mods->set_menu_x(100);
             t.mods->set_menu_y(130);
         },
         {100, 130, 270, 125 + 2 * 28}},
        {"the resolution list, lifted above the window's edge",
         "SettingsMenu",
         1280,
         800,
         [](MenusParts& t) {
             // Six posted sizes and the display's own row on top make seven rows: 7 * 28 + 8 =
             // 204. This menu goes down to 4 px above the window's edge without leaving room for
             // the status line, so its top is 800 - 4 - 204 = 592.
             t.settings->post_resolution_choices({"1280 × 720", "1366 × 768", "1600 × 900",
                                                  "1920 × 1080", "2560 × 1440", "3840 × 2160"});
             t.settings->set_menu_x(1200);
             t.settings->set_menu_y(700);
             t.settings->set_choice_menu(SettingsChoice::Resolution);
         },
         {1280 - 244, 800 - 4 - (7 * 28 + 8), 240, 7 * 28 + 8}},
        {"the format list",
         "SettingsMenu",
         1280,
         800,
         [](MenusParts& t) {
             // Three choices give exactly three rows here; no extra one is added as in the
             // resolution list. The width of 300 belongs to this list.
             t.settings->post_region_choices(
                 {"System", "English (United Kingdom)", "English (United States)"});
             t.settings->set_menu_x(100);
             t.settings->set_menu_y(100);
             t.settings->set_choice_menu(SettingsChoice::Locale);
         },
         {100, 100, 300, 3 * 28 + 8}},
        {"the log detail list",
         "SettingsMenu",
         1280,
         800,
         [](MenusParts& t) {
             // No choices are posted: the six rows are the menu's own, giving 6 * 28 + 8 = 176 px.
             t.settings->set_menu_x(100);
             t.settings->set_menu_y(100);
             t.settings->set_choice_menu(SettingsChoice::LogLevel);
         },
         {100, 100, 220, 6 * 28 + 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opened before the case's setter runs, because the setter writes to the bridges of the
        // engine that open() has just made.
        open(QString::fromLatin1(c.type), c.window_width, c.window_height);
        c.set(*this);
        follow();
        const QRectF got = panel();
        // Compared side by side rather than as one rectangle, so a case can leave its height out
        // and a failure names the side that is off.
        EXPECT_EQ(got.x(), c.expected.x());
        EXPECT_EQ(got.y(), c.expected.y());
        EXPECT_EQ(got.width(), c.expected.width());
        if (c.expected.height() >= 0) {
            EXPECT_EQ(got.height(), c.expected.height());
        }
    }

    // The sort menu's hint wraps within 214 px, and the menu grows with it.
    open(QStringLiteral("MSortMenu"), 600, 400);
    QQuickItem* hint = at("msort_hint");
    ASSERT_TRUE(hint);
    // A hint without height would make the sum below true without showing that the menu grew.
    EXPECT_GT(hint->height(), 0);
    EXPECT_EQ(panel().height(), 213 + hint->height());
}

// Every case starts from a new menu, clicks its way through the named items and then compares all
// calls made and whether a menu is still open. No service answers here, so posted values stay as
// they are between clicks.
TEST_F(MenusParts, EachEntryAsksOnceAndClosesOrStaysAsItsMenuDoes) {
    struct Case {
        const char* type;
        std::function<void(MenusParts&)> set;
        // Item names clicked in order; an empty list checks that merely opening the menu asks
        // nothing.
        std::vector<std::string> clicks;
        Calls expected;
        bool open_after;
    };
    // Returns the setup for a Servers menu. Hiding passworded servers starts switched on, so its
    // toggle must send "off", and row 4 is the number that the row menu's calls have to carry.
    auto servers = [](ListMenu menu) {
        return [menu](MenusParts& t) {
            t.list->post_filter_maps({"Chernarus", "Livonia"});
            t.list->post_hide_passworded(true);
            t.publish_groups(2);
            t.list->set_menu_row(4);
            t.list->set_open_menu(menu);
        };
    };
    // Returns the setup for a Mods menu. The extra step runs last, with the menu already open; the
    // mods row menu needs it to get a selection.
    auto mods_menu = [](ModsMenu menu, std::function<void(MenusParts&)> more = {}) {
        return [menu, more](MenusParts& t) {
            t.publish_collections({"Essentials", "Frontier"});
            t.mods->post_sort_column(ModsSort::Status);
            t.mods->set_open_menu(menu);
            if (more)
                more(t);
        };
    };
    // Returns the setup for a settings list. The resolutions are posted for every choice, though
    // the other lists must not show them.
    auto settings_list = [](SettingsChoice choice) {
        return [choice](MenusParts& t) {
            t.settings->post_resolution_choices({"1280 × 720", "1366 × 768", "1600 × 900",
                                                 "1920 × 1080", "2560 × 1440", "3840 × 2160"});
            t.settings->set_choice_menu(choice);
        };
    };
    // The row menu acts on a selection, so without a count its entries can't be chosen.
    const auto two_selected = [](MenusParts& t) { t.mods->post_selected_count(2); };
    // Row 0 of the maps is "Any map" and sends an empty name, which puts Livonia, second in the
    // list, in row 2. Group row 1 sends the id 11, not its row number. Collections send 0 for all,
    // 1 with a name for one and 2 for mods in none. A repeated click on the same perspective or
    // type sends the same call again, since the menu keeps no memory of what it sent. Disabled
    // entries send nothing and leave the menu open.
    const Case cases[] = {
        // The filter menu never closes itself; a toggle sends the opposite of
        // what it shows.
        {"FiltersMenu",
         servers(ListMenu::Filters),
         {"filters_hide_full"},
         {"set_hide_full on"},
         true},
        {"FiltersMenu",
         servers(ListMenu::Filters),
         {"filters_hide_passworded"},
         {"set_hide_password off"},
         true},
        {"FiltersMenu",
         servers(ListMenu::Filters),
         {"filters_map_box", "filters_map_2"},
         {"set_map_filter Livonia"},
         true},
        {"FiltersMenu",
         servers(ListMenu::Filters),
         {"filters_map_box", "filters_map_0"},
         {"set_map_filter "},
         true},
        {"FiltersMenu",
         servers(ListMenu::Filters),
         {"filters_ping_box", "filters_ping_2"},
         {"set_max_ping 100"},
         true},
        {"FiltersMenu",
         servers(ListMenu::Filters),
         {"filters_perspective_0", "filters_perspective_0"},
         {"set_perspective 0", "set_perspective 0"},
         true},
        {"FiltersMenu", servers(ListMenu::Filters), {"filters_clear"}, {"clear_filters"}, true},
        // A group choice goes to the service, then closes.
        {"GroupMenu", servers(ListMenu::Group), {"group_all"}, {"set_group_filter -1"}, false},
        {"GroupMenu", servers(ListMenu::Group), {"group_1"}, {"set_group_filter 11"}, false},
        // Types stay open for the second toggle.
        {"TypesMenu",
         servers(ListMenu::Types),
         {"types_zones", "types_zones"},
         {"toggle_type 3", "toggle_type 3"},
         true},
        {"TypesMenu", servers(ListMenu::Types), {"types_weekend"}, {"toggle_type 4"}, true},
        // The row menu acts on the row it was opened for; Launch launches.
        {"ServerRowMenu",
         servers(ListMenu::RowMenu),
         {"row_menu_entry_0"},
         {"launch_server 4"},
         false},
        {"ServerRowMenu",
         servers(ListMenu::RowMenu),
         {"row_menu_entry_11"},
         {"row_action 11 4"},
         false},
        {"ServerRowMenu", servers(ListMenu::RowMenu), {"row_menu_entry_7"}, {}, true},
        // The settings lists send the setting's id and the row's index.
        {"SettingsMenu",
         settings_list(SettingsChoice::Resolution),
         {"settings_choice_5"},
         {"set_choice Resolution 5"},
         false},
        {"SettingsMenu",
         settings_list(SettingsChoice::Resolution),
         {"settings_choice_0"},
         {"set_choice Resolution 0"},
         false},
        {"SettingsMenu",
         settings_list(SettingsChoice::DoubleClick),
         {"settings_choice_4"},
         {"set_choice DoubleClick 4"},
         false},
        {"SettingsMenu",
         settings_list(SettingsChoice::MiddleClick),
         {"settings_choice_1"},
         {"set_choice MiddleClick 1"},
         false},
        {"SettingsMenu", settings_list(SettingsChoice::Locale), {}, {}, true},
        {"SettingsMenu",
         settings_list(SettingsChoice::LogLevel),
         {"settings_choice_5"},
         {"set_choice LogLevel 5"},
         false},
        // The Mods menus.
        {"MSortMenu", mods_menu(ModsMenu::Sort), {"msort_entry_1"}, {"sort_by 1"}, false},
        {"MMoreMenu", mods_menu(ModsMenu::More), {"more_scan"}, {"scan_all"}, false},
        {"MMoreMenu", mods_menu(ModsMenu::More), {"more_repair"}, {"repair_all"}, false},
        {"MCollMenu",
         mods_menu(ModsMenu::Collections),
         {"coll_all"},
         {"set_collection_filter 0 "},
         false},
        {"MCollMenu",
         mods_menu(ModsMenu::Collections),
         {"coll_1"},
         {"set_collection_filter 1 Frontier"},
         false},
        {"MCollMenu",
         mods_menu(ModsMenu::Collections),
         {"coll_none"},
         {"set_collection_filter 2 "},
         false},
        {"MCollMenu",
         mods_menu(ModsMenu::Collections),
         {"coll_1/coll_forget"},
         {"forget_collection Frontier"},
         true},
        {"MCollMenu",
         mods_menu(ModsMenu::Collections),
         {"coll_add"},
         {"open_collection_panel"},
         false},
        // Uninstall only asks: the uninstall panel confirms.
        {"MRowMenu",
         mods_menu(ModsMenu::RowMenu, two_selected),
         {"mrow_entry_6"},
         {"act_on_selection 6"},
         false},
        {"MRowMenu",
         mods_menu(ModsMenu::RowMenu, two_selected),
         {"mrow_entry_0"},
         {"act_on_selection 0"},
         false},
        // No mod to act on: nothing can be chosen.
        {"MRowMenu", mods_menu(ModsMenu::RowMenu), {"mrow_entry_1"}, {}, true},
    };
    for (const Case& c : cases) {
        std::string trace = c.type;
        // Builds the menu type and the clicks into the failure text, as many cases share one type.
        for (const auto& click_name : c.clicks)
            trace += " " + click_name;
        SCOPED_TRACE(trace);
        open(QString::fromLatin1(c.type));
        c.set(*this);
        follow();
        // Drops whatever the setup caused, so just the clicks count.
        calls->take();
        for (const auto& click_name : c.clicks) {
            // Looked up right before its click, not ahead of time: "filters_map_2" exists only
            // after the click on the box has unfolded the list.
            QQuickItem* item = at(click_name);
            ASSERT_TRUE(item) << click_name;
            click(w, item);
            follow();
        }
        EXPECT_EQ(calls->take(), c.expected);
        // One answer for all menu types: each has its own bridge value, and a case sets just one
        // of the three, so the others stay at None.
        const bool open_now = list->open_menu() != ListMenu::None ||
                              mods->open_menu() != ModsMenu::None ||
                              settings->choice_menu() != SettingsChoice::None;
        EXPECT_EQ(open_now, c.open_after);
    }
}

// Copying happens in the interface itself, with no call to the program, and closes the menu
// whether or not there was an address to copy.
TEST_F(MenusParts, CopyAddressCopiesTheRowsAddressAndAsksNothing) {
    open(QStringLiteral("ServerRowMenu"));
    std::vector<ServerRowView> rows(2);
    // Row 0 keeps an empty address, so only the right row can give the expected text.
    rows[1].address = "10.0.0.2:2302";
    rows[1].server_id = 2;
    list->post_loading(false);
    list->post_saved_count(2);
    list->server_rows().replace(rows);
    // A known text to begin with, which shows whether the clipboard was left alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // Row 5 lies beyond the two published rows: the click must keep "before" on the clipboard
    // rather than read past the list or clear it. Row 1 then copies its address.
    for (const auto& [row, expected] : {std::pair{5, "before"}, std::pair{1, "10.0.0.2:2302"}}) {
        SCOPED_TRACE(row);
        list->set_menu_row(row);
        list->set_open_menu(ListMenu::RowMenu);
        follow();
        calls->take();
        click(w, at("row_menu_entry_3"));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromLatin1(expected));
        EXPECT_EQ(calls->take(), Calls{});
        EXPECT_EQ(list->open_menu(), ListMenu::None);
    }
}

TEST_F(MenusParts, RowMenusShowSeparatorsReasonsAndKeys) {
    // Twelve entries: separators above Update mods and Remove only.
    open(QStringLiteral("ServerRowMenu"));
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        QQuickItem* entry = at("row_menu_entry_" + std::to_string(i));
        ASSERT_TRUE(entry);
        // Mapped to the panel, because an entry's own y counts from its direct parent and not from
        // the frame.
        const double above = entry->mapToItem(at("menu_panel"), QPointF()).y();
        const int separators = i >= 11 ? 2 : i >= 1 ? 1 : 0;
        // 4 px of padding, 28 px per entry above and 9 px per separator passed. Entry 11 stands at
        // 4 + 308 + 18 = 330; with its own 28 px and 4 px below, that makes the full 362.
        EXPECT_EQ(above, 4 + 28 * i + 9 * separators);
        EXPECT_EQ(entry->property("badge").toString(), i == 0 ? "Enter" : i == 11 ? "Del" : "");
    }
    // An entry that can't be used stays in its place and says why, so the other entries don't
    // move.
    EXPECT_EQ(at("row_menu_entry_7")->property("hint").toString(), "no website set");
    EXPECT_FALSE(at("row_menu_entry_7")->isEnabled());

    struct Case {
        const char* name;
        int selected;
        bool single;
        int state;
        bool installed;
        const char* first_label;
        bool uninstall_enabled;
        const char* uninstall_hint;
    };
    // With one mod the uninstall entry depends on whether it is installed, and gives the reason if
    // not. With two selected it is enabled although the posted mod isn't installed, as one mod
    // can't speak for the whole selection. With none selected it is disabled without a reason,
    // even though the posted row says installed.
    for (const Case c :
         {Case{"a missing mod", 1, true, 2, false, "Download", false, "not installed"},
          Case{"two selected", 2, true, 2, false, "Download", true, ""},
          Case{"an installed mod", 1, true, 7, true, "Update", true, ""},
          Case{"no mod", 0, false, 7, true, "Update", false, ""}}) {
        SCOPED_TRACE(c.name);
        open(QStringLiteral("MRowMenu"));
        ModRowView row;
        row.state = c.state;
        row.installed = c.installed;
        mods->post_selected_mod(ModRow(row));
        mods->post_has_single(c.single);
        mods->post_selected_count(c.selected);
        follow();
        QQuickItem* first = at("mrow_entry_0");
        QQuickItem* uninstall = at("mrow_entry_6");
        ASSERT_TRUE(first && uninstall);
        EXPECT_EQ(first->property("text").toString(), c.first_label);
        EXPECT_EQ(uninstall->isEnabled(), c.uninstall_enabled);
        EXPECT_EQ(uninstall->property("hint").toString(), c.uninstall_hint);
        // The key is shown only while it would do something; the danger colour stays on in either
        // case.
        EXPECT_EQ(uninstall->property("badge").toString(), c.uninstall_enabled ? "Del" : "");
        EXPECT_TRUE(uninstall->property("danger").toBool());
        // A selection of several enables all seven entries, those that depend on a single mod's
        // state included.
        if (c.selected >= 2) {
            for (int i = 0; i < 7; ++i) {
                EXPECT_TRUE(at("mrow_entry_" + std::to_string(i))->isEnabled()) << i;
            }
        }
    }
}

TEST_F(MenusParts, MarksFollowThePostedValues) {
    // Sort: the column in force with its arrow and direction words, live.
    open(QStringLiteral("MSortMenu"));
    // Installed is the column of entry 3, the one row expected to carry all three marks.
    mods->post_sort_column(ModsSort::Installed);
    mods->post_sort_descending(true);
    follow();
    for (int i = 0; i < 6; ++i) {
        QQuickItem* entry = at("msort_entry_" + std::to_string(i));
        EXPECT_EQ(entry->property("highlighted").toBool(), i == 3) << i;
        EXPECT_EQ(entry->property("icon").toString(), i == 3 ? "down" : "") << i;
        EXPECT_EQ(entry->property("badge").toString(), i == 3 ? "newest first" : "") << i;
    }
    // Turning the direction alone must flip the arrow without moving the mark.
    mods->post_sort_descending(false);
    follow();
    EXPECT_EQ(at("msort_entry_3")->property("icon").toString(), "up");
    mods->post_sort_column(ModsSort::None);
    follow();
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(at("msort_entry_" + std::to_string(i))->property("highlighted").toBool());

    // Collections: every row of the name in force is ticked; a name no
    // longer listed ticks none; no counts give "All mods" 0.
    open(QStringLiteral("MCollMenu"));
    // An empty list of counts, so the menu has no number to read for "All mods".
    mods->post_state_counts({});
    publish_collections({"Dup", "Other", "Dup"});
    mods->post_collection_filter_name(QStringLiteral("Dup"));
    mods->post_collection_filter(ModsCollectionFilter::Collection);
    follow();
    EXPECT_EQ(at("coll_all/coll_count")->property("text").toString(), "0");
    // The tick exists only in ticked rows, so finding the item is the whole check.
    auto ticked = [&](const char* row) { return at(std::string(row) + "/coll_tick") != nullptr; };
    EXPECT_TRUE(ticked("coll_0"));
    EXPECT_FALSE(ticked("coll_1"));
    EXPECT_TRUE(ticked("coll_2"));
    EXPECT_FALSE(ticked("coll_all"));
    // The closing control belongs to the collections' rows; "All mods" can't be forgotten and has
    // none.
    EXPECT_TRUE(at("coll_0/coll_close"));
    EXPECT_FALSE(at("coll_all/coll_close"));
    mods->post_collection_filter_name(QStringLiteral("Gone"));
    follow();
    EXPECT_FALSE(ticked("coll_0") || ticked("coll_1") || ticked("coll_2"));
    // The name still reads "Gone" here; with this filter it no longer matters and the fixed row
    // takes the tick.
    mods->post_collection_filter(ModsCollectionFilter::NoCollection);
    follow();
    EXPECT_TRUE(ticked("coll_none"));

    // Groups: any negative filter is "All groups"; a deleted group's id
    // marks nothing.
    open(QStringLiteral("GroupMenu"));
    publish_groups(3);
    // The ids are 10, 11 and 12. An empty name in the pair matches none of the four rows, which
    // stands for "nothing marked".
    for (const auto& [filter, marked] :
         {std::pair{-5, "group_all"}, std::pair{11, "group_1"}, std::pair{99, ""}}) {
        list->post_group_filter(filter);
        follow();
        for (const char* name : {"group_all", "group_0", "group_1", "group_2"})
            EXPECT_EQ(at(name)->property("highlighted").toBool(), std::string(name) == marked)
                << filter << " " << name;
    }
    EXPECT_FALSE(at("group_none"));

    // Types: a short chip list counts as off.
    open(QStringLiteral("TypesMenu"));
    // The fourth chip, index 3, is Zones, the same number its toggle sends; Weekend is index 4.
    list->post_type_chips({false, false, false, true, false, false, false});
    follow();
    EXPECT_TRUE(at("types_zones")->property("highlighted").toBool());
    EXPECT_FALSE(at("types_weekend")->property("highlighted").toBool());
    // Index 3 lies past the end of these three chips, and the mark must go out rather than keep
    // its last value.
    list->post_type_chips({true, false, false});
    follow();
    EXPECT_FALSE(at("types_zones")->property("highlighted").toBool());

    // Settings: a value no row stands for marks none; 2 to 3 moves the mark.
    open(QStringLiteral("SettingsMenu"));
    // Launch stands in row 0 and Edit in row 3 of the click lists.
    settings->post_double_click(ClickAction::Launch);
    settings->post_middle_click(ClickAction::Edit);
    settings->set_choice_menu(SettingsChoice::DoubleClick);
    follow();
    EXPECT_TRUE(at("settings_choice_0")->property("highlighted").toBool());
    EXPECT_EQ(at("settings_choice_4")->property("text").toString(), "Nothing");
    // Switched while the menu stays loaded, so its mark must change over to the other setting's
    // value.
    settings->set_choice_menu(SettingsChoice::MiddleClick);
    follow();
    EXPECT_FALSE(at("settings_choice_0")->property("highlighted").toBool());
    EXPECT_TRUE(at("settings_choice_3")->property("highlighted").toBool());
    settings->post_display_resolution(QStringLiteral("2560 × 1600"));
    // The new engine has no resolutions posted, so there is no row 7; the mark must not fall back
    // to row 0.
    settings->post_resolution_choice(7);
    settings->set_choice_menu(SettingsChoice::Resolution);
    follow();
    EXPECT_EQ(at("settings_choice_0")->property("text").toString(), "The display's (2560 × 1600)");
    EXPECT_FALSE(at("settings_choice_0")->property("highlighted").toBool());
}

TEST_F(MenusParts, FilterMenuShowsTheViewAndFoldsItsLists) {
    open(QStringLiteral("FiltersMenu"));
    list->post_filter_maps({"Chernarus", "Livonia"});
    // Namalsk and the 75 ms below aren't among the rows on offer. The boxes must still show the
    // value in force, though no row can be marked for it.
    list->post_map_filter(QStringLiteral("Namalsk"));
    list->post_max_ping(75);
    list->post_perspective_filter(Perspective::ThirdPerson);
    follow();
    // Reads the words on a closed box, which don't depend on whether its list is unfolded.
    auto box_text = [&](const char* box) {
        return at(std::string(box) + "/chevron_value")->property("text").toString();
    };
    EXPECT_EQ(box_text("filters_map_box"), "Namalsk");
    EXPECT_EQ(box_text("filters_ping_box"), "75 ms");
    // Third person is the third button, index 2.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(at("filters_perspective_" + std::to_string(i))->property("selected").toBool(),
                  i == 2);
    // Both lists start folded; one box unfolds its list and folds the other.
    EXPECT_FALSE(at("filters_map_0"));
    EXPECT_FALSE(at("filters_ping_0"));
    click(w, at("filters_map_box"));
    follow();
    EXPECT_TRUE(at("filters_map_box")->property("open").toBool());
    // A map the list lacks marks no row, not even "Any map".
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(at("filters_map_" + std::to_string(i))->property("highlighted").toBool()) << i;
    // Opening the ping list must take the map list's rows away again.
    click(w, at("filters_ping_box"));
    follow();
    EXPECT_FALSE(at("filters_map_0"));
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(at("filters_ping_" + std::to_string(i))->property("highlighted").toBool())
            << i;
    // A negative limit reads as "Any" on the box, yet the mark asks for an exact match and leaves
    // row 0 alone.
    list->post_max_ping(-5);
    follow();
    EXPECT_EQ(box_text("filters_ping_box"), "Any");
    EXPECT_FALSE(at("filters_ping_0")->property("highlighted").toBool());
    list->post_max_ping(100);
    follow();
    EXPECT_TRUE(at("filters_ping_2")->property("highlighted").toBool());
    // A second click on the same box folds its list again.
    click(w, at("filters_ping_box"));
    follow();
    EXPECT_FALSE(at("filters_ping_0"));

    // The chevron box is never under 110 px and its value never over 150.
    open(QStringLiteral("FiltersMenu"));
    // 80 wide letters need far more than 150 px, so the value is cut there and the box ends at
    // 184: the other 34 px are what surrounds the text.
    list->post_map_filter(QString(80, QLatin1Char('W')));
    follow();
    EXPECT_EQ(at("filters_map_box")->width(), 184);
    open(QStringLiteral("ChevronBox"));
    // open() makes the box fill the window, so its actual width says nothing here; the implicit
    // width shows the least it asks for without a value.
    EXPECT_EQ(at("menu")->implicitWidth(), 110);
}
