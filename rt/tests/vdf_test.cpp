/*
 * Runs small VDF texts through the parser and checks the tree, or the error and its line, that
 * comes back. Trees are flattened to one string by `show`, so a table row holds a text and its
 * whole expected result, and errors are compared by their displayed message. The later tests cover
 * the filtered and the partial read, then the lookups that work on a finished tree.
 */
#include "rt/src/vdf_value.hpp"

#include <gtest/gtest.h>

#include <limits>

using namespace tarnik;

namespace {

// The tree as one line of text, to compare whole trees in a table.
std::string show(const VdfValue& v) {
    if (const auto* t = v.text())
        return "'" + *t + "'";
    std::string out = "{";
    // Entries come out in the block's own order and repeated keys each get their turn, so order
    // and duplicates count in a comparison. `a{b c}` gives `{a={b='c';};}`.
    for (const auto& [k, value] : *v.block())
        out += k + "=" + show(value) + ";";
    return out + "}";
}

} // namespace

TEST(Vdf, ReadsTexts) {
    struct Case {
        const char* text;
        const char* tree;
    };
    // A bare word ends at white space, a quote or a brace, but a `[` inside it stays part of it.
    // An unknown escape such as `\q` keeps its backslash. The literals are split after bytes like
    // `\xA0` because a hex escape takes in every hex digit that follows, and `b`, `c` and `d` are
    // such digits.
    const Case cases[] = {
        {"", "{}"},
        {" \t\r\n // only a comment\n [$WIN32] \n", "{}"},
        {"\"a\" \"1\" \"A\" \"2\"", "{a='1';A='2';}"},
        {"key C:/Program/x", "{key='C:/Program/x';}"},
        {"path home/u/.steam/steam\n", "{path='home/u/.steam/steam';}"},
        {"\"a\" \"1\" [$WIN32]\n\"b\" \"2\"", "{a='1';b='2';}"},
        {"\"a\" \"a\\qb\"", "{a='a\\qb';}"},
        {"\"a\" \"a\\\"b\"", "{a='a\"b';}"},
        {"\"a\" \"x\\\\y\\nz\\tw\"", "{a='x\\y\nz\tw';}"},
        {"\xEF\xBB\xBF\"a\" \"1\"", "{a='1';}"},
        {"\"a\" \xEF\xBB\xBF \"1\"", "{a='1';}"},
        {"a{b c}", "{a={b='c';};}"},
        {"a\"b\" c{}", "{a='b';c={};}"},
        {"w/x[y] z", "{w/x[y]='z';}"},
        // Unicode white space separates words like a blank does.
        {"a\xC2\xA0"
         "b\xE2\x80\x83"
         "c\xE3\x80\x80"
         "d",
         "{a='b';c='d';}"},
        {"\"multi\nline\" v", "{multi\nline='v';}"},
    };
    for (const auto& c : cases) {
        auto r = vdf_parse(c.text);
        ASSERT_TRUE(r) << c.text << ": " << r.error().display();
        EXPECT_EQ(show(*r), c.tree) << c.text;
    }
}

TEST(Vdf, ReportsEachErrorWithItsLine) {
    struct Case {
        const char* text;
        const char* display;
    };
    const Case cases[] = {
        {"a 1\n/x", "line 2: a lone '/'"},
        {"a 1 /", "line 1: a lone '/'"},
        {"a 1\n[$WIN32\n]", "line 2: a condition not closed on its line"},
        {"a \"open\n\nstill", "line 3: a quoted string not closed"},
        {"a \"x\\", "line 1: a quoted string not closed"},
        {"a 1\n{", "line 2: a block with no key"},
        {"a 1\nb", "line 2: a key with no value"},
        {"a { b }", "line 1: a key with no value"},
        {"a {\n b c\n", "line 3: a block not closed"},
        {"a 1 }", "line 1: a '}' with no '{'"},
        {"a\n\n\"b\\\nc", "line 4: a quoted string not closed"},
    };
    for (const auto& c : cases) {
        auto r = vdf_parse(c.text);
        ASSERT_FALSE(r) << c.text;
        EXPECT_EQ(r.error().display(), c.display) << c.text;
    }
}

TEST(Vdf, AConditionRunningToTheEndIsDropped) {
    // A line break before the `]` is an error, but the end of the text is not.
    auto r = vdf_parse("a 1 [$WIN32");
    ASSERT_TRUE(r);
    EXPECT_EQ(show(*r), "{a='1';}");
}

