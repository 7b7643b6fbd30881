/*
 * Checks how a RULES reply is parsed and how the DayZ mods/DLC block inside it is rebuilt. Some
 * tests hand whole reply bytes to parse_a2s_rules; others pass chunks through decode() straight to
 * decode_dayz_rules, which allows numberings and escapes that rules_reply wouldn't produce.
 * sample_block() feeds both routes, so its encoded form is their common reference. Where a list is
 * cut, the tests expect the rules or mods before the cut to stay, with complete or mods_state
 * telling of it.
 */
#include "a2s/src/rules.hpp"
#include "a2s/tests/support/packet.hpp"

#include <gtest/gtest.h>

using namespace tarnik::a2s;
using namespace tarnik::a2s::testing;
using State = DayzModsState::Kind;

namespace {
// Each entry is ((number, total), escaped content), with chunks numbered from 1. The ints are cut
// to one byte.
DayzRules decode(const std::vector<std::pair<std::pair<int, int>, Bytes>>& chunks) {
    std::vector<DayzChunk> c;
    for (const auto& [key, content] : chunks)
        c.push_back(
            {static_cast<std::uint8_t>(key.first), static_cast<std::uint8_t>(key.second), content});
    return decode_dayz_rules(c);
}

// The hashes and DLC values hold the bytes 00, 01 and FF, which all need escaping. Id 0 takes no
// id bytes and 0x0102030405060708 takes all eight. An edit to the version, flags or dlc moves the
// cut at byte 10 in the chunk order test.
DayzBlock sample_block() {
    DayzBlock b;
    b.dlc = {{0, 0x01020304}, {3, 0xFFFFFFFF}};
    b.mods = {{0xDEADBEEF, 1559212036, "CF"},
              {0x00000001, 2545327648ull, "Dabs Framework"},
              {0xFF00FF00, 0, ""},
              {7, 0x0102030405060708ull, "\xC3\xA9t\xC3\xA9"}};
    b.keys = {"cf", "dabs"};
    return b;
}
} // namespace

TEST(RulesReply, DecodesRulesAndADayzBlockSplitOverChunks) {
    // At 9 bytes a chunk the first carries 02 01 02 09 01 02 04 03 02. The next byte needs an
    // escape pair, which wouldn't fit, so it opens chunk two.
    const auto reply = rules_reply({{"allowedBuild", "0"}, {"dedicated", "1"}}, sample_block(), 9);
    auto r = parse_a2s_rules(reply);
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_TRUE(r->complete);
    // The chunks count as rules in the reply, but are kept out of this list.
    EXPECT_EQ(r->rules.size(), 2u);
    EXPECT_EQ(r->rules[1], (std::pair<std::string, std::string>{"dedicated", "1"}));
    const auto& d = r->dayz;
    EXPECT_EQ(d.mods_state, DayzModsState{State::Complete});
    EXPECT_EQ(d.version, 2);
    EXPECT_EQ(d.flags, 0);
    ASSERT_TRUE(d.dlc);
    // Bits 0 and 3 give 1 + 8 = 9.
    EXPECT_EQ(d.dlc->flags, 0x0009);
    EXPECT_EQ(d.dlc->entries, (std::vector<std::pair<std::uint8_t, std::uint32_t>>{
                                  {0, 0x01020304}, {3, 0xFFFFFFFF}}));
    ASSERT_EQ(d.mods.size(), 4u);
    EXPECT_EQ(d.mods[0], (DayzMod{"CF", 1559212036, 0xDEADBEEF}));
    EXPECT_EQ(d.mods[1].workshop_id, 2545327648ull);
    EXPECT_EQ(d.mods[2], (DayzMod{"", 0, 0xFF00FF00}));
    EXPECT_EQ(d.mods[3].workshop_id, 0x0102030405060708ull);
    EXPECT_EQ(d.mods[3].name, "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(d.keys, (std::vector<std::string>{"cf", "dabs"}));
    // Measured after unescaping, so chunk keys and escape bytes don't count.
    EXPECT_EQ(d.decoded_len, sample_block().encode().size());
}

TEST(RulesReply, ACutRuleListKeepsTheRulesReadSoFar) {
    // Announces three rules, then ends inside the third name.
    auto reply = reply_head(0x45).u16(3).str("a").str("1").str("b").str("2").raw("hal").bytes;
    auto r = parse_a2s_rules(reply);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->complete);
    // This is the announced count, so it can exceed rules.size().
    EXPECT_EQ(r->rule_count, 3);
    EXPECT_EQ(r->rules.size(), 2u);
    EXPECT_EQ(r->dayz.mods_state, DayzModsState{State::NoData});

    // Damage before the list begins is an error, not a partial result.
    EXPECT_EQ(parse_a2s_rules(reply_head(0x45).u8(1).bytes).error(),
              WireError::truncated("the rule count"));
    EXPECT_EQ(parse_a2s_rules(reply_head(0x49).u16(0).bytes).error(), WireError::bad_type(0x49));
    EXPECT_EQ(parse_a2s_rules(bytes({0xFF, 0xFF, 0xFF, 0xFF})).error(),
              WireError::truncated("the reply type"));
}

