/*
 * Builds the server's side of an A2S exchange as bytes: INFO, RULES and challenge replies, and the
 * split datagrams that carry long ones. Packet's calls chain and append, so the order of calls is
 * the layout of the reply. For RULES, DayzBlock::encode() makes the plain block, escape_dayz()
 * rids it of 00 and FF, and rules_reply() cuts the result into chunk entries. split_datagrams()
 * works on any finished reply.
 */
#include "a2s/tests/support/packet.hpp"

#include <algorithm>
#include <utility>

namespace tarnik::a2s::testing {

Bytes bytes(std::initializer_list<int> v) {
    Bytes out;
    for (int b : v)
        out.push_back(static_cast<std::uint8_t>(b));
    return out;
}

Packet& Packet::u8(std::uint8_t v) {
    return le(v, 1);
}
Packet& Packet::u16(std::uint16_t v) {
    return le(v, 2);
}
Packet& Packet::u32(std::uint32_t v) {
    return le(v, 4);
}
Packet& Packet::u64(std::uint64_t v) {
    return le(v, 8);
}
// The lowest byte goes first: le(0x0102, 2) appends 02 01. Width 0 appends nothing, as encode()
// needs for id 0; a width over 8 would shift past the value.
Packet& Packet::le(std::uint64_t v, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i)
        bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
}
Packet& Packet::str(std::string_view s) {
    raw(s);
    bytes.push_back(0);
    return *this;
}
Packet& Packet::raw(const Bytes& b) {
    bytes.insert(bytes.end(), b.begin(), b.end());
    return *this;
}
Packet& Packet::raw(std::string_view s) {
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
}

Packet reply_head(std::uint8_t type) {
    Packet p;
    p.u32(0xFFFFFFFF).u8(type);
    return p;
}

Bytes info_reply(const InfoFields& f) {
    auto p = reply_head(0x49);
    p.u8(17).str(f.name).str(f.map).str("dayz").str("DayZ").u16(0);
    p.u8(f.players).u8(f.max_players).u8(0).u8('d').u8('w').u8(0).u8(0).str(f.version);
    // The flags announce the optional fields, whose order below isn't that of the bit values. Keep
    // both runs of ifs in step. All four fields give 0xB1.
    std::uint8_t flags = 0;
    if (f.game_port)
        flags |= 0x80;
    if (f.steam_id)
        flags |= 0x10;
    if (f.keywords)
        flags |= 0x20;
    if (f.game_id)
        flags |= 0x01;
    // Without optional fields the reply ends at the version, with no flags byte.
    if (flags == 0)
        return p.bytes;
    p.u8(flags);
    if (f.game_port)
        p.u16(*f.game_port);
    if (f.steam_id)
        p.u64(*f.steam_id);
    if (f.keywords)
        p.str(*f.keywords);
    if (f.game_id)
        p.u64(*f.game_id);
    return p.bytes;
}

Bytes DayzBlock::encode() const {
    Packet p;
    p.u8(version).u8(flags);
    // The values carry no bit number, so a reader can match them only by order. List each bit
    // once, below 16.
    std::uint16_t bits = 0;
    for (auto [bit, value] : dlc)
        bits = static_cast<std::uint16_t>(bits | (1u << bit));
    p.u16(bits);
    for (auto [bit, value] : dlc)
        p.u32(value);
    // Counts and lengths are single bytes and would wrap above 255.
    p.u8(static_cast<std::uint8_t>(mods.size()));
    for (const auto& m : mods) {
        // Counts the id's bytes without leading zeros: 0x1FF takes 2 and 0 takes none.
        std::size_t id_len = 0;
        for (auto v = m.workshop_id; v; v >>= 8)
            ++id_len;
        p.u32(m.hash).u8(static_cast<std::uint8_t>(id_len)).le(m.workshop_id, id_len);
        p.u8(static_cast<std::uint8_t>(m.name.size())).raw(m.name);
    }
    p.u8(static_cast<std::uint8_t>(keys.size()));
    for (const auto& k : keys)
        p.u8(static_cast<std::uint8_t>(k.size())).raw(k);
    return p.bytes;
}

// 02 00 FF becomes 02 01 02 01 03. With no 00 left, a chunk can be sent as a zero-terminated
// value.
Bytes escape_dayz(const Bytes& block) {
    Bytes out;
    for (auto b : block) {
        if (b == 0x01)
            out.insert(out.end(), {0x01, 0x01});
        else if (b == 0x00)
            out.insert(out.end(), {0x01, 0x02});
        else if (b == 0xFF)
            out.insert(out.end(), {0x01, 0x03});
        else
            out.push_back(b);
    }
    return out;
}

Bytes rules_reply(const std::vector<std::pair<std::string, std::string>>& rules,
                  const std::optional<DayzBlock>& block, std::size_t chunk_size) {
    std::vector<Bytes> chunks;
    if (block) {
        // Cut between escape pairs, never inside one.
        const auto escaped = escape_dayz(block->encode());
        Bytes chunk;
        for (std::size_t i = 0; i < escaped.size();) {
            const std::size_t token = escaped[i] == 0x01 ? 2 : 1;
            // An empty chunk takes any token, so no empty chunk is stored, and a chunk_size of 1
            // still lets a pair through.
            if (!chunk.empty() && chunk.size() + token > chunk_size)
                chunks.push_back(std::exchange(chunk, {}));
            chunk.insert(chunk.end(), escaped.begin() + i, escaped.begin() + i + token);
            i += token;
        }
        if (!chunk.empty())
            chunks.push_back(std::move(chunk));
    }
    auto p = reply_head(0x45);
    p.u16(static_cast<std::uint16_t>(rules.size() + chunks.size()));
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        // Numbers start at 1 because a 0x00 would end the key early. More than 255 chunks would
        // wrap.
        p.u8(static_cast<std::uint8_t>(i + 1)).u8(static_cast<std::uint8_t>(chunks.size())).u8(0);
        p.raw(chunks[i]).u8(0);
    }
    for (const auto& [k, v] : rules)
        p.str(k).str(v);
    return p.bytes;
}

std::vector<Bytes> split_datagrams(const Bytes& reply, std::int32_t id, std::size_t payload) {
    std::vector<Bytes> out;
    // Rounds up: 10 bytes at 4 each give 13 / 4 = 3 datagrams, the last with 2 bytes. payload must
    // not be 0.
    const std::size_t total = (reply.size() + payload - 1) / payload;
    for (std::size_t i = 0; i < total; ++i) {
        Packet p;
        p.u32(0xFEFFFFFF).u32(static_cast<std::uint32_t>(id));
        // Fragments count from 0, unlike the DayZ chunks.
        p.u8(static_cast<std::uint8_t>(total)).u8(static_cast<std::uint8_t>(i)).u16(1248);
        const auto from = i * payload;
        const auto to = std::min(reply.size(), from + payload);
        p.bytes.insert(p.bytes.end(), reply.begin() + from, reply.begin() + to);
        out.push_back(std::move(p.bytes));
    }
    return out;
}

Bytes challenge_reply(std::array<std::uint8_t, 4> c) {
    auto p = reply_head(0x41);
    // Written in array order, the order in which scripted_server compares the echoed bytes.
    p.u8(c[0]).u8(c[1]).u8(c[2]).u8(c[3]);
    return p.bytes;
}

} // namespace tarnik::a2s::testing
