// The details panel with fixture records: which blocks exist for each launch,
// Steam and crash state, the launch button, the Steam waits and their Cancel,
// the texts that follow the hand-set clock, the figures, the action grid,
// the mods line and the note.

#include "inspector_support.hpp"
#include "record_fixtures.hpp"
#include "recorded_actions.hpp"
#include "shell_support.hpp"

#include "ui/theme/window_theme.hpp"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// shown_blocks asks the panel about these names and no others, so a block missing from this list
// could appear or vanish without changing a comparison. A new conditional block needs its name
// here as well as in the expected sets.
const char* const conditional_blocks[] = {
    "block_not_responding", "block_unreadable",   "block_steam_not_running", "block_steam_wait",
    "block_sign_in",        "block_crash",        "block_cache_clearing",    "block_launch_failure",
    "launch_busy_icon",     "launch_action_icon", "launch_key_cap"};

// Collects the listed names the panel shows at this moment. Because the result is compared as a
// whole set, an expected set states both what must be there and what must not: {icon, cap} also
// says that the other nine names are absent.
std::set<std::string> shown_blocks(const InspectorPanel& p) {
    std::set<std::string> shown;
    for (const char* name : conditional_blocks)
        if (p.shown(name))
            shown.insert(name);
    return shown;
}

} // namespace

TEST(InspectorBlocks, FollowTheLaunchSteamAndCrash) {
    // The inputs of one panel state and the full set of names it must show. `here` picks the
    // launch record's id, 7 for the shown server or 9 for another one. `steam` is 0 in the rows
    // where Steam is closed.
    struct Case {
        const char* what;
        int phase, outcome;
        bool here;
        int steam;
        bool crash, unavailable;
        std::set<std::string> blocks;
    };
    const std::string icon = "launch_action_icon", cap = "launch_key_cap",
                      busy = "launch_busy_icon";
    // The rows go in pairs where the same launch, here or elsewhere, gives different blocks. With
    // outcome 15, Steam closed and a crash pending, the failure notice here replaces both other
    // notices; elsewhere both stay and no failure is shown. A Steam wait elsewhere (phase 7, id 9)
    // also hides the Steam and crash notices, but keeps the action icon and key cap.
    const Case cases[] = {
        {"idle, Steam closed", 0, 0, true, 0, false, false, {"block_steam_not_running", icon, cap}},
        {"idle, crash pending", 0, 0, true, 2, true, false, {"block_crash", icon, cap}},
        {"DayZ running here keeps both notices",
         4,
         0,
         true,
         0,
         true,
         false,
         {"block_steam_not_running", "block_crash"}},
        {"waiting for Steam here", 7, 0, true, 0, true, false, {"block_steam_wait", busy}},
        {"waiting for Steam elsewhere", 7, 0, false, 0, true, false, {icon, cap}},
        {"sign-in here", 8, 0, true, 1, false, false, {"block_sign_in", busy}},
        {"sign-in elsewhere", 8, 0, false, 1, false, false, {icon, cap}},
        {"caches here", 5, 0, true, 2, false, false, {"block_cache_clearing", busy}},
        {"caches elsewhere", 5, 0, false, 2, false, false, {icon, cap}},
        {"caches with an outcome shows both",
         5,
         3,
         true,
         2,
         false,
         false,
         {"block_cache_clearing", "block_launch_failure", busy}},
        {"downloading here", 2, 0, true, 2, true, false, {}},
        {"Steam never opened here",
         0,
         15,
         true,
         0,
         true,
         false,
         {"block_launch_failure", icon, cap}},
        {"Steam never opened elsewhere",
         0,
         15,
         false,
         0,
         true,
         false,
         {"block_steam_not_running", "block_crash", icon, cap}},
        {"an unreported end here", 0, 11, true, 2, true, false, {icon, cap}},
        {"mods ready here", 0, 14, true, 2, false, false, {"block_launch_failure", icon, cap}},
        {"other server failed", 0, 6, false, 2, true, false, {"block_crash", icon, cap}},
        {"mod fix pending", 0, 0, false, 2, false, true, {icon}},
    };
    // One panel serves all the rows, so each pass sets all four inputs, even the unchanged ones. A
    // value left from the row before would otherwise decide which blocks show.
    InspectorPanel p;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        p.set_steam(c.steam);
        p.set_crash_shown(c.crash);
        p.set("launch_unavailable", c.unavailable);
        // The record goes in last, when Steam, crash and availability already hold this row's
        // values, and the blocks are read straight after it.
        p.set("launch", launch_record(c.here ? 7 : 9, c.phase, c.outcome));
        EXPECT_EQ(shown_blocks(p), c.blocks);
    }
    // An offline profile's launch whose id equals the shown server's.
    QVariantMap offline = launch_record(7, 7);
    // Ids of offline profiles and servers can coincide, so the kind has to count too. By id alone,
    // this record (id 7, phase 7) would be the wait "here" and show block_steam_wait with the busy
    // icon; it must look like a launch elsewhere.
    offline["kind"] = static_cast<int>(tarnik::ui::TaskKind::OfflineLaunch);
    // The last row left this true, which takes the key cap away (its set is just the icon). The
    // cap expected below needs it false again.
    p.set("launch_unavailable", false);
    p.set("launch", offline);
    EXPECT_EQ(shown_blocks(p), (std::set<std::string>{icon, cap}));
    // No launch record at all.
    p.set_steam(0);
    p.set_crash_shown(false);
    p.set("launch_unavailable", false);
    // An empty map stands for no launch. The Steam notice comes back here, while the wait
    // elsewhere in the table hides it with the same closed Steam.
    p.set("launch", QVariantMap{});
    EXPECT_EQ(shown_blocks(p), (std::set<std::string>{"block_steam_not_running", icon, cap}));
}

