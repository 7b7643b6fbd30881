/*
 * Checks the A2S wire code without a network: the requests it builds, the reassembly of split
 * replies, the parsing of info and rules replies, and the error texts. Replies come from the
 * packet helpers or are put together byte by byte where exact offsets matter. SplitCollector's
 * accept_packet gives an error, an empty optional while fragments are still awaited, or the whole
 * reply, so the tests look through two layers. Each test starts with its own collectors, since a
 * collector remembers the fragments it has taken.
 */
#include "a2s/src/rules.hpp"
#include "a2s/src/split.hpp"
#include "a2s/src/wire.hpp"
#include "a2s/tests/support/packet.hpp"

#include <gtest/gtest.h>

using namespace tarnik::a2s;
using namespace tarnik::a2s::testing;

namespace {
// Puts the user's wording into failure messages.
std::string text(const WireError& e) {
    return display_wire_error(e);
}
} // namespace

TEST(Requests, HaveTheWireLayoutWithAndWithoutChallenge) {
    const auto info = build_a2s_request(QueryKind::Info, std::nullopt);
    // 4 header bytes, 1 type byte, 19 characters and the closing NUL make 25.
    ASSERT_EQ(info.size(), 25u);
    EXPECT_EQ(Bytes(info.begin(), info.begin() + 5), bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x54}));
    EXPECT_EQ(std::string(info.begin() + 5, info.end() - 1), "Source Engine Query");
    EXPECT_EQ(info.back(), 0);

    // An info request takes the challenge as 4 extra bytes at the end, 25 + 4 = 29, and leaves the
    // rest unchanged.
    const auto answered =
        build_a2s_request(QueryKind::Info, std::array<std::uint8_t, 4>{1, 2, 3, 4});
    ASSERT_EQ(answered.size(), 29u);
    EXPECT_EQ(Bytes(answered.begin(), answered.begin() + 25), info);
    EXPECT_EQ(Bytes(answered.end() - 4, answered.end()), bytes({1, 2, 3, 4}));

    // A rules request has room for the challenge either way: FF FF FF FF stands there until the
    // server has given one, so both forms are 9 bytes long.
    EXPECT_EQ(build_a2s_request(QueryKind::Rules, std::nullopt),
              bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x56, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(build_a2s_request(QueryKind::Rules, std::array<std::uint8_t, 4>{9, 8, 7, 6}),
              bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x56, 9, 8, 7, 6}));
}

TEST(ErrorTexts, ReadAsTheUserSeesThem) {
    // Each header byte is shown as two hex digits in capitals, so 0x00 reads "00" and not "0".
    EXPECT_EQ(text(WireError::bad_header({0x12, 0x34, 0xAB, 0x00})),
              "unexpected reply header [12, 34, AB, 00]");
    EXPECT_EQ(text(WireError::bad_type(0x6D)), "unexpected reply type 0x6D");
    EXPECT_EQ(text(WireError::truncated("the game port")), "the reply ended inside the game port");
    EXPECT_EQ(text(WireError::compressed()), "a compressed split reply, which isn't supported");
    EXPECT_EQ(text(WireError::broken_split("a total of zero")),
              "a broken split reply: a total of zero");
    EXPECT_EQ(text(WireError::too_many_challenges()),
              "the server kept answering with a new challenge");
    EXPECT_EQ(text(WireError::too_many_packets()), "too many packets for one reply");
}

