// The Mods list: the column geometry the heads and rows share, each row's
// cells as a table of records, the rows' pointer gestures as the Mods screen
// service receives them, the date cells of a wide list, and the heads'
// sorting.

#include "mods_list_fixtures.hpp"
#include "recorded_actions.hpp"
#include "table_support.hpp"

#include "ui/theme/mods_columns.hpp"
#include "ui/theme/window_theme.hpp"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace tarnik::ui;

// Texts read as text when a comparison fails.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// The heads' object names from left to right as a wide list shows them. heads_present() looks for
// these names and no others, so a head added to the list goes unchecked until its name is here
// too.
const char* const head_names[] = {"head_status",    "head_mod",      "head_size",
                                  "head_installed", "head_workshop", "head_servers",
                                  "head_last_used"};

// One ModsListView in a window of its own, with the service's callbacks replaced by a recorder.
// The member order matters: the engine is made first, the recorder is installed on it, and the
// window then loads the QML on that same engine. Destruction runs the other way, so the window is
// gone before the engine it uses.
class ModsListScene {
public:
    // The view stands at 10, 20 in the window, so window coordinates and view coordinates differ
    // by that much. The rows go in through the bridge once the view exists, and the closing settle
    // lets the list build its items before a test looks for them.
    explicit ModsListScene(std::vector<ModRowView> rows = demo_mod_rows(), bool wide = true)
        : engine_(make_engine()), actions_(RecordedActions::install(*engine_)),
          window_(*engine_,
                  QStringLiteral(R"(ModsListView { objectName: "view"; x: 10; y: 20;)"
                                 R"( width: 1100; height: 560; wide_1100: %1; wide_1500: false })")
                      .arg(wide ? "true" : "false"),
                  1200, 600) {
        set_global(window_, "WindowTheme", "light", true);
        view_ = window_.find("view");
        bridge()->mod_rows().replace(rows);
        settle_events();
    }
    QQuickWindow* w() { return window_.window(); }
    QObject* view() { return view_; }
    // Looked up on the scene's own engine, so what a test posts here is what the view shows, and
    // what the view writes can be read back.
    ModsBridge* bridge() { return global_of<ModsBridge>(*engine_); }
    WindowTheme* theme() { return global_of<WindowTheme>(*engine_); }
    // Finds the item anew on each call, so a test doesn't hold on to a row while the list is
    // changing.
    QQuickItem* row(int i) { return row_item(part(view_, "mods_rows"), i); }
    QQuickItem* head(const char* name) { return qobject_cast<QQuickItem*>(part(view_, name)); }
    TestWindow& window() { return window_; }
    // Taking empties the record: a check sees just the calls made since the previous one, which is
    // why the click loops can compare against a single call.
    Calls calls() { return actions_->take(); }
    // Flips the flag alone. The view keeps its 1100 px, so tests see what the flag does to the
    // columns apart from any change of width.
    void set_wide(bool wide) {
        view_->setProperty("wide_1100", wide);
        settle_events();
    }

private:
    std::unique_ptr<QQmlEngine> engine_;
    std::shared_ptr<RecordedActions> actions_;
    TestWindow window_;
    QObject* view_ = nullptr;
};

// Collects the names that are found, as a set, so a comparison shows which heads are missing or
// extra whatever their order.
std::set<std::string> heads_present(ModsListScene& scene) {
    std::set<std::string> present;
    for (const char* name : head_names)
        if (scene.head(name))
            present.insert(name);
    return present;
}

// Heads and row cells have different parents, so their own x values can't be compared. Mapping
// both to the view gives them one origin and takes the list's sideways scroll into account.
double x_in_view(ModsListScene& scene, QQuickItem* item) {
    return item->mapToItem(qobject_cast<QQuickItem*>(scene.view()), QPointF(0, 0)).x();
}

// The light theme's text colours, written out as values. They match because ModsListScene switches
// the theme to light before anything is read.
const QColor secondary("#494B57"), muted("#5A5D6B");

} // namespace

