// The Discover screen in the real main window: the rows' cells and name
// room as the posted records give them, the heads' sort mark, the row
// gestures and the row menu's place, the search's edits, the keys, the
// toolbar's menus and the narrow window's drawer.

#include "layout_checks.hpp"
#include "recorded_actions.hpp"
#include "shell_support.hpp"

#include "ui/bridge/discover_bridge.hpp"
#include "ui/bridge/discover_panels_bridge.hpp"
#include "ui/bridge/tasks_bridge.hpp"
#include "ui/discover/discover_about_pieces.hpp"
#include "ui/discover/discover_inspector_rules.hpp"
#include "ui/discover/discover_screen_rules.hpp"
#include "ui/src/ui_module.hpp"
#include "ui/table/country_mark.hpp"
#include "ui/theme/discover_columns.hpp"

#include <QAbstractTextDocumentLayout>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QtMath>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarnik::ui;

namespace {

// Drives the Discover page in a real main window. The test posts state to the bridge as the
// service would, lets the window draw, sends mouse and key events, and then reads the items and
// the recorded calls. The recorder stands in for the service: it notes a call but answers nothing,
// so a click or an arrow changes no selection until the test posts one. Taking the calls empties
// the record, which lets each check cover just what happened since the last one. Geometry and
// delegates are read after a sync, because they settle while a frame is made.
void sync_window(QQuickWindow* w) {
    settle();
    (void)w->grabWindow();
    settle();
}

// The figures follow the index, so a cell bound to the wrong row shows: row 2 has 12 players, a
// ping of 32 ms and 2 mods. No marks, queue or detail are set; a test adds those it needs.
std::vector<DiscoverRowView> fixture_listings(int count) {
    std::vector<DiscoverRowView> rows;
    for (int i = 0; i < count; ++i) {
        DiscoverRowView r;
        r.id = 4000 + i;
        r.name = "Listing " + std::to_string(i + 1);
        r.map = "chernarusplus";
        r.answer = DiscoverAnswer::Online;
        r.players = 10 + i;
        r.max_players = 60;
        r.ping = 30 + i;
        r.mod_count = i;
        rows.push_back(r);
    }
    return rows;
}

// Holds one open window with its bridge and recorder. Call open first, then publish, then select,
// since select reads the rows that publish posted.
class DiscoverPage : public ::testing::Test {
protected:
    // The recorder goes in before the page opens, and the calls the opening made are thrown away,
    // so a test starts with an empty record. English is installed because the tests compare words.
    // A second call replaces the window, the recorder and the bridge pointer.
    void open(int width, int height) {
        install_translations(QLocale(QLocale::English));
        main = open_main_window(width, height);
        ASSERT_TRUE(main);
        w = main->window();
        calls = RecordedActions::install(main->engine());
        bridge = main->global<DiscoverBridge>();
        main->go_to_page(static_cast<int>(Page::Discover));
        sync_window(w);
        calls->take();
    }
    void publish(std::vector<DiscoverRowView> rows) {
        // Counted before the move, which leaves the vector without its rows.
        const int n = static_cast<int>(rows.size());
        bridge->rows().replace(std::move(rows));
        bridge->post_listing_count(n);
        // The status comes after the rows and the count, so when the list counts as fetched its
        // contents are already there. An empty vector is a valid list and leads to the state
        // panel.
        bridge->post_fetch_status(DiscoverFetchStatus::Listed);
        sync_window(w);
    }
    // Gives the service's answer to a selection: the rows with one marked, the listing, its
    // position, then the flag. The position must lie within the posted rows. The listing has no
    // more than an id and a name, so a test that needs other fields posts its own listing
    // afterwards.
    void select(int position) {
        auto rows = bridge->rows().records();
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i].selected = static_cast<int>(i) == position;
        DiscoverListingView l;
        l.id = rows[static_cast<std::size_t>(position)].id;
        // The id and name are read here because the rows are moved away in the next step.
        l.name = rows[static_cast<std::size_t>(position)].name;
        bridge->rows().replace(std::move(rows));
        bridge->post_selected_listing(DiscoverListing(l));
        bridge->post_selected_position(position);
        bridge->post_has_selection(true);
        sync_window(w);
    }
    QQuickItem* screen() { return loaded_item(w, "screen_DiscoverScreen"); }
    QQuickItem* in_screen(const char* name) {
        QQuickItem* s = screen();
        return s ? find_quietly(s, name) : nullptr;
    }
    // A layer is a loader whose item is null while the layer isn't shown, so a null result means
    // either no such loader or nothing shown in it.
    QQuickItem* layer(const char* name) {
        QQuickItem* loader = in_screen(name);
        return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
    }
    // The row delegate at `index`, or null while it isn't made.
    QQuickItem* row(int index) {
        QQuickItem* list = in_screen("discover_rows");
        if (!list)
            return nullptr;
        QQuickItem* item = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item),
                                  Q_ARG(int, index));
        return item;
    }
    // A line the row draws (a RowLine, not an item of its own), or null.
    QObject* row_line(int index, const char* name) {
        QQuickItem* r = row(index);
        return r ? r->findChild<QObject*>(QString::fromLatin1(name)) : nullptr;
    }
    // A line that is missing and one that is there but not shown both give the same marker, which
    // keeps them apart from a shown line with empty text.
    QString row_text(int index, const char* name) {
        QObject* line = row_line(index, name);
        return line && line->property("shown").toBool() ? line->property("text").toString()
                                                        : QStringLiteral("<none>");
    }
    // The page's shortcuts need this item to have the focus, so the tests check that closing the
    // search or the drawer gives it back.
    bool key_handler_has_focus() {
        QQuickItem* handler = in_screen("discover_key_handler");
        return handler && handler->hasActiveFocus();
    }

    // The window and bridge pointers below are taken from this object, and open sets them anew
    // together with it.
    std::shared_ptr<MainWindow> main;
    QQuickWindow* w = nullptr;
    std::shared_ptr<RecordedActions> calls;
    DiscoverBridge* bridge = nullptr;
};

} // namespace

