// The Servers page's parts on a stand-in window that carries the main
// window's list properties and callbacks: what each part shows for the
// published list state, where it breaks at the window widths, and what each
// click sends.

#include "servers_support.hpp"
#include "shell_support.hpp"

#include "ui/src/ui_module.hpp"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ServersParts : public ::testing::Test {
protected:
    void open(const QString& body, int width, int height = 700) {
        tarnik::ui::install_translations(QLocale(QLocale::English));
        engine = make_engine();
        window = stand_in_window(*engine, body, width, height);
        ASSERT_TRUE(window && window->window());
        w = window->window();
        sync(w);
    }
    void set(const char* name, const QVariant& value) {
        w->setProperty(name, value);
        sync(w);
    }
    QString text_of(const char* name) {
        QQuickItem* item = find_item(w, name);
        return item ? item->property("text").toString() : QString();
    }
    // An element by name that may be absent: no test failure.
    QQuickItem* maybe(const char* name) { return find_quietly(w->contentItem(), name); }
    bool shown(const char* name) {
        QQuickItem* item = maybe(name);
        return item && item->isVisible() && item->width() > 0;
    }

    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<TestWindow> window;
    QQuickWindow* w = nullptr;
};

const QString filter_bar = QStringLiteral(
    "ServersFilterBar { objectName: \"bar\"; x: 176; y: 84; width: parent.width - 176 }");

} // namespace

TEST_F(ServersParts, FilterBarFoldsAtTheNarrowWidth) {
    struct Case {
        int width;
        bool wide;
    };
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
            const bool folds = !c.wide && (n == 3 || n == 4);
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
    set("group_filter_name", "Friends");
    set("group_filter_id", 0);
    EXPECT_EQ(group->property("label").toString(), "Group: Friends");
    EXPECT_TRUE(group->property("on").toBool());

    struct Case {
        int key;
        bool descending;
        const char* label;
        const char* arrow;
    };
    QQuickItem* sort = find_item(w, "sort_button");
    for (const Case c : {Case{0, true, "Custom", ""}, Case{3, false, "Ping", "up"},
                         Case{1, true, "Name", "down"}, Case{7, false, "Next reboot", "up"}}) {
        set("sort_key", c.key);
        set("sort_descending", c.descending);
        EXPECT_EQ(sort->property("label").toString(), c.label) << c.key;
        EXPECT_EQ(sort->property("trailing_icon").toString(), c.arrow) << c.key;
    }
    EXPECT_TRUE(sort->property("outlined").toBool());
}

TEST_F(ServersParts, MenuButtonsAnchorAndToggleTheirPopups) {
    open(filter_bar, 1280);
    QQuickItem* sort = find_item(w, "sort_button");
    QQuickItem* filter = find_item(w, "filter_button");
    QQuickItem* group = find_item(w, "group_button");

    click(w, filter);
    EXPECT_EQ(w->property("open_menu").toInt(), 2);
    EXPECT_TRUE(filter->property("active").toBool());
    const QPointF filter_corner = filter->mapToScene(QPointF(0, 0));
    EXPECT_DOUBLE_EQ(w->property("menu_x").toDouble(), filter_corner.x());
    EXPECT_DOUBLE_EQ(w->property("menu_y").toDouble(), filter_corner.y() + 34);

    // Sort while the filters menu is open moves the popup under Sort, so
    // that the 240 px menu ends at the button's right edge.
    click(w, sort);
    EXPECT_EQ(w->property("open_menu").toInt(), 1);
    const QPointF sort_corner = sort->mapToScene(QPointF(0, 0));
    EXPECT_DOUBLE_EQ(w->property("menu_x").toDouble(), sort_corner.x() + sort->width() - 240);
    EXPECT_DOUBLE_EQ(w->property("menu_y").toDouble(), 84 + 6 + 34);
    click(w, sort);
    EXPECT_EQ(w->property("open_menu").toInt(), 0);

    click(w, group);
    EXPECT_EQ(w->property("open_menu").toInt(), 3);
    EXPECT_DOUBLE_EQ(w->property("menu_x").toDouble(), group->mapToScene(QPointF(0, 0)).x());
}

