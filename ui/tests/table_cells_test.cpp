// One saved server as a table row and as a card: what each cell shows for a
// fixture record on a hand-set interface clock, in the dark theme.

#include "record_fixtures.hpp"
#include "table_fixtures.hpp"
#include "table_support.hpp"

#include <QImage>
#include <QQuickWindow>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// The dark theme's text colours in the roles the cases expect: grey for plain words and figures,
// muted for hints and stale figures, full for fresh player counts, and green, amber and red for
// how well the server answers.
const QColor grey("#B4B8BF");
const QColor muted("#9DA0A8");
const QColor red("#FF7B72");
const QColor amber("#F2C55C");
const QColor green("#5FAD65");
const QColor full("#DFE1E5");

// An online server that answered 10 s ago, with every figure known.
QVariantMap online_row() {
    QVariantMap r = blank_row();
    r["name"] = "Quiet Woods";
    r["state"] = 1;
    r["answered"] = true;
    r["has_values"] = true;
    // Ten seconds of age is fresh enough that an online row shows no status note, yet old enough
    // to read "updated 10 s ago" where a note is due.
    r["last_answer"] = fixture_clock - 10;
    r["last_refresh"] = fixture_clock - 10;
    // With the reading taken at the present clock, the in-game time has had no time to advance, so
    // a game minute set by a case is shown unchanged.
    r["reading_time"] = fixture_clock;
    r["players"] = 12;
    r["max_players"] = 60;
    r["ping"] = 42;
    r["query_ms"] = 35;
    return r;
}

// One part of the row or card and the text it must show. A path such as "players_cell/cell_hint"
// names a part inside another.
struct Expect {
    const char* part;
    QString text;
    // A default QColor is invalid, which check() takes as "don't compare the colour".
    QColor colour = QColor();
};

// A named change to a record and what must then be on show. The edit gets a fresh online_row(), so
// it sets just the fields that differ, or assigns blank_row() to start from nothing.
struct Case {
    const char* what;
    std::function<void(QVariantMap&)> edit;
    std::vector<Expect> expect;
};

// An engine and a window holding the QML under test, with the clock and layout already set before
// the first record is handed over.
class Scene {
public:
    // The window_width argument goes to the layout and not to the window, which stays 1000 by 300.
    // A test can thus ask for the columns of a 1600 px window without opening one.
    Scene(const QString& body, int window_width)
        : engine_(make_engine()), window_(*engine_, body, 1000, 300) {
        set_clock(window_, fixture_clock);
        set_layout(window_, window_width, 1700);
    }
    TestWindow& window() { return window_; }
    QObject* find(const char* name) { return window_.find(name); }

private:
    // The order matters: the window is built from the engine, so the engine must be declared
    // first. Members are destroyed in reverse, so the window also goes before the engine it uses.
    std::unique_ptr<QQmlEngine> engine_;
    TestWindow window_;
};

// Works for the row and the card alike, since both take their record through a "server" property.
// The whole record is replaced for each case, so no field set by one case lingers into the next.
void check(QObject* item, const Case& c) {
    QVariantMap r = online_row();
    c.edit(r);
    item->setProperty("server", server_row_value(r));
    // Let the bindings and loaders catch up with the new record before any text is read.
    settle_events();
    for (const Expect& e : c.expect) {
        EXPECT_EQ(shown_text(item, e.part), e.text) << c.what << ": " << e.part;
        if (e.colour.isValid()) {
            EXPECT_EQ(colour_of(item, e.part), e.colour) << c.what << ": colour of " << e.part;
        }
    }
}

const char* const row_body = R"(TableRow { objectName: "row"; row_width: 1700 })";