TEST(InspectorBlocks, ReplyNoticesAndHeader) {
    InspectorPanel p;
    // Answering: refresh line, type tag, map in the second line.
    EXPECT_TRUE(p.shown("inspector_refresh_line"));
    EXPECT_TRUE(p.shown("inspector_type_tag"));
    EXPECT_EQ(p.text("inspector_summary"), QStringLiteral(" · Chernarus · "));
    EXPECT_EQ(p.text("inspector_state_words"), QStringLiteral("Online"));
    EXPECT_FALSE(p.shown("block_not_responding"));
    EXPECT_FALSE(p.shown("inspector_close"));

    // States 2 and 3 each have a notice of their own, never both at once, and either one takes the
    // refresh line out of the header.
    p.show_server({{"state", 2}});
    EXPECT_TRUE(p.shown("block_not_responding"));
    EXPECT_FALSE(p.shown("block_unreadable"));
    EXPECT_FALSE(p.shown("inspector_refresh_line"));

    // A refresh under way doesn't bring the line back in state 3; with the fixture's own state the
    // same flag makes it read "refreshing…" (see InspectorClock).
    p.show_server({{"state", 3}, {"refreshing", true}});
    EXPECT_FALSE(p.shown("block_not_responding"));
    EXPECT_TRUE(p.shown("block_unreadable"));
    EXPECT_FALSE(p.shown("inspector_refresh_line"));

    // Never asked, with and without values; no type, no map.
    p.show_server({{"state", 0}, {"kind_code", 0}, {"map", QString()}});
    EXPECT_TRUE(p.shown("inspector_refresh_line"));
    EXPECT_FALSE(p.shown("inspector_type_tag"));
    EXPECT_EQ(p.text("inspector_summary"), QString());
    EXPECT_EQ(p.text("inspector_state_words"), QStringLiteral("Checking"));
    // Here the fixture's type is kept, so one separator remains although the map is gone. Without
    // values there is no age to tell, and the refresh line is absent.
    p.show_server({{"state", 0}, {"has_values", false}, {"map", QString()}});
    EXPECT_FALSE(p.shown("inspector_refresh_line"));
    EXPECT_EQ(p.text("inspector_summary"), QStringLiteral(" · "));

    // Names and notes are shown as stored, never as markup.
    p.show_server({{"name", QStringLiteral("<b>Žlutý</b> & co")}});
    EXPECT_EQ(p.text("inspector_title"), QStringLiteral("<b>Žlutý</b> & co"));
    // The text property returns the stored string whether or not it is drawn as markup, so the
    // check above can't tell the two apart. The format is what keeps "<b>" visible as characters.
    EXPECT_EQ(p.item("inspector_title")->property("textFormat").toInt(), Qt::PlainText);

    p.set("closable", true);
    ASSERT_TRUE(p.shown("inspector_close"));
    // The signal is looked up by its name at run time. A name that didn't match would leave the
    // spy at 0, so the count of 1 after the click also shows that it is connected.
    QSignalSpy closed(p.panel(), SIGNAL(close()));
    p.click("inspector_close_area");
    EXPECT_EQ(closed.count(), 1);
}

