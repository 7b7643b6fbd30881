/*
 * Checks the functions that turn stored servers, query answers and typed text into the values the
 * list shows. Most tests build a ListRow, change a few fields and compare the view that
 * make_server_row_view returns for a given start time and current time; the smaller helpers are
 * checked directly through tables of cases. Because both times are passed in, the row tests need
 * no real clock. Fixed values such as -1 stand for what is unknown or doesn't fit. The tests of
 * local dates share a fixture that sets the time zone first.
 */
#include "a2s/src/resolve.hpp"
#include "app/src/list/state.hpp"
#include "app/src/list/view.hpp"
#include "app/src/view/country.hpp"
#include "app/src/view/embedded_data.hpp"
#include "app/src/view/map_names.hpp"
#include "app/tests/test_support.hpp"
#include "db/src/servers_groups.hpp"

#include <gtest/gtest.h>

#include <ctime>
#include <limits>

using namespace tarnik;
using namespace tarnik::app;

namespace {

// The view gives its times as whole seconds from this point, which is how a present-day time fits
// into 32 bits: base + 10'000 ms becomes 10.
constexpr std::int64_t base = 1'700'000'000'000; // the list's start time
constexpr std::int64_t i64_max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t i64_min = std::numeric_limits<std::int64_t>::min();

// A row that was never queried, at a documentation address.
ListRow fresh_row() {
    db::SavedServer s;
    s.id = 7;
    s.address = "203.0.113.7";
    s.game_port = 2302;
    s.name = "Dead Falls";
    return ListRow(std::move(s));
}

// Summer time without tzdata: UK rules.
class LocalTime : public ::testing::Test {
protected:
    // Clocks go forward on the last Sunday of March at 01:00 and back on the last Sunday of
    // October. As a member it is set before SetUp runs, so tzset there already reads this zone.
    test::ScopedEnv tz{"TZ", "GMT0BST,M3.5.0/1,M10.5.0"};
    void SetUp() override { ::tzset(); }
    void TearDown() override { ::tzset(); }

    // Takes the month from 1 and the full year, and gives milliseconds since 1970. For example, 7
    // July 2024 at 00:07 is summer time, so the result is 23:07 UTC on 6 July.
    static std::int64_t local_ms(int y, int mo, int d, int h, int mi) {
        std::tm t{};
        t.tm_year = y - 1900;
        t.tm_mon = mo - 1;
        t.tm_mday = d;
        t.tm_hour = h;
        t.tm_min = mi;
        // Lets mktime work out whether summer time applies; a fixed 0 would put the July times an
        // hour off.
        t.tm_isdst = -1;
        return static_cast<std::int64_t>(std::mktime(&t)) * 1000;
    }
};

constexpr std::int64_t minute = 60'000;
constexpr std::int64_t hour = 3'600'000;
// Always 24 hours, while a local day at a clock change has 23 or 25. The calendar cases therefore
// build their dates with local_ms.
constexpr std::int64_t day = 86'400'000;

} // namespace

// The division rounds towards minus infinity: -1500 ms is -1.5 s and becomes -2, where plain
// integer division would give -1. A result too large for 32 bits is held at 2147483647. One too
// small becomes -1073741824, the same value the row view gives for a time that is missing. Exactly
// -2147483648 seconds still fits and is kept.
TEST(SecondsFromBase, RoundsDownAndHoldsTheFixedValuesOutsideTheRange) {
    struct Case {
        // This field hides the constant of the same name inside the struct only; the cases below
        // still use the constant.
        std::int64_t t, base;
        std::int32_t want;
    } cases[] = {
        {base - 1500, base, -2}, // reachable 1.5 s before the start
        {base - 1, base, -1},
        {base, base, 0},
        {base + 999, base, 0},
        {base + 2'147'483'647'999, base, 2147483647},
        {base + 2'147'483'648'000, base, 2147483647},
        {base - 2'147'483'648'000, base, -2147483648},
        {base - 2'147'483'648'001, base, -1073741824},
        {i64_max, i64_min, 2147483647}, // no overflow on the widest gap
        {i64_min, i64_max, -1073741824},
    };
    for (const auto& c : cases)
        EXPECT_EQ(seconds_from_base(c.t, c.base), c.want) << c.t << " from " << c.base;
}