TEST_F(DiscoverPage, RowsShowTheirCellsAndAHugeNameKeepsTheRowOneLine) {
    open(1280, 800);
    auto rows = fixture_listings(4);
    // Each row gets one special case: no answer, a queue on a full server, and a full server still
    // being checked whose ping isn't known. Row 0 keeps its figures and takes the huge name.
    rows[1].answer = DiscoverAnswer::NotResponding;
    rows[2].players = 60;
    rows[2].queue = 3;
    rows[3].players = 60;
    rows[3].ping = -1;
    rows[3].answer = DiscoverAnswer::Checking;
    rows[0].name = std::string(10 * 1024, 'x') + "\nsecond line";
    publish(rows);

    EXPECT_EQ(row_text(0, "players_text"), QStringLiteral("10 / 60"));
    EXPECT_EQ(row_text(1, "players_text"), QStringLiteral("\u2013"));
    // A server that doesn't respond shows a dash and no note, although the row still holds its 11
    // players.
    EXPECT_EQ(row_text(1, "players_note"), QStringLiteral("<none>"));
    EXPECT_EQ(row_text(2, "players_note"), QStringLiteral("+3 in queue"));
    EXPECT_EQ(row_text(3, "players_note"), QStringLiteral("full"));
    EXPECT_EQ(row_text(3, "ping_text"), QStringLiteral("checking"));
    EXPECT_EQ(row_text(0, "ping_text"), QStringLiteral("30 ms"));
    EXPECT_EQ(row(0)->height(), 40);
    QQuickItem* name = find_quietly(row(0), "listing_name");
    ASSERT_TRUE(name);
    EXPECT_FALSE(name->property("text").toString().contains(u'\n'));
    // The row's height alone wouldn't show a second line spilling over, so the name's own height
    // is held to one line as well.
    EXPECT_LE(name->height(), 20);
    auto* columns = global_of<DiscoverColumns>(main->engine());
    ASSERT_TRUE(columns);
    EXPECT_LE(name->property("drawn_width").toDouble(), columns->name_width())
        << "elided, not 10 kB wide";
}

// A row's name line: the name in the room the marks leave it, cut to that
// room when long and at its own width when short, and each mark 6 px after
// what stands before it, drawn where it stands; a listing without marks
// gives the name all of the line.
TEST_F(DiscoverPage, TheNameGivesUpItsRoomToTheMarks) {
    // Row 0 has a long name and all three marks, row 1 a short name and one mark, row 2 a long
    // name and none. The vector stays here, as publish takes a copy, because the expectations
    // below are worked out from it.
    auto rows = fixture_listings(3);
    rows[0].name = "A rather long server name that needs far more than two hundred pixels, "
                   "and then some more words so that even a wide window cuts it";
    rows[0].country = "DE";
    rows[0].passworded = true;
    rows[0].saved = true;
    rows[1].name = "Short";
    rows[1].saved = true;
    rows[2].name = std::string(300, 'w');
    open(1600, 800);
    publish(rows);
    // Wide, and narrow enough that the name keeps only its least room.
    for (int width : {1600, 900}) {
        w->resize(width, 800);
        sync_window(w);
        // Taken after the sync, so the pixels and the positions read below belong to the same
        // layout.
        const QImage shot = w->grabWindow();
        auto* columns = global_of<DiscoverColumns>(main->engine());
        ASSERT_TRUE(columns);
        // The Server column has 8 px of padding on both sides; the name and its marks share what
        // is left.
        const double avail = columns->name_width() - 16;
        for (int i : {0, 1, 2}) {
            const DiscoverRowView& r = rows[static_cast<std::size_t>(i)];
            QQuickItem* line = find_quietly(row(i), "listing_name");
            QQuickItem* background = find_quietly(row(i), "row_background");
            ASSERT_TRUE(line && background);
            const auto number = [&](const char* name) { return line->property(name).toDouble(); };
            // The pixels of a part of the line that differ from the row's
            // own colour.
            const QColor fill = background->property("color").value<QColor>();
            // Rounds the box inward, so a pixel that the part covers just in part isn't counted
            // and a neighbour's edge can't pass for ink. The scene's coordinates are used directly
            // as pixels of the shot.
            const auto inked = [&](double x, double part_width) {
                const QRectF box = line->mapRectToScene(QRectF(x, 0, part_width, line->height()));
                int n = 0;
                for (int y = qCeil(box.top()); y < qFloor(box.bottom()); ++y)
                    for (int px = qCeil(box.left()); px < qFloor(box.right()); ++px)
                        n += shot.pixelColor(px, y) != fill ? 1 : 0;
                return n;
            };
            EXPECT_DOUBLE_EQ(line->x(), 132 + 8) << "in the Server column's padding";
            // The line must agree with the rule function, which knows nothing of the drawing; the
            // checks after it show that the drawing keeps to that room.
            const double room = number("name_room");
            EXPECT_DOUBLE_EQ(room,
                             discover_name_room(avail, !r.country.empty(), r.passworded, r.saved))
                << width << " " << i;
            // A long name is cut to its room and takes all of it; a short
            // one keeps its own width.
            const double drawn = number("drawn_width");
            EXPECT_LE(drawn, room);
            if (i == 1) {
                EXPECT_LT(drawn, room);
                EXPECT_DOUBLE_EQ(number("name_width"), drawn);
            } else {
                // Cutting a name drops whole characters, so the drawn text may end a little before
                // its room does, but by less than 30 px.
                EXPECT_GT(drawn, room - 30) << "cut at its room's end";
                EXPECT_DOUBLE_EQ(number("name_width"), room);
            }
            EXPECT_GT(inked(number("name_x"), drawn), 0) << "the name is drawn";
            EXPECT_EQ(line->property("country_shown").toBool(), !r.country.empty());
            // The pill is measured with the functions that size the mark, so the check doesn't
            // depend on the font's width for the two letters.
            const double pill = country_mark_size(false, country_code_width(u"DE"_qs)).width();
            EXPECT_DOUBLE_EQ(number("name_x"), r.country.empty() ? 0 : pill + 6)
                << "after the code's pill";
            if (!r.country.empty()) {
                EXPECT_GT(inked(0, number("name_x") - 6), 0) << "the code's pill is drawn";
            }
            // The name's width is rounded up, so the marks start on a whole pixel after it.
            const double name_end = number("name_x") + qCeil(number("name_width"));
            // A mark that isn't shown has the position -1, which no mark that is drawn can have,
            // since positions start at 0.
            EXPECT_DOUBLE_EQ(number("lock_x"), r.passworded ? name_end + 6 : -1);
            if (r.passworded) {
                EXPECT_GT(inked(number("lock_x"), 13), 0) << "the lock is drawn";
            }
            const double saved_x = number("saved_x");
            // The lock is 13 px wide and the gap 6, so with a lock the badge starts 19 px after
            // it; without one it follows the name directly.
            EXPECT_DOUBLE_EQ(saved_x, !r.saved       ? -1
                                      : r.passworded ? number("lock_x") + 13 + 6
                                                     : name_end + 6);
            if (r.saved) {
                EXPECT_GT(number("saved_width"), 20);
                EXPECT_GT(inked(saved_x, number("saved_width")), 0) << "the badge is drawn";
                // At the least room of 40 px the name no longer gives way, so the badge may pass
                // the column's end; the check holds for wider rooms.
                if (room > 40) {
                    EXPECT_LE(line->x() + saved_x + number("saved_width"), 132 + avail + 8)
                        << "the marks always show";
                }
            }
            const double end = r.saved        ? saved_x + number("saved_width")
                               : r.passworded ? number("lock_x") + 13
                                              : name_end;
            // Needs more than 2 px after the last part, because the strip starts 1 px later, clear
            // of a softened edge. Any ink there would be a mark drawn where it doesn't belong.
            if (avail - end > 2) {
                EXPECT_EQ(inked(end + 1, avail - end - 1), 0) << "nothing after the last part";
            }
        }
    }
}