TEST_F(ServersParts, TypeChipsShowThePublishedKindsAndAskForToggles) {
    open(filter_bar, 1000);
    QSignalSpy toggled(w, SIGNAL(toggle_type(int)));
    EXPECT_TRUE(find_item(w, "type_chip_0")->property("selected").toBool());
    QQuickItem* summary = find_item(w, "types_summary_chip");
    EXPECT_FALSE(summary->property("selected").toBool());

    // The chip doesn't change its own look; only the publication does.
    click(w, find_item(w, "type_chip_2"));
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_EQ(toggled.at(0).at(0).toInt(), 2);
    EXPECT_FALSE(find_item(w, "type_chip_2")->property("selected").toBool());
    click(w, find_item(w, "type_chip_0"));
    EXPECT_EQ(toggled.at(1).at(0).toInt(), 0);

    // A folded kind that is on lights the summary chip.
    set("chip_states", QVariantList{false, false, false, false, true, false, false});
    EXPECT_TRUE(summary->property("selected").toBool());
    EXPECT_FALSE(find_item(w, "type_chip_0")->property("selected").toBool());

    click(w, summary);
    EXPECT_EQ(w->property("open_menu").toInt(), 4);
    EXPECT_DOUBLE_EQ(w->property("menu_x").toDouble(), summary->mapToScene(QPointF(0, 0)).x());
    EXPECT_DOUBLE_EQ(w->property("menu_y").toDouble(), 84 + 6 + 34);
    click(w, summary);
    EXPECT_EQ(w->property("open_menu").toInt(), 0);
    EXPECT_EQ(toggled.count(), 2);
}

TEST_F(ServersParts, FilterChipsShowWhatIsOnAndClearIt) {
    open(filter_bar, 1600);
    const char* chips[] = {"hide_full_chip", "hide_passworded_chip", "map_chip", "perspective_chip",
                           "max_ping_chip"};
    for (const char* chip : chips)
        EXPECT_FALSE(maybe(chip)) << chip;

    set("hide_full", true);
    set("hide_passworded", true);
    set("map_filter", QStringLiteral("Черноруссия <b>"));
    set("perspective", 2);
    set("max_ping", 1500);
    const char* texts[] = {"Hide full", "Hide password-protected", "Черноруссия <b>",
                           "Third person", "Ping under 1500 ms"};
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
    set("perspective", 1);
    EXPECT_EQ(find_item(w, "perspective_chip")->property("label").toString(), "First person");

    QSignalSpy full(w, SIGNAL(set_hide_full(bool)));
    QSignalSpy password(w, SIGNAL(set_hide_password(bool)));
    QSignalSpy map(w, SIGNAL(set_map_filter(QString)));
    QSignalSpy perspective(w, SIGNAL(set_perspective(int)));
    QSignalSpy ping(w, SIGNAL(set_max_ping(int)));
    for (const char* chip : chips)
        click(w, find_item(w, chip));
    ASSERT_EQ(full.count(), 1);
    EXPECT_FALSE(full.at(0).at(0).toBool());
    ASSERT_EQ(password.count(), 1);
    EXPECT_FALSE(password.at(0).at(0).toBool());
    ASSERT_EQ(map.count(), 1);
    EXPECT_EQ(map.at(0).at(0).toString(), "");
    ASSERT_EQ(perspective.count(), 1);
    EXPECT_EQ(perspective.at(0).at(0).toInt(), 0);
    ASSERT_EQ(ping.count(), 1);
    EXPECT_EQ(ping.at(0).at(0).toInt(), 0);
    // The chips stay until the list service publishes the cleared filters.
    EXPECT_TRUE(maybe("max_ping_chip"));
    set("max_ping", 0);
    EXPECT_FALSE(maybe("max_ping_chip"));
}