TEST(ServerRowView, NeverQueriedRowKnowsNothing) {
    auto row = fresh_row();
    row.server.last_known.players = 12; // a count without any time is not shown as live
    const auto v = make_server_row_view(row, base, base);
    EXPECT_EQ(v.address, "203.0.113.7:2302");
    EXPECT_EQ(v.name, "Dead Falls");
    EXPECT_EQ(v.server_id, 7);
    // A missing time isn't given as 0, since 0 is a real value here: the moment the list started.
    EXPECT_EQ(v.last_answer, -1073741824);
    EXPECT_EQ(v.last_refresh, -1073741824);
    EXPECT_EQ(v.reading_time, 0);
    EXPECT_EQ(v.state, 0);
    EXPECT_FALSE(v.answered);
    EXPECT_FALSE(v.has_values);
    EXPECT_EQ(v.version, "");
    EXPECT_EQ(v.map, "");
    // Midnight is minute 0, so an unknown in-game time needs -1.
    EXPECT_EQ(v.game_minute_at_reading, -1);
    EXPECT_EQ(v.ping, -1);
    EXPECT_EQ(v.query_ms, -1);
    EXPECT_EQ(v.mods, -1);
    EXPECT_EQ(v.queue, 0);
    EXPECT_EQ(v.next_reboot, -1);
    EXPECT_EQ(v.reboot_interval, 0);
    EXPECT_EQ(v.days_since_played, -1);
    // With no answer the in-game clock is taken to run at normal speed, so the factor is 1 and not
    // 0.
    EXPECT_EQ(v.time_acceleration, 1.0f);
    EXPECT_EQ(v.night_acceleration, 1.0f);
}

TEST(ServerRowView, AnsweredRowShowsItsLastAnswer) {
    auto row = fresh_row();
    auto& s = row.server;
    auto& k = s.last_known;
    s.branch = 1;
    s.mode = 3;
    s.notes = "friends";
    s.password_state = db::PasswordState::Ask;
    // Seen from 90 minutes after base this lies 3 days and 2.5 hours back, which makes 3 whole
    // days. The extra time keeps a clock change of an hour from altering the count.
    s.last_played_at = base - 3 * day - hour;
    s.reboot_interval_minutes = 60;
    s.reboot_last_at = base;
    k.version = "1.28.159447";
    k.map = "CHERNARUSPLUS";
    // Bit 2 has a known name and bit 5 has none, so the view shows one by name and the other by
    // its number.
    k.required_dlc_flags = (1 << 2) | (1 << 5);
    k.server_time = "07:05";
    k.time_acceleration = 6.0;
    k.night_time_acceleration = 2.0;
    k.players = 40;
    k.max_players = 60;
    k.last_reachable_at = base + 10'000;
    // Later than the answer on purpose: the view must count from the answer at 10 s and not from
    // the query at 12.5 s.
    k.queried_at = base + 12'500;
    k.keywords = "battleye,lqs3,etm6.000000";
    row = ListRow(std::move(row.server)); // keywords are taken apart when the row is made
    // These fields are filled in after the row is made again, because that assignment replaces the
    // whole row and would reset them.
    row.group_name = "EU";
    row.play_seconds = 720;
    row.ping_ms = 35;
    row.answer_ms = 80;
    row.mod_count = 12;
    row.query_state = 5;

    const auto v = make_server_row_view(row, base, base + 90 * minute);
    // The build number is cut off, and branch 1 adds the word after it.
    EXPECT_EQ(v.version, "1.28 Experimental");
    EXPECT_EQ(v.map, "Chernarus");
    EXPECT_EQ(v.dlc_names, "Badlands, DLC 5");
    EXPECT_EQ(v.label, "EU");
    EXPECT_EQ(v.notes, "friends");
    EXPECT_EQ(v.last_answer, 10);
    EXPECT_EQ(v.reading_time, 10) << "the in-game time was read from the answer";
    EXPECT_EQ(v.last_refresh, 10);
    EXPECT_EQ(v.state, 1);
    EXPECT_EQ(v.reply_problem, 0);
    EXPECT_EQ(v.game_minute_at_reading, 7 * 60 + 5);
    EXPECT_EQ(v.time_acceleration, 6.0f);
    EXPECT_EQ(v.night_acceleration, 2.0f);
    EXPECT_EQ(v.hours_played, 2); // 12 minutes in tenths of an hour
    EXPECT_EQ(v.kind_code, 3);
    EXPECT_EQ(v.players, 40);
    EXPECT_EQ(v.max_players, 60);
    EXPECT_EQ(v.ping, 35);
    EXPECT_EQ(v.query_ms, 80);
    EXPECT_EQ(v.mods, 12);
    // Comes from lqs3 in the keywords, which is why the row had to be rebuilt after they were set.
    EXPECT_EQ(v.queue, 3);
    EXPECT_EQ(v.days_since_played, 3);
    EXPECT_EQ(v.reboot_interval, 3600);
    // Reboots fall at base plus 0, 1, 2 hours and so on. Now is 1.5 hours after base, so the next
    // one is at 2 hours, or 7200 seconds.
    EXPECT_EQ(v.next_reboot, 2 * 3600); // the first slot after now, on the list's clock
    EXPECT_TRUE(v.answered);
    EXPECT_TRUE(v.has_values);
    EXPECT_TRUE(v.marked);
}

