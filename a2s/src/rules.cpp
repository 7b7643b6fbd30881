/*
 * Splits a RULES reply into text rules and the DayZ block. parse_a2s_rules checks the header,
 * reads key and value strings, and sets binary-keyed values aside as chunks; decode_dayz_rules
 * orders and unescapes them, then walks the result with one Cursor. A bad header is an error,
 * while later damage is recorded in `complete` or `mods_state` beside what was already read.
 * Chunks are views, so the reply must outlive the decoding.
 */
#include "a2s/src/rules.hpp"
#include "rt/src/text.hpp"

#include <algorithm>

namespace tarnik::a2s {

namespace {

using State = DayzModsState::Kind;

DayzModsState state(State k, std::uint32_t a = 0, std::uint32_t b = 0) {
    return {k, a, b};
}

// The chunks joined in order with the escapes removed; nullopt on a bad escape.
std::optional<Bytes> unescape(const std::vector<ByteView>& slots) {
    Bytes out;
    std::size_t size = 0;
    for (const auto& s : slots)
        size += s.size();
    out.reserve(size);
    // Declared outside the loop over chunks, so a pair split between two chunks still decodes. 01
    // 01 becomes 01, 01 02 becomes 00 and 01 03 becomes FF.
    bool escape = false;
    for (const auto& s : slots) {
        for (const std::uint8_t b : s) {
            if (escape) {
                escape = false;
                if (b == 0x01)
                    out.push_back(0x01);
                else if (b == 0x02)
                    out.push_back(0x00);
                else if (b == 0x03)
                    out.push_back(0xFF);
                else
                    return std::nullopt;
            } else if (b == 0x01) {
                escape = true;
            } else {
                out.push_back(b);
            }
        }
    }
    if (escape)
        return std::nullopt;
    return out;
}

// A bounded cursor over the decoded block.
struct Cursor {
    const Bytes& b;
    std::size_t pos = 0;
    std::size_t left() const { return b.size() - pos; }
    // Neither u8() nor le() checks bounds: compare left() with the width before each call.
    std::uint8_t u8() { return b[pos++]; }
    template <class T>
    T le(std::size_t width) {
        T v = 0;
        for (std::size_t i = 0; i < width; ++i)
            v |= static_cast<T>(static_cast<T>(b[pos + i]) << (8 * i));
        pos += width;
        return v;
    }
};

// Reads one mod; false when it does not fit in the block.
bool read_mod(Cursor& c, DayzMod& mod) {
    if (c.left() < 5)
        return false;
    mod.hash = c.le<std::uint32_t>(4);
    // Only the low four bits are the id's length, so 0x14 means 4 bytes. More than 8 would not fit
    // the 64-bit id and would shift too far in le().
    const std::size_t id_len = c.u8() & 0x0F;
    if (id_len > 8 || c.left() < id_len)
        return false;
    mod.workshop_id = c.le<std::uint64_t>(id_len);
    if (c.left() < 1)
        return false;
    const std::size_t name_len = c.u8();
    if (c.left() < name_len)
        return false;
    mod.name = utf8_lossy(as_chars(ByteView(c.b).subspan(c.pos, name_len)));
    c.pos += name_len;
    return true;
}

// The key names after the mods; empty when any of them does not fit.
std::vector<std::string> read_keys(Cursor& c) {
    std::vector<std::string> keys;
    if (c.left() < 1)
        return keys;
    const std::size_t count = c.u8();
    for (std::size_t i = 0; i < count; ++i) {
        if (c.left() < 1)
            return {};
        const std::size_t len = c.u8();
        if (c.left() < len)
            return {};
        keys.push_back(utf8_lossy(as_chars(ByteView(c.b).subspan(c.pos, len))));
        c.pos += len;
    }
    return keys;
}

} // namespace

DayzRules decode_dayz_rules(std::span<const DayzChunk> chunks) {
    DayzRules out;
    if (chunks.empty()) {
        out.mods_state = state(State::NoData);
        return out;
    }
    // The first chunk sets the total that all others must match. A total of 0 ends as BadChunks,
    // since no number can then be in range.
    const std::size_t total = chunks.front().total;
    std::vector<ByteView> slots(total);
    std::vector<bool> filled(total, false);
    for (const auto& chunk : chunks) {
        if (chunk.total != total || chunk.number == 0 || chunk.number > total) {
            out.mods_state = state(State::BadChunks);
            return out;
        }
        // The first copy of a repeated chunk wins, and repeats don't count as arrivals: chunks 1,
        // 3, 3 of 3 give MissingChunks (3, 2).
        if (!filled[chunk.number - 1]) {
            filled[chunk.number - 1] = true;
            slots[chunk.number - 1] = chunk.content;
        }
    }
    const auto arrived = static_cast<std::uint32_t>(std::count(filled.begin(), filled.end(), true));
    if (arrived < total) {
        out.mods_state = state(State::MissingChunks, static_cast<std::uint32_t>(total), arrived);
        return out;
    }

    const auto block = unescape(slots);
    if (!block) {
        out.mods_state = state(State::BadEscape);
        return out;
    }
    out.decoded_len = block->size();
    Cursor c{*block};
    if (c.left() == 0) {
        out.mods_state = state(State::EndedEarly);
        return out;
    }
    out.version = block->front();
    if (*out.version != 2) {
        out.mods_state = state(State::UnsupportedVersion, *out.version);
        return out;
    }
    // The version was read without moving the cursor, so these 4 bytes are version, flags and the
    // two-byte DLC bits.
    if (c.left() < 4) {
        out.mods_state = state(State::EndedEarly);
        return out;
    }
    c.pos = 1;
    out.flags = c.u8();
    DayzDlc dlc;
    dlc.flags = c.le<std::uint16_t>(2);
    // Each set bit has a 4-byte value, in bit order: flags 0x0005 are followed by 8 bytes, for
    // bits 0 and 2. If one is missing, `out.dlc` stays unset.
    for (std::uint8_t bit = 0; bit < 16; ++bit) {
        if (!(dlc.flags & (1u << bit)))
            continue;
        if (c.left() < 4) {
            out.mods_state = state(State::EndedEarly);
            return out;
        }
        dlc.entries.emplace_back(bit, c.le<std::uint32_t>(4));
    }
    out.dlc = std::move(dlc);
    if (c.left() == 0) {
        out.mods_state = state(State::EndedEarly);
        return out;
    }
    const std::uint32_t count = c.u8();
    for (std::uint32_t i = 0; i < count; ++i) {
        DayzMod mod;
        if (!read_mod(c, mod)) {
            // Mods read before the cut are kept: 5 announced and 2 read gives CutShort (5, 2).
            out.mods_state =
                state(State::CutShort, count, static_cast<std::uint32_t>(out.mods.size()));
            return out;
        }
        out.mods.push_back(std::move(mod));
    }
    out.mods_state =
        (*out.flags & 0x01) ? state(State::Overflowed, *out.flags) : state(State::Complete);
    // The state is already set, so keys that don't fit leave `keys` empty without changing it.
    out.keys = read_keys(c);
    return out;
}

WireResult<RulesReply> parse_a2s_rules(ByteView reply) {
    if (reply.size() < 4)
        return err(WireError::truncated("the header"));
    if (reply[0] != 0xFF || reply[1] != 0xFF || reply[2] != 0xFF || reply[3] != 0xFF)
        return err(WireError::bad_header({reply[0], reply[1], reply[2], reply[3]}));
    if (reply.size() == 4)
        return err(WireError::truncated("the reply type"));
    if (reply[4] != reply_rules)
        return err(WireError::bad_type(reply[4]));
    if (reply.size() < 7)
        return err(WireError::truncated("the rule count"));

    RulesReply out;
    // Low byte first: 0C 01 gives 268.
    out.rule_count = static_cast<std::uint16_t>(reply[5] | reply[6] << 8);
    Reader r{reply, 7};
    std::vector<DayzChunk> chunks;
    for (std::uint32_t i = 0; i < out.rule_count; ++i) {
        auto key = read_a2s_cstr(r, "a rule key");
        // Without this string the start of the next is unknown, so reading stops; rules and chunks
        // gathered so far are still used.
        if (!key) {
            out.complete = false;
            break;
        }
        auto value = read_a2s_cstr(r, "a rule value");
        if (!value) {
            out.complete = false;
            break;
        }
        // Two control bytes form a chunk key, number then total: 01 03 is chunk 1 of 3.
        if (key->size() == 2 && (*key)[0] < 0x20 && (*key)[1] < 0x20)
            chunks.push_back({(*key)[0], (*key)[1], *value});
        else
            out.rules.emplace_back(bounded_field_text(*key), bounded_field_text(*value));
    }
    out.dayz = decode_dayz_rules(chunks);
    return out;
}

} // namespace tarnik::a2s
