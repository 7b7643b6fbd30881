/*
 * Builds the INFO and RULES request packets and decodes INFO replies from raw bytes. Parsing first
 * checks the header and type, then walks the fields in wire order through FieldReader, which keeps
 * the first error and turns later reads into no-ops. That lets the parser list its fields in a row
 * and test for failure at a few points. Text fields pass through read_a2s_string, which bounds
 * their length.
 */
#include "a2s/src/wire.hpp"
#include "rt/src/text.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace tarnik::a2s {

std::string_view query_kind_name(QueryKind kind) {
    return kind == QueryKind::Info ? "Info" : "Rules";
}

std::string WireError::display() const {
    switch (kind) {
    case Kind::Truncated:
        return fmt::format("the reply ended inside {}", text);
    case Kind::BadHeader:
        return fmt::format("unexpected reply header [{:02X}, {:02X}, {:02X}, {:02X}]", header[0],
                           header[1], header[2], header[3]);
    case Kind::BadType:
        return fmt::format("unexpected reply type 0x{:02X}", type);
    case Kind::Compressed:
        return "a compressed split reply, which isn't supported";
    case Kind::BrokenSplit:
        return fmt::format("a broken split reply: {}", text);
    case Kind::TooManyChallenges:
        return "the server kept answering with a new challenge";
    case Kind::TooManyPackets:
        return "too many packets for one reply";
    }
    return "an unknown reply error";
}

std::string display_wire_error(const WireError& e) {
    return e.display();
}

// An INFO request carries a challenge only when one is given: 25 bytes without it, 29 with it. A
// RULES request has a fixed 9 bytes, with FF FF FF FF in the challenge's place when none is known
// yet.
Bytes build_a2s_request(QueryKind kind, std::optional<std::array<std::uint8_t, 4>> challenge) {
    Bytes out{0xFF, 0xFF, 0xFF, 0xFF};
    if (kind == QueryKind::Info) {
        constexpr std::string_view payload = "Source Engine Query";
        out.push_back(0x54);
        out.insert(out.end(), payload.begin(), payload.end());
        out.push_back(0x00);
        if (challenge)
            out.insert(out.end(), challenge->begin(), challenge->end());
    } else {
        out.push_back(0x56);
        const std::array<std::uint8_t, 4> unknown{0xFF, 0xFF, 0xFF, 0xFF};
        const auto& c = challenge ? *challenge : unknown;
        out.insert(out.end(), c.begin(), c.end());
    }
    return out;
}

std::string bounded_field_text(ByteView bytes) {
    // Only what can survive the cut is decoded: decoding never shortens, and
    // the 4 bytes past the bound finish a character that straddles it, so
    // the cut below removes it whole rather than keeping a U+FFFD.
    auto text = utf8_lossy(as_chars(bytes.first(std::min(bytes.size(), max_text_field_bytes + 4))));
    // A 3-byte character at offsets 1022 to 1024 is decoded whole, crosses the 1,024-byte bound
    // and is dropped, which leaves 1,022 bytes.
    const auto kept = utf8_prefix(text, max_text_field_bytes).size();
    text.resize(kept);
    return text;
}

WireResult<ByteView> read_a2s_cstr(Reader& r, std::string_view field) {
    // The clamp keeps subspan within its precondition if the position lies past the end; the
    // search then finds no 0x00 and the read fails as truncated.
    const auto rest = r.data.subspan(std::min(r.pos, r.data.size()));
    const auto nul = std::find(rest.begin(), rest.end(), std::uint8_t{0});
    if (nul == rest.end())
        return err(WireError::truncated(field));
    const auto len = static_cast<std::size_t>(nul - rest.begin());
    // Moved only on success. The returned view points into the reply's buffer, which must outlive
    // it.
    r.pos += len + 1;
    return rest.first(len);
}

WireResult<std::string> read_a2s_string(Reader& r, std::string_view field) {
    auto raw = read_a2s_cstr(r, field);
    if (!raw)
        return err(raw.error());
    return bounded_field_text(*raw);
}

