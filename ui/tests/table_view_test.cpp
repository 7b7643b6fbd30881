// The table view: which column heads exist where, what a click on each asks
// for, the published sort order's arrow, and the rows' gestures as the view
// reports them (selection, double and middle clicks, the row menu, drags of
// the custom order) and its scroll position shared with the window.

#include "table_fixtures.hpp"
#include "table_support.hpp"

#include "ui/bridge/list_bridge.hpp"

#include <QAnimationDriver>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

const char* const head_names[] = {"head_status",  "head_server", "head_map",
                                  "head_players", "head_ping",   "head_query",
                                  "head_in_game", "head_played", "head_reboot"};

class TableScene {
public:
    explicit TableScene(const QString& extra = QString(), int rows = 8)
        : engine_(make_engine()),
          window_(*engine_,
                  QStringLiteral(
                      R"(ServerTable { objectName: "table"; list_width: 1000; list_height: 560;)"
                      R"( rows: ListBridge.server_rows; %1 })")
                      .arg(extra),
                  1000, 600) {
        set_clock(window_, fixture_clock);
        set_layout(window_, 1600, 1000);
        table_ = window_.find("table");
        publish_rows(window_, records_of(fixture_rows(rows)));
        settle_events();
    }
    TestWindow& window() { return window_; }
    QQuickWindow* w() { return window_.window(); }
    QObject* table() { return table_; }
    QObject* list() { return part(table_, "table_rows"); }
    QQuickItem* row(int i) { return row_item(list(), i); }
    QQuickItem* head(const char* name) { return qobject_cast<QQuickItem*>(part(table_, name)); }

private:
    std::unique_ptr<QQmlEngine> engine_;
    TestWindow window_;
    QObject* table_ = nullptr;
};

std::set<std::string> heads_present(QObject* table) {
    std::set<std::string> present;
    for (const char* name : head_names) {
        if (part(table, name))
            present.insert(name);
    }
    return present;
}

TEST(TableHeads, WhichHeadsTheWindowWidthShows) {
    TableScene scene;
    const std::set<std::string> always = {"head_status", "head_server", "head_players",
                                          "head_ping"};
    auto with = [&](std::initializer_list<const char*> more) {
        std::set<std::string> s = always;
        s.insert(more.begin(), more.end());
        return s;
    };
    const std::set<std::string> wide = with({"head_map", "head_in_game", "head_played"});
    struct Width {
        int width;
        std::set<std::string> heads;
    };
    const Width widths[] = {
        {1100, always},
        {1101, wide},
        {1200, wide},
        {1300, wide},
        {1301, with({"head_map", "head_in_game", "head_played", "head_reboot"})},
        {1500, with({"head_map", "head_in_game", "head_played", "head_reboot"})},
        {1501, with({"head_map", "head_in_game", "head_played", "head_reboot", "head_query"})},
    };
    for (const Width& w : widths) {
        set_layout(scene.window(), w.width, 1000);
        settle_events();
        EXPECT_EQ(heads_present(scene.table()), w.heads) << w.width;
    }
    // Without the wide columns the server column takes their room, and Players
    // follows it directly.
    set_layout(scene.window(), 1100, 1000);
    settle_events();
    EXPECT_DOUBLE_EQ(scene.head("head_server")->width(), 1000 - 140 - 104 - 90);
    EXPECT_DOUBLE_EQ(scene.head("head_players")->x(), 140 + 1000 - 140 - 104 - 90);
    // A narrow list never makes the server column narrower than 120 px.
    set_layout(scene.window(), 1600, 500);
    settle_events();
    EXPECT_DOUBLE_EQ(scene.head("head_server")->width(), 120);
}

TEST(TableHeads, EachSortableHeadAsksForItsKey) {
    TableScene scene;
    QSignalSpy sort_by(scene.table(), SIGNAL(sort_by(int)));
    struct Head {
        const char* name;
        int key; // -1: not sortable
    };
    const Head heads[] = {{"head_status", -1},  {"head_server", 1}, {"head_map", 6},
                          {"head_players", 2},  {"head_ping", 3},   {"head_query", -1},
                          {"head_in_game", -1}, {"head_played", 4}, {"head_reboot", 7}};
    for (const Head& h : heads) {
        QQuickItem* item = scene.head(h.name);
        ASSERT_TRUE(item) << h.name;
        sort_by.clear();
        QTest::mouseClick(scene.w(), Qt::LeftButton, {}, window_point(item, item->width() / 2, 14));
        settle_events();
        if (h.key < 0) {
            EXPECT_EQ(sort_by.count(), 0) << h.name;
            EXPECT_FALSE(part(item, "head_click")) << h.name << " has no click area";
        } else {
            ASSERT_EQ(sort_by.count(), 1) << h.name;
            EXPECT_EQ(sort_by.at(0).at(0).toInt(), h.key) << h.name;
        }
    }
    // The heads show only what is published: a click changes nothing by itself.
    EXPECT_EQ(scene.table()->property("sort_key").toInt(), 1);
    EXPECT_TRUE(part(scene.head("head_server"), "head_arrow"));
}