// Walks the button through three conditions: ready (clickable, full opacity, an icon), busy with
// the shown server's launch (not clickable, full opacity, no icon, the label tells the progress)
// and blocked by a launch elsewhere (not clickable, faded to 0.55, the usual label and icon).
TEST(InspectorLaunchButton, LabelClicksFadeAndIcon) {
    struct Case {
        const char* what;
        QVariantMap launch;
        int steam;
        const char* label;
        bool clickable;
        double opacity;
        const char* icon; // "" when the action icon is absent
    };
    // The percentage is a field of the record, set here to agree with 3 of 5. All three numbers
    // appear in the label, "Downloading 3 of 5 mods · 60%".
    QVariantMap downloading = launch_record(7, 2);
    downloading["done"] = 3;
    downloading["total"] = 5;
    downloading["percent"] = 60;
    // "Try again" depends on both the outcome and the server: outcome 15 with id 7 gives it
    // together with the refresh icon, while outcome 6 here or outcome 15 for id 9 leaves the plain
    // "Launch" and the play icon.
    const Case cases[] = {
        {"ready", {}, 2, "Launch", true, 1.0, "play"},
        {"ready, Steam closed", {}, 0, "Start Steam and launch", true, 1.0, "play"},
        {"retry", launch_record(7, 0, 15), 2, "Try again", true, 1.0, "refresh"},
        {"other outcome", launch_record(7, 0, 6), 2, "Launch", true, 1.0, "play"},
        {"outcome 15 elsewhere", launch_record(9, 0, 15), 2, "Launch", true, 1.0, "play"},
        {"DayZ running here", launch_record(7, 4), 2, "DayZ is running", false, 1.0, ""},
        {"downloading here", downloading, 2, "Downloading 3 of 5 mods · 60%", false, 1.0, ""},
        {"waiting for Steam here", launch_record(7, 7), 0, "Waiting for Steam…", false, 1.0, ""},
        {"checking elsewhere", launch_record(9, 1), 2, "Launch", false, 0.55, "play"},
        {"elsewhere, Steam closed", launch_record(9, 7), 0, "Start Steam and launch", false, 0.55,
         "play"},
    };
    InspectorPanel p;
    // The rows expecting no click rely on the clickable ones, which prove that this spy receives
    // the signal.
    QSignalSpy clicked(p.panel(), SIGNAL(launch_clicked()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        p.set_steam(c.steam);
        p.set("launch", c.launch);
        EXPECT_EQ(p.text("launch_label"), QString::fromUtf8(c.label));
        EXPECT_DOUBLE_EQ(p.item("launch_button")->opacity(), c.opacity);
        QQuickItem* icon = p.made("launch_action_icon");
        // An absent icon gives a null QString and the table's "" an empty one. Qt compares the two
        // as equal, so one check covers both the name and the absence.
        EXPECT_EQ(icon ? icon->property("name").toString() : QString(), QString::fromUtf8(c.icon));
        // The spy keeps counting over the whole loop; without clearing it, a click from an earlier
        // row would be counted in this one.
        clicked.clear();
        p.click("launch_area");
        EXPECT_EQ(clicked.count(), c.clickable ? 1 : 0);
    }

    // Busy elsewhere: the hover hint says why; idle: no hint.
    p.set("launch", launch_record(9, 4));
    p.hover("launch_area");
    EXPECT_EQ(p.tooltip(), QStringLiteral("DayZ is already running from another launch"));
    // The pointer still rests on the button from the hover above. The hint has to go because the
    // launch ended, without the mouse moving.
    p.set("launch", QVariantMap{});
    EXPECT_EQ(p.tooltip(), QString());
}

// Runs the same checks in both themes and compares with colours read from the theme itself, so a
// colour fixed in the panel would fail in at least one of them wherever the two themes differ.
TEST(InspectorLaunchButton, QuietStyleColoursFollowTheTheme) {
    InspectorPanel p;
    auto* theme = qobject_cast<tarnik::ui::WindowTheme*>(p.global("WindowTheme"));
    ASSERT_NE(theme, nullptr);
    for (bool light : {true, false}) {
        SCOPED_TRACE(light ? "light" : "dark");
        // The theme is switched and laid out before its colours are read: on_accent and accent
        // below are the values of the theme now in force, and the items are compared with those.
        theme->set_light(light);
        p.lay_out();
        const QColor on_accent = theme->on_accent();
        const QColor accent = theme->accent();
        p.show_server({{"state", 1}});
        p.set("launch", QVariantMap{});
        // The normal button draws its label in the colour meant for standing on the accent. The
        // muted one below turns to the accent colour itself for the label, the key cap and the
        // icon.
        EXPECT_EQ(p.item("launch_label")->property("color").value<QColor>(), on_accent);
        // Not responding mutes the button; so does a mod fix.
        p.show_server({{"state", 2}});
        EXPECT_EQ(p.item("launch_label")->property("color").value<QColor>(), accent);
        QQuickItem* cap = p.made("launch_key_cap");
        ASSERT_NE(cap, nullptr);
        EXPECT_EQ(cap->property("color").value<QColor>(), accent);
        // The cap's border is the half-transparent one. The tolerance leaves room for rounding in
        // the stored colour: half in an 8-bit channel comes back as 128/255, about 0.502.
        EXPECT_NEAR(cap->property("border_color").value<QColor>().alphaF(), 0.5, 0.01);
        EXPECT_EQ(p.made("launch_action_icon")->property("color").value<QColor>(), accent);
    }
}

// One spy counts the cancels over the whole test and is never cleared, so the expected counts 1, 2
// and 3 mark the three separate waits, each of which may be cancelled once.
TEST(InspectorSteamWait, ShowsTheRecordsSecondsAndCancelsOnce) {
    InspectorPanel p;
    QSignalSpy cancelled(p.panel(), SIGNAL(cancel_launch()));
    p.set("launch", launch_record(7, 7, 0, 0));
    QQuickItem* wait = p.made("block_steam_wait");
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->property("text").toString(),
              QStringLiteral("Waiting for Steam to open: 0 s so far. Once it's open, Tarnik "
                             "waits for you to sign in as long as it takes."));
    EXPECT_EQ(wait->property("title").toString(), QStringLiteral("Starting Steam…"));
    // The count is the record's, as the launch posts it: no minutes.
    p.set("launch", launch_record(7, 7, 0, 125));
    EXPECT_TRUE(p.made("block_steam_wait")
                    ->property("text")
                    .toString()
                    .startsWith(QStringLiteral("Waiting for Steam to open: 125 s so far.")));

    // The second click finds the Cancel already used. The launch hasn't ended yet, so the wait may
    // still be on screen, and a double click mustn't ask twice.
    p.click("steam_wait_cancel");
    p.click("steam_wait_cancel");
    EXPECT_EQ(cancelled.count(), 1);
    // A later record of the same wait doesn't re-arm it.
    p.set("launch", launch_record(7, 7, 0, 126));
    p.click("steam_wait_cancel");
    EXPECT_EQ(cancelled.count(), 1);

    // The sign-in wait takes the same place; its Cancel and Show Steam.
    QSignalSpy show_steam(p.panel(), SIGNAL(show_steam()));
    // Going from phase 7 to phase 8 is a new wait, so its Cancel works although the Steam wait's
    // was used and no idle record came between: the count goes from 1 to 2.
    p.set("launch", launch_record(7, 8));
    EXPECT_FALSE(p.shown("block_steam_wait"));
    ASSERT_TRUE(p.shown("block_sign_in"));
    // Unlike Cancel, Show Steam may be asked again and again: both clicks count, and the notice
    // stays up because the sign-in is still awaited.
    p.click("sign_in_show_steam");
    p.click("sign_in_show_steam");
    EXPECT_EQ(show_steam.count(), 2);
    EXPECT_TRUE(p.shown("block_sign_in"));
    p.click("sign_in_cancel");
    p.click("sign_in_cancel");
    EXPECT_EQ(cancelled.count(), 2);

    // The launch ended; a new one waits again and may be cancelled again.
    p.set("launch", launch_record(7, 0));
    EXPECT_FALSE(p.shown("block_sign_in"));
    // The same phase as at the start, but after an idle record, so Cancel is armed anew and the
    // count reaches 3.
    p.set("launch", launch_record(7, 7, 0, 3));
    p.click("steam_wait_cancel");
    EXPECT_EQ(cancelled.count(), 3);
}

