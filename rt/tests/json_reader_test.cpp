// The reader of JSON from outside: what it hands on, read whole or in any
// pieces; texts cleaned and cut as they are read; what it refuses.

#include "rt/src/json_reader.hpp"
#include "rt/src/text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace tarnik;

namespace {

// Writes every event down: "u1 s-2 d1.5 T F N t:x k:a { } [ ]".
struct Recorder final : JsonEvents {
    // Events are joined by single spaces, so a missing, extra or reordered one shows up in a plain
    // string comparison.
    std::string out;
    std::size_t bound = 1u << 20;
    int stop_after = -1; // events before one that stops the reading
    bool skip_deep = false;

    // Returns whether reading may go on; the event that stops it is still written down. With
    // stop_after at 2, the first event leaves 1, the second 0, and the third leaves -1 and gives
    // false. A negative start means no stop.
    bool note(std::string e) {
        if (!out.empty())
            out += ' ';
        out += e;
        return stop_after < 0 || --stop_after >= 0;
    }
    bool null_value() override { return note("N"); }
    bool boolean(bool v) override { return note(v ? "T" : "F"); }
    bool unsigned_number(std::uint64_t v) override { return note("u" + std::to_string(v)); }
    bool signed_number(std::int64_t v) override { return note("s" + std::to_string(v)); }
    bool other_number(double v) override {
        char text[64];
        // Seventeen significant digits are enough to tell any two doubles apart, and the longest
        // such text fits well within the buffer.
        std::snprintf(text, sizeof text, "d%.17g", v);
        // NaN gets a fixed name because printf may write it with a sign.
        return note(std::isnan(v) ? "dnan" : text);
    }
    bool text(std::string_view v) override { return note("t:" + std::string(v)); }
    bool key(std::string_view v) override { return note("k:" + std::string(v)); }
    bool start_object() override { return note("{"); }
    bool end_object() override { return note("}"); }
    bool start_array() override { return note("["); }
    bool end_array() override { return note("]"); }
    std::size_t text_bound(bool) override { return bound; }
    // The mark is written whether or not the value is skipped. A false answer makes the reader
    // refuse the text as nested too deep.
    bool skip_too_deep() override { return note("~") && skip_deep; }
};

// The events of the text read in one piece, or the error.
std::string events_of(std::string_view text, std::size_t bound = 1u << 20) {
    Recorder r;
    r.bound = bound;
    JsonReader reader(r);
    // finish runs only after feed took the whole text. It is needed even then: a bare number such
    // as 100 has no closing mark, so only the end shows that no further digit follows.
    if (!reader.feed(text) || !reader.finish())
        return "error: " + reader.error();
    return r.out;
}

// The same read a byte at a time.
std::string events_bytewise(std::string_view text) {
    Recorder r;
    JsonReader reader(r);
    // Each piece is a view of a single local byte, so the reader must keep its own copy of
    // anything it needs from earlier pieces.
    for (const char c : text)
        if (!reader.feed(std::string_view(&c, 1)))
            return "error: " + reader.error();
    if (!reader.finish())
        return "error: " + reader.error();
    return r.out;
}

} // namespace

TEST(JsonReader, HandsOnEveryValueAsJsonHasIt) {
    // Whole numbers stay exact while they fit: 18446744073709551615 is the largest unsigned 64-bit
    // value, and one more becomes a double; -9223372036854775808 is the smallest signed one, with
    // the same step below it. An exponent always makes a double, so 1E2 is d100. A number of 1500
    // digits gives NaN while 1e999 gives infinity, and the same digits in quotes come through
    // whole.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"a": [1, -2, 1.5, true, false, null, "x"], "b": {}, "c": []})",
         "{ k:a [ u1 s-2 d1.5 T F N t:x ] k:b { } k:c [ ] }"},
        {"18446744073709551615", "u18446744073709551615"},
        {"18446744073709551616", "d1.8446744073709552e+19"},
        {"-9223372036854775808", "s-9223372036854775808"},
        {"-9223372036854775809", "d-9.2233720368547758e+18"},
        {"-0", "s0"},
        {"1E2", "d100"},
        {"2.5e-1", "d0.25"},
        {"1e999", "dinf"},
        {" \t\r\n\"plain\" \n", "t:plain"},
        {"\xEF\xBB\xBF[]", "[ ]"},
        {R"(["\"\\\/\b\f\n\r\t\u00e9\u20AC\ud83d\ude00"])",
         "[ t:\"\\/\b\f\n\r\t\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 ]"},
        {"\"" + std::string(1500, '9') + "\"", "t:" + std::string(1500, '9')},
        {"[" + std::string(1500, '9') + "]", "[ dnan ]"},
    };
    for (const auto& [text, events] : cases) {
        EXPECT_EQ(events_of(text), events) << text;
        // Fed this way, every escape, number and multi-byte character is split at each possible
        // place.
        EXPECT_EQ(events_bytewise(text), events) << text;
    }
}