// Which state word and note appear, and which wins when several apply: an unreadable reply keeps
// its reason while refreshing, and a silence under an hour keeps its wording but loses its amber.
TEST(TableRowCells, StatusAndNote) {
    Scene scene(row_body, 1600);
    // The cases sit on both sides of each limit. For an online server a refresh 61 s old gives
    // "updated 1 min ago", as 61 / 60 rounds down to 1, and also mutes the player count.
    const std::vector<Case> cases = {
        {"never answered, not being asked",
         [](QVariantMap& r) { r = blank_row(); },
         {{"state_word", "Checking", grey},
          {"status_note", absent},
          {"players_cell", "—"},
          {"ping_ms", absent},
          {"ping_quality", "no ping"}}},
        {"silent for 3599 s",
         [](QVariantMap& r) {
             r["state"] = 2;
             // One second short of an hour: 3599 / 60 rounds down to 59, so the note still counts
             // minutes and stays amber.
             r["last_answer"] = fixture_clock - 3599;
         },
         {{"state_word", "Not responding", red},
          {"status_note", "last answered 59 min ago", amber}}},
        {"silent for 3599 s while asked again",
         [](QVariantMap& r) {
             r["state"] = 2;
             r["last_answer"] = fixture_clock - 3599;
             // The age stays on show while the server is asked again; just the colour drops from
             // amber to muted.
             r["refreshing"] = true;
         },
         {{"status_note", "last answered 59 min ago", muted}}},
        {"silent for 3600 s",
         [](QVariantMap& r) {
             r["state"] = 2;
             // At a full hour the note changes from "last answered ... ago" in amber to "for 1 h"
             // in red.
             r["last_answer"] = fixture_clock - 3600;
         },
         {{"state_word", "Not responding"}, {"status_note", "for 1 h", red}}},
        {"not responding, never answered",
         [](QVariantMap& r) {
             // Starting from blank_row() leaves "answered" false, so there is no last answer to
             // count from and no note is shown.
             r = blank_row();
             r["state"] = 2;
         },
         {{"state_word", "Not responding"}, {"status_note", absent}}},
        {"unreadable reply, also refreshing",
         [](QVariantMap& r) {
             r["state"] = 3;
             r["reply_problem"] = 2;
             // Refreshing is set as well, to show that the reason for the unreadable reply
             // outranks "refreshing…".
             r["refreshing"] = true;
         },
         {{"state_word", "Unreadable reply", amber},
          {"status_note", "it kept refusing the query", amber}}},
        {"online and refreshing",
         [](QVariantMap& r) { r["refreshing"] = true; },
         {{"state_word", "Online", green}, {"status_note", "refreshing…", muted}}},
        {"online, fresh",
         [](QVariantMap&) {},
         {{"status_note", absent}, {"players_cell", "12/60", full}}},
        {"online, older than two refresh intervals",
         [](QVariantMap& r) { r["last_refresh"] = fixture_clock - 61; },
         {{"status_note", "updated 1 min ago", amber}, {"players_cell", "12/60", muted}}},
        {"checking with figures from before",
         [](QVariantMap& r) { r["state"] = 0; },
         {{"state_word", "Checking"}, {"status_note", "updated 10 s ago", muted}}},
    };
    QObject* row = scene.find("row");
    for (const Case& c : cases)
        check(row, c);
}

// Limits of the ping words and the difference between zero and unknown. A ping of 79 is good, 80
// is already fair and 160 is poor. A query time of 0 is a real figure and shows as "0", while -1
// shows a dash.
TEST(TableRowCells, Figures) {
    Scene scene(row_body, 1600);
    // The stopped server still carries the 35 ms of online_row(), yet its query cell shows a dash:
    // the state decides, not just the figure.
    const std::vector<Case> cases = {
        {"ping 79",
         [](QVariantMap& r) { r["ping"] = 79; },
         {{"ping_ms", "79 ms", grey}, {"ping_quality", "good", muted}}},
        {"ping 80",
         [](QVariantMap& r) { r["ping"] = 80; },
         {{"ping_ms", "80 ms"}, {"ping_quality", "fair"}}},
        {"ping 160",
         [](QVariantMap& r) { r["ping"] = 160; },
         {{"ping_ms", "160 ms"}, {"ping_quality", "poor"}}},
        {"a queue",
         [](QVariantMap& r) {
             r["players"] = 3;
             // The queue doesn't change the player count; it appears as a hint inside the same
             // cell.
             r["queue"] = 5;
         },
         {{"players_cell", "3/60"}, {"players_cell/cell_hint", "+5 in queue"}}},
        {"map", [](QVariantMap& r) { r["map"] = "Chernarus"; }, {{"map_cell", "Chernarus", grey}}},
        {"query of an answered server, 0 ms",
         [](QVariantMap& r) { r["query_ms"] = 0; },
         {{"query_cell", "0"}}},
        {"query time of a server that stopped answering",
         [](QVariantMap& r) { r["state"] = 2; },
         {{"query_cell", "—"}}},
        {"no query time", [](QVariantMap& r) { r["query_ms"] = -1; }, {{"query_cell", "—"}}},
    };
    QObject* row = scene.find("row");
    for (const Case& c : cases)
        check(row, c);
}