TEST(InspectorClock, AgesFollowTheHandSetClock) {
    InspectorPanel p;
    // Times are seconds on the test's own clock, which stands at 100000. An age is the clock minus
    // the time: 180 s reads as 3 min.
    p.show_server({{"last_refresh", 100000 - 180}});
    EXPECT_EQ(p.made("inspector_refresh_line")->property("text").toString(),
              QStringLiteral("· updated 3 min ago"));
    // Only the clock moves, and the line must follow with no new server record. The age is now
    // 3600 + 180 = 3780 s, or 63 minutes, which is cut down to whole hours: "1 h ago".
    p.set_clock(100000 + 3600);
    EXPECT_EQ(p.made("inspector_refresh_line")->property("text").toString(),
              QStringLiteral("· updated 1 h ago"));
    // A time ahead of the clock reads as 0 s; a very old one stays in range.
    p.show_server({{"last_refresh", 100000 + 7200}});
    EXPECT_EQ(p.made("inspector_refresh_line")->property("text").toString(),
              QStringLiteral("· updated 0 s ago"));
    p.show_server({{"refreshing", true}});
    EXPECT_EQ(p.made("inspector_refresh_line")->property("text").toString(),
              QStringLiteral("· refreshing…"));

    // The not-responding title by the last answer's day.
    struct Title {
        bool answered;
        int days, weekday;
        const char* expected;
    };
    // Weekdays count from 0 for Monday, so 1 is Tuesday, and 9 is held to the last day, Sunday.
    // Zero days reads as today, while -2 falls to the weekday form. From 7 days on the title
    // counts days, and takes the number from the clock and last_answer, not from `days`: 8 * 86400
    // s gives "8 days ago" although the row says 7.
    const Title titles[] = {
        {false, 0, 0, "No answer yet"},
        {true, 0, 0, "Last answer: today 14:32"},
        {true, 1, 1, "Last answer: Tuesday 14:32"},
        {true, -2, 9, "Last answer: Sunday 14:32"},
        {true, 7, 0, "Last answer: 8 days ago"},
    };
    // Puts the clock exactly eight days after the last_answer of 100000 used in each row; the "8
    // days ago" row depends on this distance.
    p.set_clock(100000 + 8 * 86400);
    p.set("answer_time", QStringLiteral("14:32"));
    for (const Title& t : titles) {
        SCOPED_TRACE(t.expected);
        p.show_server({{"state", 2}, {"answered", t.answered}, {"last_answer", 100000}});
        p.set("answer_days", t.days);
        p.set("answer_weekday", t.weekday);
        QQuickItem* notice = p.made("block_not_responding");
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->property("title").toString(), QString::fromUtf8(t.expected));
        EXPECT_TRUE(notice->property("body").toString().endsWith(
            QStringLiteral("The values below are from its last answer.")));
    }

    // The unreadable reply: the problem's sentence and the values' age.
    struct Problem {
        int code;
        const char* sentence;
    };
    // Codes 0 to 3 have their sentences; 9 is an unknown code and gets the general one of code 1,
    // so the notice never lacks its first sentence.
    const Problem problems[] = {{0, "The reply was cut short"},
                                {1, "The reply wasn't one Tarnik can read"},
                                {2, "It kept refusing the query"},
                                {3, "The reply was too big to read"},
                                {9, "The reply wasn't one Tarnik can read"}};
    // Takes back the eight days added for the titles. The last refresh, 300 s before 100000, would
    // otherwise be days old and not "5 min ago".
    p.set_clock(100000);
    for (const Problem& pr : problems) {
        SCOPED_TRACE(pr.code);
        p.show_server({{"state", 3}, {"reply_problem", pr.code}, {"last_refresh", 100000 - 300}});
        const QString text = p.made("block_unreadable")->property("body").toString();
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(pr.sentence) + QStringLiteral(". Tarnik")))
            << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("from its last good reply, 5 min ago.")));
    }
}