TEST_F(DiscoverPage, TheHeadsMarkTheSortAndAskForOne) {
    open(1280, 800);
    publish(fixture_listings(3));
    // Counts the heads whose arrow loader has made its item, so a second arrow left behind by the
    // last sort would show as 2.
    auto arrows = [&] {
        int n = 0;
        for (const char* head : {"head_server", "head_players", "head_ping"}) {
            QQuickItem* cell = in_screen(head);
            QQuickItem* arrow = cell ? find_quietly(cell, "head_arrow") : nullptr;
            n += arrow && arrow->property("item").value<QQuickItem*>() ? 1 : 0;
        }
        return n;
    };
    EXPECT_EQ(arrows(), 1) << "players, the first sort";
    // A sort that belongs to no head must take the arrow away and not leave it on Players.
    bridge->post_sort_key(DiscoverSort::Newest);
    sync_window(w);
    EXPECT_EQ(arrows(), 0) << "no head sorts by the newest listing";
    // The click asks the service to sort and changes nothing itself; the number is the sort key
    // that the Ping head stands for.
    click(w, in_screen("head_ping"));
    EXPECT_EQ(calls->take(), Calls{"set_sort 2"});
    click(w, in_screen("head_status"));
    EXPECT_EQ(calls->take(), Calls{}) << "Status can't sort";
}

TEST_F(DiscoverPage, RowGesturesSelectActAndOpenTheMenuWhereThePointerIs) {
    open(1280, 800);
    publish(fixture_listings(5));
    QQuickItem* r = row(2);
    ASSERT_TRUE(r);
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, centre_of(r).toPoint());
    settle();
    const Calls calls_made = calls->take();
    // A double click also delivers an ordinary click first, which may select the row by itself. So
    // the last two calls are checked: the row must be selected before the action runs on it.
    ASSERT_GE(calls_made.size(), 2u);
    EXPECT_EQ(calls_made[calls_made.size() - 2], "select_row 2");
    EXPECT_EQ(calls_made.back(), "listing_action 0");

    // The menu's place is compared exactly with this point, which works because the row starts on
    // whole pixels and rounding the point changes nothing.
    const QPointF at = r->mapToScene(QPointF(30, 12));
    QTest::mousePress(w, Qt::RightButton, Qt::NoModifier, at.toPoint());
    settle();
    QTest::mouseRelease(w, Qt::RightButton, Qt::NoModifier, at.toPoint());
    sync_window(w);
    // A right click selects the row too, so the menu's entries act on the row under the pointer
    // and not on the one selected before.
    EXPECT_EQ(calls->take(), Calls{"select_row 2"});
    EXPECT_EQ(bridge->open_menu(), DiscoverMenu::RowMenu);
    EXPECT_EQ(bridge->menu_row(), 2);
    EXPECT_DOUBLE_EQ(bridge->menu_x(), at.x());
    EXPECT_DOUBLE_EQ(bridge->menu_y(), at.y());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(row(i)->property("menu_open").toBool(), i == 2) << i;
    // The menu row stays stored when another menu opens, so a row must look at the kind of menu as
    // well before it marks itself.
    bridge->set_open_menu(DiscoverMenu::Sort);
    sync_window(w);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(row(i)->property("menu_open").toBool()) << "another menu marks no row";
}

TEST_F(DiscoverPage, SearchSendsEveryEditAndAPostSendsNone) {
    open(1280, 800);
    publish(fixture_listings(3));
    // The shortcut also proves that the page has the keys after opening, with no click to give it
    // the focus first.
    key(w, Qt::Key_F, Qt::ControlModifier);
    QQuickItem* input = find_quietly(in_screen("discover_search"), "search_input");
    ASSERT_TRUE(input);
    EXPECT_TRUE(input->hasActiveFocus());
    QTest::keyClick(w, 'a');
    QTest::keyClick(w, 'b');
    settle();
    EXPECT_EQ(calls->take(), (Calls{"search_changed a", "search_changed ab"}));
    EXPECT_EQ(bridge->search_text(), QStringLiteral("ab"));
    // In the field, Escape empties the search, reports the empty text and hands the focus back,
    // all with one press.
    key(w, Qt::Key_Escape);
    EXPECT_EQ(calls->take(), Calls{"search_changed "});
    EXPECT_TRUE(key_handler_has_focus());
    // The field is empty by now, and Escape still sends the empty text, so the service may get the
    // same search twice.
    key(w, Qt::Key_F, Qt::ControlModifier);
    key(w, Qt::Key_Escape);
    EXPECT_EQ(calls->take(), Calls{"search_changed "}) << "an empty field still reports";

    // The text comes from the bridge here. If the field reported it back as an edit, a post and
    // its echo could chase each other.
    bridge->set_search_text(QStringLiteral("chern"));
    sync_window(w);
    EXPECT_EQ(input->property("text").toString(), QStringLiteral("chern"));
    EXPECT_EQ(calls->take(), Calls{}) << "a post is no edit";

    EXPECT_EQ(input->property("maximumLength").toInt(), 1024);
    // Sets the value through the screen's own function, not by typing, so the limit must hold
    // there too: of 5000 characters, 1024 reach the service, in one call.
    call(screen(), "set_search_value", QString(5000, u'z'));
    const Calls long_edit = calls->take();
    ASSERT_EQ(long_edit.size(), 1u);
    EXPECT_EQ(long_edit[0].size(), std::string("search_changed ").size() + 1024);
}