// Past days and hours, and the countdown to the next reboot. The countdown rounds up to whole
// minutes, so 59 s reads "1 min" and 3601 s reads "1 h 01 min", while exactly 3600 s stays "1 h 00
// min".
TEST(TableRowCells, PlayedAndNextReboot) {
    Scene scene(row_body, 1600);
    // Makes an edit for a reboot the given number of seconds ahead. The seconds are captured by
    // value because the edit runs later, inside check(), when this call has long returned.
    auto reboot_in = [](int seconds) {
        return [seconds](QVariantMap& r) {
            r["reboot_interval"] = 4 * 3600;
            r["next_reboot"] = fixture_clock + seconds;
        };
    };
    const std::vector<Case> cases = {
        {"never played",
         [](QVariantMap&) {},
         {{"played_cell", "never"}, {"played_cell/cell_hint", "no hours yet"}}},
        {"played 3 days ago for 12.5 h",
         [](QVariantMap& r) {
             r["days_since_played"] = 3;
             // Hours are kept in tenths: 125 is shown as 12.5 h.
             r["hours_played"] = 125;
         },
         {{"played_cell", "3 days ago"}, {"played_cell/cell_hint", "12.5 h played"}}},
        {"no schedule", [](QVariantMap&) {}, {{"reboot_cell", "No schedule set"}}},
        {"59 s to go", reboot_in(59), {{"reboot_cell", "1 min"}}},
        {"3600 s to go", reboot_in(3600), {{"reboot_cell", "1 h 00 min"}}},
        {"3601 s to go", reboot_in(3601), {{"reboot_cell", "1 h 01 min"}}},
        {"the planned reboot has passed: the next one of the interval",
         [](QVariantMap& r) {
             r["reboot_interval"] = 3600;
             // The planned time lies 100 s back, so one interval is added: 3600 - 100 = 3500 s to
             // go, which rounds up to 59 min.
             r["next_reboot"] = fixture_clock - 100;
         },
         {{"reboot_cell", "59 min"}}},
        {"an interval without a known reboot time is no schedule",
         [](QVariantMap& r) {
             r["reboot_interval"] = 3600;
             // A next reboot of -1 means unknown. The interval alone can't say when the count
             // starts, so the cell reads as if there were no schedule.
             r["next_reboot"] = -1;
         },
         {{"reboot_cell", "No schedule set"}}},
    };
    QObject* row = scene.find("row");
    for (const Case& c : cases)
        check(row, c);
}

