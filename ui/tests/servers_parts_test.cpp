// The Servers page's parts, each alone in a test window with the window's
// globals: what each part shows for the list state the list service posts,
// where it breaks at the window widths, and what each click asks of the
// program.

#include "recorded_actions.hpp"
#include "servers_support.hpp"
#include "shell_support.hpp"

#include "ui/bridge/join_panel_bridge.hpp"
#include "ui/bridge/list_bridge.hpp"
#include "ui/bridge/list_view_bridge.hpp"
#include "ui/bridge/server_panels_bridge.hpp"
#include "ui/src/ui_module.hpp"
#include "ui/words/app_global.hpp"

#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

using namespace tarnik::ui;

namespace {

// Each call to open() builds a fresh engine, recorder and window around one snippet of QML. A test
// then posts state through the bridges, calls follow() so the window catches up, and reads item
// properties or the recorded calls. Items and bridge pointers taken before another open() belong
// to the old engine and window, so a test that loops over widths must look them up again.
class ServersParts : public ::testing::Test {
protected:
    // Returns void because ASSERT_TRUE, which leaves the function on failure, compiles only in a
    // function without a result.
    void open(const QString& body, int width, int height = 700) {
        // The tests compare labels with English literals, so the language is fixed here instead of
        // following the machine's locale.
        tarnik::ui::install_translations(QLocale(QLocale::English));
        // The window goes before the engine that made it.
        window.reset();
        // Assigning drops the previous engine, so the recorder and both bridge pointers are
        // fetched anew right after it.
        engine = make_engine();
        calls = RecordedActions::install(*engine);
        list = global_of<ListBridge>(*engine);
        app = global_of<App>(*engine);
        // Posted before the window is made, so the status line can show this version from its
        // first sync.
        app->post_version(QStringLiteral("4.0.4"));
        window = std::make_unique<TestWindow>(*engine, body, width, height);
        ASSERT_TRUE(window && window->window());
        w = window->window();
        sync(w);
    }
    // Lets the window follow what the test posted.
    void follow() { sync(w); }
    // Publishes a finished load: loading off, the saved count equal to the number of rows, then
    // the rows, with one sync at the end. A test that wants saved servers hidden by filters must
    // set the count and the rows apart, since here they always agree.
    void publish_rows(const std::vector<ServerRowView>& rows) {
        list->post_loading(false);
        list->post_saved_count(static_cast<int>(rows.size()));
        list->server_rows().replace(rows);
        follow();
    }
    // An item that isn't found also gives an empty string, so a check against "" alone doesn't
    // prove that the item is there.
    QString text_of(const char* name) {
        QQuickItem* item = find_item(w, name);
        return item ? item->property("text").toString() : QString();
    }
    // An element by name that may be absent: no test failure.
    QQuickItem* maybe(const char* name) { return find_quietly(w->contentItem(), name); }
    // True only for an item that exists, is visible along with its parents, and has a width above
    // zero, so a part folded to no width counts as not shown. A false result doesn't tell a hidden
    // item from one that was never made; maybe() does that.
    bool shown(const char* name) {
        QQuickItem* item = maybe(name);
        return item && item->isVisible() && item->width() > 0;
    }

    // Declared before the window because members are destroyed in reverse order: at the end of a
    // test the window goes first, as it does in open().
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<TestWindow> window;
    // Owned by the TestWindow above; null until open() has succeeded, and replaced by each later
    // open().
    QQuickWindow* w = nullptr;
    // The log of what the part asked of the program. take() hands over the calls so far and leaves
    // the log empty, so each check covers just the clicks since the last one.
    std::shared_ptr<RecordedActions> calls;
    ListBridge* list = nullptr;
    App* app = nullptr;
};

// Placed 176 px in and 84 px down, so positions in the scene differ from positions in the bar; the
// popup tests rely on that to prove that anchors are in scene coordinates. The bar is wide only
// above 1100 px of window width, so 1100 itself is narrow.
const QString filter_bar = QStringLiteral(
    "ServersFilterBar { objectName: \"bar\"; x: 176; y: 84; width: parent.width - 176;"
    " wide: parent.width > 1100 }");

} // namespace

TEST_F(ServersParts, FilterBarFoldsAtTheNarrowWidth) {
    struct Case {
        int width;
        bool wide;
    };
    // The two widths stand on either side of the limit, so a comparison off by one pixel fails one
    // of them.
    for (const Case c : {Case{1100, false}, Case{1101, true}}) {
        SCOPED_TRACE(c.width);
        open(filter_bar, c.width);
        QQuickItem* filter = find_item(w, "filter_button");
        EXPECT_EQ(filter->property("label").toString(), c.wide ? "Filter" : "");
        EXPECT_EQ(filter->property("tight").toBool(), !c.wide);
        if (!c.wide) {
            EXPECT_EQ(filter->width(), 30);
        }
        for (int n = 0; n < 7; ++n) {
            // Kinds 3 and 4 are the two that give way at the narrow width. The other five chips
            // stay, and the summary chip stands for the folded pair, hence its "+2 types".
            const bool folds = !c.wide && (n == 3 || n == 4);
            // Kept in a variable because constData() points into it; the bytes must outlive the
            // lookup.
            const QByteArray name = "type_chip_" + QByteArray::number(n);
            EXPECT_EQ(shown(name.constData()), !folds) << n;
        }
        EXPECT_EQ(shown("types_summary_chip"), !c.wide);
        if (!c.wide) {
            EXPECT_EQ(text_of("types_summary_chip"), "+2 types");
        }
    }
}