// First the width rule as a plain function, then the object that publishes it and the signals it
// sends.
TEST(ModsColumns, NameWidthTakesWhatTheFixedColumnsLeave) {
    struct Case {
        double list_width;
        bool wide, very_wide;
        double name_width;
    };
    // The 320 is Status 156, Size 88 and Servers 76; the 332 is the three date columns, 112 + 112
    // + 108, and counts just while the list is wide. At 1400 the rest would be 748, which the very
    // wide cap cuts to 440. At 500 the rest is negative, so the 120 minimum holds.
    const Case cases[] = {
        {1200, true, false, 548},                           // 1200 - 320 - 332
        {1200, false, false, 880}, {1400, true, true, 440}, // capped on a very wide window
        {900, true, true, 248},                             // under the cap it still fills the list
        {500, true, false, 120},                            // a narrow list keeps a readable name
        {0, true, true, 120},                               // before the list is laid out
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(mods_name_width(c.list_width, c.wide, c.very_wide), c.name_width)
            << c.list_width << (c.wide ? " wide" : "") << (c.very_wide ? " very wide" : "");

    ModsColumns columns;
    // The spies are attached before the first publish, so the counts below cover that one as well.
    QSignalSpy name_changed(&columns, &ModsColumns::name_width_changed);
    QSignalSpy wide_changed(&columns, &ModsColumns::wide_changed);
    columns.publish_mods_layout(1200, true, false);
    EXPECT_DOUBLE_EQ(columns.name_width(), 548);
    columns.publish_mods_layout(1200, true, false);
    EXPECT_EQ(name_changed.count(), 1) << "the same layout again changes nothing";
    // The first layout was already wide and sent no wide_changed, so a fresh ModsColumns has to
    // start out wide.
    EXPECT_EQ(wide_changed.count(), 0);
    columns.publish_mods_layout(1200, false, false);
    EXPECT_DOUBLE_EQ(columns.name_width(), 880);
    EXPECT_DOUBLE_EQ(
        columns.installed_width() + columns.workshop_width() + columns.last_used_width(), 0);
    // One change of the flag gives one signal, and the name column, going from 548 to 880, gives
    // its second.
    EXPECT_EQ(wide_changed.count(), 1);
    EXPECT_EQ(name_changed.count(), 2);
    // With the name held at its 120 minimum the columns add up to 772, which is 272 more than the
    // 500 px list. The total isn't cut to fit, and the sideways scroll in the heads' test depends
    // on that.
    columns.publish_mods_layout(500, true, false);
    EXPECT_DOUBLE_EQ(columns.columns_width(), 156 + 120 + 88 + 112 + 112 + 76 + 108)
        << "past the list's right edge";
}

// Each record is drawn as a row of one list, then its cells are compared with the case of the same
// index.
TEST(ModsRow, StatusSizeAndServerCellsFollowTheRecord) {
    // What one row should show. `absent` stands for a cell that isn't there, as opposed to one
    // with empty text, and an invalid pill_colour leaves the pill's colour unchecked.
    struct Case {
        const char* what;
        QVariantMap fields;
        const char* pill;
        QColor pill_colour;
        QString need_line; // absent: none
        double fill = -1;  // the progress fill's width; -1: no progress
        QString percent = absent;
        QString on_workshop = absent;
        QString servers;
        QColor servers_colour;
    };
    // The full bar is 56 px, so 50 percent fills 28. Percentages outside 0 to 100 are held to the
    // bar's ends while the text keeps the raw number, as in "-5%" and "104%". The servers cell
    // follows server_count and not need_count: the mismatch row differs from 2 servers and still
    // shows a dash. "on Workshop" appears for the missing mod with a known size and not for the
    // one without.
    const Case cases[] = {
        {"out of date",
         {{"state", 3},
          {"need", 1},
          {"detail", "4.2 MB"},
          {"server_count", 6},
          {"installed", true},
          {"size_text", "4.2 MB"}},
         "Out of date",
         QColor("#8F5A00"),
         "4.2 MB to download",
         -1,
         absent,
         absent,
         "6",
         secondary},
        {"missing, needed by servers",
         {{"state", 2},
          {"need", 2},
          {"need_count", 3},
          {"server_count", 3},
          {"size_text", "38.0 MB"}},
         "Missing",
         QColor(),
         "needed by 3 servers",
         -1,
         absent,
         "on Workshop",
         "3",
         secondary},
        {"missing with no size known",
         {{"state", 2}, {"need", 2}, {"need_count", 1}, {"size_text", ""}},
         "Missing",
         QColor(),
         "needed by 1 server",
         -1,
         absent,
         absent,
         "—",
         muted},
        {"downloading below 0 draws an empty bar",
         {{"state", 0}, {"need", 8}, {"progress_percent", -5}, {"installed", true}},
         "Downloading",
         QColor(),
         absent,
         0,
         "-5%",
         absent,
         "—",
         muted},
        {"downloading past 100 draws a full bar",
         {{"state", 0}, {"need", 8}, {"progress_percent", 104}, {"installed", true}},
         "Downloading",
         QColor(),
         absent,
         56,
         "104%",
         absent,
         "—",
         muted},
        {"downloading half way",
         {{"state", 0}, {"need", 8}, {"progress_percent", 50}, {"installed", true}},
         "Downloading",
         QColor(),
         absent,
         28,
         "50%",
         absent,
         "—",
         muted},
        {"up to date: the pill alone",
         {{"state", 7}, {"need", 0}, {"installed", true}, {"server_count", 1}},
         "Up to date",
         QColor("#1F7536"),
         absent,
         -1,
         absent,
         absent,
         "1",
         secondary},
        {"a state past the list reads as up to date; need 9 shows nothing",
         {{"state", 12}, {"need", 9}, {"installed", true}},
         "Up to date",
         QColor("#1F7536"),
         absent,
         -1,
         absent,
         absent,
         "—",
         muted},
        {"mismatch",
         {{"state", 4}, {"need", 3}, {"need_count", 2}, {"installed", true}},
         "Mismatch",
         QColor("#BC2F3E"),
         "differs from 2 servers",
         -1,
         absent,
         absent,
         "—",
         muted},
    };
    std::vector<ModRowView> rows;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        QVariantMap fields = cases[i].fields;
        // Ids 100, 101 and so on, since the cases name none and the rows would otherwise share the
        // base record's.
        fields.insert("workshop_id", QString::number(100 + i));
        rows.push_back(mods_list_row(fields));
    }
    ModsListScene scene(rows);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        QQuickItem* row = scene.row(static_cast<int>(i));
        ASSERT_TRUE(row) << c.what;
        EXPECT_EQ(text_of(row, "state_pill/pill_title"), c.pill) << c.what;
        // The Missing and Downloading cases carry an invalid colour and skip this check.
        if (c.pill_colour.isValid()) {
            EXPECT_EQ(colour_of(row, "state_pill/pill_title"), c.pill_colour) << c.what;
        }
        EXPECT_EQ(text_of(row, "need_line"), c.need_line) << c.what;
        QObject* fill = part(row, "download_progress/bar_only/task_fill");
        EXPECT_EQ(fill != nullptr, c.fill >= 0) << c.what;
        // The width is read just when a fill is there and was expected. A bar that is wrongly
        // missing is reported by the line above and doesn't end in a null pointer here.
        if (fill && c.fill >= 0) {
            EXPECT_DOUBLE_EQ(fill->property("width").toDouble(), c.fill) << c.what;
        }
        EXPECT_EQ(text_of(row, "download_progress/task_beside"), c.percent) << c.what;
        EXPECT_EQ(text_of(row, "on_workshop"), c.on_workshop) << c.what;
        EXPECT_EQ(text_of(row, "servers_cell"), c.servers) << c.what;
        EXPECT_EQ(colour_of(row, "servers_cell"), c.servers_colour) << c.what;
    }
}