TEST_F(DiscoverPage, KeysActOnTheListAndTheToolbarOpensItsMenus) {
    open(1280, 800);
    publish(fixture_listings(3));
    key(w, Qt::Key_Down);
    key(w, Qt::Key_Return);
    key(w, Qt::Key_F5);
    // The Down key asked for a move, but nothing answered it, so there is still no selection when
    // Return comes.
    EXPECT_EQ(calls->take(), (Calls{"move_selection 1", "refresh_clicked"}))
        << "Return without a selection does nothing";
    // With a selection posted, the same Return now runs action 0, and Ctrl+C runs action 2, the
    // number of Copy address.
    select(1);
    key(w, Qt::Key_C, Qt::ControlModifier);
    key(w, Qt::Key_Return);
    EXPECT_EQ(calls->take(), (Calls{"listing_action 2", "listing_action 0"}));

    QQuickItem* sort = in_screen("sort_button");
    click(w, in_screen("filter_button"));
    EXPECT_EQ(bridge->open_menu(), DiscoverMenu::Filters);
    // The window's backdrop lies over the page while a menu is open: a
    // click on another menu's button closes the first and opens its own,
    // one on the open menu's button only closes it, one elsewhere closes it
    // and does nothing else.
    click(w, sort);
    EXPECT_EQ(bridge->open_menu(), DiscoverMenu::Sort);
    click(w, sort);
    EXPECT_EQ(bridge->open_menu(), DiscoverMenu::None);
    click(w, in_screen("filter_button"));
    click(w, in_screen("discover_title"));
    EXPECT_EQ(bridge->open_menu(), DiscoverMenu::None);
    // Opening and closing menus stays between the screen and the bridge; the service hears nothing
    // of it.
    EXPECT_EQ(calls->take(), Calls{});
    click(w, sort);
    EXPECT_EQ(bridge->open_menu(), DiscoverMenu::Sort);
    // The sort menu is 220 px wide and ends where its button ends, so it starts 220 px left of the
    // button's right edge, 32 px below its top.
    const QPointF right = sort->mapToScene(QPointF(sort->width(), 0));
    EXPECT_DOUBLE_EQ(bridge->menu_x(), right.x() - 220);
    EXPECT_DOUBLE_EQ(bridge->menu_y(), right.y() + 32);
    key(w, Qt::Key_Escape);
    EXPECT_EQ(bridge->open_menu(), DiscoverMenu::None);
    // The menu took the first Escape. At this width the details are docked and not an open drawer,
    // so the next step is the selection.
    key(w, Qt::Key_Escape);
    EXPECT_EQ(calls->take(), Calls{"clear_selection"}) << "the second Escape";

    bridge->post_hide_full(true);
    sync_window(w);
    QQuickItem* clear = in_screen("clear_filters_button");
    ASSERT_TRUE(clear && clear->isVisible());
    // With one filter on, the button shows that filter's own words, as the summary rule gives
    // them.
    EXPECT_EQ(clear->property("label").toString(), QStringLiteral("Hide full"));
    click(w, clear);
    EXPECT_EQ(calls->take(), Calls{"clear_filters"});
    click(w, in_screen("type_chip_2"));
    click(w, in_screen("cards_segment"));
    EXPECT_EQ(calls->take(), (Calls{"chip_chosen 2", "cards_chosen on"}));
}

// The arrows move the selection past the rows in view: the list, and the
// cards, scroll with each step the service posts so the selected listing
// stays on screen, down the list and back up.
TEST_F(DiscoverPage, TheArrowsKeepTheSelectedListingInView) {
    open(1280, 800);
    // More than any view here can show at once, and well beyond the 25 steps taken, so the walk
    // down never meets the end of the list.
    const int count = 60;
    publish(fixture_listings(count));
    const auto item_at = [](QQuickItem* view, int index) {
        QQuickItem* item = nullptr;
        QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item),
                                  Q_ARG(int, index));
        return item;
    };
    // No selection yet: the first Down gives -1 + 1 = 0, the first row. The position outlives the
    // first walk, so the cards start from 0 and go down to 25.
    int at = -1;
    // Presses the arrow, answers as the service does and says whether the
    // selected listing is whole on screen.
    const auto step = [&](QQuickItem* view, Qt::Key arrow) {
        const int by = arrow == Qt::Key_Down ? 1 : -1;
        key(w, arrow);
        EXPECT_EQ(calls->take(), Calls{"move_selection " + std::to_string(by)});
        // Held inside the list as the service would: the rows' last Up asks for -1 and stays at 0,
        // and the key is still sent.
        at = std::clamp(at + by, 0, count - 1);
        select(at);
        // Looked up after the selection is posted, because the scroll may have just made this
        // delegate; a null one counts as not on screen.
        QQuickItem* item = item_at(view, at);
        return item && test::on_screen(w, item);
    };
    const auto walk = [&](QQuickItem* view, const char* what) {
        for (int i = 0; i < 25; ++i)
            EXPECT_TRUE(step(view, Qt::Key_Down)) << what << ": down to " << at;
        // Makes sure that the view really scrolled. The rows are 40 px high, so row 24 ends at
        // 1000 px, beyond the 800 px window.
        EXPECT_GT(view->property("contentY").toDouble(), 200) << what;
        for (int i = 0; i < 25; ++i)
            EXPECT_TRUE(step(view, Qt::Key_Up)) << what << ": up to " << at;
    };

    QQuickItem* rows = in_screen("discover_rows");
    ASSERT_TRUE(rows);
    walk(rows, "rows");

    // The selection stays while the view changes, so the cards open with a listing already
    // selected.
    bridge->post_cards(true);
    sync_window(w);
    QQuickItem* cards = layer("layer_DiscoverCardView");
    ASSERT_TRUE(cards);
    walk(cards, "cards");
}

// With the administrator's buttons and switch, the first toolbar row still
// ends inside the window at the narrowest wide size, the search keeping
// its least width.
TEST_F(DiscoverPage, TheAdministratorsToolbarKeepsInsideTheWindow) {
    // Window widths, with the 176 px rail inside them: at 1101 the screen is 925 px wide, the
    // first width that counts as wide, and so the tightest for the full toolbar. The loop opens a
    // new window for each.
    for (const int width : {1101, 1280, 1500}) {
        open(width, 800);
        publish(fixture_listings(3));
        bridge->post_admin_allowed(true);
        bridge->post_admin_mode(true);
        sync_window(w);
        QQuickItem* last = in_screen("admin_switch");
        ASSERT_TRUE(last && last->isVisible());
        // The switch stands last in the row, so its right edge tells whether the whole row fits;
        // 16 px stay free after it.
        EXPECT_LE(last->mapToScene(QPointF(last->width(), 0)).x(), width - 16.0) << width;
        EXPECT_GE(in_screen("discover_search")->width(), 160.0) << width;
        EXPECT_TRUE(in_screen("groups_button")->isVisible());
    }
}

// A window of 1000 px is below the 1100 breakpoint, so the details come as a drawer.
TEST_F(DiscoverPage, TheNarrowWindowsDrawerOpensOnTheSelectionAndItsScrimClosesIt) {
    open(1000, 700);
    publish(fixture_listings(5));
    // The first click comes before the service's selection.
    click(w, row(1));
    EXPECT_EQ(calls->take(), Calls{"select_row 1"});
    // Opening at once would show the details of the last selection, or of none, so the click is
    // remembered until the new one arrives.
    EXPECT_FALSE(bridge->details_open());
    EXPECT_FALSE(layer("layer_DiscoverDrawer"));
    select(1);
    EXPECT_TRUE(bridge->details_open()) << "it opens once the selection comes";
    QQuickItem* drawer = layer("layer_DiscoverDrawer");
    ASSERT_TRUE(drawer);
    EXPECT_FALSE(layer("layer_DiscoverSidePanel"));

    // The point lies over the list, left of the drawer. The scrim has to take the click, or a row
    // beneath it would be selected.
    click_at(w, QPointF(300, 400));
    EXPECT_FALSE(bridge->details_open());
    EXPECT_FALSE(layer("layer_DiscoverDrawer"));
    EXPECT_TRUE(key_handler_has_focus());
    EXPECT_EQ(calls->take(), Calls{}) << "the scrim's click selects nothing";

    // Wide: the details stand beside the list instead.
    resize_window(w, 1400, 800);
    sync_window(w);
    EXPECT_TRUE(layer("layer_DiscoverSidePanel"));
    // 1400 is above 1100 but not above 1500, so the panel takes 340 px and the list keeps 1400 -
    // 176 - 340 = 884.
    EXPECT_DOUBLE_EQ(in_screen("discover_list_area")->width(), 1400 - 176 - 340);
    EXPECT_DOUBLE_EQ(global_of<DiscoverColumns>(main->engine())->list_width(), 1400 - 176 - 340)
        << "the heads and rows follow";
}