TEST(JsonReader, ReadsTheSameWhereverThePiecesAreCut) {
    // The text mixes what is hardest to cut: an escaped surrogate pair, raw characters of two and
    // four bytes, a number with fraction and exponent, and an escaped backslash just before a
    // closing quote.
    const std::string text =
        "{\"na\\u00efve\": [12.5e3, \"caf\xC3\xA9 \\ud83d\\ude00 \xF0\x9F\x98\x80\", -7, "
        "true, {\"k\": null}], \"z\": \"\\\\\"}";
    const std::string whole = events_of(text);
    ASSERT_EQ(whole.rfind("error", 0), std::string::npos) << whole;
    // Both ends are included, so an empty first or last piece must be accepted without changing
    // anything.
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        Recorder r;
        JsonReader reader(r);
        ASSERT_TRUE(reader.feed(std::string_view(text).substr(0, cut)));
        ASSERT_TRUE(reader.feed(std::string_view(text).substr(cut)));
        ASSERT_TRUE(reader.finish());
        EXPECT_EQ(r.out, whole) << "cut at " << cut;
    }
}

TEST(JsonReader, TextsAreCleanedAsTheyAreRead) {
    const std::string fffd = "\xEF\xBF\xBD";
    // The number of replacement characters follows from how the bytes fail. E2 82 is a valid start
    // that was cut short, so it gives one. In ED A0 80 the second byte may not follow ED, so each
    // of the three bytes gives its own, and C0 80 gives two for the same reason. A high half
    // followed by a full pair is replaced alone, and the pair survives.
    const std::pair<std::string, std::string> cases[] = {
        {std::string("\"a\0b\"", 5), "t:ab"}, // a raw NUL
        {R"("a\u0000b")", "t:ab"},            // an escaped one
        {"\"a\xFF"
         "b\"",
         "t:a" + fffd + "b"},                            // a byte that is never UTF-8
        {"\"\xE2\x82\"", "t:" + fffd},                   // a sequence cut short by the quote
        {"\"\xE2\x82\\n\"", "t:" + fffd + "\n"},         // and by an escape
        {"\"\xED\xA0\x80\"", "t:" + fffd + fffd + fffd}, // an encoded surrogate
        {"\"\xC0\x80\"", "t:" + fffd + fffd},            // an overlong NUL
        {R"("\ud800")", "t:" + fffd},                    // a lone high half
        {R"("\udc00x")", "t:" + fffd + "x"},             // a lone low half
        {R"("\ud800\n")", "t:" + fffd + "\n"},
        {R"("\ud800\ud83d\ude00")", "t:" + fffd + "\xF0\x9F\x98\x80"},
        {"\"\\ud800\xC3\xA9\"", "t:" + fffd + "\xC3\xA9"},
        {"\"tab\there\"", "t:tab\there"}, // a raw control is kept as text
        {"{\"k\\u0000ey\xFF\": 1}", "{ k:key" + fffd + " u1 }"},
    };
    for (const auto& [text, events] : cases) {
        EXPECT_EQ(events_of(text), events) << text;
        EXPECT_EQ(events_bytewise(text), events) << text;
    }
    // Whatever comes, a text handed on is valid UTF-8 without a NUL.
    std::string noise = "\"";
    // The counter is an int because an unsigned char would never reach 256. A quote would end the
    // text early and a backslash would start an escape, so both are left out.
    for (int b = 1; b < 256; ++b)
        if (b != '"' && b != '\\')
            noise += static_cast<char>(b);
    noise += "\"";
    const auto read = events_of(noise);
    // An error message would also be valid UTF-8 without a NUL, so it has to be ruled out before
    // the checks below mean anything.
    ASSERT_EQ(read.rfind("t:", 0), 0u) << read;
    EXPECT_TRUE(is_valid_utf8(read));
    EXPECT_EQ(read.find('\0'), std::string::npos);
}

TEST(JsonReader, TextsAreCutBetweenCharactersAtTheirBound) {
    // The 5 after the cut text shows that the rest is still read up to its closing quote, just not
    // handed on.
    EXPECT_EQ(events_of("[\"" + std::string(1u << 20, 'x') + "\", 5]", 10), "[ t:xxxxxxxxxx u5 ]");
    // The bound counts bytes: two characters take 4, a third would need 6, so the text ends at 4
    // rather than with half a character.
    EXPECT_EQ(events_of("\"\xC3\xA9\xC3\xA9\xC3\xA9\"", 5), "t:\xC3\xA9\xC3\xA9");
    // What counts is the decoded character of two bytes, not the six bytes of its escape.
    EXPECT_EQ(events_of(R"("\u00e9\u00e9\u00e9")", 3), "t:\xC3\xA9");
    // Escapes after the bound are still read as escapes.
    EXPECT_EQ(events_of(R"(["abc\"\u1234", "d"])", 2), "[ t:ab t:d ]");
}