TEST(SplitCollector, ReassemblesFragmentsInAnyOrderKeepingTheFirstCopy) {
    const auto reply = info_reply();
    auto parts = split_datagrams(reply, 42, 50);
    // The steps below need exactly three fragments of up to 50 bytes each; the size is printed in
    // case the sample reply grows or shrinks.
    ASSERT_EQ(parts.size(), 3u) << reply.size();
    SplitCollector c;
    // The outer * says the datagram was accepted, and nullopt that the reply isn't complete yet.
    // The last fragment comes first here, so its place must come from its number and not from its
    // arrival.
    EXPECT_EQ(*c.accept_packet(parts[2]), std::nullopt);
    auto forged = parts[0];
    // Same ID and fragment number with a changed last byte: if the repeat won, the final
    // comparison with the reply would fail.
    forged.back() ^= 0xFF;
    EXPECT_EQ(*c.accept_packet(parts[0]), std::nullopt);
    EXPECT_EQ(*c.accept_packet(forged), std::nullopt) << "a repeat does not replace the first copy";
    // This is fragment 1 of ID 43, the very number ID 42 still lacks. If the ID were not compared,
    // it would complete the reply with foreign bytes.
    EXPECT_EQ(*c.accept_packet(split_datagrams(info_reply({.name = "other"}), 43, 50)[1]),
              std::nullopt)
        << "another reply's fragment is ignored";
    auto done = c.accept_packet(parts[1]);
    // The first test means no error, the second that a whole reply came out; only then may it be
    // dereferenced twice.
    ASSERT_TRUE(done && *done);
    EXPECT_EQ(**done, reply);
}

TEST(SplitCollector, PassesWholeRepliesThroughEvenWhileCollecting) {
    SplitCollector c;
    auto parts = split_datagrams(info_reply(), 1, 40);
    ASSERT_EQ(*c.accept_packet(parts[0]), std::nullopt);
    // A challenge reply starts with FF FF FF FF, so it is no fragment. It has to come back at
    // once, although ID 1 is still waiting for its other parts.
    const auto challenge = challenge_reply({1, 2, 3, 4});
    auto r = c.accept_packet(challenge);
    ASSERT_TRUE(r && *r);
    EXPECT_EQ(**r, challenge);
}

TEST(SplitCollector, RefusesBrokenDatagrams) {
    const Bytes head = bytes({0xFF, 0xFF, 0xFF, 0xFE});
    // Builds a datagram from the split header and the bytes after it: a 4-byte ID, the total, the
    // fragment number and a 2-byte size. The first cases stop inside one of these fields in turn.
    auto split = [&](std::initializer_list<int> rest) {
        Bytes d = head;
        for (int b : rest)
            d.push_back(static_cast<std::uint8_t>(b));
        return d;
    };
    // Later cases have a full header with one wrong value. A high bit in the ID's fourth byte
    // marks compression; number 3 of 3 is out of range because numbers run from 0 to 2; and a
    // total of 1 completes at once, so its two payload bytes meet the check for the reply header.
    struct Case {
        Bytes datagram;
        WireError error;
    } cases[] = {
        {bytes({0xFF, 0xFF}), WireError::truncated("the header")},
        {bytes({0x12, 0x34, 0xAB, 0x00, 1}), WireError::bad_header({0x12, 0x34, 0xAB, 0x00})},
        {split({1, 0, 0}), WireError::truncated("the split ID")},
        {split({1, 0, 0, 0}), WireError::truncated("the split total")},
        {split({1, 0, 0, 0, 2}), WireError::truncated("the split number")},
        {split({1, 0, 0, 0, 2, 0}), WireError::truncated("the split size")},
        {split({1, 0, 0, 0, 2, 0, 0}), WireError::truncated("the split size")},
        {split({1, 0, 0, 0x80, 2, 0, 0, 0}), WireError::compressed()},
        {split({1, 0, 0, 0, 0, 0, 0, 0}), WireError::broken_split("a total of zero")},
        {split({1, 0, 0, 0, 3, 3, 0, 0}),
         WireError::broken_split("a fragment number past the total")},
        {split({1, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF}),
         WireError::broken_split("the reassembled reply doesn't start with FF FF FF FF")},
    };
    // A fresh collector for each case, since most of them share ID 1 and a fragment kept from one
    // could change the result of the next.
    for (const auto& c : cases) {
        SplitCollector collector;
        auto r = collector.accept_packet(c.datagram);
        // Asserted, not just expected: error() may only be read when there is one.
        ASSERT_FALSE(r) << text(c.error);
        EXPECT_EQ(r.error(), c.error) << text(r.error());
    }
    SplitCollector c;
    ASSERT_TRUE(c.accept_packet(split({5, 0, 0, 0, 3, 0, 0, 0})));
    // Number 1 is valid for a total of 4, so the only thing wrong is that the first fragment of ID
    // 5 said 3.
    auto r = c.accept_packet(split({5, 0, 0, 0, 4, 1, 0, 0}));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), WireError::broken_split("fragments disagree on the total"));
}

