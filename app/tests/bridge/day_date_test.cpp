// A typed wipe date: which texts are a day in the user's order, and the
// instant a day is stored as (local midnight, in zones west of UTC and across
// clock changes at midnight).

#include "app/src/list/bridge/day_date.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

using namespace tarnik::app;

namespace {

// The process's zone for one test, put back afterwards.
class ZoneScope {
public:
    explicit ZoneScope(const char* zone) {
        if (const char* old = std::getenv("TZ"))
            old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneScope() {
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ZoneScope(const ZoneScope&) = delete;
    ZoneScope& operator=(const ZoneScope&) = delete;

private:
    std::optional<std::string> old_;
};

constexpr CalendarDay new_years_eve{2025, 12, 31};

} // namespace

TEST(DayDate, ReadsTheTextsOfADayInTheUsersOrder) {
    struct Case {
        const char* text;
        bool month_first;
        std::optional<CalendarDay> day;
    };
    const Case cases[] = {
        {"31/12/2025", false, new_years_eve},
        {"31.12.2025", false, new_years_eve},
        {"31-12-2025", false, new_years_eve},
        {"31/12/25", false, new_years_eve}, // two digits: 2000 and on
        {"31-12-25", false, new_years_eve}, // not the year 31 of the ISO pattern
        {" 31 Dec 2025 ", false, new_years_eve},
        {"31 December 2025", false, new_years_eve},
        {"2025-12-31", false, new_years_eve},
        {"2025-12-31", true, new_years_eve},
        {"12/31/2025", true, new_years_eve},
        {"5/3/25", false, CalendarDay{2025, 3, 5}},
        {"29/02/2024", false, CalendarDay{2024, 2, 29}},
        {"12/31/2025", false, std::nullopt},
        {"31/12/2025", true, std::nullopt},
        {"29/02/2025", false, std::nullopt},
        {"2025/12/31", false, std::nullopt}, // 2025 read as the day
        {"31/12/5", false, std::nullopt},    // one-digit year
        {"31/12/025", false, std::nullopt},  // three-digit year
        {"31/12/+025", false, std::nullopt},
        {"31/12/2025/1", false, std::nullopt},
        {"-1/12/2025", false, std::nullopt},
        {"31/ 12/2025", false, std::nullopt},
        {"99999999999/12/2025", false, std::nullopt},
        {"0/12/2025", false, std::nullopt},
        {"31/13/2025", false, std::nullopt},
        {"tomorrow", false, std::nullopt},
        {"   ", false, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_day_text(QString::fromUtf8(c.text), c.month_first), c.day)
            << c.text << (c.month_first ? " (month first)" : "");
}

TEST(DayDate, SettlesOnLocalMidnight) {
    struct Case {
        const char* zone;
        CalendarDay day;
        std::optional<std::int64_t> at;
    };
    const Case cases[] = {
        {"UTC", {2025, 3, 3}, 1740960000000},              // 00:00 UTC
        {"America/New_York", {2025, 3, 3}, 1740978000000}, // 05:00 UTC
        {"America/New_York", {2024, 3, 10}, 1710046800000},
        {"America/Santiago", new_years_eve, 1767150000000}, // summer: 03:00 UTC
        {"America/Santiago", {2024, 9, 8}, std::nullopt},   // the clock skips 00:00
        {"America/Havana", {2024, 3, 10}, std::nullopt},
        {"America/Havana", {2024, 11, 3}, 1730606400000}, // 00:00 twice: the first
    };
    for (const auto& c : cases) {
        ZoneScope zone(c.zone);
        EXPECT_EQ(local_midnight(c.day), c.at)
            << c.zone << " " << c.day.year << "-" << c.day.month << "-" << c.day.day;
    }
}

TEST(DayDate, TheTypedDayOpensAgainAsTheSameDayWestOfUtc) {
    ZoneScope zone("America/New_York");
    const auto at = parse_day_date(QStringLiteral("31/12/2025"), false);
    ASSERT_TRUE(at);
    const std::time_t t = static_cast<std::time_t>(*at / 1000);
    std::tm local{};
    ASSERT_TRUE(localtime_r(&t, &local));
    EXPECT_EQ(local.tm_mday, 31);
    EXPECT_EQ(local.tm_mon + 1, 12);
    EXPECT_EQ(local.tm_hour, 0);
}