TEST_F(DiscoverPage, TheDockedDetailsAreKeptHiddenWithoutASelectionAndComeBackForTheNextOne) {
    open(1400, 800);
    publish(fixture_listings(3));
    select(0);
    // A guarded pointer turns null when the item is deleted, which is how the test tells a hidden
    // panel from one that was ended and made again.
    QPointer<QQuickItem> inspector = layer("layer_DiscoverSidePanel");
    ASSERT_TRUE(inspector);
    QQuickItem* body = find_quietly(inspector, "inspector_body");
    ASSERT_TRUE(body);
    // Scrolls the body away from the top, so the last check can see whether the next listing
    // resets it.
    body->setProperty("contentY", 40);

    bridge->post_has_selection(false);
    sync_window(w);
    // The layer reports no item while nothing is selected, although the panel itself lives on,
    // hidden.
    EXPECT_FALSE(layer("layer_DiscoverSidePanel"));
    ASSERT_TRUE(inspector) << "kept, not ended";
    EXPECT_FALSE(inspector->isVisible());

    select(2);
    // The same item comes back, so its words and scroll position must be set anew; nothing resets
    // them just by being built.
    EXPECT_EQ(layer("layer_DiscoverSidePanel"), inspector.data());
    EXPECT_TRUE(inspector->isVisible());
    EXPECT_EQ(find_quietly(inspector, "inspector_name")->property("text").toString(),
              QString::fromStdString(bridge->rows().records()[2].name))
        << "the new selection's words, not the last one's";
    EXPECT_DOUBLE_EQ(body->property("contentY").toDouble(), 0) << "it opens at its top";
}

// A window of 1501 px leaves the screen 1325, the first width that gets the 360 px panel. The
// listing that select posts can't be edited and isn't saved, which is why some cells are absent or
// inert at first.
TEST_F(DiscoverPage, TheDockedDetailsActThroughTheirCellsAndPlaceTheMenuUnderThem) {
    open(1501, 800);
    publish(fixture_listings(3));
    select(0);
    QQuickItem* inspector = layer("layer_DiscoverSidePanel");
    ASSERT_TRUE(inspector);
    EXPECT_DOUBLE_EQ(inspector->width(), 360) << "1325 + 176 is above 1500";
    EXPECT_FALSE(inspector->property("compact").toBool());

    click(w, find_quietly(inspector, "inspector_primary"));
    EXPECT_EQ(calls->take(), Calls{"listing_action 0"});
    QQuickItem* copy = find_quietly(inspector, "discover_cell_2");
    ASSERT_TRUE(copy);
    // Read before the click. The cell stores a place 30 px below its top with each action, so a
    // popup that the action opens stands under the cell and not under the pointer.
    const QPointF top = copy->mapToScene(QPointF(0, 0));
    click(w, copy);
    EXPECT_EQ(calls->take(), Calls{"listing_action 2"});
    EXPECT_DOUBLE_EQ(bridge->menu_x(), top.x());
    EXPECT_DOUBLE_EQ(bridge->menu_y(), top.y() + 30);
    // Open in Servers needs a listing saved among the user's servers. The cell stays in view, but
    // a click on it sends nothing.
    click(w, find_quietly(inspector, "discover_cell_1"));
    EXPECT_EQ(calls->take(), Calls{}) << "not in your servers: the cell is inert";
    EXPECT_FALSE(find_quietly(inspector, "discover_cell_0")->isVisible()) << "Launch is the button";
    EXPECT_FALSE(find_quietly(inspector, "discover_cell_8"));
    EXPECT_FALSE(find_quietly(inspector, "admin_cell_0"));

    DiscoverListingView l;
    l.can_edit = true;
    l.has_adder = true;
    // The new listing may be edited and has a known adder, which brings the ninth cell and makes
    // Blacklist creator available; administrator mode adds its own five cells.
    bridge->post_selected_listing(DiscoverListing(l));
    bridge->post_admin_mode(true);
    sync_window(w);
    ASSERT_TRUE(find_quietly(inspector, "discover_cell_8")) << "Edit listing in the last cell";
    click(w, find_quietly(inspector, "discover_cell_8"));
    EXPECT_EQ(calls->take(), Calls{"listing_action 8"});
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(find_quietly(inspector, ("admin_cell_" + std::to_string(i)).c_str())) << i;
    EXPECT_FALSE(find_quietly(inspector, "admin_cell_5"));
    // Two clicks and one call: the first cell is switched off because an owner can't be changed
    // yet, the second is on because the adder is known.
    click(w, find_quietly(inspector, "admin_cell_1"));
    click(w, find_quietly(inspector, "admin_cell_3"));
    EXPECT_EQ(calls->take(), Calls{"admin_action 3"}) << "Change owner is never chosen";

    // One pixel narrower, the sum is exactly 1500, which isn't above the breakpoint. The window
    // gives 40 px of its height to other parts, so 760 leaves the screen 720, the last height that
    // counts as compact.
    resize_window(w, 1500, 760);
    sync_window(w);
    // Looked up again, since the resize could have replaced the panel.
    inspector = layer("layer_DiscoverSidePanel");
    ASSERT_TRUE(inspector);
    EXPECT_DOUBLE_EQ(inspector->width(), 340);
    EXPECT_TRUE(inspector->property("compact").toBool()) << "the screen is 720 px high";
    // 761 leaves 721, one pixel over the compact limit.
    resize_window(w, 1500, 761);
    sync_window(w);
    EXPECT_FALSE(layer("layer_DiscoverSidePanel")->property("compact").toBool());
}

