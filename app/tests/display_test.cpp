/*
 * Checks the texts shown for byte counts, dates and map names, and how typed dates are read. Dates
 * depend on set_month_first, a setting that outlasts the call, so the date test sets it before
 * each group of checks that relies on an order. The cases are mostly edges: rounding ties, unit
 * limits, and dates that don't exist.
 */
#include "app/src/view/display.hpp"
#include "app/src/view/map_names.hpp"

#include <gtest/gtest.h>

using namespace tarnik::app;
using namespace std::chrono;

// The unit is picked before rounding, so 999,999 reads 1000 kB and not 1.0 MB. A tie goes to the
// even digit: 1,500 and 2,500 both give 2 kB. Megabytes below ten and all gigabytes keep one
// decimal. No count gives empty text, while zero gives 0 B.
TEST(FormatByteSize, DecimalUnitsWithHalvesToEven) {
    const std::pair<std::optional<std::uint64_t>, const char*> cases[] = {
        {std::nullopt, ""},
        {0, "0 B"},
        {999, "999 B"},
        {1'000, "1 kB"},
        {1'500, "2 kB"},
        {2'500, "2 kB"},
        {999'999, "1000 kB"},
        {1'000'000, "1.0 MB"},
        {2'500'000, "2.5 MB"},
        {1'050'000, "1.0 MB"},
        {1'150'000, "1.2 MB"},
        {9'999'999, "10.0 MB"},
        {10'000'000, "10 MB"},
        {999'999'999, "1000 MB"},
        {1'000'000'000, "1.0 GB"},
        {18'446'744'073'709'551'615ull, "18446744073.7 GB"},
    };
    for (auto [n, text] : cases)
        EXPECT_EQ(format_byte_size(n), text) << (n ? std::to_string(*n) : "none");
}

TEST(DateText, ReadsInTheUsersOrder) {
    const auto april_3 = year(2024) / April / 3;
    const auto march_4 = year(2024) / March / 4;
    set_month_first(false);
    for (const char* t : {"03/04/24", "3.4.2024", "3-4-2024", " 3/4/2024 ", "+3/04/2024"})
        EXPECT_EQ(parse_date_text(t), april_3) << t;
    EXPECT_EQ(format_numeric_date(april_3), "03/04/2024");
    set_month_first(true);
    EXPECT_EQ(parse_date_text("03/04/24"), march_4);
    EXPECT_EQ(format_numeric_date(march_4), "03/04/2024");
    // A named month or a leading year leaves no doubt about the order, so these read the same
    // under both settings.
    for (const char* t : {"4 Mar 2024", "4 march 2024", "2024-03-04", "04 MAR 2024"})
        EXPECT_EQ(parse_date_text(t), march_4) << t;
    set_month_first(false);
    for (const char* t : {"4 Mar 2024", "4 March 2024", "2024-03-04"})
        EXPECT_EQ(parse_date_text(t), march_4) << t;
    // Refused whole rather than read in part: a trailing letter, a missing or extra part, or 29
    // February in 2023, which is no leap year.
    for (const char* t : {"3/4/202", "31/04/2024", "29/02/2023", "1/2", "1/2/3/4", "a/b/2024", "",
                          "-3/4/2024", "3/4/24x", "4 Smarch 2024"})
        EXPECT_FALSE(parse_date_text(t)) << t;
    EXPECT_EQ(parse_date_text("29/02/2024"), year(2024) / February / 29);
}

TEST(MapNames, KnownMapsHaveTheirNames) {
    EXPECT_EQ(map_display_name("ChernarusPlus"), "Chernarus");
    EXPECT_EQ(map_display_name("enoch"), "Livonia");
    EXPECT_EQ(map_display_name("DeerIsle"), "Deer Isle");
    // A name that isn't known comes back unchanged.
    EXPECT_EQ(map_display_name("MyOwnMap"), "MyOwnMap");
}