TEST(SplitCollector, RefusesRepliesBeyondWhatARealServerSends) {
    // A reply of exactly 64 KiB in 128 fragments is still taken.
    Bytes at_bound = info_reply({.name = std::string(60000, 'n')});
    // The long name brings the reply close to 64 KiB and the resize fills up the rest, so it keeps
    // the true header that the finished reply is checked for. The fragment size is then 65536 /
    // 128 = 512 bytes.
    at_bound.resize(max_split_reply_bytes, 'x');
    auto parts = split_datagrams(at_bound, 7, max_split_reply_bytes / max_split_fragments);
    ASSERT_EQ(parts.size(), max_split_fragments);
    SplitCollector whole;
    // All but the last fragment must leave the reply unfinished.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i)
        ASSERT_EQ(*whole.accept_packet(parts[i]), std::nullopt);
    auto done = whole.accept_packet(parts.back());
    ASSERT_TRUE(done && *done);
    EXPECT_EQ((*done)->size(), max_split_reply_bytes);

    // One byte more fails as the fragment that passes the bound arrives,
    // whatever the order; so do 129 fragments, at the first one.
    Bytes over = at_bound;
    over.push_back('x');
    // 65537 bytes in pieces of 513 make 127 full fragments and one of 386, which is 128 in all.
    // The count stays within its limit, so only the size can cause the refusal.
    auto over_parts = split_datagrams(over, 8, max_split_reply_bytes / max_split_fragments + 1);
    SplitCollector big;
    std::optional<WireError> refused;
    // Sent backwards: 386 bytes first, then 513 at a time. The sum reaches 65537 only with
    // fragment 0, the last to arrive. If nothing is refused, the optional stays empty and the
    // comparison below fails.
    for (auto it = over_parts.rbegin(); it != over_parts.rend() && !refused; ++it)
        if (auto r = big.accept_packet(*it); !r)
            refused = r.error();
    EXPECT_EQ(refused, WireError::broken_split("more than 64 KiB in all"));

    // A 12-byte header for ID 1 and then the payload. The size field stays 0 whatever the payload,
    // so the limits below are tested against the bytes that really arrive.
    auto fragment = [](std::uint8_t total, std::uint8_t number, std::size_t payload) {
        Bytes d = bytes({0xFF, 0xFF, 0xFF, 0xFE, 1, 0, 0, 0, total, number, 0, 0});
        d.resize(d.size() + payload, 'h');
        return d;
    };
    SplitCollector many;
    // The payload is only 10 bytes: the announced total of 129 is enough for a refusal, before
    // anything more is collected.
    auto r = many.accept_packet(fragment(max_split_fragments + 1, 0, 10));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), WireError::broken_split("more than 128 fragments"));

    // The hostile server that was seen sent fragments of 60,000 bytes.
    SplitCollector hostile;
    // 60000 bytes alone are under the bound of 65536; the second fragment would make 120000. It
    // would also complete the set, so the size check must win over handing out the reply.
    ASSERT_TRUE(hostile.accept_packet(fragment(2, 0, 60000)));
    r = hostile.accept_packet(fragment(2, 1, 60000));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), WireError::broken_split("more than 64 KiB in all"));
}