// A long About fills in after the details show, a few pieces a frame, and
// its pieces stand as the whole would: each piece's first line where that
// line stands in one text element of the whole About at the same width,
// the same text, the same height. A short About shows with the details.
TEST_F(DiscoverPage, ALongAboutFillsInAfterTheDetailsAndStandsAsTheWhole) {
    open(1280, 800);
    publish(fixture_listings(3));
    QString about;
    // Each round adds a paragraph with bold text and a link, then a numbered list, so the pieces
    // have to keep different kinds of blocks apart. One arg call fills both places of the same
    // marker.
    for (int i = 0; i < 80; ++i)
        about += QStringLiteral("**Rule %1.** Be kind and read the [rules](https://example.com/%1) "
                                "before you join.\n\n1. Weekly wipes\n2. Active admins\n\n")
                     .arg(i);
    DiscoverListingView l;
    l.id = 4000;
    l.name = "Listing 1";
    l.has_about = true;
    l.about = about.toStdString();
    bridge->post_selected_listing(DiscoverListing(l));
    bridge->post_has_selection(true);
    // Settles without grabbing a frame and doesn't use select, which would sync: frames are what
    // fill in the pieces, and the next checks need to see them unfinished.
    settle();
    QQuickItem* inspector = layer("layer_DiscoverSidePanel");
    ASSERT_TRUE(inspector);
    auto* pieces = inspector->findChild<DiscoverAbout*>(u"about_pieces"_qs);
    ASSERT_TRUE(pieces);
    EXPECT_FALSE(pieces->complete()) << "the details show before the About";
    ASSERT_TRUE(wait_until([&] { return pieces->complete(); }));
    sync_window(w);

    QQuickItem* column = find_quietly(inspector, "about_text");
    ASSERT_TRUE(column);
    // The whole About in one text element, as the details showed it before.
    QQmlComponent one(&main->engine());
    one.setData(R"(
        import QtQuick
        TextEdit {
            readOnly: true
            textFormat: TextEdit.RichText
            wrapMode: TextEdit.Wrap
            font.family: "Inter"
            font.pixelSize: 12
        })",
                QUrl(u"qrc:/test/WholeAbout.qml"_qs));
    // An item created from a component belongs to the caller, so the pointer deletes it when the
    // test ends.
    std::unique_ptr<QQuickItem> whole(qobject_cast<QQuickItem*>(one.create()));
    ASSERT_TRUE(whole) << one.errorString().toStdString();
    // Wrapping depends on the width, so the two layouts can be compared just when this equals the
    // column's width.
    whole->setWidth(column->width());
    DiscoverInspectorRules rules(&main->engine());
    // The text goes through the same function that the details use for styling, so a difference
    // found below comes from the splitting into pieces.
    rules.show_about(whole->property("textDocument").value<QQuickTextDocument*>(), about, Qt::blue);
    QTextDocument* whole_doc =
        whole->property("textDocument").value<QQuickTextDocument*>()->textDocument();

    const qsizetype count = discover_about_pieces(about).size();
    QString text;
    // Walks through the whole document's blocks alongside the pieces: after a piece with three
    // blocks it has moved on by three and stands at the next piece's first block.
    QTextBlock block = whole_doc->begin();
    for (qsizetype i = 0; i < count; ++i) {
        QQuickItem* piece = find_quietly(column, ("about_piece_" + std::to_string(i)).c_str());
        ASSERT_TRUE(piece) << i;
        QQuickItem* edit = piece->childItems().value(0);
        ASSERT_TRUE(edit);
        QTextDocument* doc =
            edit->property("textDocument").value<QQuickTextDocument*>()->textDocument();
        // A piece's top padding holds the space above its first line, so the two are added before
        // they are compared with where the whole puts that block.
        EXPECT_NEAR(piece->y() + edit->property("topPadding").toDouble(),
                    whole_doc->documentLayout()->blockBoundingRect(block).y(), 0.01)
            << "piece " << i;
        // Plain text puts a newline between blocks. The pieces are joined with one as well, so the
        // result can equal the whole's text exactly.
        text += (i ? u"\n"_qs : QString()) + doc->toPlainText();
        for (int b = 0; b < doc->blockCount(); ++b)
            block = block.next();
    }
    EXPECT_FALSE(block.isValid()) << "every block of the whole is in a piece";
    EXPECT_EQ(text, whole_doc->toPlainText());
    EXPECT_NEAR(column->height(), whole->height(), 0.01);

    l.about = "A short About.";
    bridge->post_selected_listing(DiscoverListing(l));
    // Here settling is enough: a short text must be complete without waiting for frames. It also
    // takes the place of the long About in the same pieces object.
    settle();
    EXPECT_TRUE(pieces->complete());
    EXPECT_TRUE(find_quietly(column, "about_piece_0"));
}

TEST_F(DiscoverPage, TheDrawersCloseControlClosesItAndTheCardsOpenTheMenuAtThePointer) {
    open(1000, 700);
    publish(fixture_listings(5));
    select(2);
    // No click came before this selection, so the drawer doesn't open by itself and the test opens
    // it.
    bridge->set_details_open(true);
    sync_window(w);
    QQuickItem* drawer = layer("layer_DiscoverDrawer");
    ASSERT_TRUE(drawer);
    QQuickItem* close = find_quietly(drawer, "inspector_close");
    ASSERT_TRUE(close);
    click(w, close);
    EXPECT_FALSE(bridge->details_open());
    EXPECT_TRUE(key_handler_has_focus());

    // 956 px of list: three columns, once nothing selected takes the side.
    resize_window(w, 176 + 956, 800);
    // At this width a selection would dock the side panel and take 340 px of the list, so it is
    // cleared first to leave all 956 for the cards.
    bridge->post_has_selection(false);
    bridge->post_cards(true);
    sync_window(w);
    QQuickItem* grid = layer("layer_DiscoverCardView");
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->property("columns").toInt(), 3);
    QQuickItem* card = find_quietly(grid, "discover_card_4");
    ASSERT_TRUE(card);
    const QPointF origin = card->mapToScene(QPointF(0, 0));
    // Index 4 in three columns is the second card of the second row. A card is (956 - 32 - 24) / 3
    // = 300 px wide, so the second column starts 300 + 12 after the 16 px margin.
    EXPECT_DOUBLE_EQ(card->mapToItem(grid, QPointF(0, 0)).x(), 16 + 312);
    const QPointF at = origin + QPointF(10, 20);
    QTest::mousePress(w, Qt::RightButton, Qt::NoModifier, at.toPoint());
    QTest::mouseRelease(w, Qt::RightButton, Qt::NoModifier, at.toPoint());
    sync_window(w);
    // As with the rows, the right click selects the card before its menu opens.
    EXPECT_EQ(calls->take(), Calls{"select_row 4"});
    EXPECT_EQ(bridge->open_menu(), DiscoverMenu::RowMenu);
    EXPECT_DOUBLE_EQ(bridge->menu_x(), origin.x() + 10);
    EXPECT_DOUBLE_EQ(bridge->menu_y(), origin.y() + 20);
}