TEST(TableHeads, ArrowFollowsThePublishedOrder) {
    TableScene scene;
    struct Order {
        int key;
        bool descending;
        const char* active; // nullptr: no head
        const char* icon;
    };
    const Order orders[] = {
        {3, false, "head_ping", "up"},    {3, true, "head_ping", "down"},
        {4, true, "head_played", "down"}, {6, false, "head_map", "up"},
        {7, false, "head_reboot", "up"},  {5, false, nullptr, nullptr},
        {0, false, nullptr, nullptr},
    };
    for (const Order& o : orders) {
        scene.table()->setProperty("sort_key", o.key);
        scene.table()->setProperty("sort_descending", o.descending);
        settle_events();
        for (const char* name : head_names) {
            QObject* arrow = part(scene.head(name), "head_arrow");
            const bool active = o.active && std::string(o.active) == name;
            EXPECT_EQ(arrow != nullptr, active) << "key " << o.key << ", " << name;
            if (active && arrow) {
                EXPECT_EQ(arrow->property("name").toString(), o.icon) << name;
            }
        }
    }
    // With the active head's label at the right edge, the arrow sits at the
    // right padding and the label 3 px to its left.
    scene.table()->setProperty("sort_key", 2);
    settle_events();
    QQuickItem* content =
        qobject_cast<QQuickItem*>(part(scene.head("head_players"), "head_content"));
    ASSERT_TRUE(content);
    EXPECT_DOUBLE_EQ(content->x() + content->width(), 104 - 8);
    // The custom order shifts every head by the grip column, with the rows.
    scene.table()->setProperty("sort_key", 0);
    settle_events();
    EXPECT_DOUBLE_EQ(scene.head("head_status")->x(), 26);
    EXPECT_DOUBLE_EQ(part(scene.row(0), "status_cell")->property("x").toDouble(), 26 + 8);
    scene.table()->setProperty("sort_key", 1);
    settle_events();
    EXPECT_DOUBLE_EQ(scene.head("head_status")->x(), 0);
    EXPECT_FALSE(part(scene.row(0), "grip"));
}

TEST(TableHeads, TooltipNamesTheColumnInLowerCase) {
    TableScene scene;
    for (auto [name, tip] : {std::pair{"head_reboot", "Sort by next reboot"},
                             std::pair{"head_players", "Sort by players"}}) {
        QQuickItem* item = scene.head(name);
        QTest::mouseMove(scene.w(), window_point(item, 20, 10));
        settle_events();
        EXPECT_EQ(scene.window().tooltip(), tip);
    }
    QTest::mouseMove(scene.w(), window_point(scene.head("head_status"), 20, 10));
    settle_events();
    EXPECT_EQ(scene.window().tooltip(), "");
}