TEST_F(ServersParts, ButtonsShowThePublishedGroupAndSort) {
    open(filter_bar, 1280);
    QQuickItem* group = find_item(w, "group_button");
    EXPECT_EQ(group->property("label").toString(), "Group: all");
    EXPECT_FALSE(group->property("on").toBool());
    list->post_group_filter_name(QStringLiteral("Friends"));
    // Group 0 is a real group, not "all": posting it turns the button on.
    list->post_group_filter(0);
    follow();
    EXPECT_EQ(group->property("label").toString(), "Group: Friends");
    EXPECT_TRUE(group->property("on").toBool());

    struct Case {
        SortOrder order;
        bool descending;
        const char* label;
        const char* arrow;
    };
    QQuickItem* sort = find_item(w, "sort_button");
    // The arrow follows the direction, up for ascending and down for descending, except in the
    // custom order. That case is posted as descending and must still show no arrow.
    for (const Case c :
         {Case{SortOrder::Custom, true, "Custom", ""}, Case{SortOrder::Ping, false, "Ping", "up"},
          Case{SortOrder::Name, true, "Name", "down"},
          Case{SortOrder::NextReboot, false, "Next reboot", "up"}}) {
        list->post_sort_order(c.order);
        list->post_sort_descending(c.descending);
        follow();
        EXPECT_EQ(sort->property("label").toString(), c.label) << c.label;
        EXPECT_EQ(sort->property("trailing_icon").toString(), c.arrow) << c.label;
    }
    EXPECT_TRUE(sort->property("outlined").toBool());
}

// Which menu is open and where it hangs are kept in the list bridge, so the test reads both there
// and needs no popup in the window. Each click on a button opens its own menu or, if that one is
// open already, closes it.
TEST_F(ServersParts, MenuButtonsAnchorAndToggleTheirPopups) {
    open(filter_bar, 1280);
    QQuickItem* sort = find_item(w, "sort_button");
    QQuickItem* filter = find_item(w, "filter_button");
    QQuickItem* group = find_item(w, "group_button");

    click(w, filter);
    EXPECT_EQ(list->open_menu(), ListMenu::Filters);
    EXPECT_TRUE(filter->property("active").toBool());
    const QPointF filter_corner = filter->mapToScene(QPointF(0, 0));
    EXPECT_DOUBLE_EQ(list->menu_x(), filter_corner.x());
    // The anchor's y is 34 px below the button's top edge, in scene coordinates.
    EXPECT_DOUBLE_EQ(list->menu_y(), filter_corner.y() + 34);

    // Sort while the filters menu is open moves the popup under Sort, so
    // that the 240 px menu ends at the button's right edge.
    click(w, sort);
    EXPECT_EQ(list->open_menu(), ListMenu::Sort);
    const QPointF sort_corner = sort->mapToScene(QPointF(0, 0));
    EXPECT_DOUBLE_EQ(list->menu_x(), sort_corner.x() + sort->width() - 240);
    // The same rule in plain numbers: the bar starts at 84, the button stands 6 px lower, and the
    // menu hangs 34 px below the button's top, which gives 124.
    EXPECT_DOUBLE_EQ(list->menu_y(), 84 + 6 + 34);
    click(w, sort);
    EXPECT_EQ(list->open_menu(), ListMenu::None);

    click(w, group);
    EXPECT_EQ(list->open_menu(), ListMenu::Group);
    // Group's menu lines up with the button's left edge, as Filter's does; Sort's is the one
    // aligned to the right.
    EXPECT_DOUBLE_EQ(list->menu_x(), group->mapToScene(QPointF(0, 0)).x());
    // Opening and closing menus stays inside the interface: four clicks and no request to the
    // program.
    EXPECT_EQ(calls->take(), Calls{});
}

TEST_F(ServersParts, TypeChipsShowThePublishedKindsAndAskForToggles) {
    // Below the 1100 px limit, so that kinds 3 and 4 are folded and the summary chip is there to
    // test.
    open(filter_bar, 1000);
    EXPECT_TRUE(find_item(w, "type_chip_0")->property("selected").toBool());
    QQuickItem* summary = find_item(w, "types_summary_chip");
    EXPECT_FALSE(summary->property("selected").toBool());

    // The chip doesn't change its own look; only the publication does.
    click(w, find_item(w, "type_chip_2"));
    EXPECT_FALSE(find_item(w, "type_chip_2")->property("selected").toBool());
    click(w, find_item(w, "type_chip_0"));
    // A chip that is on and one that is off send the same kind of request: the chip asks for a
    // toggle and leaves the new state to the program.
    EXPECT_EQ(calls->take(), (Calls{"toggle_type 2", "toggle_type 0"}));

    // A folded kind that is on lights the summary chip.
    list->post_type_chips({false, false, false, false, true, false, false});
    follow();
    EXPECT_TRUE(summary->property("selected").toBool());
    EXPECT_FALSE(find_item(w, "type_chip_0")->property("selected").toBool());

    click(w, summary);
    EXPECT_EQ(list->open_menu(), ListMenu::Types);
    EXPECT_DOUBLE_EQ(list->menu_x(), summary->mapToScene(QPointF(0, 0)).x());
    EXPECT_DOUBLE_EQ(list->menu_y(), 84 + 6 + 34);
    click(w, summary);
    EXPECT_EQ(list->open_menu(), ListMenu::None);
    EXPECT_EQ(calls->take(), Calls{});
}