// A card shows its listing's words and marks: the name on one line in the
// room the marks leave it, the marks after it, the WIPE tag while the
// listing has one. The card the grid made for it shows the next listing
// published at its place, with none of the first one's left.
TEST_F(DiscoverPage, ACardShowsItsListingAndThenTheNextOneAtItsPlace) {
    open(1280, 800);
    auto rows = fixture_listings(2);
    // Every optional mark and word is set, so the second half can tell whether any of them stays
    // behind.
    rows[0].name = "A rather long server name that needs far more than two hundred pixels\nsecond";
    rows[0].detail = "Demo Network";
    rows[0].country = "DE";
    rows[0].passworded = true;
    rows[0].saved = true;
    rows[0].new_wipe = true;
    rows[0].ping = -1;
    publish(rows);
    bridge->post_cards(true);
    sync_window(w);
    QQuickItem* grid = layer("layer_DiscoverCardView");
    ASSERT_TRUE(grid);
    // Guarded, so the test notices if the grid deletes this card when the next listing comes.
    QPointer<QQuickItem> card = find_quietly(grid, "discover_card_0");
    ASSERT_TRUE(card);
    const auto line = [&](const char* name) {
        QObject* l = card ? card->findChild<QObject*>(QString::fromLatin1(name)) : nullptr;
        return l ? l->property("text").toString() : QStringLiteral("<none>");
    };
    const auto figures = [&] {
        QStringList texts;
        for (QObject* l : card->findChildren<QObject*>(QStringLiteral("card_figure")))
            texts << l->property("text").toString();
        return texts;
    };
    // Asks for a width as well as visibility, because a tag without contents could be visible and
    // yet show nothing.
    const auto shown = [&](const char* name) {
        QQuickItem* item = find_quietly(card, name);
        return item && item->isVisible() && item->width() > 0;
    };

    EXPECT_EQ(line("card_state"), QStringLiteral("Online"));
    EXPECT_EQ(line("listing_name"), QStringLiteral("A rather long server name that needs far more "
                                                   "than two hundred pixels second"));
    EXPECT_EQ(line("card_meta"), QStringLiteral(" \u00B7 chernarusplus \u00B7 Demo Network"));
    // The figures are the players, the ping and the number of mods, which is 0 for the first
    // fixture row.
    EXPECT_EQ(figures(), (QStringList{"10 / 60", "no ping", "0"}));
    EXPECT_EQ(line("card_wiped"), QStringLiteral("Wiped not set"));
    EXPECT_EQ(line("card_reboot"), QStringLiteral("Next reboot not set"));
    EXPECT_TRUE(shown("card_wipe"));
    QQuickItem* name = find_quietly(card, "listing_name");
    ASSERT_TRUE(name);
    const auto number = [&](const char* part) { return name->property(part).toDouble(); };
    // The card has 12 px of padding on both sides, and the three marks take their room from the
    // rest by the same rule as in the rows.
    const double room = discover_name_room(card->width() - 24, true, true, true);
    EXPECT_DOUBLE_EQ(number("name_room"), room);
    EXPECT_DOUBLE_EQ(number("name_width"), room) << "cut to the room the marks leave";
    EXPECT_DOUBLE_EQ(number("lock_x"), number("name_x") + qCeil(room) + 6);
    EXPECT_DOUBLE_EQ(number("saved_x"), number("lock_x") + 13 + 6);

    // Starts again from a plain fixture row, so the country, the lock, the saved badge, the wipe
    // tag and the detail are all gone at once.
    rows[0] = fixture_listings(1)[0];
    rows[0].name = "Short";
    rows[0].answer = DiscoverAnswer::NotResponding;
    publish(rows);
    ASSERT_EQ(find_quietly(grid, "discover_card_0"), card.data()) << "the same card, bound anew";
    EXPECT_EQ(line("card_state"), QStringLiteral("Not responding"));
    EXPECT_EQ(line("listing_name"), QStringLiteral("Short"));
    EXPECT_EQ(line("card_meta"), QStringLiteral(" \u00B7 chernarusplus"));
    // Without an answer the players turn into a dash, but a ping that is known still shows.
    EXPECT_EQ(figures(), (QStringList{"\u2013", "30 ms", "0"}));
    EXPECT_FALSE(shown("card_wipe"));
    EXPECT_EQ(number("lock_x"), -1);
    EXPECT_EQ(number("saved_x"), -1);
    EXPECT_FALSE(name->property("country_shown").toBool());
    EXPECT_EQ(number("name_x"), 0);
    EXPECT_DOUBLE_EQ(number("name_room"), card->width() - 24) << "no mark takes room";
    // The short name keeps its own width; if it kept the cut width of the first name, this would
    // fail.
    EXPECT_LT(number("name_width"), card->width() - 24);
    EXPECT_GT(number("name_width"), 0);
}

// Over the saved copy, Try again and F5 show at once that a fetch runs:
// the notice says so beside the sync's bar, and its button waits until the
// fetch has ended.
TEST_F(DiscoverPage, TheNoticeOverTheSavedCopySaysWhenAFetchRuns) {
    open(1280, 800);
    publish(fixture_listings(3));
    bridge->post_unreachable(true);
    // 180 s is the age that the notice words as 3 min ago. The notice needs a list on screen as
    // well as the unreachable flag, so the rows are published first.
    bridge->post_list_age_s(180);
    bridge->post_directory_host(QStringLiteral("127.0.0.1"));
    bridge->post_fetching(false);
    sync_window(w);
    QQuickItem* notice = layer("layer_DiscoverNotice");
    ASSERT_TRUE(notice);
    QQuickItem* words = find_quietly(notice, "notice_text");
    QQuickItem* again = find_quietly(notice, "try_again_button");
    QQuickItem* line = find_quietly(notice, "notice_sync_line");
    ASSERT_TRUE(words && again && line);
    EXPECT_TRUE(words->property("text").toString().contains(QStringLiteral("3 min ago")));
    EXPECT_FALSE(line->isVisible());
    click(w, again);
    EXPECT_EQ(calls->take(), Calls{"refresh_clicked"});
    // The service takes the fetch and posts that it runs, and its sync task.
    TaskView sync;
    sync.id = task_id_of(TaskKind::DiscoverSync);
    sync.kind = TaskKind::DiscoverSync;
    sync.phase = TaskPhase::Working;
    auto* tasks = main->global<TasksBridge>();
    // Two separate posts: the fetching flag changes the words and switches the button off, and the
    // task feeds the progress bar.
    bridge->post_fetching(true);
    tasks->post_task(sync);
    sync_window(w);
    EXPECT_EQ(words->property("text").toString(),
              QStringLiteral("Fetching the list from 127.0.0.1\u2026"));
    EXPECT_TRUE(line->isVisible());
    QQuickItem* bar = find_quietly(line, "bar_only");
    ASSERT_TRUE(bar);
    EXPECT_DOUBLE_EQ(bar->width(), 120);
    EXPECT_FALSE(find_quietly(line, "task_beside")->isVisible()) << "the sync has no percent";
    // Both edges are taken in the notice's own coordinates, so the comparison holds wherever the
    // notice stands in the window.
    EXPECT_LE(line->mapToItem(notice, QPointF(line->width(), 0)).x(),
              again->mapToItem(notice, QPointF(0, 0)).x())
        << "the bar stands before Try again";
    EXPECT_FALSE(again->isEnabled());
    // The click lands on a disabled button; a call here would mean a second fetch started over the
    // first.
    click(w, again);
    EXPECT_TRUE(calls->take().empty()) << "one fetch at a time from the notice";
    // The sync's end takes its row away, and the bar goes with it.
    sync.phase = TaskPhase::None;
    bridge->post_fetching(false);
    // The same task id is posted with its phase cleared, so the end reaches the row that the start
    // made.
    tasks->post_task(sync);
    sync_window(w);
    EXPECT_TRUE(words->property("text").toString().contains(QStringLiteral("3 min ago")));
    EXPECT_FALSE(line->isVisible());
    EXPECT_TRUE(again->isEnabled());
}