// Each row names only what differs from the fixture server, and show_server starts from that
// fixture again: the query row after the one with state 2 doesn't mention the state, yet expects
// "61 ms" and not the dash.
TEST(InspectorFigures, ValuesNotesAndMuting) {
    struct Case {
        const char* figure;
        QVariantMap changes;
        const char* value;
        const char* note;
        bool muted;
    };
    // The rows sit on the edges of each range. Ping is good to 79, fair from 80 and poor by 160; 0
    // is a real reading, -1 means none. Day runs from minute 300 (5 * 60, 05:00) to 1139 (18:59).
    // Time to a reboot is rounded up: 1 s left reads "in 1 min", and 3601 s becomes 61 minutes,
    // "in 1 h 01 min". State 2 mutes the query and the game time but leaves the reboot as it is.
    const Case cases[] = {
        {"figure_players", {}, "42 / 60", "", false},
        {"figure_players", {{"queue", 3}}, "42 / 60", "· +3 in queue", false},
        {"figure_players", {{"players", -1}, {"state", 0}}, "—", "", true},
        {"figure_ping", {{"ping", 79}}, "79 ms", "good", false},
        {"figure_ping", {{"ping", 80}}, "80 ms", "fair", false},
        {"figure_ping", {{"ping", 160}}, "160 ms", "poor", false},
        {"figure_ping", {{"ping", 0}}, "0 ms", "good", false},
        {"figure_ping", {{"ping", -1}}, "no ping", "", false},
        {"figure_query", {}, "61 ms", "", false},
        {"figure_query", {{"state", 2}}, "—", "", true},
        {"figure_query", {{"last_refresh", 100000 - 61}}, "61 ms", "", true},
        {"figure_in_game",
         {{"game_minute_at_reading", 299}, {"reading_time", 100000}},
         "04:59 night",
         "",
         false},
        {"figure_in_game",
         {{"game_minute_at_reading", 300}, {"reading_time", 100000}},
         "05:00 day",
         "",
         false},
        {"figure_in_game",
         {{"game_minute_at_reading", 1139}, {"reading_time", 100000}},
         "18:59 day",
         "",
         false},
        {"figure_in_game",
         {{"game_minute_at_reading", 1140}, {"reading_time", 100000}},
         "19:00 night",
         "",
         false},
        {"figure_in_game",
         {{"game_minute_at_reading", 600}, {"reading_time", 100000}, {"state", 2}},
         "10:00 day, approx.",
         "",
         true},
        {"figure_in_game", {}, "—", "", false},
        {"figure_next_reboot", {}, "No schedule set", "", false},
        {"figure_next_reboot",
         {{"next_reboot", -1}, {"reboot_interval", 14400}},
         "No schedule set",
         "",
         false},
        {"figure_next_reboot",
         {{"next_reboot", 100001}, {"reboot_interval", 14400}, {"state", 2}},
         "in 1 min",
         "",
         false},
        {"figure_next_reboot",
         {{"next_reboot", 103601}, {"reboot_interval", 14400}},
         "in 1 h 01 min",
         "",
         false},
    };
    InspectorPanel p;
    for (const Case& c : cases) {
        // Several rows share a figure, so the trace carries the expected value too; the figure's
        // name alone wouldn't tell which row failed.
        SCOPED_TRACE(std::string(c.figure) + " " + c.value);
        p.show_server(c.changes);
        QQuickItem* figure = p.item(c.figure);
        ASSERT_NE(figure, nullptr);
        EXPECT_EQ(figure->property("value").toString(), QString::fromUtf8(c.value));
        EXPECT_EQ(figure->property("note").toString(), QString::fromUtf8(c.note));
        EXPECT_EQ(figure->property("muted").toBool(), c.muted);
    }
    // Ping without a value is not monospaced; the query line explains itself.
    p.show_server({{"ping", -1}});
    // "no ping" is words and not a number, so it drops the fixed-width font that lines up the
    // digits.
    EXPECT_FALSE(p.item("figure_ping")->property("mono").toBool());
    EXPECT_TRUE(p.item("figure_query")->property("explain").toBool());
}