TEST(TextFields, AreCutAtACharacterBoundaryAtTheBound) {
    const std::size_t bound = max_text_field_bytes;
    // One byte short of the bound, so that whatever follows decides whether the last byte is used.
    // A character that doesn't fit is left out whole: é needs 2 bytes where 1 is free, while "z"
    // fits and the é after it goes.
    const std::string a(bound - 1, 'a');
    struct Case {
        std::string sent;
        std::string kept;
    } cases[] = {
        {std::string(bound, 'n'), std::string(bound, 'n')},
        {std::string(60000, 'n'), std::string(bound, 'n')},
        {a + "\xC3\xA9", a}, // é would end past the bound
        {a + "z\xC3\xA9", a + "z"},
        {a + "\xF0\x9F\x98\x80tail", a}, // so would an emoji
        {std::string(bound - 3, 'a') + "\xF0\x9F\x98",
         std::string(bound - 3, 'a') + "\xEF\xBF\xBD"},
        {a + "\xFF\xFF", a}, // U+FFFD for 0xFF doesn't fit
    };
    // The case with three bytes of a cut-off emoji becomes a single U+FFFD, itself 3 bytes long,
    // so bound - 3 + 3 lands exactly on the bound.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent.size());
        // The same text goes into several fields at once. The version follows the name and the map
        // on the wire, so it only reads right if the parser skips the whole of an overlong field
        // and not just the part it keeps.
        auto info = parse_a2s_info(
            info_reply({.name = c.sent, .map = c.sent, .version = c.sent, .keywords = c.sent}));
        ASSERT_TRUE(info) << text(info.error());
        EXPECT_EQ(info->name, c.kept);
        EXPECT_EQ(info->map, c.kept);
        EXPECT_EQ(info->version, c.kept);
        // A rule's name and its value are each held to the bound on their own.
        auto rules = parse_a2s_rules(rules_reply({{c.sent, c.sent}}));
        ASSERT_TRUE(rules);
        ASSERT_EQ(rules->rules.size(), 1u);
        EXPECT_EQ(rules->rules[0].first, c.kept);
        EXPECT_EQ(rules->rules[0].second, c.kept);
    }
}

TEST(InfoReply, ReadsEveryFieldOfADayzServer) {
    auto info = parse_a2s_info(info_reply());
    ASSERT_TRUE(info) << text(info.error());
    EXPECT_EQ(info->protocol, 17);
    EXPECT_EQ(info->name, "Tarnik Test 1PP");
    EXPECT_EQ(info->map, "chernarusplus");
    EXPECT_EQ(info->folder, "dayz");
    EXPECT_EQ(info->players, 12);
    EXPECT_EQ(info->max_players, 60);
    EXPECT_EQ(info->server_type, 'd');
    EXPECT_EQ(info->version, "1.25.158593");
    EXPECT_EQ(info->game_port, 2302);
    // Odd and above 2^53, so a detour through a double would change it.
    EXPECT_EQ(info->steam_id, 90000000000000001ull);
    EXPECT_FALSE(info->spectator_port);
    EXPECT_TRUE(info->keywords.battleye);
    EXPECT_EQ(info->game_id, 221100u);
    // Zero means the parser used up the whole reply.
    EXPECT_EQ(info->extra_bytes, 0u);
}

TEST(InfoReply, OptionalFieldsFollowTheFlags) {
    // With these four left out, the port, the Steam ID and the game ID stay empty, while the
    // keywords fall back to a default DayzKeywords and not to an empty optional.
    auto bare = parse_a2s_info(info_reply({.game_port = std::nullopt,
                                           .steam_id = std::nullopt,
                                           .keywords = std::nullopt,
                                           .game_id = std::nullopt}));
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->game_port);
    EXPECT_FALSE(bare->steam_id);
    EXPECT_EQ(bare->keywords, DayzKeywords{});
    EXPECT_EQ(bare->extra_bytes, 0u);

    // Bytes after the last field are counted and don't make the reply fail.
    auto extra = info_reply();
    extra.push_back(1);
    extra.push_back(2);
    EXPECT_EQ(parse_a2s_info(extra)->extra_bytes, 2u);

    // Flag 0x40 alone brings a port and then a name. Among the zero bytes before it, the single 1
    // is the password flag, so a parser that is one byte off would miss it.
    auto spectator = parse_a2s_info(reply_head(0x49)
                                        .u8(17)
                                        .str("n")
                                        .str("m")
                                        .str("f")
                                        .str("g")
                                        .u16(0)
                                        .u8(0)
                                        .u8(0)
                                        .u8(0)
                                        .u8(0)
                                        .u8(0)
                                        .u8(1)
                                        .u8(0)
                                        .str("v")
                                        .u8(0x40)
                                        .u16(27020)
                                        .str("tv")
                                        .bytes);
    ASSERT_TRUE(spectator);
    EXPECT_TRUE(spectator->password);
    EXPECT_EQ(spectator->spectator_port, 27020);
    EXPECT_EQ(spectator->spectator_name, "tv");
}

