/*
 * Checks the lookup from an IPv4 address to a country code, and the decoding and indexing of the
 * flag pictures. Lookups run first against small tables built here, whose ranges are known
 * exactly, then against the table built into the program. Flag codes, decoded images and the
 * positions returned for a code share one order, so an index from one is valid in the others.
 * Tests that need built-in data skip themselves when the build has none.
 */
#include "app/src/view/country.hpp"
#include "app/src/view/embedded_data.hpp"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace tarnik::app;

namespace {
// One record is six bytes: the range's first address, highest byte first, then the two-letter
// code. 0x01000100 becomes the bytes 1, 0, 1, 0, that is 1.0.1.0. Pushing byte by byte keeps the
// zero bytes.
std::string entry(std::uint32_t start, const char* code) {
    std::string e;
    for (int shift : {24, 16, 8, 0})
        e.push_back(static_cast<char>((start >> shift) & 0xFF));
    return e + code;
}
std::string png_of(const QImage& img) {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes.toStdString();
}
} // namespace

TEST(Country, RangesAreSearchedByTheirStarts) {
    std::string table = entry(0, "ZZ") + entry(0x01000000, "AU") + entry(0x01000100, "--") +
                        entry(0x02000000, "FR") + entry(0xF0000000, "ZZ");
    EXPECT_EQ(country_code_in(table, "0.0.0.0"), "ZZ");
    EXPECT_EQ(country_code_in(table, "1.0.0.0"), "AU") << "a range's own start";
    EXPECT_EQ(country_code_in(table, "0.255.255.255"), "ZZ") << "one below it";
    EXPECT_EQ(country_code_in(table, "  1.0.0.255 "), "AU");
    EXPECT_FALSE(country_code_in(table, "1.0.1.0")) << "no country";
    EXPECT_EQ(country_code_in(table, "255.255.255.255"), "ZZ");
    for (const char* bad : {"example.com", "::1", "1.2.3.4:2302", "1.2.3", ""})
        EXPECT_FALSE(country_code_in(table, bad)) << bad;
    EXPECT_FALSE(country_code_in(entry(0x01000000, "AU"), "0.0.0.1")) << "before the first range";
    EXPECT_FALSE(country_code_in("", "1.2.3.4"));
}

TEST(Country, TheBuiltInTable) {
    if (tarnik::app::embedded::ip_ranges().empty())
        GTEST_SKIP() << "built without address data";
    EXPECT_EQ(tarnik::app::embedded::ip_ranges().size() % 6, 0u);
    EXPECT_EQ(country_code_for_address("0.0.0.1"), "ZZ");
    EXPECT_EQ(country_code_for_address("192.168.1.1"), "ZZ");
    EXPECT_EQ(country_code_for_address("255.255.255.255"), "ZZ");
    auto au = country_code_for_address("1.0.0.1");
    ASSERT_TRUE(au);
    EXPECT_EQ(au->size(), 2u);
}

TEST(Flags, OnlyRgbaPngsDecode) {
    QImage rgba(64, 48, QImage::Format_RGBA8888);
    rgba.fill(QColor(10, 20, 30, 128));
    auto img = decode_flag_image(png_of(rgba));
    ASSERT_TRUE(img);
    EXPECT_EQ(img->size(), QSize(64, 48));
    EXPECT_EQ(img->format(), QImage::Format_RGBA8888);
    // Grey and palette pictures are valid PNGs, yet they are refused and not converted to RGBA.
    QImage grey(64, 48, QImage::Format_Grayscale8);
    grey.fill(100);
    EXPECT_FALSE(decode_flag_image(png_of(grey)));
    QImage palette = rgba.convertToFormat(QImage::Format_Indexed8);
    EXPECT_FALSE(decode_flag_image(png_of(palette)));
    EXPECT_FALSE(decode_flag_image("not a png"));
}

TEST(Flags, TheBuiltInFlagsDecodeInCodeOrder) {
    auto codes = flag_codes();
    if (codes.empty())
        GTEST_SKIP() << "built without flag pictures";
    ASSERT_EQ(codes.size(), 248u);
    EXPECT_EQ(codes.front(), "AD");
    EXPECT_EQ(codes.back(), "ZW");
    EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "BQ"), 0);
    auto images = decode_flag_images();
    ASSERT_EQ(images.size(), codes.size());
    for (std::size_t i = 0; i < images.size(); ++i)
        EXPECT_EQ(images[i].size(), QSize(64, 48)) << codes[i];
}

TEST(CountryTable, PositionOfACode) {
    // The result is a position in the flag table, or -1 for a code that has no flag. These two
    // checks come before the skip because they hold with an empty table too.
    EXPECT_EQ(country_name_for_code(""), -1);
    EXPECT_EQ(country_name_for_code("ZZ"), -1);
    const auto flags = embedded::flag_pictures();
    if (flags.empty())
        GTEST_SKIP() << "this build carries no flag table";
    EXPECT_EQ(country_name_for_code(flags.front().code), 0);
    EXPECT_EQ(country_name_for_code(flags.back().code),
              static_cast<std::int32_t>(flags.size() - 1));
    // A code is read trimmed and upper-cased.
    EXPECT_EQ(country_name_for_code(" de "), country_name_for_code("DE"));
    EXPECT_EQ(country_name_for_code("gb"), country_name_for_code("GB"));
    EXPECT_EQ(country_name_for_code("XK"), -1);
    EXPECT_EQ(country_name_for_code(" "), -1);
}
