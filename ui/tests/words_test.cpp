// The translation step and the general word catalogue (Words), as tables of
// cases. No message catalogue is installed here: every text is English.

#include "ui/words/translate.hpp"
#include "ui/words/words.hpp"

#include <gtest/gtest.h>

#include <functional>

using namespace tarnik::ui;

namespace {

// One row of a table: the number put in and the English text expected back.
struct IntCase {
    int in;
    const char* out;
};

// Each catalogue function that takes a single int can be passed as it is. EXPECT_EQ goes on after
// a mismatch, so one run reports every wrong row, told apart by its input. toStdString gives UTF-8
// and the comparison is by content, not by pointer.
void expect_table(const std::function<QString(int)>& f, std::initializer_list<IntCase> cases) {
    for (const IntCase& c : cases)
        EXPECT_EQ(f(c.in).toStdString(), c.out) << "input " << c.in;
}

} // namespace

TEST(TranslationStep, FillsPlaceholdersInOnePassAndLeavesTheRestAsWritten) {
    struct Case {
        const char* text;
        QStringList args;
        int count;
        const char* out;
    };
    // The count matters only to {n}. In the row with "{}" as its first argument, filling by
    // repeated search and replace would put "b" into the text just inserted and leave the second
    // placeholder open.
    const Case cases[] = {
        {"{} of {}", {"2", "5"}, 1, "2 of 5"},
        {"{} and {}", {"a"}, 1, "a and {}"},         // no argument left
        {"{}", {}, 1, "{}"},                         // no argument at all
        {"{{literal}} {}", {"x"}, 1, "{literal} x"}, // doubled braces
        {"{n} left", {}, 7, "7 left"},               // the count
        {"{name} {}", {"a"}, 1, "{name} a"},         // other text in braces
        {"{} {}", {"{}", "b"}, 1, "{} b"},           // arguments are not filled again
        {"trailing {", {}, 1, "trailing {"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fill_placeholders(QString::fromUtf8(c.text), c.args, c.count).toStdString(),
                  c.out)
            << c.text;
}

TEST(TranslationStep, OnlyACountOfExactlyOneTakesTheSingular) {
    // %n becomes the count with its sign, whichever form is chosen. -1 takes the plural because
    // the test is for equality with 1, not for size.
    auto days = [](int n) { return tr_count("Words", "%n day", "%n days", n).toStdString(); };
    EXPECT_EQ(days(1), "1 day");
    EXPECT_EQ(days(0), "0 days");
    EXPECT_EQ(days(2), "2 days");
    EXPECT_EQ(days(-1), "-1 days");
    // Both kinds of placeholder in one text: the count fills %n, and the list fills {}.
    EXPECT_EQ(tr_count("Bar", "%n mod · {}", "%n mods · {}", 3, {"x"}).toStdString(), "3 mods · x");
}

TEST(Words, Durations) {
    // Only the largest whole unit is named and the rest is cut off, not rounded: 3599 s is 59 min
    // and 86399 s is 23 h. The rows sit on both sides of each change of unit. A negative input
    // stays in seconds.
    expect_table(words_duration, {{59, "59 s"},
                                  {60, "1 min"},
                                  {3599, "59 min"},
                                  {3600, "1 h"},
                                  {86399, "23 h"},
                                  {86400, "1 day"},
                                  {172800, "2 days"},
                                  {-5, "-5 s"}});
    expect_table(words_ago, {{300, "5 min ago"}, {86400, "1 day ago"}, {0, "0 s ago"}});
}

TEST(Words, DayCountsAndHoursWithMinutes) {
    // Hours are the smallest unit here, so anything under one hour reads "0 h".
    expect_table(words_day_count,
                 {{3599, "0 h"}, {86399, "23 h"}, {86400, "1 day"}, {3 * 86400, "3 days"}});
    // Unlike the durations above, seconds are rounded up to a full minute: 3541 s becomes 60
    // minutes, hence "1 h 00 min", and 3601 s becomes 61. The minutes get two digits only after an
    // hour figure. Negative input counts as 0.
    expect_table(words_hours_minutes, {{0, "0 min"},
                                       {1, "1 min"},
                                       {60, "1 min"},
                                       {3540, "59 min"},
                                       {3541, "1 h 00 min"},
                                       {3600, "1 h 00 min"},
                                       {3601, "1 h 01 min"},
                                       {7260, "2 h 01 min"},
                                       {-30, "0 min"}});
}

TEST(Words, ClockTimesTenthsAndHoursPlayed) {
    // The input is minutes since midnight: 425 is 7 × 60 + 5.
    expect_table(words_clock_time, {{0, "00:00"}, {65, "01:05"}, {425, "07:05"}, {1439, "23:59"}});
    // The input is in tenths, so 123 is 12.3, and the decimal is written even when it is 0. The
    // hours played use the same tenths, but zero and below become a phrase.
    expect_table(words_tenths, {{123, "12.3"}, {5, "0.5"}, {10, "1.0"}, {0, "0.0"}});
    expect_table(words_hours_played, {{0, "no hours yet"},
                                      {-3, "no hours yet"},
                                      {5, "0.5 h played"},
                                      {10, "1.0 h played"},
                                      {123, "12.3 h played"}});
}

TEST(Words, RelativeDaysWeekdaysQueuesAndPing) {
    // A month counts as 30 days and a year as 365, both cut to whole numbers. That is why 364 days
    // give 12 months, one day before "1 year ago". A negative number means never.
    expect_table(words_relative_day, {{-1, "never"},
                                      {0, "today"},
                                      {1, "1 day ago"},
                                      {29, "29 days ago"},
                                      {30, "1 month ago"},
                                      {59, "1 month ago"},
                                      {364, "12 months ago"},
                                      {365, "1 year ago"},
                                      {730, "2 years ago"}});
    // 0 is Monday. The numbers tried outside 0 to 6, on either side, read as Sunday.
    expect_table(words_weekday_name,
                 {{0, "Monday"}, {5, "Saturday"}, {6, "Sunday"}, {9, "Sunday"}, {-1, "Sunday"}});
    expect_table(words_queue_extra, {{4, "+4 in queue"}, {0, "+0 in queue"}});
    // 80 and 160 already belong to the worse grade. A negative ping is not singled out: it lies
    // below 80 and reads "good".
    expect_table(words_ping_quality,
                 {{79, "good"}, {80, "fair"}, {159, "fair"}, {160, "poor"}, {-1, "good"}});
}

TEST(Words, JoinDot) {
    // The dot appears only between two texts that both have something in them, so an empty part
    // leaves no stray separator.
    EXPECT_EQ(words_join_dot("", "").toStdString(), "");
    EXPECT_EQ(words_join_dot("a", "").toStdString(), "a");
    EXPECT_EQ(words_join_dot("", "b").toStdString(), "b");
    EXPECT_EQ(words_join_dot("a", "b").toStdString(), "a · b");
}

TEST(Words, ServerStateSaysForHowLongAServerHasNotAnswered) {
    ServerRowFields row;
    row.answered = true;
    row.last_answer = 1000;
    struct Case {
        int state;
        int clock;
        bool with_duration;
        const char* out;
    };
    // The gap between clock and last_answer decides: 3599 s is still too short to mention, and
    // from 3600 s on it is worded like a duration. For states 0, 1 and 3 the gap is 98999 s, over
    // a day, and still must not show.
    const Case cases[] = {
        {0, 99999, true, "Checking"},
        {1, 99999, true, "Online"},
        {3, 99999, true, "Unreadable reply"},
        {2, 1000 + 3599, true, "Not responding"},
        {2, 1000 + 3600, true, "Not responding for 1 h"},
        {2, 1000 + 86400, true, "Not responding for 1 day"},
        {5, 1000 + 7200, true, "Not responding for 2 h"}, // any other state
        {2, 1000 + 86400, false, "Not responding"},       // duration not allowed
    };
    for (const Case& c : cases) {
        row.state = c.state;
        EXPECT_EQ(words_server_state(row, c.with_duration, c.clock).toStdString(), c.out)
            << "state " << c.state << " clock " << c.clock;
    }
    row.state = 2;
    row.answered = false;
    // With these extremes the gap would be 3221225471 s, far over an hour, so only the `answered`
    // flag keeps a duration out of the text.
    row.last_answer = -1073741824;
    EXPECT_EQ(words_server_state(row, true, 2147483647).toStdString(), "Not responding")
        << "a server that never answered has no duration";
}

TEST(Words, RowIsStaleOnceTwoRefreshIntervalsPassWithoutValues) {
    ServerRowFields row;
    row.state = 1;
    row.has_values = true;
    row.last_refresh = 100;
    // Twice the interval is the limit and still counts as fresh: with 30 s, a gap of 60 passes and
    // 61 does not.
    EXPECT_FALSE(words_row_stale(row, 100 + 60, 30));
    EXPECT_TRUE(words_row_stale(row, 100 + 61, 30));
    row.has_values = false;
    // No time has passed in this case or the next, so it is the missing values, and then state 0,
    // that make the row stale by themselves.
    EXPECT_TRUE(words_row_stale(row, 100, 30));
    row.has_values = true;
    row.state = 0;
    EXPECT_TRUE(words_row_stale(row, 100, 30));
    row.state = 1;
    row.last_refresh = -1073741824;
    // The gap is 3221225471 against a limit of 2000000000. Wrapped to 32 bits it would be
    // negative, and the row would look fresh.
    EXPECT_TRUE(words_row_stale(row, 2147483647, 1000000000))
        << "computed in 64 bits, so extreme values do not wrap";
}

TEST(Words, GameMinuteCarriesTheInGameClockForward) {
    auto minute = [](int t0, float time_acc, float night_acc, int reading, int clock) {
        ServerRowFields row;
        row.game_minute_at_reading = t0;
        row.time_acceleration = time_acc;
        row.night_acceleration = night_acc;
        row.reading_time = reading;
        return words_game_minute(row, clock);
    };
    // One real minute at rate 1 leads from 1439 to 1440, which is minute 0 of the next day.
    EXPECT_EQ(minute(1439, 1, 1, 0, 60), 0) << "midnight wraps";
    // Minute 299 is still night and 300 is day. The rate follows from the minute at the reading
    // and is kept for the whole stretch: the result, 307, is past the boundary, yet all 8 minutes
    // ran at the night rate.
    EXPECT_EQ(minute(299, 2, 4, 0, 60), 299 + 8) << "night: 2 × 4 in-game minutes per minute";
    EXPECT_EQ(minute(300, 2, 4, 0, 60), 302) << "day ignores the night-time acceleration";
    EXPECT_EQ(minute(600, 0, 1, 0, 120), 602) << "an acceleration of 0 counts as 1";
    EXPECT_EQ(minute(600, 1, 1, 500, 100), 600) << "a reading after the clock counts as 0 elapsed";
    // A negative start has no known time to carry forward, so -1 comes back instead of a minute.
    EXPECT_EQ(minute(-1, 1, 1, 0, 60), -1);
    // 1440 real minutes at rate 24 make 34560 in-game minutes, which is 24 whole days.
    EXPECT_EQ(minute(0, 24, 1, 0, 3600 * 24), 0)
        << "a full number of days lands on the same minute";
}

TEST(Words, RebootCountdownCarriesTheScheduleForward) {
    auto countdown = [](int next, int interval, int clock) {
        ServerRowFields row;
        row.next_reboot = next;
        row.reboot_interval = interval;
        return words_reboot_countdown(row, clock);
    };
    // Without an interval there is no countdown, even though the given time still lies ahead.
    EXPECT_EQ(countdown(500, 0, 400), -1);
    EXPECT_EQ(countdown(500, 3600, 400), 100);
    EXPECT_EQ(countdown(400, 3600, 400), 3600) << "exactly now gives the full interval";
    // A time that has passed moves on by whole intervals: 10 s ago leaves 3600 − 10.
    EXPECT_EQ(countdown(390, 3600, 400), 3590);
    // Exactly two intervals ago gives the full 3600 again, never 0, and one second more gives
    // 3599.
    EXPECT_EQ(countdown(10000 - 7200, 3600, 10000), 3600);
    EXPECT_EQ(countdown(10000 - 7201, 3600, 10000), 3599);
    // An interval without a known reboot time is no schedule: the table and
    // the details pane both say so, rather than count on from the marker.
    EXPECT_EQ(countdown(-1, 3600, 400), -1);
    EXPECT_EQ(countdown(-1, 3600, 0), -1);
}

TEST(Words, ColumnsSortOrdersDirectionsAndKinds) {
    EXPECT_EQ(words_column_name(0).toStdString(), "Custom");
    EXPECT_EQ(words_column_name(5).toStdString(), "Hours played");
    EXPECT_EQ(words_column_name(9).toStdString(), "Next reboot");
    // The numbers name the table's columns, with 0 for the user's own order. The sort order below
    // joins the column's name in lower case to its direction, and there -1 stands for the next
    // reboot.
    EXPECT_EQ(words_sort_order_name(4, true).toStdString(), "last played, most recent first");
    EXPECT_EQ(words_sort_order_name(0, true).toStdString(), "your custom order, reversed");
    EXPECT_EQ(words_sort_order_name(-1, false).toStdString(), "next reboot, soonest first");
    struct Case {
        int column;
        bool desc;
        const char* out;
    };
    // What a direction is called depends on the kind of column: letters, amounts or times. Column
    // 8 gets the same words as the custom order.
    const Case directions[] = {{0, false, "as you left it"}, {0, true, "reversed"},
                               {1, false, "A to Z"},         {6, true, "Z to A"},
                               {2, true, "most first"},      {5, false, "fewest first"},
                               {3, true, "highest first"},   {4, true, "most recent first"},
                               {7, false, "soonest first"},  {8, false, "as you left it"}};
    for (const Case& c : directions)
        EXPECT_EQ(words_sort_direction_name(c.column, c.desc).toStdString(), c.out) << c.column;
    // 0 and the unlisted 6 give an empty text, which words_join_dot would leave out together with
    // its dot.
    expect_table(words_kind_name,
                 {{0, ""}, {1, "PvE"}, {3, "PvP zones"}, {5, "Roleplay"}, {6, ""}});
    expect_table(words_reply_problem, {{0, "the reply was cut short"},
                                       {1, "the reply wasn't one Tarnik can read"},
                                       {2, "it kept refusing the query"},
                                       {3, "the reply was too big to read"}});
    // The same phrases with a capital letter. A number outside the list reads like problem 1.
    expect_table(words_reply_problem_sentence, {{3, "The reply was too big to read"},
                                                {7, "The reply wasn't one Tarnik can read"}});
}