TEST(TableRows, GesturesReportTheRowAndSelectionStaysPublished) {
    TableScene scene(QStringLiteral("selected_index: 2"));
    const QColor selection("#273648"), hover("#393B40"), window("#1E1F22");
    auto background = [&](int i) { return colour_of(scene.row(i), "row_background"); };
    EXPECT_EQ(background(2), selection);
    EXPECT_EQ(background(3), window) << "opaque, in the window's colour";

    QSignalSpy clicked(scene.table(), SIGNAL(row_clicked(int)));
    QSignalSpy double_clicked(scene.table(), SIGNAL(row_double_clicked(int)));
    QSignalSpy middle(scene.table(), SIGNAL(row_middle_clicked(int)));
    QSignalSpy menu(scene.table(), SIGNAL(menu_requested(int, double, double)));

    QTest::mouseClick(scene.w(), Qt::LeftButton, {}, window_point(scene.row(3), 400, 20));
    settle_events();
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 3);
    EXPECT_EQ(background(2), selection) << "selection is set only by publishing";
    EXPECT_EQ(background(3), hover);

    QTest::mouseDClick(scene.w(), Qt::LeftButton, {}, window_point(scene.row(1), 400, 20));
    settle_events();
    ASSERT_EQ(double_clicked.count(), 1);
    EXPECT_EQ(double_clicked.at(0).at(0).toInt(), 1);

    QTest::mousePress(scene.w(), Qt::MiddleButton, {}, window_point(scene.row(0), 400, 20));
    QTest::mouseRelease(scene.w(), Qt::MiddleButton, {}, window_point(scene.row(0), 400, 20));
    settle_events();
    ASSERT_EQ(middle.count(), 1);
    EXPECT_EQ(middle.at(0).at(0).toInt(), 0);

    const int clicks = clicked.count();
    const QPoint at = window_point(scene.row(4), 300, 11);
    QTest::mousePress(scene.w(), Qt::RightButton, {}, at);
    QTest::mouseRelease(scene.w(), Qt::RightButton, {}, at);
    settle_events();
    ASSERT_EQ(menu.count(), 1);
    EXPECT_EQ(menu.at(0).at(0).toInt(), 4);
    EXPECT_DOUBLE_EQ(menu.at(0).at(1).toDouble(), at.x());
    EXPECT_DOUBLE_EQ(menu.at(0).at(2).toDouble(), at.y());
    EXPECT_EQ(clicked.count(), clicks) << "a right press selects nothing by itself";

    // The menu highlight, while the pointer is elsewhere; the selected row
    // keeps its selection fill with its menu open.
    QTest::mouseMove(scene.w(), QPoint(5, 590));
    scene.table()->setProperty("open_menu", 5);
    scene.table()->setProperty("menu_row", 4);
    settle_events();
    EXPECT_EQ(background(4), hover);
    scene.table()->setProperty("menu_row", 2);
    settle_events();
    EXPECT_EQ(background(2), selection);
    EXPECT_EQ(background(4), window);
}

TEST(TableRows, DraggingTheGripAsksToMoveTheRow) {
    TableScene scene(QStringLiteral("sort_key: 0"));
    QSignalSpy moved(scene.table(), SIGNAL(move_requested(int, int)));
    struct Drag {
        int from, dy, to;
    };
    const Drag drags[] = {
        {1, 20, 2},   // half a row rounds away from zero
        {1, 19, 1},   // under half a row stays
        {3, 0, 3},    // a press and release without moving still reports
        {4, -104, 1}, // 2.6 rows up
        {5, -20, 4},  // half a row up
        {0, -120, 0}, // kept within the list
        {6, 200, 7},
    };
    for (const Drag& d : drags) {
        moved.clear();
        const QPoint press = window_point(scene.row(d.from), 13, 20);
        const QPoint release = press + QPoint(0, d.dy);
        QTest::mousePress(scene.w(), Qt::LeftButton, {}, press);
        QTest::mouseMove(scene.w(), press + QPoint(0, d.dy / 2));
        QTest::mouseMove(scene.w(), release);
        QTest::mouseRelease(scene.w(), Qt::LeftButton, {}, release);
        settle_events();
        ASSERT_EQ(moved.count(), 1) << d.from << " by " << d.dy;
        EXPECT_EQ(moved.at(0).at(0).toInt(), d.from);
        EXPECT_EQ(moved.at(0).at(1).toInt(), d.to) << d.from << " by " << d.dy;
    }
    // Sorted by anything else there is no grip, and nothing can be dragged.
    scene.table()->setProperty("sort_key", 1);
    settle_events();
    moved.clear();
    const QPoint press = window_point(scene.row(2), 13, 20);
    QTest::mousePress(scene.w(), Qt::LeftButton, {}, press);
    QTest::mouseMove(scene.w(), press + QPoint(0, 40));
    QTest::mouseRelease(scene.w(), Qt::LeftButton, {}, press + QPoint(0, 80));
    settle_events();
    EXPECT_EQ(moved.count(), 0);
    EXPECT_FALSE(part(scene.row(2), "grip"));
}

// The toolkit's animations on a clock the test moves: a wheel's eased
// scroll then ends after as many frames on any machine, however busy.
class SteppedAnimationClock : public QAnimationDriver {
public:
    SteppedAnimationClock() { install(); }
    ~SteppedAnimationClock() override { uninstall(); }
    qint64 elapsed() const override { return now_ms_; }
    void step() {
        now_ms_ += 16;
        advance();
    }

private:
    qint64 now_ms_ = 0;
};