TEST_F(ServersParts, FilterChipsShowWhatIsOnAndClearIt) {
    // Wide enough for the bar to hold all five filter chips beside its fixed buttons.
    open(filter_bar, 1600);
    const char* chips[] = {"hide_full_chip", "hide_passworded_chip", "map_chip", "perspective_chip",
                           "max_ping_chip"};
    // Checked with maybe() and not shown(): a chip whose filter is off must not exist at all,
    // rather than be hidden.
    for (const char* chip : chips)
        EXPECT_FALSE(maybe(chip)) << chip;

    list->post_hide_full(true);
    list->post_hide_passworded(true);
    // Markup characters and Cyrillic letters in a map name must reach the label unchanged.
    list->post_map_filter(QStringLiteral("Черноруссия <b>"));
    list->post_perspective_filter(Perspective::ThirdPerson);
    list->post_max_ping(1500);
    follow();
    const char* texts[] = {"Hide full", "Hide password-protected", "Черноруссия <b>",
                           "Third person", "Ping under 1500 ms"};
    // Starts at the Group button and moves to each chip in turn, so the loop proves the order from
    // left to right: Group, the five chips as listed, then Filter, checked after the loop.
    double last_x = find_item(w, "group_button")->mapToScene(QPointF(0, 0)).x();
    for (int i = 0; i < 5; ++i) {
        QQuickItem* chip = find_item(w, chips[i]);
        ASSERT_TRUE(chip);
        EXPECT_EQ(chip->property("label").toString(), QString::fromUtf8(texts[i]));
        EXPECT_TRUE(chip->property("on").toBool());
        EXPECT_EQ(chip->property("trailing_icon").toString(), "close");
        EXPECT_EQ(chip->property("tip").toString(), "Remove this filter");
        const double x = chip->mapToScene(QPointF(0, 0)).x();
        EXPECT_GT(x, last_x) << chips[i];
        last_x = x;
    }
    EXPECT_GT(find_item(w, "filter_button")->mapToScene(QPointF(0, 0)).x(), last_x);
    list->post_perspective_filter(Perspective::FirstPerson);
    follow();
    EXPECT_EQ(find_item(w, "perspective_chip")->property("label").toString(), "First person");

    // Nothing is posted between these clicks, so all five chips stay in place while they are
    // clicked one after another.
    for (const char* chip : chips)
        click(w, find_item(w, chip));
    // Removing a filter means asking for its neutral value: off, an empty map name, or 0. The
    // space at the end of "set_map_filter " is there because the argument after it is empty.
    EXPECT_EQ(calls->take(), (Calls{"set_hide_full off", "set_hide_password off", "set_map_filter ",
                                    "set_perspective 0", "set_max_ping 0"}));
    // The chips stay until the list service publishes the cleared filters.
    EXPECT_TRUE(maybe("max_ping_chip"));
    // A limit of 0 means no ping filter, so its chip goes away.
    list->post_max_ping(0);
    follow();
    EXPECT_FALSE(maybe("max_ping_chip"));
}

// The list view is the one selected before anything is posted. The buttons only ask; the selected
// look moves when the cards view is published.
TEST_F(ServersParts, ViewSwitchShowsThePublishedViewAndAsksForOne) {
    open(filter_bar, 1280);
    QQuickItem* card_button = find_item(w, "view_switch_cards");
    QQuickItem* list_button = find_item(w, "view_switch_list");
    EXPECT_FALSE(card_button->property("selected").toBool());
    EXPECT_TRUE(list_button->property("selected").toBool());
    click(w, card_button);
    // The list button is selected already and still sends its request, since the button doesn't
    // compare the click with the current view.
    click(w, list_button);
    EXPECT_EQ(calls->take(), (Calls{"set_cards_view on", "set_cards_view off"}));
    EXPECT_TRUE(list_button->property("selected").toBool());
    list->post_cards_view(true);
    follow();
    EXPECT_TRUE(card_button->property("selected").toBool());
    EXPECT_FALSE(list_button->property("selected").toBool());
}

// Needs no window or engine: the entries come from a plain function of three flags, so this test
// stands outside the fixture.
TEST(ServerRowActions, EntriesFollowTheSelectedListing) {
    struct Case {
        bool website, discord, own;
        const char* entry9_icon;
        const char* entry9_label;
    };
    // The flags act apart from each other. In the second case the website and own flags are set,
    // so Website is available, Discord is greyed with its hint, and entry 9 turns from adding into
    // editing. In the third, Discord alone is available and entry 9 stays on adding.
    for (const Case c : {Case{false, false, false, "addd", "Add to Discover"},
                         Case{true, false, true, "edit", "Edit Discover listing"},
                         Case{false, true, false, "addd", "Add to Discover"}}) {
        const std::vector<RowActionView> entries =
            saved_server_row_actions(c.website, c.discord, c.own);
        // An assertion and not an expectation, because the loop below indexes twelve entries and
        // must not run on a shorter list.
        ASSERT_EQ(entries.size(), 12u);
        const char* icons[] = {"play",   "upd", "refresh", "copy",        "edit", "share",
                               "export", "web", "chat",    c.entry9_icon, "bell", "trash"};
        const char* labels[] = {"Launch",
                                "Update mods",
                                "Refresh",
                                "Copy address",
                                "Edit",
                                "Share link",
                                "Export",
                                "Website",
                                "Discord",
                                c.entry9_label,
                                "Address changes\u2026",
                                "Remove"};
        for (int i = 0; i < 12; ++i) {
            const RowActionView& e = entries[static_cast<std::size_t>(i)];
            SCOPED_TRACE(i);
            // An entry's action number equals its place in the menu. The row menu sends that
            // number to the program, so inserting or moving an entry changes what a click asks
            // for.
            EXPECT_EQ(e.action, i);
            EXPECT_EQ(e.icon, icons[i]);
            EXPECT_EQ(e.label, labels[i]);
            EXPECT_EQ(e.danger, i == 11);
            EXPECT_EQ(e.shortcut, i == 0 ? "Enter" : i == 11 ? "Del" : "");
            // Unavailable entries stay in the list with a hint that says why, so the positions of
            // the others don't shift.
            EXPECT_EQ(e.available, i == 7 ? c.website : i == 8 ? c.discord : true);
            EXPECT_EQ(e.hint, i == 7 && !c.website   ? "no website set"
                              : i == 8 && !c.discord ? "no Discord set"
                                                     : "");
        }
    }
}