TEST_F(ServersParts, ViewSwitchShowsThePublishedViewAndAsksForOne) {
    open(filter_bar, 1280);
    QSignalSpy cards(w, SIGNAL(set_cards_view(bool)));
    QQuickItem* card_button = find_item(w, "view_switch_cards");
    QQuickItem* list_button = find_item(w, "view_switch_list");
    EXPECT_FALSE(card_button->property("selected").toBool());
    EXPECT_TRUE(list_button->property("selected").toBool());
    click(w, card_button);
    click(w, list_button);
    ASSERT_EQ(cards.count(), 2);
    EXPECT_TRUE(cards.at(0).at(0).toBool());
    EXPECT_FALSE(cards.at(1).at(0).toBool());
    EXPECT_TRUE(list_button->property("selected").toBool());
    set("cards_view", true);
    EXPECT_TRUE(card_button->property("selected").toBool());
    EXPECT_FALSE(list_button->property("selected").toBool());
}

TEST_F(ServersParts, RowMenuEntriesFollowTheSelectedListing) {
    open(QStringLiteral("SavedServerRowMenu { objectName: \"menu\" }"), 400);
    QObject* menu = window->find("menu");
    ASSERT_TRUE(menu);
    struct Case {
        bool website, discord, own;
        const char* entry9_icon;
        const char* entry9_label;
    };
    for (const Case c : {Case{false, false, false, "addd", "Add to Discover"},
                         Case{true, false, true, "edit", "Edit Discover listing"},
                         Case{false, true, false, "addd", "Add to Discover"}}) {
        menu->setProperty("has_website", c.website);
        menu->setProperty("has_discord", c.discord);
        menu->setProperty("own_listing", c.own);
        const QVariantList entries = menu->property("entries").toList();
        ASSERT_EQ(entries.size(), 12);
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
            const QVariantMap e = entries[i].toMap();
            SCOPED_TRACE(i);
            EXPECT_EQ(e["icon"].toString(), icons[i]);
            EXPECT_EQ(e["label"].toString(), QString::fromUtf8(labels[i]));
            EXPECT_EQ(e["danger"].toBool(), i == 11);
            EXPECT_EQ(e["shortcut"].toString(), i == 0 ? "Enter" : i == 11 ? "Del" : "");
            EXPECT_EQ(e["enabled"].toBool(), i == 7 ? c.website : i == 8 ? c.discord : true);
            EXPECT_EQ(e["hint"].toString(), i == 7   ? "no website set"
                                            : i == 8 ? "no Discord set"
                                                     : "");
        }
    }
}

TEST_F(ServersParts, RowMenuActsOnTheRowItWasOpenedFor) {
    open(QStringLiteral("ServerRowMenu { objectName: \"menu\"; anchors.fill: parent }"), 1280, 800);
    QSignalSpy action(w, SIGNAL(run_row_action(int, int)));
    set("selected_row", 0);
    set("menu_row", 4);
    set("menu_x", 1200);
    set("menu_y", 700);
    set("open_menu", 5);
    // Kept inside the window.
    QQuickItem* box = find_item(w, "row_menu_box");
    EXPECT_LE(box->x() + box->width(), 1280 - 4);
    EXPECT_LE(box->y() + box->height(), 800 - 4);

    // Website isn't available: greyed with its hint, and a click sends nothing.
    QQuickItem* website = find_item(w, "row_menu_entry_7");
    EXPECT_FALSE(website->isEnabled());
    EXPECT_EQ(website->property("hint").toString(), "no website set");
    click(w, website);
    EXPECT_EQ(action.count(), 0);
    EXPECT_EQ(w->property("open_menu").toInt(), 5);

    set("selected_has_website", true);
    website = find_item(w, "row_menu_entry_7");
    EXPECT_TRUE(website->isEnabled());
    EXPECT_EQ(website->property("hint").toString(), "");
    EXPECT_TRUE(find_item(w, "row_menu_entry_11")->property("danger").toBool());

    click(w, find_item(w, "row_menu_entry_11"));
    ASSERT_EQ(action.count(), 1);
    EXPECT_EQ(action.at(0).at(0).toInt(), 11);
    EXPECT_EQ(action.at(0).at(1).toInt(), 4);
    EXPECT_EQ(w->property("open_menu").toInt(), 0);
}

namespace {

const QString list_body = QStringLiteral(
    "ServerListView { objectName: \"body\"; x: 176; y: 124; width: parent.width - 176;"
    " height: parent.height - 148 }");

} // namespace