// Covers the left press with its modifier keys, the double click and the right press, both as
// calls to the service and as the view's two signals.
TEST(ModsRow, PressesAskTheServiceForTheSelection) {
    ModsListScene scene;
    QSignalSpy selected(scene.view(), SIGNAL(selected_by_click()));
    QSignalSpy focus(scene.view(), SIGNAL(focus_requested()));
    struct Press {
        Qt::KeyboardModifiers keys;
        int row;
        const char* call;
    };
    // The second number is how the press selects: 0 for a plain press, 1 with Ctrl, 2 with Shift.
    // With both keys held Ctrl wins, so row 4 sends 1.
    const Press presses[] = {
        {{}, 1, "click_row 1 0"},
        {Qt::ControlModifier, 2, "click_row 2 1"},
        {Qt::ShiftModifier, 3, "click_row 3 2"},
        {Qt::ControlModifier | Qt::ShiftModifier, 4, "click_row 4 1"},
    };
    for (const Press& p : presses) {
        const QPoint at = window_point(scene.row(p.row), 400, 20);
        QTest::mousePress(scene.w(), Qt::LeftButton, p.keys, at);
        QTest::mouseRelease(scene.w(), Qt::LeftButton, p.keys, at);
        settle_events();
        // Exactly one call for press and release together, so the release must not ask a second
        // time.
        EXPECT_EQ(scene.calls(), Calls{p.call});
    }
    EXPECT_EQ(selected.count(), 4);
    EXPECT_EQ(focus.count(), 4);

    // A double click selects the row alone after its two presses; the
    // keyboard stays where it was.
    QTest::mouseDClick(scene.w(), Qt::LeftButton, {}, window_point(scene.row(5), 400, 20));
    settle_events();
    // How many calls the gesture makes is left open. What is held is that the last one selects row
    // 5 alone, and that selected_by_click came once for each call.
    const Calls double_click = scene.calls();
    ASSERT_FALSE(double_click.empty());
    EXPECT_EQ(double_click.back(), "click_row 5 0");
    EXPECT_EQ(selected.count(), 4 + static_cast<int>(double_click.size()));

    // A right press keeps a selection the row is in and opens the row menu
    // at the pointer, in window coordinates.
    const int focus_before = focus.count();
    const QPoint at = window_point(scene.row(6), 300, 11);
    QTest::mousePress(scene.w(), Qt::RightButton, {}, at);
    QTest::mouseRelease(scene.w(), Qt::RightButton, {}, at);
    settle_events();
    // Mode 3 is the right press. The choice between keeping the selection and replacing it is left
    // to the service, as the row sends the same call either way.
    EXPECT_EQ(scene.calls(), Calls{"click_row 6 3"});
    EXPECT_EQ(scene.bridge()->menu_row(), 6);
    EXPECT_DOUBLE_EQ(scene.bridge()->menu_x(), at.x());
    EXPECT_DOUBLE_EQ(scene.bridge()->menu_y(), at.y());
    EXPECT_EQ(scene.bridge()->open_menu(), ModsMenu::RowMenu);
    EXPECT_EQ(focus.count(), focus_before + 1);
}