TEST_F(DiscoverPage, TheStatesPanelOffersTheNextStep) {
    open(1280, 800);
    // The panel is one item for several states, and the state decides which of its buttons show.
    bridge->post_fetch_status(DiscoverFetchStatus::Unavailable);
    sync_window(w);
    QQuickItem* panel = layer("layer_DiscoverStatesPanel");
    ASSERT_TRUE(panel);
    click(w, find_quietly(panel, "states_fetch"));
    click(w, find_quietly(panel, "states_servers"));
    EXPECT_EQ(calls->take(), (Calls{"refresh_clicked", "go_to_servers"}));
    // While the first fetch runs, the way out is to cancel it, and the button to the servers is
    // hidden.
    bridge->post_fetch_status(DiscoverFetchStatus::NotFetched);
    sync_window(w);
    click(w, find_quietly(panel, "states_cancel"));
    EXPECT_EQ(calls->take(), Calls{"cancel_fetch"});
    EXPECT_FALSE(find_quietly(panel, "states_servers")->isVisible());
    // An empty list that was fetched isn't a failed fetch: what may help is to clear the search
    // and the filters, so that is the button offered.
    publish({});
    panel = layer("layer_DiscoverStatesPanel");
    ASSERT_TRUE(panel) << "a fetched list with no rows";
    click(w, find_quietly(panel, "states_clear"));
    EXPECT_EQ(calls->take(), Calls{"clear_search_and_filters"});
}

// The shown text item in `item` that reads `text`, or null.
QQuickItem* text_item(QQuickItem* item, const QString& text) {
    // The text has to match exactly, and an item is tried before its children. The class is asked
    // for by name because Qt's public headers don't declare it.
    if (item->inherits("QQuickText") && item->property("text").toString() == text)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = text_item(child, text))
            return found;
    return nullptr;
}

// The words of the details and the popups stand whole at both window sizes:
// the "Address changes" label of a linked listing, the notes of the
// administrator's cells and the Add to a list heading, whose listing's
// name gives way; and the Filters popup stays under its button when a
// filter's chip moves the button.
TEST_F(DiscoverPage, TheDetailsAndPopupsKeepTheirWordsAndPlaces) {
    for (QSize size : tarnik::ui::test::layout_sizes) {
        SCOPED_TRACE(tarnik::ui::test::size_name(size));
        open(size.width(), size.height());
        bridge->post_directory_host(QStringLiteral("directory.tarnik.app"));
        publish(fixture_listings(3));
        select(0);
        DiscoverListingView l;
        l.id = 4000;
        l.name = "Listing 1";
        l.address_changes = 1;
        // Posted after select, whose own listing has no address changes and would otherwise
        // replace this one.
        bridge->post_selected_listing(DiscoverListing(l));
        bridge->post_admin_mode(true);
        // Needed at a narrow size, where the details stand in the drawer; the lookup below tries
        // the docked panel first and then the drawer.
        bridge->set_details_open(true);
        sync_window(w);
        QQuickItem* inspector = layer("layer_DiscoverSidePanel");
        if (!inspector)
            inspector = in_screen("drawer_inspector");
        ASSERT_TRUE(inspector);
        QQuickItem* label = text_item(inspector, QStringLiteral("Address changes"));
        ASSERT_TRUE(label);
        EXPECT_FALSE(tarnik::ui::test::text_cut(label));
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            QQuickItem* cell = find_quietly(inspector, ("admin_cell_" + std::to_string(i)).c_str());
            ASSERT_TRUE(cell);
            QQuickItem* note = find_quietly(cell, "cell_note");
            // The note is a loader, so a cell without a reason to give has no item here and its
            // check is skipped.
            QQuickItem* words = note ? note->property("item").value<QQuickItem*>() : nullptr;
            if (i == 1) {
                ASSERT_TRUE(words) << "Change owner always says why";
                EXPECT_EQ(words->property("text").toString(),
                          QStringLiteral("directory.tarnik.app can't change an owner yet"));
            }
            if (words) {
                EXPECT_FALSE(tarnik::ui::test::text_cut(words));
                EXPECT_TRUE(tarnik::ui::test::rect_within(tarnik::ui::test::scene_rect(words),
                                                          tarnik::ui::test::scene_rect(cell)));
            }
        }
        // An open drawer's scrim would take the click on the filter button further down.
        bridge->set_details_open(false);

        auto* panels = main->global<DiscoverPanelsBridge>();
        // Too long for the popup's heading, so the name has to be cut inside the sentence: the
        // words before and after it stay, with the ellipsis in between.
        panels->post_add_list_server(QStringLiteral("Chernarus Survival | PvE | Loot x2 | Trader"));
        bridge->set_menu_x(300);
        bridge->set_menu_y(200);
        bridge->set_open_menu(DiscoverMenu::AddToList);
        sync_window(w);
        QQuickItem* heading = find_quietly(loaded_item(w, "layer_DAddList"), "daddlist_heading");
        ASSERT_TRUE(heading);
        QQuickItem* heading_text = heading->childItems().value(0);
        ASSERT_TRUE(heading_text);
        const QString shown = heading_text->property("text").toString();
        EXPECT_TRUE(shown.startsWith(QStringLiteral("Add Chernarus Survival")))
            << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QStringLiteral("\u2026 to"))) << shown.toStdString();
        EXPECT_FALSE(tarnik::ui::test::text_cut(heading_text)) << shown.toStdString();
        // The backdrop of an open menu also takes clicks, so the popup is closed before the
        // toolbar is used.
        bridge->set_open_menu(DiscoverMenu::None);
        sync_window(w);

        QQuickItem* button = in_screen("filter_button");
        ASSERT_TRUE(button);
        click(w, button);
        ASSERT_EQ(bridge->open_menu(), DiscoverMenu::Filters);
        QQuickItem* panel = find_quietly(loaded_item(w, "layer_DFilters"), "menu_panel");
        ASSERT_TRUE(panel);
        // The popup starts at its button's left edge; this is the place it must keep to when the
        // button moves.
        EXPECT_DOUBLE_EQ(panel->mapToScene({0, 0}).x(), button->mapToScene({0, 0}).x());
        // The menu turned a filter on: its chip stands before the button.
        bridge->post_language_filter(QStringLiteral("English"));
        sync_window(w);
        ASSERT_TRUE(in_screen("clear_filters_button")->isVisible());
        // Both places are read again. Had the popup stored the button's place when it opened, the
        // two would now differ by the room the chip takes.
        EXPECT_DOUBLE_EQ(panel->mapToScene({0, 0}).x(), button->mapToScene({0, 0}).x());
        // Closes this window before the next size opens its own.
        main.reset();
    }
}