TEST_F(ServersParts, ListBodyPicksTheViewForTheListState) {
    open(list_body, 1280, 800);
    // Loading: only the loading line, whatever the view choice.
    set("servers_loading", true);
    set("cards_view", true);
    EXPECT_TRUE(shown("loading_line"));
    EXPECT_EQ(text_of("loading_line_text"), "Loading saved servers\u2026");
    EXPECT_FALSE(maybe("empty_state"));
    EXPECT_FALSE(maybe("card_grid"));

    // A failed load: the reason in red, and the no-servers state with it.
    set("load_error", QStringLiteral("The database couldn't be opened: <i>locked</i>"));
    set("servers_loading", false);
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

    set("load_error", QString());
    EXPECT_FALSE(maybe("loading_line"));
    EXPECT_TRUE(shown("empty_add_button"));

    set("saved_server_count", 7);
    set("rows_model", fixture_rows(7));
    EXPECT_FALSE(maybe("empty_state"));
    EXPECT_TRUE(shown("card_grid"));
    set("cards_view", false);
    EXPECT_FALSE(maybe("card_grid"));
    EXPECT_TRUE(find_item(w, "servers_table_slot")->property("active").toBool());

    // Every saved server filtered away.
    set("rows_model", QVariantList{});
    EXPECT_FALSE(find_item(w, "servers_table_slot")->property("active").toBool());
    EXPECT_TRUE(shown("empty_state"));
}

TEST_F(ServersParts, EmptyStatesSayWhyAndOfferTheWayOut) {
    open(list_body, 1280, 800);
    QSignalSpy add(w, SIGNAL(open_add_panel()));
    QSignalSpy page(w, SIGNAL(go_to_page(int)));
    QSignalSpy clear(w, SIGNAL(clear_filters()));

    EXPECT_EQ(find_item(w, "empty_state_icon")->property("name").toString(), "servers");
    EXPECT_EQ(text_of("empty_state_title"), "No saved servers yet");
    EXPECT_EQ(text_of("empty_state_explanation"),
              "Add one by its address, import one, or find one in Discover.");
    EXPECT_TRUE(shown("empty_add_button"));
    EXPECT_TRUE(shown("empty_discover_button"));
    EXPECT_FALSE(shown("empty_clear_button"));
    EXPECT_TRUE(find_item(w, "empty_add_button")->property("primary").toBool());
    click(w, find_item(w, "empty_add_button"));
    click(w, find_item(w, "empty_discover_button"));
    EXPECT_EQ(add.count(), 1);
    ASSERT_EQ(page.count(), 1);
    EXPECT_EQ(page.at(0).at(0).toInt(), 1);

    set("saved_server_count", 3);
    EXPECT_EQ(find_item(w, "empty_state_icon")->property("name").toString(), "search");
    EXPECT_EQ(text_of("empty_state_title"), "No saved server matches");
    EXPECT_EQ(text_of("empty_state_explanation"),
              "No saved server fits the types and filters chosen.");
    EXPECT_FALSE(shown("empty_add_button"));
    EXPECT_TRUE(shown("empty_clear_button"));
    // The search text goes in as typed, blanks and markup included.
    set("search_text", QStringLiteral(" <b>abc</b> %2 "));
    EXPECT_EQ(text_of("empty_state_explanation"),
              QString::fromUtf8("Nothing matches \u201C <b>abc</b> %2 \u201D with the types and "
                                "filters chosen."));
    click(w, find_item(w, "empty_clear_button"));
    EXPECT_EQ(clear.count(), 1);
}