// The shown time is the minute read from the server plus the real time since then, multiplied by
// the server's speed. The sun stands from 05:00 to 18:59 and the moon for the rest of the day.
TEST(TableRowCells, InGameTimeAndDayOrNight) {
    Scene scene(row_body, 1600);
    struct Clock {
        int minutes;
        // Seconds between the reading and the present clock.
        int read_ago;
        double day_speed, night_speed;
        QString shown, icon;
    };
    // By day, 600 read 60 s ago at speed 2 gives 602, or 10:02. At night both speeds multiply:
    // 1200 plus 1 min x 2 x 3 gives 1206, or 20:06. Past midnight the time wraps, 1439 + 2 = 1441
    // giving 00:01. A day speed of 0 counts as 1, so 600 becomes 10:01. The icon follows the
    // advanced time: 298 + 2 = 300 already has the sun.
    const Clock clocks[] = {
        {0, 0, 1, 1, "00:00", "moon"},     {299, 0, 1, 1, "04:59", "moon"},
        {300, 0, 1, 1, "05:00", "sun"},    {1139, 0, 1, 1, "18:59", "sun"},
        {1140, 0, 1, 1, "19:00", "moon"},  {600, 60, 2, 4, "10:02", "sun"},
        {1200, 60, 2, 3, "20:06", "moon"}, {1439, 120, 1, 1, "00:01", "moon"},
        {298, 120, 1, 1, "05:00", "sun"},  {600, 60, 0, 1, "10:01", "sun"},
    };
    QObject* row = scene.find("row");
    for (const Clock& c : clocks) {
        QVariantMap r = online_row();
        r["game_minute_at_reading"] = c.minutes;
        // The reading is moved into the past and the interface clock stays put, so the clocks in
        // the list don't affect each other.
        r["reading_time"] = fixture_clock - c.read_ago;
        r["time_acceleration"] = c.day_speed;
        r["night_acceleration"] = c.night_speed;
        row->setProperty("server", server_row_value(r));
        settle_events();
        EXPECT_EQ(text_of(row, "in_game_time"), c.shown) << c.minutes << " +" << c.read_ago;
        QObject* icon = shown_part(row, "day_night_icon");
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->property("name").toString(), c.icon) << c.minutes;
    }
    QVariantMap r = online_row();
    // With no known minute the cell keeps its place in the row, but its content is gone.
    r["game_minute_at_reading"] = -1;
    row->setProperty("server", server_row_value(r));
    settle_events();
    EXPECT_TRUE(shown_part(row, "in_game_cell"));
    EXPECT_FALSE(shown_part(row, "in_game_content"));

    // The time moves with the interface clock, without a new record.
    r["game_minute_at_reading"] = 1139;
    // Last minute of the day, read just now. At speed 1, 60 s on the interface clock makes it
    // 1140, which must change both the time and the icon.
    r["reading_time"] = fixture_clock;
    row->setProperty("server", server_row_value(r));
    settle_events();
    EXPECT_EQ(text_of(row, "in_game_time"), "18:59");
    set_clock(scene.window(), fixture_clock + 60);
    settle_events();
    EXPECT_EQ(text_of(row, "in_game_time"), "19:00");
    EXPECT_EQ(shown_part(row, "day_night_icon")->property("name").toString(), "moon");
}

// The tags beside the name, the subline under it, and the room left for the name as tags come and
// go.
TEST(TableRowCells, NameLineTagsAndSubline) {
    Scene scene(row_body, 1600);
    QObject* row = scene.find("row");
    QVariantMap r = online_row();
    r["kind_code"] = 1;
    r["wiped_recently"] = true;
    r["marked"] = true;
    r["country"] = "DE";
    r["label"] = "Friends";
    r["version"] = "1.26";
    r["dlc_names"] = "Badlands";
    r["map"] = "Chernarus";
    row->setProperty("server", server_row_value(r));
    settle_events();
    EXPECT_TRUE(shown_part(row, "kind_tag"));
    EXPECT_TRUE(shown_part(row, "wipe_tag"));
    EXPECT_TRUE(shown_part(row, "lock_icon"));
    EXPECT_EQ(part(row, "country_tag")->property("code").toString(), "DE");
    // Wide: the map has its own column, so the subline holds group, build, DLCs.
    EXPECT_EQ(text_of(row, "subline"), " · Friends · 1.26 · Badlands");
    // The Server column takes what the eight other columns leave of the 1700 px: 1700 - 818 = 882.
    const double server_width = 1700 - 140 - 96 - 104 - 90 - 66 - 90 - 112 - 120;
    // Besides 16 px of margin, the lock, country tag and wipe tag take 26 + 19 + 44 = 89 px,
    // leaving 777 for the name. Without them it gets 866, as checked further down.
    EXPECT_DOUBLE_EQ(row->property("name_max_width").toDouble(), server_width - 16 - 26 - 19 - 44);

    // Everything optional is cleared on the same row, so a tag or text left over from the first
    // record would show up here.
    r["kind_code"] = 0;
    r["wiped_recently"] = false;
    r["marked"] = false;
    r["country"] = "";
    r["label"] = "";
    r["version"] = "";
    r["dlc_names"] = "";
    row->setProperty("server", server_row_value(r));
    settle_events();
    EXPECT_FALSE(shown_part(row, "kind_tag"));
    EXPECT_FALSE(shown_part(row, "wipe_tag"));
    EXPECT_FALSE(shown_part(row, "lock_icon"));
    EXPECT_FALSE(shown_part(row, "country_tag"));
    EXPECT_EQ(text_of(row, "subline"), "");
    EXPECT_DOUBLE_EQ(row->property("name_max_width").toDouble(), server_width - 16);

    // A kind with an empty subline: the tag alone, no " · ".
    r["kind_code"] = 4;
    row->setProperty("server", server_row_value(r));
    settle_events();
    EXPECT_TRUE(shown_part(row, "kind_tag"));
    EXPECT_EQ(text_of(row, "subline"), "");
}