TEST(InspectorActions, GridShowsEveryEntryButLaunch) {
    // The menu as the list bridge gives it: Website (7) and Discord (8)
    // can't be chosen, the first with its reason; Remove (11) is a danger.
    std::vector<tarnik::ui::RowActionView> actions;
    // Builds twelve entries whose position equals their action number. The erase further down
    // counts on that: index 8 is action 8.
    for (int k = 0; k <= 11; ++k)
        actions.push_back(row_action_from({{"action", k},
                                           {"icon", "edit"},
                                           {"label", k == 7 ? "Website" : "Action"},
                                           {"hint", k == 7 ? "no website set" : ""},
                                           {"danger", k == 11},
                                           {"available", k != 7 && k != 8}}));
    InspectorPanel p;
    p.set_row_actions(actions);
    // The launch entry has a cell that is merely hidden, since the panel has its own launch
    // button. An entry missing from the menu, as at the end of this test, has no cell at all.
    EXPECT_FALSE(p.item("action_cell_0")->isVisible());
    QSignalSpy chosen(p.panel(), SIGNAL(row_action(int)));
    struct Click {
        const char* cell;
        int emitted; // -1 for none
    };
    const Click clicks[] = {{"action_cell_1", 1},
                            {"action_cell_6", 6},
                            {"action_cell_7", -1},
                            {"action_cell_8", -1},
                            {"action_cell_11", 11}};
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.cell);
        chosen.clear();
        p.click(c.cell);
        if (c.emitted < 0) {
            EXPECT_EQ(chosen.count(), 0);
        } else {
            // The check stops the test when nothing was emitted, because reading the first signal
            // of an empty spy would be out of range. The number read is the action, which the cell
            // passes on as its argument.
            ASSERT_EQ(chosen.count(), 1);
            EXPECT_EQ(chosen.at(0).at(0).toInt(), c.emitted);
        }
    }
    // The reason under a greyed entry is the model's hint.
    ASSERT_TRUE(p.shown("action_reason_7"));
    EXPECT_EQ(p.made("action_reason_7")->property("text").toString(),
              QStringLiteral("no website set"));
    // Entry 8 can't be chosen either, but its hint is empty, so no reason line is made for it:
    // being unavailable isn't enough to get one.
    EXPECT_FALSE(p.shown("action_reason_8"));
    EXPECT_TRUE(p.item("action_cell_11")->property("warning").toBool());
    EXPECT_FALSE(p.item("action_cell_8")->property("usable").toBool());

    // Entries follow the model: a later menu without Discord has no cell 8.
    actions.erase(actions.begin() + 8);
    p.set_row_actions(actions);
    // Cells are named by action number and not by position. Eleven entries remain, so a cell named
    // by position would still be called action_cell_8, now holding action 9.
    EXPECT_EQ(find_quietly(p.window()->contentItem(), "action_cell_8"), nullptr);
}

TEST(InspectorMods, LineStatusListAndNote) {
    struct Case {
        int mod_count, to_download;
        const char* line;
        const char* status; // "" when absent
    };
    // The first two rows pass 4 to download and must show no status: with the mods unread (-1) or
    // none (0) the number is ignored. With mods present, -1 means still checking, 0 all installed,
    // and above that the number itself, 1000 without a thousands separator.
    const Case cases[] = {{-1, 4, "Not read yet", ""},
                          {0, 4, "No mods", ""},
                          {1, -1, "1 mod · ", "checking"},
                          {2, 0, "2 mods · ", "all installed"},
                          {12, 1, "12 mods · ", "1 to download"},
                          {12, 1000, "12 mods · ", "1000 to download"}};
    InspectorPanel p;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The line draws on two sources: the number of mods comes with the server record, the
        // number to download is a property of the panel. Both are set before the texts are read.
        p.show_server({{"mods", c.mod_count}});
        p.set("mods_to_download", c.to_download);
        EXPECT_EQ(p.text("mods_line"), QString::fromUtf8(c.line));
        QQuickItem* status = p.made("mods_status");
        EXPECT_EQ(status ? status->property("text").toString() : QString(),
                  QString::fromUtf8(c.status));
        EXPECT_EQ(p.shown("mods_show_list"), c.mod_count > 0);
    }
    QSignalSpy show(p.panel(), SIGNAL(show_mods()));
    // The server with 12 mods is still shown from the last row. The list can be opened while the
    // installed state is being checked, as it needs only the mods themselves.
    p.set("mods_to_download", -1);
    p.click("mods_show_list");
    EXPECT_EQ(show.count(), 1);

    // The note: present for any non-empty text, spaces included.
    EXPECT_FALSE(p.shown("note_heading"));
    p.show_server({{"notes", QStringLiteral(" ")}});
    EXPECT_TRUE(p.shown("note_heading"));
    EXPECT_EQ(p.made("note_text")->property("text").toString(), QStringLiteral(" "));
    p.show_server({{"notes", QStringLiteral("Base <i>north</i>")}});
    EXPECT_EQ(p.made("note_text")->property("text").toString(),
              QStringLiteral("Base <i>north</i>"));
    p.show_server({{"notes", QString()}});
    EXPECT_FALSE(p.shown("note_heading"));
    EXPECT_FALSE(p.shown("note_text"));
}