// Without an answer, the refresh and the reading time fall back to the time of the query, here 4 s
// after base. The time of the last answer stays at its fixed value, so the row has values to show
// but doesn't count as answered.
TEST(ServerRowView, QueriedButNeverAnsweredCountsFromTheQuery) {
    auto row = fresh_row();
    row.server.last_known.queried_at = base + 4000;
    row.server.last_known.players = 3;
    row.query_state = 6;
    const auto v = make_server_row_view(row, base, base);
    EXPECT_EQ(v.last_refresh, 4);
    EXPECT_EQ(v.reading_time, 4);
    EXPECT_EQ(v.last_answer, -1073741824);
    EXPECT_FALSE(v.answered);
    EXPECT_TRUE(v.has_values);
    EXPECT_EQ(v.state, 2);
}

// The codes 4, 5 and 6 give the states 0, 1 and 2 with no problem. The codes 0 to 3 all give state
// 3, and there the code itself is passed on as the reply problem.
TEST(ServerRowView, QueryStateGivesStateAndReplyProblem) {
    struct Case {
        std::uint8_t query_state;
        std::int32_t state, problem;
    } cases[] = {{4, 0, 0}, {5, 1, 0}, {6, 2, 0}, {0, 3, 0}, {1, 3, 1}, {2, 3, 2}, {3, 3, 3}};
    for (const auto& c : cases) {
        auto row = fresh_row();
        row.query_state = c.query_state;
        const auto v = make_server_row_view(row, base, base);
        EXPECT_EQ(v.state, c.state) << int(c.query_state);
        EXPECT_EQ(v.reply_problem, c.problem) << int(c.query_state);
    }
    auto row = fresh_row();
    row.query_state = 5;
    // After the reset the row must look like one never queried, so an old result isn't shown for
    // the new address.
    row.reset_query_state(); // the address changed
    EXPECT_EQ(make_server_row_view(row, base, base).state, 0);
}

// Each value here is too large or too small for the view's 32-bit field. Plain narrowing would
// give believable nonsense: 2^32 players would read as 0 and a ping of 3,000,000,000 as a negative
// number. Ids, counts and times in milliseconds become -1, while the queue and the reboot interval
// become 0.
TEST(ServerRowView, OutOfRangeValuesBecomeFixedValuesNotWrappedOnes) {
    auto row = fresh_row();
    row.server.id = std::int64_t{1} << 40;
    row.ping_ms = 3'000'000'000u;
    row.answer_ms = 2'147'483'648u;
    row.mod_count = std::uint64_t{1} << 31;
    row.server.last_known.players = std::int64_t{1} << 32;
    row.server.last_known.max_players = -(std::int64_t{1} << 32);
    // Fits as minutes but not as seconds: 40,000,000 times 60 is 2,400,000,000, above
    // 2,147,483,647.
    row.server.reboot_interval_minutes = 40'000'000;
    row.play_seconds = i64_max;
    row.server.last_played_at = i64_min; // an absurd stored time
    row.keywords.lqs = 2'147'483'648u;
    auto v = make_server_row_view(row, base, base);
    EXPECT_EQ(v.server_id, -1);
    EXPECT_EQ(v.ping, -1);
    EXPECT_EQ(v.query_ms, -1);
    EXPECT_EQ(v.mods, -1);
    EXPECT_EQ(v.players, -1);
    EXPECT_EQ(v.max_players, -1);
    EXPECT_EQ(v.reboot_interval, 0);
    // The hours and days played are held at the largest value instead of turning into unknown,
    // since a very long time is still a time.
    EXPECT_EQ(v.hours_played, 2147483647);
    EXPECT_EQ(v.days_since_played, 2147483647);
    EXPECT_EQ(v.queue, 0);

    // The largest values that fit pass unchanged.
    row.ping_ms = 2'147'483'647u;
    row.mod_count = 2'147'483'647u;
    row.keywords.lqs = 2'147'483'647u;
    row.server.id = 2'147'483'647;
    // The longest interval that fits; one minute more would make 2,147,483,700 seconds.
    row.server.reboot_interval_minutes = 35'791'394; // 2,147,483,640 s
    v = make_server_row_view(row, base, base);
    EXPECT_EQ(v.ping, 2147483647);
    EXPECT_EQ(v.mods, 2147483647);
    EXPECT_EQ(v.queue, 2147483647);
    EXPECT_EQ(v.server_id, 2147483647);
    EXPECT_EQ(v.reboot_interval, 2147483640);
}