// At this width five columns are hidden, and the map, in-game time and played figures move into
// the subline instead. The next reboot and query time don't appear there.
TEST(TableRowCells, NarrowTableMovesMapClockAndPlayedIntoTheSubline) {
    Scene scene(row_body, 1100);
    QObject* row = scene.find("row");
    QVariantMap r = online_row();
    r["label"] = "Friends";
    r["map"] = "Chernarus";
    // 390 minutes is 06:30, which falls in the daytime range, hence "06:30 day".
    r["game_minute_at_reading"] = 390;
    r["days_since_played"] = 3;
    r["hours_played"] = 125;
    r["version"] = "1.26";
    r["dlc_names"] = "Badlands";
    row->setProperty("server", server_row_value(r));
    settle_events();
    EXPECT_EQ(text_of(row, "subline"),
              "Friends · Chernarus · 06:30 day · 3 days ago, 12.5 h · 1.26 · Badlands");
    for (const char* column :
         {"map_cell", "in_game_cell", "played_cell", "reboot_cell", "query_cell"})
        EXPECT_FALSE(shown_part(row, column)) << column;

    // Unknown parts drop out together with their separator. An unplayed server still says "never",
    // but without hours.
    r["game_minute_at_reading"] = -1;
    r["hours_played"] = 0;
    r["days_since_played"] = -1;
    r["map"] = "";
    // The kind tag stands before the subline, so the text now starts with a separator.
    r["kind_code"] = 2;
    row->setProperty("server", server_row_value(r));
    settle_events();
    EXPECT_EQ(text_of(row, "subline"), " · Friends · never · 1.26 · Badlands");
}

// The row draws its texts itself: what it draws follows a text that
// changes with no new record (the clock), a long name ends in an ellipsis
// inside its box, and the lock sits after the name as drawn.
TEST(TableRowCells, DrawnTextsFollowTheClockAndEndInsideTheirBox) {
    Scene scene(row_body, 1600);
    QObject* row = scene.find("row");
    QVariantMap r = online_row();
    // The note is 61 s old and reads 1 min; 60 s later it is 121 s old and reads 2 min.
    r["last_refresh"] = fixture_clock - 61;
    r["marked"] = true;
    row->setProperty("server", server_row_value(r));
    settle_events();
    ASSERT_EQ(text_of(row, "status_note"), "updated 1 min ago");
    QObject* name = part(row, "server_name");
    ASSERT_TRUE(name);
    // The width is the box the name may fill; content_width is how much of it the drawn text
    // takes.
    const double name_width = name->property("width").toDouble();
    const double short_width = name->property("content_width").toDouble();
    EXPECT_GT(short_width, 0);
    // The short name must leave most of the box free. Otherwise a lock placed at the end of the
    // box could pass for one placed after the name.
    EXPECT_LT(short_width, name_width / 4);
    // Read afresh on each call, as the lock is expected to move once the name gets longer.
    auto lock_x = [&] {
        return row->findChild<QObject*>(QStringLiteral("lock_icon"))->property("x").toDouble();
    };
    const double server_x = row->property("server_x").toDouble();
    // The name's x counts from the row and the lock's from the Server column, so server_x is taken
    // off before the two are compared. The lock keeps a 6 px gap after the text.
    EXPECT_DOUBLE_EQ(lock_x(), name->property("x").toDouble() - server_x + short_width + 6);

    // The Status cell in the window, drawn before and after the clock
    // moves its note from 1 min to 2 min.
    auto* row_item = qobject_cast<QQuickItem*>(row);
    // The Status cell alone, 140 px wide and one 40 px row high, in window coordinates, so a
    // change elsewhere in the window can't make the images differ.
    const QRect box = QRectF(row_item->mapToScene(QPointF(0, 0)), QSizeF(140, 40)).toRect();
    const QImage before = scene.window().window()->grabWindow().copy(box);
    set_clock(scene.window(), fixture_clock + 60);
    settle_events();
    // The text property is checked first. If the images then match, the text was right and just
    // the drawing was stale.
    ASSERT_EQ(text_of(row, "status_note"), "updated 2 min ago");
    const QImage after = scene.window().window()->grabWindow().copy(box);
    EXPECT_NE(before, after) << "the drawn note didn't follow its text";

    // A name longer than its box is cut to it, and the lock follows.
    r["name"] = QString(80, QLatin1Char('W'));
    row->setProperty("server", server_row_value(r));
    settle_events();
    const double long_width = name->property("content_width").toDouble();
    EXPECT_LE(long_width, name_width);
    // The cut falls between letters, so the drawn name may end a little short of its box, but by
    // less than 30 px.
    EXPECT_GT(long_width, name_width - 30);
    EXPECT_DOUBLE_EQ(lock_x(), name->property("x").toDouble() - server_x + long_width + 6);
}