TEST(TableRows, ScrollPositionIsSharedBothWays) {
    TableScene scene(QString(), 50);
    QObject* list = scene.list();
    QSignalSpy moved(scene.table(), SIGNAL(scroll_moved(double)));

    scene.table()->setProperty("scroll_y", -200.0);
    settle_events();
    EXPECT_DOUBLE_EQ(list->property("contentY").toDouble(), 200);

    SteppedAnimationClock clock;
    moved.clear();
    QQuickItem* rows = qobject_cast<QQuickItem*>(list);
    const QPoint over = window_point(rows, 400, 100);
    QWheelEvent wheel(over, scene.w()->mapToGlobal(over), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(scene.w(), &wheel);
    ASSERT_TRUE(list->property("moving").toBool()) << "the wheel didn't start a scroll";
    // A minute of frames: the wheel's easing ends in well under a second.
    for (int frame = 0; frame < 60 * 60 && list->property("moving").toBool(); ++frame) {
        clock.step();
        QCoreApplication::processEvents();
    }
    ASSERT_FALSE(list->property("moving").toBool()) << "the scroll never came to rest";
    ASSERT_GE(moved.count(), 1);
    const double y = moved.last().at(0).toDouble();
    EXPECT_LT(y, -200) << "scrolled further down";
    EXPECT_DOUBLE_EQ(y, -list->property("contentY").toDouble());

    // The content is as wide as the list: nothing scrolls sideways.
    EXPECT_DOUBLE_EQ(list->property("contentWidth").toDouble(), 1000);
}

// The arrow keys move the selection a row at a time: a row moved to out of
// view is scrolled into it; a selection that jumps (a sort, a refresh)
// leaves the view where the user put it.
TEST(TableRows, ASelectionMovedByOneRowIsScrolledIntoView) {
    TableScene scene(QStringLiteral("selected_index: 30"), 50);
    QObject* list = scene.list();
    const double height = list->property("height").toDouble();
    EXPECT_DOUBLE_EQ(list->property("contentY").toDouble(), 0) << "a jump doesn't scroll";
    scene.table()->setProperty("selected_index", 31);
    settle_events();
    const double top = list->property("contentY").toDouble();
    ASSERT_GT(top, 0) << "the row moved to stayed out of view";
    QQuickItem* row = scene.row(31);
    ASSERT_TRUE(row);
    EXPECT_GE(row->y(), top);
    EXPECT_LE(row->y() + row->height(), top + height + 0.5);
    scene.table()->setProperty("selected_index", 2);
    settle_events();
    EXPECT_DOUBLE_EQ(list->property("contentY").toDouble(), top) << "a jump doesn't scroll";
}

// A table made while a row is selected (the view switched back from the
// cards) takes that row as where the arrows start, and a single row chosen
// when none or several were selected is shown wherever it lies.
TEST(TableRows, TheArrowsStartFromTheSelectionTheTableWasMadeWith) {
    struct Case {
        const char* what;
        int made_with;
        int then;
    };
    const Case cases[] = {
        {"a step from the row selected before", 30, 31},
        {"one row from none", -1, 40},
    };
    for (const Case& c : cases) {
        auto engine = make_engine();
        TestWindow before(*engine, "Item {}");
        publish_rows(before, records_of(fixture_rows(50)));
        auto* bridge = qobject_cast<tarnik::ui::ListBridge*>(before.global("ListBridge"));
        ASSERT_TRUE(bridge);
        bridge->post_selected_position(c.made_with);
        TestWindow window(*engine, R"(
            ServerTable {
                objectName: "table"; list_width: 800; list_height: 300
                rows: ListBridge.server_rows
                selected_index: ListBridge.selected_position
            })",
                          800, 300);
        settle_events();
        QObject* list = part(window.find("table"), "table_rows");
        EXPECT_DOUBLE_EQ(list->property("contentY").toDouble(), 0) << c.what;
        bridge->post_selected_position(c.then);
        settle_events();
        const double top = list->property("contentY").toDouble();
        const double height = list->property("height").toDouble();
        QQuickItem* row = row_item(list, c.then);
        ASSERT_TRUE(row) << c.what;
        EXPECT_GE(row->y(), top) << c.what;
        EXPECT_LE(row->y() + row->height(), top + height + 0.5) << c.what;
    }
}

TEST(TableRows, ANewTableStartsAtTheWindowsScrollPosition) {
    auto engine = make_engine();
    // The rows are there before the table is made, as when the view switches.
    TestWindow before(*engine, "Item {}");
    publish_rows(before, records_of(fixture_rows(50)));
    TestWindow window(*engine, R"(
        ServerTable {
            objectName: "table"; list_width: 800; list_height: 300; scroll_y: -120
            rows: ListBridge.server_rows
        })",
                      800, 300);
    settle_events();
    EXPECT_DOUBLE_EQ(part(window.find("table"), "table_rows")->property("contentY").toDouble(),
                     120);
}

} // namespace