TEST_F(ServersParts, CardGridLaysOutRowsOfCards) {
    // The grid alone, at the list widths of the worked examples.
    open(QStringLiteral("ServerCardGrid { id: grid; objectName: \"grid\"; width: 1000; height: 600;"
                        " view: ServersWindow { window: grid.Window.window } }"),
         1000, 600);
    QQuickItem* grid = find_item(w, "grid");
    EXPECT_EQ(grid->property("columns").toInt(), 3);
    EXPECT_NEAR(grid->property("card_width").toDouble(), (1000.0 - 32 - 24) / 3, 1e-9);

    set("saved_server_count", 7);
    set("rows_model", fixture_rows(7));
    // Three rows: the last shows one card and two slots that draw nothing.
    EXPECT_EQ(grid->property("count").toInt(), 3);
    const double xs[] = {16, 342.6667, 669.3333};
    for (int i = 0; i < 3; ++i) {
        const QByteArray name = "card_slot_" + QByteArray::number(i);
        QQuickItem* slot = find_item(w, name.constData());
        EXPECT_NEAR(slot->x(), xs[i], 1e-3);
        EXPECT_EQ(slot->y(), 16);
    }
    EXPECT_EQ(find_item(w, "card_slot_3")->y(), 0);
    EXPECT_TRUE(shown("card_slot_6"));
    EXPECT_FALSE(find_item(w, "card_slot_7")->isVisible());
    EXPECT_FALSE(find_item(w, "card_slot_8")->isEnabled());
    EXPECT_EQ(find_item(w, "card_slot_0")->parentItem()->height(), 214);
    EXPECT_EQ(find_item(w, "card_slot_3")->parentItem()->height(), 198);

    grid->setWidth(343);
    sync(w);
    EXPECT_EQ(grid->property("columns").toInt(), 1);
    EXPECT_DOUBLE_EQ(grid->property("card_width").toDouble(), 311);
    grid->setWidth(644);
    sync(w);
    EXPECT_EQ(grid->property("columns").toInt(), 2);
}

TEST_F(ServersParts, RowAndCardGesturesReachTheWindow) {
    for (const int width : {1100, 1101}) {
        SCOPED_TRACE(width);
        open(QStringLiteral("Item { id: host; objectName: \"host\"; x: 200; y: 150;"
                            " width: 300; height: 40 }"
                            " ServersRowWiring { objectName: \"wiring\";"
                            " view: ServersWindow { window: host.Window.window } }"),
             width);
        QObject* wiring = window->find("wiring");
        QObject* host = window->find("host");
        QSignalSpy select(w, SIGNAL(select_server(int)));
        QSignalSpy twice(w, SIGNAL(server_double_clicked(int)));
        QSignalSpy middle(w, SIGNAL(server_middle_clicked(int)));

        call(wiring, "clicked", 3);
        ASSERT_EQ(select.count(), 1);
        EXPECT_EQ(select.at(0).at(0).toInt(), 3);
        // The details open over the list only on a narrow window.
        EXPECT_EQ(w->property("narrow_details_open").toBool(), width <= 1100);
        EXPECT_EQ(w->property("selected_row").toInt(), -1);

        call(wiring, "double_clicked", 5);
        call(wiring, "middle_clicked", 6);
        ASSERT_EQ(twice.count(), 1);
        EXPECT_EQ(twice.at(0).at(0).toInt(), 5);
        ASSERT_EQ(middle.count(), 1);
        EXPECT_EQ(middle.at(0).at(0).toInt(), 6);

        // The menu's row and anchor are written before it opens.
        QMetaObject::invokeMethod(wiring, "menu_requested", Q_ARG(QVariant, 2),
                                  Q_ARG(QVariant, QVariant::fromValue(host)), Q_ARG(QVariant, 12),
                                  Q_ARG(QVariant, 30));
        settle();
        EXPECT_EQ(w->property("menu_row").toInt(), 2);
        EXPECT_DOUBLE_EQ(w->property("menu_x").toDouble(), 212);
        EXPECT_DOUBLE_EQ(w->property("menu_y").toDouble(), 180);
        EXPECT_EQ(w->property("open_menu").toInt(), 5);
        EXPECT_EQ(select.at(1).at(0).toInt(), 2);
    }
}

namespace {

const QString status_line =
    QStringLiteral("ServersStatusLine { objectName: \"status\"; x: 176; y: parent.height - 24;"
                   " width: parent.width - 176; height: 24 }");

} // namespace

TEST_F(ServersParts, StatusLineItemsBreakAtTheWindowWidths) {
    struct Case {
        int width;
        bool interval, sort;
    };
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
        EXPECT_NEAR(version->mapToScene(QPointF(version->width(), 0)).x(), c.width - 16, 1);
    }
}