TEST_F(ServersParts, RowMenuActsOnTheRowItWasOpenedFor) {
    open(QStringLiteral("ServerRowMenu { objectName: \"menu\"; anchors.fill: parent }"), 1280, 800);
    list->post_selected_position(0);
    // Row 4 differs from the selected row 0 on purpose: the request at the end has to carry the
    // menu's row and not the selection's.
    list->set_menu_row(4);
    // An anchor near the bottom right corner leaves 80 px to the right and 100 px below, so the
    // panel has to move to stay 4 px clear of both edges.
    list->set_menu_x(1200);
    list->set_menu_y(700);
    list->set_open_menu(ListMenu::RowMenu);
    follow();
    // Kept inside the window.
    QQuickItem* box = find_item(w, "menu_panel");
    EXPECT_LE(box->x() + box->width(), 1280 - 4);
    EXPECT_LE(box->y() + box->height(), 800 - 4);

    // Website isn't available: greyed with its hint, and a click sends nothing.
    QQuickItem* website = find_item(w, "row_menu_entry_7");
    EXPECT_FALSE(website->isEnabled());
    EXPECT_EQ(website->property("hint").toString(), "no website set");
    click(w, website);
    EXPECT_EQ(calls->take(), Calls{});
    // A click on a greyed entry doesn't close the menu either.
    EXPECT_EQ(list->open_menu(), ListMenu::RowMenu);

    // The selection's listing gives a website: the menu follows.
    list->post_selection_flag_1(true);
    follow();
    // Looked up again rather than reused, so that the check holds even if the menu builds its
    // entries anew when the flag changes.
    website = find_item(w, "row_menu_entry_7");
    EXPECT_TRUE(website->isEnabled());
    EXPECT_EQ(website->property("hint").toString(), "");
    EXPECT_TRUE(find_item(w, "row_menu_entry_11")->property("danger").toBool());

    click(w, find_item(w, "row_menu_entry_11"));
    // Action 11 first, then row 4. An entry that acts also closes the menu, unlike the greyed one
    // above.
    EXPECT_EQ(calls->take(), Calls{"row_action 11 4"});
    EXPECT_EQ(list->open_menu(), ListMenu::None);
}

namespace {

// Starts at 124 and is 148 px shorter than the window: at 800 px high it ends at 776, which leaves
// the 24 px that the status line takes in its own tests.
const QString list_body = QStringLiteral(
    "ServerListView { objectName: \"body\"; x: 176; y: 124; width: parent.width - 176;"
    " height: parent.height - 148 }");

} // namespace