// Past the reader's depth, a value its events skip costs only a count of
// its depth, however deep it goes: brackets inside its texts don't count,
// and what follows it is read as JSON again.
TEST(JsonReader, AValueTooDeepIsSkippedByCountingWhenTheEventsAskIt) {
    const auto read = [](std::string_view text, std::size_t piece) {
        Recorder r;
        r.skip_deep = true;
        // Three levels are read as usual; a bracket or brace that would open the fourth is where
        // skipping starts.
        JsonReader reader(r, 3);
        for (std::size_t at = 0; at < text.size(); at += piece)
            if (!reader.feed(text.substr(at, piece)))
                return "error: " + reader.error();
        if (!reader.finish())
            return "error: " + reader.error();
        return r.out;
    };
    // Nesting this deep would strain a reader that recursed or kept a record for each level. The
    // count climbs to 200,000 and returns to 0, where reading resumes with the comma before the 5.
    const std::string deep = std::string(200'000, '[') + std::string(200'000, ']');
    const std::pair<std::string, std::string> cases[] = {
        {R"([1, [[{"a": [2]}]], 3])", "[ u1 [ [ ~ ] ] u3 ]"},
        {R"({"k": [[[ "]]]\"]}", {"x": "\\"}, [] ]]], "z": 4})", "{ k:k [ [ ~ ] ] k:z u4 }"},
        {"[[[" + deep + ", 5], 6], 7]", "[ [ [ ~ u5 ] u6 ] u7 ]"},
    };
    // Single bytes also separate a backslash from its quote inside a skipped text, so the skipping
    // has to remember its state between pieces.
    for (const auto& [text, events] : cases)
        for (const std::size_t piece : {std::size_t{1}, std::size_t{5}, text.size()})
            EXPECT_EQ(read(text, piece), events) << text.substr(0, 60) << " in pieces of " << piece;

    // Each case goes wrong after the skipped value has closed. In the second, the skipped [] is
    // followed by the bracket closing level three, and then the 1 lacks its comma. In the third,
    // counting the brackets in the text would hide that one level is still open.
    const std::pair<std::string, std::string> refused[] = {
        {"[[[[[]]", "the text ends inside its value"},
        {"[[[[]] 1]", "a comma or \"]\""},
        {R"([[[{"a": "]]]"}]])", "the text ends inside its value"},
    };
    for (const auto& [text, error] : refused) {
        const auto out = read(text, text.size());
        EXPECT_NE(out.find(error), std::string::npos) << text << ": " << out;
    }
}

TEST(JsonReader, RefusesWhatIsNotJsonAndStopsWhenAsked) {
    // The 600 brackets are refused because this recorder doesn't ask for skipping, unlike the one
    // in the test before.
    const std::pair<std::string, std::string> refused[] = {
        {"", "the text holds no value"},
        {"  ", "the text holds no value"},
        {"[1, 2", "the text ends inside its value"},
        {R"({"a" 1})", "a colon must follow"},
        {"[1,]", "a value must come here"},
        {R"({"a":1,})", "a member's name must come here"},
        {"[1 2]", "a comma or \"]\""},
        {"01", "a number isn't written"},
        {"1.", "a number is cut short"},
        {"-", "a number is cut short"},
        {R"("\x")", "an escape JSON doesn't know"},
        {R"("\u12g4")", "four hexadecimal digits"},
        {"tru", "ends inside its value"},
        {"nul!", "a word other than"},
        {"[1] x", "more follows the value"},
        {"<html>", "parse error at byte 1"},
        {std::string(600, '['), "nested too deep"},
    };
    for (const auto& [text, error] : refused) {
        const auto read = events_of(text);
        // An error starts with its position, counted from 1, as the <html> case shows; the reason
        // after it is matched only in part.
        EXPECT_EQ(read.rfind("error: parse error at byte ", 0), 0u) << text << ": " << read;
        EXPECT_NE(read.find(error), std::string::npos) << text << ": " << read;
    }

    Recorder r;
    // The opening bracket and the 1 are let through, and the 2 is the event that stops the
    // reading.
    r.stop_after = 2;
    JsonReader reader(r);
    EXPECT_FALSE(reader.feed("[1, 2, 3, 4]"));
    // A stop also makes feed return false, so stopped() and the empty error are what tell it from
    // a syntax error.
    EXPECT_TRUE(reader.stopped());
    EXPECT_EQ(reader.error(), "");
    EXPECT_EQ(r.out, "[ u1 u2");
    EXPECT_FALSE(reader.feed("more")) << "nothing is read after a stop";
    // A stopped reading can't be finished as though the text had been complete.
    EXPECT_FALSE(reader.finish());
}