namespace {

// Little-endian unsigned integer of N bytes.
template <class T>
WireResult<T> read_le(Reader& r, std::string_view field) {
    // remaining() subtracts unsigned values, so the position must never pass the end of the data,
    // or the result would wrap to a huge count.
    if (r.remaining() < sizeof(T))
        return err(WireError::truncated(field));
    T v = 0;
    // Assembled byte by byte, so the host's byte order doesn't matter: 87 69 gives 0x6987, 27015.
    // The inner cast widens the byte before the shift, as an int can't be shifted by the 32 bits
    // or more that an 8-byte ID needs.
    for (std::size_t i = 0; i < sizeof(T); ++i)
        v |= static_cast<T>(static_cast<T>(r.data[r.pos + i]) << (8 * i));
    r.pos += sizeof(T);
    return v;
}

// Checks header and type; fails the way both reply parsers describe.
std::optional<WireError> check_head(ByteView reply, std::uint8_t expected) {
    if (reply.size() < 4)
        return WireError::truncated("the header");
    if (reply[0] != 0xFF || reply[1] != 0xFF || reply[2] != 0xFF || reply[3] != 0xFF)
        return WireError::bad_header({reply[0], reply[1], reply[2], reply[3]});
    // Makes reply[4] valid to read below, and lets the parser start at offset 5.
    if (reply.size() == 4)
        return WireError::truncated("the reply type");
    if (reply[4] != expected)
        return WireError::bad_type(reply[4]);
    return std::nullopt;
}

// Assigns the value read into `out`, or records the error; reads nothing
// once an error has been recorded.
struct FieldReader {
    Reader r;
    std::optional<WireError> error;

    template <class T>
    void le(T& out, std::string_view field) {
        if (error)
            return;
        if (auto v = read_le<T>(r, field))
            out = *v;
        else
            error = v.error();
    }
    void flag(bool& out, std::string_view field) {
        std::uint8_t b = 0;
        le(b, field);
        // After a failed read `b` is still 0, so the flag comes out false; otherwise any nonzero
        // byte counts as true.
        out = b != 0;
    }
    void string(std::string& out, std::string_view field) {
        if (error)
            return;
        if (auto v = read_a2s_string(r, field))
            out = std::move(*v);
        else
            error = v.error();
    }
    template <class T>
    void optional_le(std::optional<T>& out, std::string_view field) {
        // Read into a temporary so that a failed read leaves `out` unset rather than holding 0.
        T v{};
        le(v, field);
        if (!error)
            out = v;
    }
};

} // namespace

WireResult<InfoReply> parse_a2s_info(ByteView reply) {
    if (auto e = check_head(reply, reply_info))
        return err(*e);
    InfoReply info;
    FieldReader f{Reader{reply, 5}, std::nullopt};
    f.le(info.protocol, "the protocol");
    f.string(info.name, "the name");
    f.string(info.map, "the map");
    f.string(info.folder, "the folder");
    f.string(info.game, "the game");
    f.le(info.short_id, "the short ID");
    f.le(info.players, "the players");
    f.le(info.max_players, "the max players");
    f.le(info.bots, "the bots");
    f.le(info.server_type, "the server type");
    f.le(info.os, "the OS");
    f.flag(info.password, "the password flag");
    f.flag(info.vac, "the VAC flag");
    f.string(info.version, "the version");
    if (f.error)
        return err(*f.error);
    // The flags byte and what follows are optional: a reply that ends after the version is
    // complete.
    if (f.r.at_end())
        return info;

    // The blocks below follow the order of the fields on the wire, not of the bits, and reordering
    // them would misread the reply. Flags 0xB1, for example, mean game port, Steam ID, keywords,
    // then game ID.
    const std::uint8_t flags = reply[f.r.pos++];
    if (flags & 0x80)
        f.optional_le(info.game_port, "the game port");
    if (flags & 0x10)
        f.optional_le(info.steam_id, "the server Steam ID");
    if (flags & 0x40) {
        // Held apart until both reads succeed, so the spectator port and name are set together or
        // not at all.
        std::optional<std::uint16_t> port;
        std::string name;
        f.optional_le(port, "the spectator port");
        f.string(name, "the spectator name");
        if (!f.error) {
            info.spectator_port = port;
            info.spectator_name = std::move(name);
        }
    }
    if (flags & 0x20) {
        std::string keywords;
        f.string(keywords, "the keywords");
        if (!f.error)
            info.keywords = parse_dayz_keywords(keywords);
    }
    if (flags & 0x01)
        f.optional_le(info.game_id, "the game ID");
    if (f.error)
        return err(*f.error);
    // Leftover bytes are counted, not refused.
    info.extra_bytes = f.r.remaining();
    return info;
}

} // namespace tarnik::a2s