// Fourteen days are 1,209,600,000 ms, and that exact age no longer counts as recent. A wipe one
// millisecond ahead of now doesn't count either.
TEST(ServerRowView, RecentWipeIsLessThanFourteenDaysBackAndNotAhead) {
    struct Case {
        std::int64_t since_wipe;
        bool recent;
    } cases[] = {
        {0, true}, {1'209'599'999, true}, {1'209'600'000, false}, {-1, false}, {i64_min, false}};
    for (const auto& c : cases) {
        auto row = fresh_row();
        // For the last case i64_min is a marker and not an age: the wipe is put at the earliest
        // time and now at the latest, so a plain signed subtraction of the two would overflow.
        const std::int64_t now = c.since_wipe == i64_min ? i64_max : base;
        row.server.wipe_at = c.since_wipe == i64_min ? i64_min : now - c.since_wipe;
        EXPECT_EQ(make_server_row_view(row, base, now).wiped_recently, c.recent) << c.since_wipe;
    }
}

TEST(ServerRowView, TheCountryFollowsTheAddress) {
    // Two public addresses in different countries of this build's table.
    const std::vector<std::string> addresses = {"1.1.1.1", "8.8.8.8", "5.9.0.1", "81.2.69.160"};
    // Collects addresses whose country is known, has a name, and differs from the first one found.
    // So entries 0 and 1 are in different countries, and the second half of the test can tell a
    // fresh lookup from a remembered one.
    std::vector<std::pair<std::string, std::string>> found;
    for (const auto& a : addresses) {
        const auto code = country_code_for_address(a);
        if (code && country_name_for_code(*code) >= 0 &&
            (found.empty() || found.front().second != *code))
            found.emplace_back(a, *code);
    }
    // The expected countries come from the build's own table, so without two of them there is
    // nothing to compare.
    if (found.size() < 2)
        GTEST_SKIP() << "this build carries no country table";
    auto row = fresh_row();
    row.server.address = found[0].first;
    auto v = make_server_row_view(row, base, base);
    EXPECT_EQ(v.country, found[0].second);
    EXPECT_EQ(v.flag_index, country_name_for_code(found[0].second));
    // Edited in place, as an address change does.
    row.server.address = found[1].first;
    v = make_server_row_view(row, base, base);
    EXPECT_EQ(v.country, found[1].second);
    EXPECT_EQ(v.flag_index, country_name_for_code(found[1].second));
    // Text that can't be looked up must clear both fields, not leave the country of the address
    // before it.
    row.server.address = "not an address";
    v = make_server_row_view(row, base, base);
    EXPECT_EQ(v.country, "");
    EXPECT_EQ(v.flag_index, -1);
}