TEST(Vdf, NestingIsBounded) {
    // Depth 2 gives `k {`, `k {`, `}`, `}`, a line each, so the nth block opens on line n and the
    // first one too deep, the 65th, is reported there.
    auto nested = [](int depth) {
        std::string t;
        for (int i = 0; i < depth; ++i)
            t += "k {\n";
        for (int i = 0; i < depth; ++i)
            t += "}\n";
        return t;
    };
    EXPECT_TRUE(vdf_parse(nested(vdf_max_depth)));
    auto deep = vdf_parse(nested(vdf_max_depth + 1));
    ASSERT_FALSE(deep);
    EXPECT_EQ(deep.error().display(), "line 65: blocks nested more than 64 deep");
    // Far deeper input fails the same way instead of exhausting the stack.
    EXPECT_FALSE(vdf_parse(nested(100'000)));
}

// A reader keeps only what its filter asks for; what it skips is still
// read for its syntax.
TEST(Vdf, KeepsOnlyWhatTheFilterAsksFor) {
    const std::string text = R"("users" { "1" { "AccountName" "a" "Junk" { "x" "y" } "Other" "z" }
                                  "2" "flat" }
                                "apps" { "1" "2" })";
    // The filter gets the keys from the root down to the entry. `users/1/AccountName` passes at
    // all three levels, `users/1/Junk` fails at the third. `apps/1` would pass by its length, but
    // `apps` itself is refused and nothing below it reaches the tree.
    const VdfKeep keep = [](const std::vector<std::string>& keys) {
        if (keys.size() == 1)
            return keys[0] == "users";
        return keys.size() == 2 || (keys.size() == 3 && keys[2] == "AccountName");
    };
    auto r = vdf_parse(text, keep);
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_EQ(show(*r), "{users={1={AccountName='a';};2='flat';};}");

    auto broken = vdf_parse(text + " \"users\" { \"3\" ", keep);
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().display(), "line 3: a key with no value");
}

// Read as far as it goes, a text keeps what came before its error: whole
// entries, and a block cut short with the entries it held.
TEST(Vdf, APartialReadKeepsWhatCameBeforeTheError) {
    struct Case {
        const char* text;
        const char* tree;
        const char* error; // none: ""
    };
    // A cut-off block with nothing read in it is left out: `b {` yields no `b`, and `d { e` no
    // `d`, while `b` stays for its `c`.
    const Case cases[] = {
        {"a 1 b { c 2 }", "{a='1';b={c='2';};}", ""},
        {"a 1 b { c 2 d { e", "{a='1';b={c='2';};}", "line 1: a key with no value"},
        {"a 1 b { c 2 d \"open", "{a='1';b={c='2';};}", "line 1: a quoted string not closed"},
        {"a 1 b {", "{a='1';}", "line 1: a block not closed"},
        {"}", "{}", "line 1: a '}' with no '{'"},
    };
    for (const auto& c : cases) {
        auto read = vdf_parse_partial(c.text);
        EXPECT_EQ(show(read.value), c.tree) << c.text;
        EXPECT_EQ(read.error ? read.error->display() : "", c.error) << c.text;
    }
}

TEST(Vdf, LooksUpKeysInAnyAsciiCase) {
    auto r = vdf_parse("\"a\" \"1\" \"A\" \"2\" \"\xC3\x84\" \"3\" sub { x y }");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->block()->size(), 4u);
    // Both spellings are entries of their own, and a lookup by either finds the first.
    for (const char* key : {"a", "A"}) {
        const auto* v = vdf_get(*r, key);
        ASSERT_TRUE(v && v->text());
        EXPECT_EQ(*v->text(), "1");
    }
    EXPECT_EQ(vdf_get(*r, "\xC3\xA4"), nullptr) << "non-ASCII letters match exactly";
    EXPECT_NE(vdf_get(*r, "SUB"), nullptr);
    EXPECT_EQ(vdf_get(*vdf_get(*r, "a"), "a"), nullptr) << "a text has no keys";
    EXPECT_EQ(vdf_get(*r, "missing"), nullptr);
}

TEST(Vdf, ReadsSigned64BitNumbers) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> value;
    };
    // White space around the number is dropped, Unicode's too, and one sign is allowed. One past
    // either end of the 64-bit range gives no value instead of wrapping.
    const Case cases[] = {
        {" 42 ", 42},
        {"+7", 7},
        {"-3", -3},
        {"\xE2\x80\x83"
         "5\xC2\xA0",
         5},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"4x", std::nullopt},
        {"+-4", std::nullopt},
        {"1 2", std::nullopt},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
    };
    for (const auto& c : cases) {
        // The block is built by hand, without the parser, so the text is stored exactly as
        // written. Asking for `N` goes through the case-blind lookup as well.
        VdfValue block{VdfValue::Block{{"n", VdfValue{std::string(c.text)}}}};
        EXPECT_EQ(vdf_get_i64(block, "N"), c.value) << "'" << c.text << "'";
    }
    VdfValue nested{VdfValue::Block{{"n", VdfValue{VdfValue::Block{}}}}};
    EXPECT_EQ(vdf_get_i64(nested, "n"), std::nullopt);
    EXPECT_EQ(vdf_get_i64(nested, "other"), std::nullopt);
}