TEST(InspectorNotices, CrashAndLaunchFailure) {
    InspectorPanel p;
    // The test keeps its own share of the recorder after giving it to the app, so that it can read
    // the calls the panel's clicks cause there.
    auto calls = std::make_shared<RecordedActions>();
    tarnik::ui::App* app = p.app();
    app->set_actions(calls);
    // The crash notice is fed through the App global and not through the panel's properties, so
    // the values are posted and laid out before the block is looked up.
    app->post_crash_notice_shown(true);
    app->post_crash_notice_time(QStringLiteral("21:47"));
    app->post_crash_notice_seconds(86400);
    // With no mod named, the sentence about the report is left out whole; 86400 s reads as "1
    // day".
    app->post_crash_notice_mod(QString());
    p.lay_out();
    QQuickItem* crash = p.made("block_crash");
    ASSERT_NE(crash, nullptr);
    EXPECT_EQ(crash->property("title").toString(),
              QStringLiteral("DayZ closed unexpectedly, 21:47"));
    EXPECT_EQ(crash->property("text").toString(),
              QStringLiteral("After 1 day. The next launch clears DayZ's caches first."));
    app->post_crash_notice_seconds(-5);
    // The name holds the braces of a text placeholder and a tag. It must come out exactly as
    // given, neither filled in again nor taken as markup; the negative time before it reads as 0
    // s.
    app->post_crash_notice_mod(QStringLiteral("@{}<b>"));
    p.lay_out();
    EXPECT_EQ(p.made("block_crash")->property("text").toString(),
              QStringLiteral("After 0 s. DayZ's report points at the mod @{}<b>. The next "
                             "launch clears DayZ's caches first."));
    // Dismissing and "See why" go to the App global; the notice stays until
    // the crash is no longer pending.
    p.click("alert_close_area");
    p.click("crash_see_why");
    p.click("crash_see_why");
    // Compared as a list, so the order and the repeat both count: one dismissal first, then two
    // requests for the details, since "See why" works more than once.
    EXPECT_EQ(calls->take(), (Calls{"dismiss_crash", "show_crash_details", "show_crash_details"}));
    EXPECT_TRUE(p.shown("block_crash"));
    app->post_crash_notice_shown(false);
    p.lay_out();
    EXPECT_FALSE(p.shown("block_crash"));

    struct Failure {
        int outcome;
        const char* detail;
        const char* title;
        const char* text;
        int tone;
        bool open_log;
    };
    // Outcome 14 isn't a failure, hence its own title and tone 1 where the others have 2. Only 15
    // offers the log. The unknown outcome 99 falls back to the general title with the record's
    // detail as the whole text, its braces untouched.
    const Failure failures[] = {
        {3, "@CF", "Couldn't launch",
         "These mods couldn't be downloaded: @CF. Check that Steam is running and signed in.", 2,
         false},
        {6, "", "Couldn't launch", "DayZ couldn't be started: .", 2, false},
        {14, "", "Mods ready",
         "Every mod is ready. DayZ wasn't started, because launching after a fix is off in your "
         "settings.",
         1, false},
        {15, "", "Steam didn't open",
         "Tarnik waited 2 minutes and Steam's window never appeared. Steam may be updating "
         "itself: wait for it, or start it yourself, then try again.",
         2, true},
        {99, "plain {} detail", "Couldn't launch", "plain {} detail", 2, false},
    };
    QSignalSpy open_log(p.panel(), SIGNAL(open_log()));
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.outcome);
        p.set("launch", launch_record(7, 0, f.outcome, 0, QString::fromUtf8(f.detail)));
        QQuickItem* notice = p.made("block_launch_failure");
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->property("title").toString(), QString::fromUtf8(f.title));
        EXPECT_EQ(notice->property("text").toString(), QString::fromUtf8(f.text));
        EXPECT_EQ(notice->property("tone").toInt(), f.tone);
        EXPECT_EQ(p.shown("failure_open_log"), f.open_log);
    }
    // The loop ended on outcome 99, whose notice has no log button, so the outcome that has one is
    // put back before the click.
    p.set("launch", launch_record(7, 0, 15));
    p.click("failure_open_log");
    EXPECT_EQ(open_log.count(), 1);
}