// The menu's mark and the selection's fill share one background, so this settles which of them
// shows when a row has either, both or neither.
TEST(ModsRow, MenuLookFollowsTheMenuRowNotTheSelection) {
    std::vector<ModRowView> rows = demo_mod_rows();
    rows[1].selected = true;
    rows[2].selected = true;
    ModsListScene scene(rows);
    // The view covers x 10 to 1110 and y 20 to 580, so this point is outside it and no row's
    // background is changed by the pointer.
    QTest::mouseMove(scene.w(), QPoint(1190, 5)); // off the rows
    const QColor hover("#EBECF0"), page("#FFFFFF");
    auto background = [&](int i) { return colour_of(scene.row(i), "row_background"); };
    // The mark needs both values: the row's number and RowMenu as the open menu. The last step of
    // this test keeps the number and changes the menu.
    scene.bridge()->set_menu_row(4);
    scene.bridge()->set_open_menu(ModsMenu::RowMenu);
    settle_events();
    EXPECT_EQ(background(4), hover) << "an unselected row holding the menu";
    // Read from the theme instead of written out, so the test holds for whatever highlight colour
    // the theme gives.
    const QColor selection = scene.theme()->highlight();
    EXPECT_EQ(background(2), selection);
    EXPECT_EQ(background(3), page) << "opaque, in the page's colour";
    scene.bridge()->set_menu_row(2);
    settle_events();
    EXPECT_EQ(background(4), page);
    EXPECT_EQ(background(2), selection) << "a selected row keeps its fill with the menu open";
    // Row 4 is the menu row again, but with the Sort menu open its number alone must not mark it.
    scene.bridge()->set_open_menu(ModsMenu::Sort);
    scene.bridge()->set_menu_row(4);
    settle_events();
    EXPECT_EQ(background(4), page) << "another Mods menu marks no row";
}

