/*
 * Checks next_reboot_at, which takes an interval in minutes, an optional base time of day, an
 * optional last reboot and the current time in milliseconds. It returns the first slot after now,
 * counting whole intervals from the base, or nothing when no slot can be worked out. Fixed zone
 * rules keep the expected times independent of the machine.
 */
#include "app/src/view/reboot_schedule.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <ctime>

using namespace tarnik::app;

namespace {

// A zone with summer time and no tzdata needed: UK rules.
class UkTime : public ::testing::Test {
protected:
    tarnik::app::test::ScopedEnv tz{"TZ", "GMT0BST,M3.5.0/1,M10.5.0"};
    // The C library has to reread TZ once the fixture has changed it.
    void SetUp() override { ::tzset(); }
    void TearDown() override { ::tzset(); }

    static std::int64_t local_ms(int y, int mo, int d, int h, int mi) {
        std::tm t{};
        t.tm_year = y - 1900;
        t.tm_mon = mo - 1;
        t.tm_mday = d;
        t.tm_hour = h;
        t.tm_min = mi;
        // -1 lets mktime work out whether summer time applies.
        t.tm_isdst = -1;
        return static_cast<std::int64_t>(std::mktime(&t)) * 1000;
    }
};

constexpr std::int64_t hour = 3'600'000;

} // namespace

TEST_F(UkTime, SlotsCountFromTodaysBaseTime) {
    RebootSchedule s{240, "04:00", std::nullopt};
    EXPECT_EQ(next_reboot_at(s, local_ms(2025, 1, 15, 5, 30)), local_ms(2025, 1, 15, 8, 0));
    EXPECT_EQ(next_reboot_at(s, local_ms(2025, 1, 15, 8, 0)), local_ms(2025, 1, 15, 12, 0))
        << "strictly later than now";
    // Counting back six hours at a time from 22:00 gives 16:00, 10:00 and 04:00; the first after
    // 05:30 is 10:00. The spaces around the time are ignored.
    RebootSchedule late{360, " 22:00 ", std::nullopt};
    EXPECT_EQ(next_reboot_at(late, local_ms(2025, 1, 15, 5, 30)), local_ms(2025, 1, 15, 10, 0))
        << "a base later today counts back";
    RebootSchedule with_seconds{60, "04:00:30", std::nullopt};
    EXPECT_EQ(next_reboot_at(with_seconds, local_ms(2025, 1, 15, 5, 30)),
              local_ms(2025, 1, 15, 6, 0) + 30'000);
}

TEST_F(UkTime, WithoutAUsableBaseTheLastRebootServes) {
    auto now = local_ms(2025, 1, 15, 5, 30);
    auto last = local_ms(2025, 1, 14, 23, 0);
    // "4:00 PM" is no usable base, so slots run from 23:00 in steps of two hours: 01:00, 03:00,
    // 05:00, then 07:00, eight hours on.
    EXPECT_EQ(next_reboot_at({120, "4:00 PM", last}, now), last + 8 * hour);
    EXPECT_FALSE(next_reboot_at({120, "4:00 PM", std::nullopt}, now));
    EXPECT_EQ(next_reboot_at({120, std::nullopt, last}, now), last + 8 * hour);
    // 01:30 doesn't exist on the day the clocks go forward.
    auto gap_day = local_ms(2025, 3, 30, 12, 0);
    EXPECT_EQ(next_reboot_at({60, "01:30", last}, gap_day),
              last + ((gap_day - last) / hour + 1) * hour);
    // 01:30 happens twice when they go back: the earlier one is the base.
    auto overlap_day = local_ms(2025, 10, 26, 12, 0);
    // Counting 90 minutes from midnight picks the first 01:30 without asking mktime to choose
    // between the two.
    auto first_0130 = local_ms(2025, 10, 26, 0, 0) + 90 * 60'000;
    EXPECT_EQ(next_reboot_at({1440, "01:30", std::nullopt}, overlap_day), first_0130 + 24 * hour);
}

TEST(RebootSchedule, NeedsAPositiveInterval) {
    for (auto interval : {std::optional<std::int64_t>(0), std::optional<std::int64_t>(-5),
                          std::optional<std::int64_t>()})
        EXPECT_FALSE(next_reboot_at({interval, std::nullopt, 1000}, 5000));
    // Slots reach back before the base: 60,000 less one minute is 0, the first value above -1.
    EXPECT_EQ(next_reboot_at({1, std::nullopt, 60'000}, -1), 0) << "before the base";
    // 2^62 minutes don't fit in 64 bits as milliseconds, so there is no answer.
    EXPECT_FALSE(next_reboot_at({std::int64_t(1) << 62, std::nullopt, 1}, 5));
}