// The row and the head work out their column positions separately; this holds them to the same x
// for each set of columns, with and without the grip column.
TEST(TableRowCells, ColumnPositionsFollowTheHeads) {
    Scene scene(R"(
        TableRow { objectName: "row"; row_width: 1700 }
        TableHead { objectName: "head"; y: 60; width: 1700 })",
                1600);
    QObject* row = scene.find("row");
    QObject* head = scene.find("head");
    auto x_of = [](QObject* root, const char* name) {
        QObject* p = root->findChild<QObject*>(QString::fromLatin1(name));
        // A head created by a Loader sits at its loader's position, so the x is taken from the
        // loader.
        if (p && p->parent() && is_loader(p->parent()))
            p = p->parent();
        // A head that doesn't exist gives -1, which the loop below takes as a hidden column.
        return p ? p->property("x").toDouble() : -1.0;
    };
    struct Column {
        const char* head;
        const char* row_x;
    };
    const Column columns[] = {{"head_server", "server_x"},   {"head_map", "map_x"},
                              {"head_players", "players_x"}, {"head_ping", "ping_x"},
                              {"head_query", "query_x"},     {"head_in_game", "in_game_x"},
                              {"head_played", "played_x"},   {"head_reboot", "reboot_x"}};
    for (bool grip : {false, true}) {
        set_global(scene.window(), "TableLayout", "grip_column", grip);
        // One width for each layout, on either side of the steps at 1100, 1300 and 1500. The list
        // stays 1700 px wide, so what changes is which columns are present.
        for (int width : {1600, 1400, 1200, 1000}) {
            set_layout(scene.window(), width, 1700);
            settle_events();
            for (const Column& c : columns) {
                if (x_of(head, c.head) < 0)
                    continue;
                EXPECT_DOUBLE_EQ(x_of(head, c.head), row->property(c.row_x).toDouble())
                    << c.head << " at " << width << (grip ? " with grip" : "");
            }
        }
    }
    // Narrow, no grip: the row ends after Ping.
    set_global(scene.window(), "TableLayout", "grip_column", false);
    set_layout(scene.window(), 1000, 700);
    settle_events();
    // 700 - 334 = 366 px. The row itself is still 1700 px wide, so this also shows that the
    // columns follow the list width given to the layout: 140 + 366 + 194 ends at exactly 700.
    const double server_width = 700 - 140 - 104 - 90;
    EXPECT_DOUBLE_EQ(row->property("ping_x").toDouble() + 90, 140 + server_width + 194);
}