TEST(InfoReply, EveryCutNamesTheFieldItEndedIn) {
    // A reply with all optional fields, cut after each byte: the error names
    // the field the cut fell in, and nothing reads past the end.
    auto full = reply_head(0x49)
                    .u8(17)
                    .str("n")
                    .str("m")
                    .str("f")
                    .str("g")
                    .u16(0)
                    .u8(1)
                    .u8(2)
                    .u8(0)
                    .u8('d')
                    .u8('l')
                    .u8(0)
                    .u8(1)
                    .str("v")
                    .u8(0xF1)
                    .u16(2302)
                    .u64(7)
                    .u16(27020)
                    .str("tv")
                    .str("k")
                    .u64(221100)
                    .bytes;
    // Each number is how many bytes are kept, which is also the offset of the first missing one.
    // 15 leaves one of the short ID's two bytes, 24 leaves the version without its NUL, and 35
    // leaves seven of the Steam ID's eight bytes. A change to the reply above shifts these
    // numbers.
    const std::pair<std::size_t, std::string_view> fields[] = {
        {4, "the reply type"},
        {5, "the protocol"},
        {6, "the name"},
        {8, "the map"},
        {10, "the folder"},
        {12, "the game"},
        {14, "the short ID"},
        {15, "the short ID"},
        {16, "the players"},
        {17, "the max players"},
        {18, "the bots"},
        {19, "the server type"},
        {20, "the OS"},
        {21, "the password flag"},
        {22, "the VAC flag"},
        {23, "the version"},
        {24, "the version"},
        {26, "the game port"},
        {27, "the game port"},
        {28, "the server Steam ID"},
        {35, "the server Steam ID"},
        {36, "the spectator port"},
        {38, "the spectator name"},
        {41, "the keywords"},
        {42, "the keywords"},
        {43, "the game ID"},
        {50, "the game ID"},
    };
    for (auto [len, field] : fields) {
        // A copy of its own and not a view into the full reply, so the bytes after the cut really
        // are absent.
        Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(len));
        auto r = parse_a2s_info(cut);
        ASSERT_FALSE(r) << len;
        EXPECT_EQ(r.error(), WireError::truncated(field)) << len << ": " << text(r.error());
    }
    // Uncut, the same reply parses, so the failures above come from the cuts alone.
    EXPECT_TRUE(parse_a2s_info(full));
    // Flags 0x80 with only one byte after them.
    auto game_port_cut = reply_head(0x49)
                             .u8(17)
                             .str("n")
                             .str("m")
                             .str("f")
                             .str("g")
                             .u16(0)
                             .u8(0)
                             .u8(0)
                             .u8(0)
                             .u8(0)
                             .u8(0)
                             .u8(0)
                             .u8(0)
                             .str("v")
                             .u8(0x80)
                             .u8(9)
                             .bytes;
    EXPECT_EQ(parse_a2s_info(game_port_cut).error(), WireError::truncated("the game port"));
}

TEST(InfoReply, RefusesOtherHeadersAndTypes) {
    EXPECT_EQ(parse_a2s_info(bytes({0xFF})).error(), WireError::truncated("the header"));
    // The type byte 0x49 is valid here, so the header must be judged first.
    EXPECT_EQ(parse_a2s_info(bytes({0x12, 0x34, 0xAB, 0x00, 0x49})).error(),
              WireError::bad_header({0x12, 0x34, 0xAB, 0x00}));
    // Nothing follows the type, yet the error is about the type: it is checked before any field is
    // read.
    EXPECT_EQ(parse_a2s_info(reply_head(0x6D).bytes).error(), WireError::bad_type(0x6D));
}