TEST_F(ServersParts, RefreshStateCountsServersOrSecondsOnTheInterfaceClock) {
    open(status_line, 1400);
    QObject* clock = window->global("ListViewBridge");
    ASSERT_TRUE(clock);
    const char* clock_name = clock->property("clock_seconds").isValid() ? "clock_seconds" : "clock";
    clock->setProperty(clock_name, 100);
    clock->setProperty("refresh_interval", 30);
    set("next_refresh_at", 0);
    // Before any next refresh is known, and when it is already late: 0 s.
    EXPECT_EQ(text_of("next_refresh_label"), "Next refresh in");
    EXPECT_EQ(text_of("next_refresh_value"), "0 s");
    set("next_refresh_at", 125);
    EXPECT_EQ(text_of("next_refresh_value"), "25 s");
    clock->setProperty(clock_name, 101);
    settle();
    EXPECT_EQ(text_of("next_refresh_value"), "24 s");
    EXPECT_EQ(text_of("interval_value"), "30 s");

    set("checking_count", 1);
    EXPECT_EQ(text_of("checking_text"), "Checking 1 server\u2026");
    EXPECT_FALSE(shown("next_refresh_value"));
    // The interval gives way while a refresh runs; the sort line stays.
    EXPECT_FALSE(shown("refresh_interval"));
    EXPECT_TRUE(shown("sort_line"));
    set("checking_count", 12);
    EXPECT_EQ(text_of("checking_text"), "Checking 12 servers\u2026");
    set("checking_count", 0);
    EXPECT_TRUE(shown("next_refresh_value"));
    EXPECT_TRUE(shown("refresh_interval"));
}

TEST_F(ServersParts, SortLineNamesTheOrder) {
    open(status_line, 1280);
    struct Case {
        int key;
        bool descending;
        const char* phrase;
    };
    for (const Case c :
         {Case{0, true, "your custom order, reversed"}, Case{1, false, "name, A to Z"},
          Case{4, true, "last played, most recent first"},
          Case{9, false, "next reboot, soonest first"},
          Case{-1, true, "next reboot, latest first"}}) {
        set("sort_key", c.key);
        set("sort_descending", c.descending);
        EXPECT_EQ(text_of("sort_order_text"), c.phrase) << c.key;
    }
}

TEST_F(ServersParts, JoinNoticeAndResultNoticeTakeTheirCells) {
    open(status_line, 1400);
    QObject* join = window->global("JoinPanelBridge");
    QObject* panels = window->global("ServerPanelsBridge");
    ASSERT_TRUE(join && panels);
    struct Case {
        int phase, server_id;
        const char* name;
        bool shown;
    };
    for (const Case c : {Case{2, 0, "Frost <b>", true}, Case{0, 0, "Frost <b>", false},
                         Case{2, 7, "Frost <b>", false}, Case{2, 0, "", false}}) {
        join->setProperty("join_name", QString::fromUtf8(c.name));
        set("launch_status", QVariantMap{{"phase", c.phase},
                                         {"server_id", c.server_id},
                                         {"downloaded", 1},
                                         {"mods_total", 3},
                                         {"percent", 40}});
        EXPECT_EQ(shown("join_notice"), c.shown) << c.phase << " " << c.server_id << c.name;
    }
    join->setProperty("join_name", QStringLiteral("Frost %2 <b>"));
    set("launch_status",
        QVariantMap{
            {"phase", 2}, {"server_id", 0}, {"downloaded", 1}, {"mods_total", 3}, {"percent", 40}});
    EXPECT_EQ(
        find_item(w, "join_notice")->childItems().last()->property("text").toString(),
        QString::fromUtf8("Joining Frost %2 <b>, not saved: Downloading 1 of 3 mods \u00B7 40%"));

    // A result notice stands in the refresh state's place; the interval and
    // the sort line stay.
    panels->setProperty("outcome", 3);
    sync(w);
    EXPECT_FALSE(shown("refresh_state"));
    EXPECT_TRUE(shown("refresh_interval"));
    EXPECT_TRUE(shown("sort_line"));
    panels->setProperty("outcome", 0);
    sync(w);
    EXPECT_TRUE(shown("refresh_state"));
}
