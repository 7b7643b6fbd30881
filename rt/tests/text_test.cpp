/*
 * Feeds fixed byte strings to the UTF-8 repair, validation, decoding and trimming functions and
 * compares the results. Each test walks a table of cases, and a failed check doesn't stop those
 * after it.
 */
#include "rt/src/text.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace tarnik;

TEST(Utf8, InvalidSequencesBecomeReplacementCharacters) {
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"ab", "ab"},
        {"\xC3\xA9", "\xC3\xA9"},
        {"\xFF"
         "x",
         "\xEF\xBF\xBDx"},
        {"\xE2\x82", "\xEF\xBF\xBD"}, // cut-off sequence: one
        {"\xE2\x82"
         "x",
         "\xEF\xBF\xBDx"},                                        // maximal subpart
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // surrogate
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {std::string("\xC0\x80", 2), "\xEF\xBF\xBD\xEF\xBF\xBD"}, // overlong
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8_lossy(c.in), c.out);
        // Input counts as valid exactly when repair leaves it unchanged: `\xC3\xA9` comes back as
        // it went in, while a lone `\xFF` becomes three other bytes and must be reported invalid.
        EXPECT_EQ(is_valid_utf8(c.in), c.in == c.out) << c.out;
        // Decoding to code points replaces the same parts.
        EXPECT_EQ(utf8_code_points(c.in), utf8_code_points(c.out)) << c.out;
    }
    // An ideographic space, blanks and a tab go in front, a no-break and a narrow no-break space
    // behind; the blank between x and y stays.
    EXPECT_EQ(trim_unicode_space("\xE3\x80\x80 \t x y\xC2\xA0\xE2\x80\xAF"), "x y");
}

TEST(Utf8, TrimsKeepInvalidBytesAndWhatIsNotWhiteSpace) {
    struct Case {
        std::string in;
        std::string both;
        std::string end;
    } cases[] = {
        {" \xE2\x82 ", "\xE2\x82", " \xE2\x82"},             // a cut-off character is no space
        {"\xE2\x80\xA8x\xE2\x80\x80", "x", "\xE2\x80\xA8x"}, // line separator, en quad
        {"\x80\x80 ", "\x80\x80", "\x80\x80"},
        {"\xC2\xA0", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trim_unicode_space(c.in), c.both);
        EXPECT_EQ(trim_unicode_space_end(c.in), c.end);
    }
}