// The same five rows are read twice: wide, with the dates in cells of their own, then narrow, with
// the dates moved into the details text.
TEST(ModsRow, DatesHaveColumnsOnlyWhileTheListIsWide) {
    // Builds a row from its days since use. Ids run from 500 + days, so -1 gives 499 and no two
    // rows share one. `more` is applied last and can replace a default, as the last row does with
    // `installed`.
    auto row_of = [](int days, QVariantMap more) {
        QVariantMap fields = {{"workshop_id", QString::number(500 + days)},
                              {"days_since_used", days},
                              {"installed", true}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            fields.insert(it.key(), it.value());
        return mods_list_row(fields);
    };
    const QVariantMap dated = {{"installed_date_known", true}, {"installed_date_day", 3},
                               {"installed_date_month", 4},    {"installed_date_year", 2025},
                               {"workshop_date_day", 13},      {"workshop_date_month", 10},
                               {"workshop_date_year", 2026},   {"collection", "Essentials"}};
    ModsListScene scene({row_of(0, dated), row_of(59, {}), row_of(60, {}), row_of(89, {}),
                         row_of(-1, {{"installed", false}})});
    struct Expect {
        QString installed;
        QColor installed_colour;
        QString workshop;
        QColor workshop_colour;
        QString last_used;
    };
    // Days are counted up to 59; 60 and 89 both read as 2 months. -1 means never used. A mod that
    // is installed without a known date says "unknown", which differs from "not installed", and a
    // missing Workshop date is a dash.
    const Expect wide[] = {
        {"3 Apr 2025", secondary, "13 Oct 2026", secondary, "today"},
        {"unknown", muted, "—", muted, "59 days ago"},
        {"unknown", muted, "—", muted, "2 months ago"},
        {"unknown", muted, "—", muted, "2 months ago"},
        {"not installed", muted, "—", muted, "never"},
    };
    for (int i = 0; i < static_cast<int>(std::size(wide)); ++i) {
        QQuickItem* row = scene.row(i);
        ASSERT_TRUE(row);
        EXPECT_EQ(text_of(row, "installed_cell"), wide[i].installed) << i;
        EXPECT_EQ(colour_of(row, "installed_cell"), wide[i].installed_colour) << i;
        EXPECT_EQ(text_of(row, "workshop_cell"), wide[i].workshop) << i;
        EXPECT_EQ(colour_of(row, "workshop_cell"), wide[i].workshop_colour) << i;
        EXPECT_EQ(text_of(row, "last_used_cell"), wide[i].last_used) << i;
        EXPECT_EQ(colour_of(row, "last_used_cell"), secondary) << i;
    }
    // While the dates have columns the details hold the collection alone, and a row without one
    // has empty details.
    EXPECT_EQ(text_of(scene.row(0), "mod_details"), " · Essentials");
    EXPECT_EQ(text_of(scene.row(1), "mod_details"), "");
    // Each cell stands 8 px into its head's column.
    EXPECT_DOUBLE_EQ(
        x_in_view(scene, qobject_cast<QQuickItem*>(part(scene.row(0), "installed_cell"))),
        x_in_view(scene, scene.head("head_installed")) + 8);
    EXPECT_DOUBLE_EQ(
        x_in_view(scene, qobject_cast<QQuickItem*>(part(scene.row(0), "last_used_cell"))),
        x_in_view(scene, scene.head("head_last_used")) + 8);

    // Narrow, the date cells must be gone from the row and not just hidden, as part() would still
    // find a hidden one.
    scene.set_wide(false);
    for (int i = 0; i < static_cast<int>(std::size(wide)); ++i)
        for (const char* cell : {"installed_cell", "workshop_cell", "last_used_cell"})
            EXPECT_FALSE(part(scene.row(i), cell)) << i << " " << cell;
    EXPECT_EQ(text_of(scene.row(0), "mod_details"),
              " · Essentials · installed 3 Apr 2025 · Workshop 13 Oct 2026 · used today");
    // A part with nothing to tell is left out: this row has no Workshop date, so its details go
    // from the install state straight to the last use.
    EXPECT_EQ(text_of(scene.row(4), "mod_details"), " · not installed · never used");
    EXPECT_EQ(text_of(scene.row(2), "mod_details"), " · installed unknown · used 2 months ago");
    // The servers cell moves left by the three date columns, under its head.
    EXPECT_DOUBLE_EQ(
        x_in_view(scene, qobject_cast<QQuickItem*>(part(scene.row(0), "servers_cell"))),
        x_in_view(scene, scene.head("head_servers")) + 8);
}

// Follows the heads through width, clicks, tooltips, the sort arrow and sideways scrolling. The
// steps build on each other, since the sort column and direction posted in one are still set in
// the next.
TEST(ModsHead, CellsByWidthAndWhatEachClickAsks) {
    ModsListScene scene;
    const std::set<std::string> narrow = {"head_status", "head_mod", "head_size", "head_servers"};
    std::set<std::string> all(std::begin(head_names), std::end(head_names));
    EXPECT_EQ(heads_present(scene), all);
    // 1100 + 0: the Mod column takes 1100 - 320 - 332 px.
    EXPECT_DOUBLE_EQ(scene.head("head_mod")->width(), 448);
    // 224 is Installed and Workshop, 112 each, which stand between Size and Servers in a wide
    // list.
    EXPECT_DOUBLE_EQ(scene.head("head_servers")->x(), 156 + 448 + 88 + 224);

    struct Click {
        const char* head;
        const char* call; // nullptr: the head is inert
    };
    // The number is the sort column's and not the head's position: Status stands first and sends
    // 1, while Mod sends 0. Workshop has no number, so Servers goes on with 4.
    const Click clicks[] = {{"head_status", "sort_by 1"},   {"head_mod", "sort_by 0"},
                            {"head_size", "sort_by 2"},     {"head_installed", "sort_by 3"},
                            {"head_workshop", nullptr},     {"head_servers", "sort_by 4"},
                            {"head_last_used", "sort_by 5"}};
    for (const Click& c : clicks) {
        QQuickItem* item = scene.head(c.head);
        ASSERT_TRUE(item) << c.head;
        QTest::mouseClick(scene.w(), Qt::LeftButton, {}, window_point(item, item->width() / 2, 14));
        settle_events();
        EXPECT_EQ(scene.calls(), c.call ? Calls{c.call} : Calls{}) << c.head;
    }
    // The inert head has no click area at all, so it isn't one that takes clicks and drops them.
    EXPECT_FALSE(part(scene.head("head_workshop"), "head_click"));

    // Workshop comes last on purpose of order: the pointer arrives from a head with a tooltip, so
    // the empty text also shows that the old tip went away.
    for (auto [name, tip] :
         {std::pair{"head_mod", "Sort by name"},
          std::pair{"head_installed", "Sort by date installed"},
          std::pair{"head_last_used", "Sort by last used"}, std::pair{"head_workshop", ""}}) {
        QTest::mouseMove(scene.w(), window_point(scene.head(name), 20, 10));
        settle_events();
        EXPECT_EQ(scene.window().tooltip(), tip) << name;
    }

    // The arrow shows only what the service publishes.
    scene.bridge()->post_sort_column(ModsSort::Size);
    scene.bridge()->post_sort_descending(true);
    settle_events();
    QObject* arrow = part(scene.head("head_size"), "head_arrow");
    ASSERT_TRUE(arrow);
    // Descending draws "down" and ascending "up". The sorted head's label turns black while the
    // others stay secondary.
    EXPECT_EQ(arrow->property("name").toString(), "down");
    EXPECT_EQ(colour_of(scene.head("head_size"), "head_label"), QColor("#000000"));
    EXPECT_EQ(colour_of(scene.head("head_mod"), "head_label"), secondary);

    // Sorted by a column a narrow list hides: no head shows an arrow until
    // the list is wide again.
    scene.bridge()->post_sort_column(ModsSort::Installed);
    scene.bridge()->post_sort_descending(false);
    scene.set_wide(false);
    EXPECT_EQ(heads_present(scene), narrow);
    for (const std::string& name : narrow) {
        EXPECT_FALSE(part(scene.head(name.c_str()), "head_arrow")) << name;
        EXPECT_EQ(colour_of(scene.head(name.c_str()), "head_label"), secondary) << name;
    }
    // 88 is the width of Size, so the hidden date columns leave no gap.
    EXPECT_DOUBLE_EQ(scene.head("head_servers")->x(), scene.head("head_size")->x() + 88)
        << "Servers follows Size";
    scene.set_wide(true);
    // The arrow returns without a new post: going narrow hid the sorted head but left the sort
    // column as it was.
    ASSERT_TRUE(part(scene.head("head_installed"), "head_arrow"));
    EXPECT_EQ(part(scene.head("head_installed"), "head_arrow")->property("name").toString(), "up");

    // A list too narrow for its columns scrolls sideways with its heads.
    scene.view()->setProperty("width", 600);
    settle_events();
    QObject* list = part(scene.view(), "mods_rows");
    // At 600 px the name column is at its 120 minimum and the columns add up to the same 772 as in
    // the ModsColumns test.
    EXPECT_DOUBLE_EQ(list->property("contentWidth").toDouble(), 772);
    list->setProperty("contentX", 100);
    settle_events();
    // Only the list is scrolled, and the head has to follow it: 156 + 120 - 100 puts Size at 176.
    // The cell below lands 8 px further in, as it does unscrolled.
    EXPECT_DOUBLE_EQ(x_in_view(scene, scene.head("head_size")), 156 + 120 - 100);
    EXPECT_DOUBLE_EQ(x_in_view(scene, qobject_cast<QQuickItem*>(part(scene.row(0), "size_cell"))),
                     156 + 120 - 100 + 8);
}