// The card shows the same record as the row but words some of it differently, above all for silent
// servers, so its cases repeat the row's limits with the card's own texts.
TEST(ServerCard, Content) {
    Scene scene(R"(Card { objectName: "card"; card_width: 320 })", 1600);
    const std::vector<Case> cases = {
        {"fresh answer",
         [](QVariantMap& r) {
             r["map"] = "Chernarus";
             r["label"] = "Friends";
             r["version"] = "1.26";
             r["game_minute_at_reading"] = 390;
             r["queue"] = 3;
         },
         {{"card_state_word", "Online", green},
          {"card_subline", "Chernarus · Friends · 1.26"},
          {"card_players", "12/60", full},
          {"card_queue", "+3 in queue"},
          {"card_ping", "42 ms", full},
          {"card_ping_quality", "good"},
          {"card_in_game_time", "06:30"},
          {"card_state_line", "updated 10 s ago", muted}}},
        {"stale answer",
         [](QVariantMap& r) { r["last_refresh"] = fixture_clock - 61; },
         {{"card_state_word", "Online"},
          {"card_players", "12/60", muted},
          {"card_queue", absent},
          {"card_state_line", "updated 1 min ago", amber}}},
        {"never answered",
         [](QVariantMap& r) {
             r = blank_row();
             r["state"] = 2;
         },
         {{"card_state_word", "Not responding", red},
          {"card_state_line", "never answered", red},
          {"card_players", "—"},
          {"card_ping", absent},
          {"card_ping_quality", "no ping"},
          {"card_day_night_icon", absent},
          {"card_in_game_time", "—"},
          {"card_played_day", "never"},
          {"card_hours_played", "no hours yet"}}},
        {"silent for 59 min",
         [](QVariantMap& r) {
             r["state"] = 2;
             // Under an hour the state word stays bare and the line below gives the age in
             // minutes.
             r["last_answer"] = fixture_clock - 3599;
         },
         {{"card_state_word", "Not responding"},
          {"card_state_line", "last answered 59 min ago", red}}},
        {"silent for an hour",
         [](QVariantMap& r) {
             r["state"] = 2;
             // From an hour on, the length of the silence moves into the state word itself.
             r["last_answer"] = fixture_clock - 3600;
         },
         {{"card_state_word", "Not responding for 1 h"}}},
        {"silent for a day",
         [](QVariantMap& r) {
             r["state"] = 2;
             // 86400 s is 24 h, where the count changes from hours to days.
             r["last_answer"] = fixture_clock - 86400;
         },
         {{"card_state_word", "Not responding for 1 day"}}},
        {"refreshing",
         [](QVariantMap& r) { r["refreshing"] = true; },
         {{"card_state_line", "refreshing…", muted}}},
        {"unreadable while refreshing",
         [](QVariantMap& r) {
             r["state"] = 3;
             // Problem 0 is a real reason, "the reply was cut short", although 0 is also the blank
             // record's value. It counts because the state is 3.
             r["reply_problem"] = 0;
             r["refreshing"] = true;
         },
         {{"card_state_line", "Unreadable reply: the reply was cut short", amber}}},
        {"played",
         [](QVariantMap& r) {
             // 45 days are counted in whole months, giving "1 month ago".
             r["days_since_played"] = 45;
             r["hours_played"] = 123;
             // A ping of 0 is a measured value and is shown; -1 is the one that means no ping.
             r["ping"] = 0;
         },
         {{"card_played_day", "1 month ago"},
          {"card_hours_played", "12.3 h played"},
          {"card_ping", "0 ms"}}},
        {"kind with nothing else under the name",
         [](QVariantMap& r) { r["kind_code"] = 5; },
         {{"card_subline", ""}}},
        {"kind before a subline",
         [](QVariantMap& r) {
             r["kind_code"] = 5;
             r["map"] = "Livonia";
         },
         {{"card_subline", " · Livonia"}}},
    };
    QObject* card = scene.find("card");
    for (const Case& c : cases)
        check(card, c);

    QVariantMap r = online_row();
    // Long enough to run into the limit, so the width measured is the room the card allows and not
    // the length of the name.
    r["name"] = QString(200, QLatin1Char('W'));
    card->setProperty("server", server_row_value(r));
    settle_events();
    EXPECT_DOUBLE_EQ(part(card, "card_name")->property("width").toDouble(), 320 - 44);
    r["country"] = "FR";
    card->setProperty("server", server_row_value(r));
    settle_events();
    // The country tag costs the name another 26 px: 250 instead of 276.
    EXPECT_DOUBLE_EQ(part(card, "card_name")->property("width").toDouble(), 320 - 70);
    EXPECT_TRUE(shown_part(card, "card_country_tag"));
    EXPECT_FALSE(shown_part(card, "card_wipe_tag"));
    r["wiped_recently"] = true;
    card->setProperty("server", server_row_value(r));
    settle_events();
    EXPECT_TRUE(shown_part(card, "card_wipe_tag"));
}

} // namespace