// Goes through one window's life in order: loading, a failed load, an empty store, cards, the
// table, everything filtered away, and rows again. Each step builds on what the step before
// posted, so they can't be reordered or run alone.
TEST_F(ServersParts, ListBodyPicksTheViewForTheListState) {
    open(list_body, 1280, 800);
    // Loading: only the loading line, whatever the view choice.
    list->post_loading(true);
    list->post_cards_view(true);
    follow();
    EXPECT_TRUE(shown("loading_line"));
    EXPECT_EQ(text_of("loading_line_text"), "Loading saved servers\u2026");
    EXPECT_FALSE(maybe("empty_state"));
    EXPECT_FALSE(shown("card_grid"));
    // The grid exists already while it is hidden. QPointer turns null if the item is destroyed, so
    // the later check can tell a grid that survived from a new one that happens to get the same
    // address.
    const QPointer<QQuickItem> grid = maybe("card_grid");

    // A failed load: the reason in red, and the no-servers state with it.
    list->post_load_message(QStringLiteral("The database couldn't be opened: <i>locked</i>"));
    list->post_loading(false);
    follow();
    // The message keeps its markup characters as they were posted.
    EXPECT_EQ(text_of("loading_line_text"), "The database couldn't be opened: <i>locked</i>");
    EXPECT_EQ(find_item(w, "loading_line_text")->property("color").value<QColor>(),
              QColor("#FF7B72"));
    EXPECT_TRUE(shown("empty_state"));
    QQuickItem* line = find_item(w, "loading_line_text");
    QQuickItem* title = find_item(w, "empty_state_title");
    // The two never overlap.
    EXPECT_LE(line->mapToScene(QPointF(0, line->height())).y(),
              find_item(w, "empty_state_icon")->mapToScene(QPointF(0, 0)).y());
    EXPECT_EQ(title->property("text").toString(), "No saved servers yet");
    // Nothing can be saved into a store that couldn't be opened.
    EXPECT_FALSE(shown("empty_add_button"));
    EXPECT_EQ(text_of("empty_state_explanation"), "");

    // With the message gone the same empty list is an ordinary store with nothing in it, so the
    // line disappears and adding is offered again.
    list->post_load_message(QString());
    follow();
    EXPECT_FALSE(maybe("loading_line"));
    EXPECT_TRUE(shown("empty_add_button"));

    publish_rows(fixture_rows(7));
    EXPECT_FALSE(maybe("empty_state"));
    EXPECT_TRUE(shown("card_grid"));
    // The grid made while the list loaded shows the first rows: a view
    // made in the publish that brings them would stall the window.
    ASSERT_TRUE(grid);
    EXPECT_EQ(maybe("card_grid"), grid.data());
    list->post_cards_view(false);
    follow();
    // Choosing the other view does away with the grid, where filtering, below, merely hides the
    // table.
    EXPECT_FALSE(maybe("card_grid"));
    EXPECT_TRUE(shown("servers_table"));
    const QPointer<QQuickItem> table = maybe("servers_table");

    // Every saved server filtered away: the table hides, and the same table
    // shows them again, rather than one built inside the publish that
    // brings them back.
    list->server_rows().replace({});
    follow();
    EXPECT_FALSE(shown("servers_table"));
    EXPECT_TRUE(shown("empty_state"));
    list->server_rows().replace(fixture_rows(7));
    follow();
    EXPECT_TRUE(shown("servers_table"));
    // Must come before the comparison: if the table had been destroyed, the pointer would be null
    // here.
    ASSERT_TRUE(table);
    EXPECT_EQ(maybe("servers_table"), table.data());
}

// Tarnik 3's data that couldn't be brought over: said above the list,
// which works as usual (adding is still offered), and never as markup.
TEST_F(ServersParts, ATakeoverNoticeSitsAboveAWorkingList) {
    open(list_body, 1280, 800);
    list->post_loading(false);
    const QString notice = QStringLiteral(
        "Your saved servers couldn't be brought over from Tarnik 3: <b>damaged</b>. Tarnik "
        "tries again at the next start.");
    list->post_takeover_notice(notice);
    follow();
    ASSERT_TRUE(shown("takeover_notice"));
    EXPECT_EQ(text_of("takeover_notice_text"), notice);
    // The text property reads the same whether or not markup is rendered, so the format is checked
    // too: plain text is what keeps the tags visible as characters.
    EXPECT_EQ(find_item(w, "takeover_notice_text")->property("textFormat").toInt(),
              static_cast<int>(Qt::PlainText));
    EXPECT_TRUE(shown("empty_add_button"));
    QQuickItem* box = find_item(w, "takeover_notice");
    EXPECT_LE(box->mapToScene(QPointF(0, box->height())).y(),
              find_item(w, "empty_state_icon")->mapToScene(QPointF(0, 0)).y());

    publish_rows(fixture_rows(3));
    EXPECT_TRUE(shown("takeover_notice")) << "with saved servers too";
    // A store that couldn't be read says that instead.
    list->post_load_message(QStringLiteral("The saved servers couldn't be read"));
    follow();
    EXPECT_FALSE(maybe("takeover_notice"));
    list->post_load_message(QString());
    // Both are cleared before the sync, so the notice doesn't come back when the load message
    // goes.
    list->post_takeover_notice(QString());
    follow();
    EXPECT_FALSE(maybe("takeover_notice"));
}

// Two causes for an empty list, told apart by the saved count: at 0 the way out is to add or
// discover a server, above 0 it is to clear the filters.
TEST_F(ServersParts, EmptyStatesSayWhyAndOfferTheWayOut) {
    open(list_body, 1280, 800);
    list->post_loading(false);
    follow();
    EXPECT_EQ(find_item(w, "empty_state_icon")->property("name").toString(), "servers");
    EXPECT_EQ(text_of("empty_state_title"), "No saved servers yet");
    EXPECT_EQ(text_of("empty_state_explanation"),
              "Add one by its address, import one, or find one in Discover.");
    EXPECT_TRUE(shown("empty_add_button"));
    EXPECT_TRUE(shown("empty_discover_button"));
    EXPECT_FALSE(shown("empty_clear_button"));
    EXPECT_TRUE(find_item(w, "empty_add_button")->property("primary").toBool());
    click(w, find_item(w, "empty_add_button"));
    // Add opens a panel through its bridge and sends no request, which is why the calls taken
    // below hold nothing but the page change.
    EXPECT_EQ(global_of<ServerPanelsBridge>(*engine)->open_panel(), ServerPanel::AddEntry);
    click(w, find_item(w, "empty_discover_button"));
    EXPECT_EQ(calls->take(), Calls{"page_shown 1"});

    // Three servers saved and no rows published: the filters hide them all.
    list->post_saved_count(3);
    follow();
    EXPECT_EQ(find_item(w, "empty_state_icon")->property("name").toString(), "search");
    EXPECT_EQ(text_of("empty_state_title"), "No saved server matches");
    EXPECT_EQ(text_of("empty_state_explanation"),
              "No saved server fits the types and filters chosen.");
    EXPECT_FALSE(shown("empty_add_button"));
    EXPECT_TRUE(shown("empty_clear_button"));
    // The search text goes in as typed, blanks and markup included.
    list->set_search_text(QStringLiteral(" <b>abc</b> %2 "));
    follow();
    EXPECT_EQ(text_of("empty_state_explanation"),
              QString::fromUtf8("Nothing matches \u201C <b>abc</b> %2 \u201D with the types and "
                                "filters chosen."));
    click(w, find_item(w, "empty_clear_button"));
    EXPECT_EQ(calls->take(), Calls{"clear_filters"});
}