TEST(InspectorLayout, CompactNarrowsThePaddingAndAbsentBlocksTakeNoRoom) {
    InspectorPanel p;
    p.set_steam(0);
    p.lay_out();
    QQuickItem* notice = p.made("block_steam_not_running");
    ASSERT_NE(notice, nullptr);
    // The sums spell out the layout: 340 px of panel less a 1 px edge and 16 px of padding on each
    // side leaves 307. The next check places the edge on the left, as content starts at 1 + 16.
    EXPECT_DOUBLE_EQ(notice->width(), 340 - 1 - 32);
    EXPECT_DOUBLE_EQ(notice->mapToScene(QPointF(0, 0)).x(), 1 + 16);
    p.set("compact", true);
    p.set("closable", true);
    // Compact padding is 12 px a side, so the notice grows from 307 to 315 px. The same 12 px is
    // the header's distance from the top below.
    EXPECT_DOUBLE_EQ(p.made("block_steam_not_running")->width(), 340 - 1 - 24);
    // The header row keeps its height with the close control in it; the
    // name follows 8 px below.
    QQuickItem* header = p.item("inspector_header");
    EXPECT_DOUBLE_EQ(header->mapToScene(QPointF(0, 0)).y(), 12);
    EXPECT_DOUBLE_EQ(header->height(), 18);
    EXPECT_DOUBLE_EQ(p.item("inspector_title")->mapToScene(QPointF(0, 0)).y(), 12 + 18 + 8);

    // Without the notice the launch row follows the second line at 8 px.
    p.set_steam(2);
    p.lay_out();
    QQuickItem* line = p.item("inspector_second_line");
    QQuickItem* button = p.item("launch_button");
    // Measures from the bottom of the second line to the top of the button. A hidden notice that
    // kept its place, or just its spacing in the column, would make this more than 8 px.
    EXPECT_DOUBLE_EQ(button->mapToScene(QPointF(0, 0)).y(),
                     line->mapToScene(QPointF(0, line->height())).y() + 8);
    EXPECT_DOUBLE_EQ(button->height(), 28);
}

TEST(InspectorComponents, NoticeButtonAlertAndFigure) {
    // Declared before the window so that it is destroyed after it: the window's items come from
    // this engine and need it while they live.
    auto engine = make_engine();
    TestWindow w(*engine, QStringLiteral(R"(
        Column {
            NoticeButton { objectName: "short"; text: "Cancel" }
            NoticeButton { objectName: "icon_only"; icon: "log" }
            NoticeButton { objectName: "long"; icon: "steam"; text: "Show Steam and a longer label" }
            Alert { objectName: "plain"; width: 300; title: "Title"; text: "Text" }
            Alert { objectName: "dismissable"; width: 300; dismissable: true; title: "T" }
            Figure { objectName: "figure"; width: 300; label: "Ping"; value: "38 ms" }
        })"),
                 400, 400);
    auto* plain = qobject_cast<QQuickItem*>(w.find("short"));
    ASSERT_NE(plain, nullptr);
    // 72 px is the least width: a short word and a lone icon both come to it, and only a longer
    // content makes the button wider.
    EXPECT_DOUBLE_EQ(plain->width(), 72);
    EXPECT_DOUBLE_EQ(plain->height(), 28);
    EXPECT_DOUBLE_EQ(qobject_cast<QQuickItem*>(w.find("icon_only"))->width(), 72);
    EXPECT_GT(qobject_cast<QQuickItem*>(w.find("long"))->width(), 72);

    // The close control exists only on a dismissable box and only reports.
    QQuickItem* no_close =
        find_item(w.window(), "plain")->findChild<QQuickItem*>(QStringLiteral("alert_close"));
    ASSERT_NE(no_close, nullptr);
    // The holder named alert_close is there on both boxes; whether it made a control is told by
    // its `item`, as with a QML Loader. Looking for the holder alone would prove nothing.
    EXPECT_EQ(no_close->property("item").value<QQuickItem*>(), nullptr);
    QObject* box = w.find("dismissable");
    QSignalSpy dismissed(box, SIGNAL(dismissed()));
    auto* close_area = box->findChild<QQuickItem*>(QStringLiteral("alert_close_area"));
    ASSERT_NE(close_area, nullptr);
    hover(w.window(), close_area);
    EXPECT_EQ(w.tooltip(), QStringLiteral("Dismiss until DayZ crashes again"));
    click(w.window(), close_area);
    EXPECT_EQ(dismissed.count(), 1);
    // The click only sends the signal; hiding the box is left to whoever owns it. The crash notice
    // relies on this and stays until the app reports the crash as no longer pending.
    EXPECT_TRUE(qobject_cast<QQuickItem*>(box)->isVisible());

    // Without a note the value ends at the row's right edge; no "?" mark.
    QObject* figure = w.find("figure");
    auto* value = figure->findChild<QQuickItem*>(QStringLiteral("figure_value"));
    ASSERT_NE(value, nullptr);
    // Maps the right end of the value into the figure's own coordinates, where the right edge is
    // its width, 300. Half a pixel is allowed for text widths that aren't whole numbers.
    EXPECT_NEAR(value->mapToItem(qobject_cast<QQuickItem*>(figure), QPointF(value->width(), 0)).x(),
                300, 0.5);
    EXPECT_EQ(figure->findChild<QQuickItem*>(QStringLiteral("figure_explain"))
                  ->property("item")
                  .value<QQuickItem*>(),
              nullptr);
}