TEST(RulesReply, OnlyTwoLowBytesMakeABinaryKey) {
    // The second rule's value is the escaped block 02 00 00 00 00.
    auto reply = reply_head(0x45)
                     .u16(2)
                     .raw(bytes({1, 0x41, 0}))
                     .str("x")
                     .raw(bytes({1, 1, 0}))
                     .raw(bytes({2, 1, 2, 1, 2, 1, 2, 1, 2, 0}))
                     .bytes;
    auto r = parse_a2s_rules(reply);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->rules.size(), 1u);
    EXPECT_EQ(r->rules[0].first, "\x01"
                                 "A");
    // Key 01 01 reads as chunk 1 of 1, while 01 41 above stays text. The block holds no key count
    // and is still complete.
    EXPECT_EQ(r->dayz.mods_state, DayzModsState{State::Complete});
    EXPECT_EQ(r->dayz.decoded_len, 5u);
}

// The cases also fix which fault is reported. Unescaped, "version 3" is 03 00 00, as short as the
// 02 00 00 of "short head", yet the version is what counts.
TEST(DayzBlock, ReportsWhyTheModListIsNotWhole) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::pair<int, int>, Bytes>> chunks;
        // MissingChunks gives the total and the chunks present; CutShort gives the mods announced
        // and the mods read whole.
        DayzModsState state;
        // In "name cut" the second mod claims a 5-byte name but only x follows, so one mod of two
        // is kept.
        std::size_t mods;
        // True once the DLC part was read whole, whatever happens later. "dlc value cut" sets bits
        // 0 and 2, which need eight bytes, and has two.
        bool dlc;
    } cases[] = {
        {"no chunks", {}, {State::NoData}, 0, false},
        {"missing",
         {{{1, 3}, bytes({2})}, {{2, 3}, bytes({0})}},
         {State::MissingChunks, 3, 2},
         0,
         false},
        {"totals differ",
         {{{1, 2}, bytes({2})}, {{2, 3}, bytes({0})}},
         {State::BadChunks},
         0,
         false},
        {"number zero", {{{0, 1}, bytes({2})}}, {State::BadChunks}, 0, false},
        {"number past total", {{{2, 1}, bytes({2})}}, {State::BadChunks}, 0, false},
        {"ends in an escape", {{{1, 1}, bytes({2, 1})}}, {State::BadEscape}, 0, false},
        {"bad escape", {{{1, 1}, bytes({2, 1, 4})}}, {State::BadEscape}, 0, false},
        {"empty", {{{1, 1}, bytes({})}}, {State::EndedEarly}, 0, false},
        {"version 3", {{{1, 1}, bytes({3, 1, 2, 1, 2})}}, {State::UnsupportedVersion, 3}, 0, false},
        {"short head", {{{1, 1}, bytes({2, 1, 2, 1, 2})}}, {State::EndedEarly}, 0, false},
        {"no mod count", {{{1, 1}, bytes({2, 1, 2, 1, 2, 1, 2})}}, {State::EndedEarly}, 0, true},
        {"dlc value cut",
         {{{1, 1}, bytes({2, 1, 2, 5, 1, 2, 9, 9})}},
         {State::EndedEarly},
         0,
         false},
        {"nothing at all",
         {{{1, 1}, bytes({2, 1, 2, 1, 2, 1, 2, 1, 2})}},
         {State::Complete},
         0,
         true},
        {"id length 9",
         {{{1, 1}, bytes({2, 1, 2, 1, 2, 1, 2, 1, 1, 9, 9, 9, 9, 9})}},
         {State::CutShort, 1, 0},
         0,
         true},
        {"name cut",
         {{{1, 1}, bytes({2, 1, 2,   1,   2,   1, 2, 2, 9, 9, 9, 9, 1,  1,
                          7, 3, 'a', 'b', 'c', 9, 9, 9, 9, 1, 2, 5, 'x'})}},
         {State::CutShort, 2, 1},
         1,
         true},
        {"overflowed",
         {{{1, 1}, bytes({2, 1, 1, 1, 2, 1, 2, 1, 2})}},
         {State::Overflowed, 1},
         0,
         true},
    };
    for (const auto& c : cases) {
        const auto d = decode(c.chunks);
        EXPECT_EQ(d.mods_state, c.state) << c.what;
        EXPECT_EQ(d.mods.size(), c.mods) << c.what;
        EXPECT_EQ(d.dlc.has_value(), c.dlc) << c.what;
    }
    const auto empty = decode({{{1, 1}, bytes({2, 1, 2, 1, 2, 1, 2, 1, 2})}});
    EXPECT_EQ(empty.dlc, (DayzDlc{0, {}}));
    EXPECT_TRUE(empty.keys.empty());
    EXPECT_EQ(empty.decoded_len, 5u);
}

TEST(DayzBlock, TheFirstCopyOfAChunkWinsAndKeysNeedToFitWhole) {
    const auto whole = escape_dayz(sample_block().encode());
    // Byte 10 splits the escape pair 01 01, so this passes only if chunks are joined before they
    // are unescaped.
    const Bytes first(whole.begin(), whole.begin() + 10);
    const Bytes second(whole.begin() + 10, whole.end());
    auto d = decode({{{2, 2}, second}, {{1, 2}, first}, {{2, 2}, bytes({9, 9, 9})}});
    EXPECT_EQ(d.mods_state, DayzModsState{State::Complete});
    EXPECT_EQ(d.mods.size(), 4u);

    auto cut_keys = sample_block();
    auto encoded = cut_keys.encode();
    encoded.pop_back(); // the last key loses a byte
    auto k = decode({{{1, 1}, escape_dayz(encoded)}});
    EXPECT_EQ(k.mods_state, DayzModsState{State::Complete});
    // "cf" is still whole, but one cut key drops the entire list and leaves the mods alone.
    EXPECT_TRUE(k.keys.empty());
}