TEST_F(ServersParts, CardGridLaysOutRowsOfCards) {
    // The grid alone, at the list widths of the worked examples.
    open(QStringLiteral("ServerCardGrid { objectName: \"grid\"; width: 1000; height: 600 }"), 1000,
         600);
    auto* grid = qobject_cast<QQuickItem*>(window->find("grid"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->property("columns").toInt(), 3);
    // The width less two 16 px margins and two 12 px gaps, shared by three columns: 944 / 3, about
    // 314.67 px.
    const double card_width = (1000.0 - 32 - 24) / 3;
    EXPECT_NEAR(grid->property("card_width").toDouble(), card_width, 1e-9);

    publish_rows(fixture_rows(7));
    // Three columns 12 px apart, rows of 186 px cards 12 px apart, 16 px in.
    for (int i = 0; i < 7; ++i) {
        const QByteArray name = "card_slot_" + QByteArray::number(i);
        QQuickItem* slot = find_item(w, name.constData());
        ASSERT_NE(slot, nullptr) << i;
        const QPointF at = slot->mapToItem(grid, QPointF(0, 0));
        // Card 4 is in column 1 of row 1: x is 16 + 326.67 = 342.67 and y is 16 + 198 = 214. Card
        // 6, alone in the last row, starts at 412 and ends at 598, just inside the grid's 600 px.
        EXPECT_NEAR(at.x(), 16 + (i % 3) * (card_width + 12), 1e-3) << i;
        EXPECT_NEAR(at.y(), 16 + (i / 3) * (186 + 12), 1e-3) << i;
        EXPECT_NEAR(slot->width(), card_width, 1e-9);
        EXPECT_EQ(slot->height(), 186);
    }
    // Slots count from 0, so seven rows end at slot 6 and there is no spare one.
    EXPECT_EQ(maybe("card_slot_7"), nullptr);

    // One column needs no gap: 343 less the 32 px of margins leaves a card of 311 px.
    grid->setWidth(343);
    sync(w);
    EXPECT_EQ(grid->property("columns").toInt(), 1);
    EXPECT_DOUBLE_EQ(grid->property("card_width").toDouble(), 311);
    // Two columns with one gap: (644 - 32 - 12) / 2 gives cards of 300 px, so the second starts at
    // 16 + 300 + 12 = 328.
    grid->setWidth(644);
    sync(w);
    EXPECT_EQ(grid->property("columns").toInt(), 2);
    QQuickItem* second = find_item(w, "card_slot_1");
    EXPECT_NEAR(second->mapToItem(grid, QPointF(0, 0)).x(), 16 + (644.0 - 32 - 12) / 2 + 12, 1e-3);
}

// Drives the wiring shared by rows and cards directly through its signals, with no list around it,
// once on each side of the 1100 px limit. The plain item named host stands in for the row or card
// that was clicked.
TEST_F(ServersParts, RowAndCardGesturesReachTheProgram) {
    for (const int width : {1100, 1101}) {
        SCOPED_TRACE(width);
        open(QStringLiteral("Item { id: host; objectName: \"host\"; x: 200; y: 150;"
                            " width: 300; height: 40 }"
                            " ServersRowWiring { objectName: \"wiring\"; wide: %1 }")
                 .arg(width > 1100 ? "true" : "false"),
             width);
        QObject* wiring = window->find("wiring");
        QObject* host = window->find("host");

        call(wiring, "clicked", 3);
        // The details open over the list only on a narrow window; the
        // selection waits for the list service.
        EXPECT_EQ(list->details_open(), width <= 1100);
        // Still no selection after the click: the wiring asks for one and doesn't set it itself.
        EXPECT_EQ(list->selected_position(), -1);
        call(wiring, "double_clicked", 5);
        call(wiring, "middle_clicked", 6);
        EXPECT_EQ(calls->take(),
                  (Calls{"select_server 3", "server_double_clicked 5", "server_middle_clicked 6"}));

        // The menu's row and anchor are written before it opens.
        QMetaObject::invokeMethod(wiring, "menu_requested", Q_ARG(QVariant, 2),
                                  Q_ARG(QVariant, QVariant::fromValue(host)), Q_ARG(QVariant, 12),
                                  Q_ARG(QVariant, 30));
        settle();
        EXPECT_EQ(list->menu_row(), 2);
        EXPECT_DOUBLE_EQ(list->menu_x(), 212);
        EXPECT_DOUBLE_EQ(list->menu_y(), 180);
        EXPECT_EQ(list->open_menu(), ListMenu::RowMenu);
        // Asking for a row's menu also selects that row, so the selection and the menu's row end
        // up the same.
        EXPECT_EQ(calls->take(), Calls{"select_server 2"});
    }
}

namespace {

// Has two limits of its own: wide above 1100 px and wide_1300 above 1300 px, both measured on the
// window and not on the line, which is 176 px narrower.
const QString status_line =
    QStringLiteral("ServersStatusLine { objectName: \"status\"; x: 176; y: parent.height - 24;"
                   " width: parent.width - 176; height: 24; wide: parent.width > 1100;"
                   " wide_1300: parent.width > 1300 }");

} // namespace

TEST_F(ServersParts, StatusLineItemsBreakAtTheWindowWidths) {
    struct Case {
        int width;
        bool interval, sort;
    };
    // Each limit is tested at its last narrow pixel and its first wide one. The sort line comes in
    // at 1101 and the refresh interval at 1301; the refresh state and the version stay throughout.
    for (const Case c : {Case{1100, false, false}, Case{1101, false, true}, Case{1300, false, true},
                         Case{1301, true, true}}) {
        SCOPED_TRACE(c.width);
        open(status_line, c.width);
        EXPECT_TRUE(shown("refresh_state"));
        EXPECT_EQ(shown("refresh_interval"), c.interval);
        EXPECT_EQ(shown("sort_line"), c.sort);
        EXPECT_EQ(text_of("version_text"), "4.0.4");
        // The version stands at the right edge.
        QQuickItem* version = find_item(w, "version_text");
        // The text's right edge keeps 16 px from the window's edge, give or take one pixel for
        // rounding.
        EXPECT_NEAR(version->mapToScene(QPointF(version->width(), 0)).x(), c.width - 16, 1);
    }
}

// Nothing is posted about Steam at first, so the opening checks cover the state a fresh App starts
// in.
TEST_F(ServersParts, StatusLineStartsWithTheSharedStatusWords) {
    open(status_line, 1400);
    // Steam isn't running: the line's first item says so, before the
    // refresh state.
    ASSERT_TRUE(shown("status_steam"));
    EXPECT_EQ(text_of("status_steam_text"), "Steam isn't running");
    EXPECT_LT(find_item(w, "status_words")->mapToScene(QPointF(0, 0)).x(),
              find_item(w, "refresh_state")->mapToScene(QPointF(0, 0)).x());
    app->post_steam_state(SteamState::NotSignedIn);
    follow();
    EXPECT_EQ(text_of("status_steam_text"), "Steam is open, not signed in");
    app->post_steam_state(SteamState::SignedIn);
    follow();
    // Signed in is the state with nothing to report, so its segment goes away.
    EXPECT_FALSE(shown("status_steam"));

    // A crash and a ready update each bring their segment and their links.
    app->post_crash_notice_shown(true);
    app->post_ready_version(QStringLiteral("4.1.0"));
    follow();
    ASSERT_TRUE(shown("status_crash"));
    ASSERT_TRUE(shown("status_update"));
    click(w, find_item(w, "status_see_why"));
    click(w, find_item(w, "status_dismiss"));
    click(w, find_item(w, "status_restart"));
    // One request per link, in the order clicked; clicking Dismiss doesn't remove the update's
    // link, which is clicked after it.
    EXPECT_EQ(calls->take(),
              (Calls{"show_crash_details", "dismiss_crash", "notice_restart_and_update"}));
}

// The value is the posted refresh second minus the interface clock, never below 0. With the clock
// at 100, a refresh at 0 gives 0 s and one at 125 gives 25 s; when the clock moves on to 101, the
// same refresh is 24 s away.
TEST_F(ServersParts, RefreshStateCountsServersOrSecondsOnTheInterfaceClock) {
    open(status_line, 1400);
    auto* clock = global_of<ListViewBridge>(*engine);
    clock->post_clock(100);
    clock->post_refresh_interval(30);
    list->post_refresh_seconds(0);
    follow();
    // Before any next refresh is known, and when it is already late: 0 s.
    EXPECT_EQ(text_of("next_refresh_label"), "Next refresh in");
    EXPECT_EQ(text_of("next_refresh_value"), "0 s");
    list->post_refresh_seconds(125);
    follow();
    EXPECT_EQ(text_of("next_refresh_value"), "25 s");
    clock->post_clock(101);
    follow();
    EXPECT_EQ(text_of("next_refresh_value"), "24 s");
    EXPECT_EQ(text_of("interval_value"), "30 s");

    // Any count above 0 replaces the countdown with the checking text; 1 is tested apart because
    // its wording is singular.
    list->post_checking_count(1);
    follow();
    EXPECT_EQ(text_of("checking_text"), "Checking 1 server\u2026");
    EXPECT_FALSE(shown("next_refresh_value"));
    // The interval gives way while a refresh runs; the sort line stays.
    EXPECT_FALSE(shown("refresh_interval"));
    EXPECT_TRUE(shown("sort_line"));
    list->post_checking_count(12);
    follow();
    EXPECT_EQ(text_of("checking_text"), "Checking 12 servers\u2026");
    // Back at 0, the countdown and the interval both return.
    list->post_checking_count(0);
    follow();
    EXPECT_TRUE(shown("next_refresh_value"));
    EXPECT_TRUE(shown("refresh_interval"));
}

TEST_F(ServersParts, SortLineNamesTheOrder) {
    open(status_line, 1280);
    struct Case {
        int order;
        bool descending;
        const char* phrase;
    };
    // The words depend on both the order and the direction. The custom order names its direction
    // here, "reversed", although the sort button shows no arrow for it. The value -1, outside the
    // listed orders, gets the same wording as next reboot instead of an empty phrase.
    for (const Case c :
         {Case{0, true, "your custom order, reversed"}, Case{1, false, "name, A to Z"},
          Case{4, true, "last played, most recent first"},
          Case{9, false, "next reboot, soonest first"},
          Case{-1, true, "next reboot, latest first"}}) {
        list->post_sort_order(static_cast<SortOrder>(c.order));
        list->post_sort_descending(c.descending);
        follow();
        EXPECT_EQ(text_of("sort_order_text"), c.phrase) << c.order;
    }
}

// The join notice is for a launch under way to a server that isn't saved. It takes three things at
// once: a step other than 0, a subject id of 0, and a name to show.
TEST_F(ServersParts, JoinNoticeAndResultNoticeTakeTheirCells) {
    open(status_line, 1400);
    auto* join = global_of<JoinPanelBridge>(*engine);
    auto* panels = global_of<ServerPanelsBridge>(*engine);
    // Posts a launch that varies only in its step and server; the fixed figures, 1 of 3 and 40
    // percent, are the ones that the notice's text is checked against below.
    auto launch = [&](int phase, int server_id) {
        TaskView status;
        status.kind = TaskKind::Launch;
        status.step = phase;
        status.subject_id = server_id;
        status.done = 1;
        status.total = 3;
        status.percent = 40;
        list->post_launch_status(Task(status));
    };
    struct Case {
        int phase, server_id;
        const char* name;
        bool shown;
    };
    // The first case meets all three conditions, and each of the others breaks exactly one: step
    // 0, server 7, or an empty name.
    for (const Case c : {Case{2, 0, "Frost <b>", true}, Case{0, 0, "Frost <b>", false},
                         Case{2, 7, "Frost <b>", false}, Case{2, 0, "", false}}) {
        join->post_joining_name(QString::fromUtf8(c.name));
        launch(c.phase, c.server_id);
        follow();
        EXPECT_EQ(shown("join_notice"), c.shown) << c.phase << " " << c.server_id << c.name;
    }
    // A server's name can hold "%2" and markup. Neither may disturb the other values put into the
    // sentence.
    join->post_joining_name(QStringLiteral("Frost %2 <b>"));
    launch(2, 0);
    follow();
    EXPECT_EQ(
        find_item(w, "join_notice")->childItems().last()->property("text").toString(),
        QString::fromUtf8("Joining Frost %2 <b>, not saved: Downloading 1 of 3 mods \u00B7 40%"));

    // A result notice shows in the toolbar row: the status line keeps its
    // refresh state, interval and sort line.
    panels->post_outcome_kind(OutcomeKind::CopiedWithPassword);
    follow();
    EXPECT_FALSE(maybe("outcome_slot") && shown("outcome_slot"));
    EXPECT_TRUE(shown("refresh_state"));
    EXPECT_TRUE(shown("refresh_interval"));
    EXPECT_TRUE(shown("sort_line"));
}

// The result notice sits in the toolbar row's gap, against its buttons and
// as tall as they are; a long path is cut in its middle to fit the gap.
TEST_F(ServersParts, TheResultNoticeSitsInTheToolbarRowBeforeItsButtons) {
    const QString row = QStringLiteral("ServersToolbarRow { objectName: \"toolbar\"; x: 176; y: 40;"
                                       " width: parent.width - 176; height: 44;"
                                       " narrow: parent.width <= 1100 }");
    for (const int width : {1400, 1000}) {
        SCOPED_TRACE(width);
        open(row, width);
        auto* panels = global_of<ServerPanelsBridge>(*engine);
        publish_rows(std::vector<ServerRowView>(2));
        EXPECT_FALSE(maybe("outcome_slot") && shown("outcome_slot"));
        // The file name alone has 120 repeated letters, so the path can't fit the gap at either
        // width and has to be cut.
        panels->post_outcome_text(QStringLiteral("/home/someone/Downloads/") +
                                  QString(120, QLatin1Char('x')) + QStringLiteral(".tnk"));
        panels->post_outcome_kind(OutcomeKind::Imported);
        follow();
        QQuickItem* slot = find_item(w, "outcome_slot");
        ASSERT_TRUE(slot && slot->isVisible());
        // Compared in scene coordinates because the notice, the search field and the button have
        // parents of their own.
        const QRectF notice = slot->mapRectToScene(slot->boundingRect());
        QQuickItem* refresh = find_item(w, "refresh_all_slot");
        const QRectF button = refresh->mapRectToScene(refresh->boundingRect());
        EXPECT_LE(notice.right(), button.left());
        EXPECT_GE(notice.left(), find_item(w, "search_field")
                                     ->mapRectToScene(find_item(w, "search_field")->boundingRect())
                                     .right());
        EXPECT_EQ(notice.height(), 28);
        // Equal centres, on top of the fixed height, keep the notice level with the buttons beside
        // it.
        EXPECT_EQ(notice.center().y(), button.center().y());
        EXPECT_EQ(text_of("outcome_text"), "Imported");
        EXPECT_TRUE(find_item(w, "outcome_path")->property("truncated").toBool());
        // Its words show whole inside the notice, however narrow the row.
        QQuickItem* words = find_item(w, "outcome_text");
        const QRectF said = words->mapRectToScene(words->boundingRect());
        // A text at least as wide as its implicit width isn't cut. When room runs short, the path
        // gives way and the words stay whole.
        EXPECT_GE(words->width(), words->implicitWidth());
        EXPECT_LE(said.right(), notice.right());
        EXPECT_GE(said.left(), notice.left());
    }
}