// Everything from the second dot on is dropped, but a version with an empty part, such as 1..2,
// stays as it is. An empty version stays empty even on the experimental branch, so the label is
// never the bare word.
TEST(VersionLabel, CutsToTwoPartsAndMarksExperimental) {
    struct Case {
        const char* version;
        bool experimental;
        const char* want;
    } cases[] = {
        {"1.28.159447", false, "1.28"},
        {"1.28", false, "1.28"},
        {"1.28.159447", true, "1.28 Experimental"},
        {"", true, ""},
        {".5", false, ".5"},
        {"1.", false, "1."},
        {"1..2", false, "1..2"},
        {"128", true, "128 Experimental"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(version_label(c.version, c.experimental), c.want) << c.version;
}

// Case doesn't matter, but the whole name has to match: chernarusplus2 isn't taken for
// chernarusplus. An unknown map keeps its own spelling, so Nowhere comes back with its capital.
TEST(MapDisplayName, WholeNameAfterLowerCasing) {
    struct Case {
        const char* map;
        const char* want;
    } cases[] = {
        {"CHERNARUSPLUS", "Chernarus"},
        {"chernarusplus2", "chernarusplus2"},
        {"Enoch", "Livonia"},
        {"pnw", "Pacific Northwest"},
        {"takistanplus", "Takistan"},
        {"Nowhere", "Nowhere"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(map_display_name(c.map), c.want) << c.map;
}

TEST_F(LocalTime, DayCountsFollowTheLocalClock) {
    // 30 to 31 March 2024 is a 23-hour day in the UK; it still counts as one.
    EXPECT_EQ(whole_days_between(local_ms(2024, 3, 30, 12, 0), local_ms(2024, 3, 31, 12, 0)), 1u);
    // A start later than the end gives 0, not a negative count or a wrapped one.
    EXPECT_EQ(whole_days_between(local_ms(2024, 3, 31, 12, 0), local_ms(2024, 3, 30, 12, 0)), 0u);
    const auto t = local_ms(2025, 1, 15, 10, 0);
    // 4294967295 means that no count can be given, either because there is no start time or
    // because a time has no local date. One minute short of 24 hours is still 0 days: the local
    // time of day has to be reached again, and passing midnight isn't enough.
    struct Case {
        std::optional<std::int64_t> from;
        std::int64_t to;
        std::uint32_t want;
    } cases[] = {
        {std::nullopt, t, 4294967295u},      {t + hour, t, 0},
        {t, t + 23 * hour + 59 * minute, 0}, {t, t + 48 * hour, 2},
        {0, i64_max, 4294967295u}, // no local date that far out
    };
    for (const auto& c : cases)
        EXPECT_EQ(local_days_between(c.from, c.to), c.want) << c.to - c.from.value_or(0);
    // Without a local date the count falls back to whole 24-hour days, and
    // the widest gap does not overflow.
    EXPECT_EQ(whole_days_between(0, i64_max), static_cast<std::uint64_t>(i64_max / day));
    // The gap is 2^64 - 1 ms, which fits only in an unsigned number. Divided by 86,400,000 it
    // gives 213,503,982,334 days.
    EXPECT_EQ(whole_days_between(i64_min, i64_max), 213'503'982'334u);
}

TEST_F(LocalTime, LastAnswerClockInLocalTime) {
    // Sunday 7 July 2024, seven minutes after local midnight (summer time).
    const auto sunday = local_ms(2024, 7, 7, 0, 7);
    // In UTC this answer falls on Saturday at 23:07, so both the clock text and the weekday would
    // be wrong without the local zone.
    const auto c = last_answer_clock(sunday, sunday + 2 * day + hour);
    EXPECT_EQ(c.clock_text, "00:07");
    // Weekdays count from Monday as 0, which makes Sunday 6.
    EXPECT_EQ(c.weekday, 6);
    EXPECT_EQ(c.days, 2);
    // This answer lies a day after now; its clock text and weekday are still given.
    EXPECT_EQ(last_answer_clock(local_ms(2024, 7, 8, 9, 5), sunday).clock_text, "09:05");
    EXPECT_EQ(last_answer_clock(local_ms(2024, 7, 8, 9, 5), sunday).weekday, 0);
    // A missing time and one with no local date give the same empty result, where -1 days tells it
    // apart from an answer given today.
    EXPECT_EQ(last_answer_clock(std::nullopt, sunday), (LastAnswerClock{"", 0, -1}));
    EXPECT_EQ(last_answer_clock(i64_max, sunday), (LastAnswerClock{"", 0, -1}));
}

// A number without a unit means minutes, and the result must be from 1 to 1440. Case and spaces
// are ignored, even between digits, so "1 4 4 0 m" is 1440. Signs, unknown units and digits after
// the unit are refused. The last case holds the largest 64-bit number, which would overflow when
// multiplied by 60 to turn hours into minutes.
TEST(ParseRebootInterval, MinutesOrHoursUpToADay) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> want;
    } cases[] = {
        {"90", 90},
        {"1 h", 60},
        {"24 Hours", 1440},
        {" 2 HRS ", 120},
        {"45min", 45},
        {"1 4 4 0 m", 1440},
        {"1h30", std::nullopt},
        {"25h", std::nullopt},
        {"0", std::nullopt},
        {"1441", std::nullopt},
        {"+5", std::nullopt},
        {"-5", std::nullopt},
        {"", std::nullopt},
        {"h", std::nullopt},
        {"5 days", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"9223372036854775807h", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_reboot_interval(c.text), c.want) << '"' << c.text << '"';
}

TEST(ServerHelpers, DlcNamesAndServerClock) {
    EXPECT_EQ(dlc_names(0), std::vector<std::string>{});
    // Names follow the order of the bits from the lowest up, and a bit without a name is listed by
    // its number.
    EXPECT_EQ(dlc_names((1 << 2) | (1 << 5) | (1 << 15)),
              (std::vector<std::string>{"Badlands", "DLC 5", "DLC 15"}));
    // The result is hours times 60 plus minutes, so 07:05 is 425 whether or not the hour has its
    // leading zero. The last valid minute is 1439; 24:00 is refused, not taken as midnight.
    struct Case {
        const char* text;
        std::optional<std::int32_t> want;
    } cases[] = {{"00:00", 0},           {"07:05", 425},          {"7:05", 425},
                 {"23:59", 1439},        {"24:00", std::nullopt}, {"12:60", std::nullopt},
                 {"12", std::nullopt},   {"a:b", std::nullopt},   {"", std::nullopt},
                 {"-1:05", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(server_clock_minutes(c.text), c.want) << c.text;
}

TEST(FoundServerRows, OneRowPerAnswerInOrder) {
    a2s::QueryPortAnswer portless;
    portless.info.name = "Coast";
    portless.info.map = "enoch";
    portless.info.version = "1.28.159447";
    portless.info.players = 5;
    portless.info.max_players = 60;
    portless.addr.port = 27016;
    // A copy, so the second answer differs from the first only in its name and game port.
    auto announced = portless;
    announced.info.game_port = 2302;
    announced.info.name = "Trader";
    const auto rows = found_server_rows({portless, announced});
    ASSERT_EQ(rows.size(), 2u);
    // The ports are shown as game port, then query port. An answer that names no game port shows 0
    // there and still gets its row.
    EXPECT_EQ(rows[0], (FoundServerRow{"1.28", "Livonia", "Coast", "5/60", "0 \u00B7 27016", 0}));
    EXPECT_EQ(rows[1].name, "Trader");
    EXPECT_EQ(rows[1].ports, "2302 \u00B7 27016");
}

TEST(GroupsModel, KeepsOrderAndMarksWideIds) {
    std::vector<db::ServerGroup> groups(2);
    groups[0].id = 3;
    groups[0].name = "Alpha";
    // 2^33 doesn't fit the entry's id, so it becomes -1. The group stays in the list, since
    // dropping it would shift the entries after it.
    groups[1].id = std::int64_t{1} << 33;
    groups[1].name = "beta";
    EXPECT_EQ(groups_model(groups), (std::vector<GroupEntry>{{"Alpha", 3}, {"beta", -1}}));
}

TEST(MoveServerTo, DropsTheServerOnTheTargetsPlace) {
    // Custom order A, B, C, D: B and C tie on custom_order and go by id.
    std::vector<ListRow> rows;
    // Pairs of id and custom order, listed out of order on purpose: the function has to sort the
    // rows itself before it moves anything.
    const std::pair<std::int64_t, std::int64_t> servers[] = {{4, 9}, {1, 0}, {2, 5}, {3, 5}};
    for (auto [id, order] : servers) {
        db::SavedServer s;
        s.id = id;
        s.custom_order = order;
        rows.emplace_back(std::move(s));
    }
    const std::int64_t A = 1, B = 2, C = 3, D = 4;
    using Ids = std::vector<std::int64_t>;
    // The server takes the index its target had. A moves from index 0 to C's index 2, so it lands
    // behind C; in the next case D moves up to index 1 and lands in front of B.
    EXPECT_EQ(move_server_to(rows, A, C), (Ids{B, C, A, D}));
    EXPECT_EQ(move_server_to(rows, D, B), (Ids{A, D, B, C}));
    EXPECT_EQ(move_server_to(rows, B, A), (Ids{B, A, C, D}));
    // A move onto itself, an unknown id or an empty list gives no order at all, which tells the
    // caller that there is nothing to store.
    EXPECT_EQ(move_server_to(rows, A, A), std::nullopt);
    EXPECT_EQ(move_server_to(rows, A, 99), std::nullopt);
    EXPECT_EQ(move_server_to({}, A, B), std::nullopt);
}
