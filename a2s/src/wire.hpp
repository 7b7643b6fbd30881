#pragma once
// The byte level of Valve's A2S server queries: request packets, the reply
// reader, the INFO reply and the errors of malformed replies. Pure
// computation on byte buffers: no I/O, clocks or threads.

#include "a2s/src/keywords.hpp"
#include "rt/src/result.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarnik::a2s {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// The bytes as characters, as they came (not checked to be UTF-8).
inline std::string_view as_chars(ByteView bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

enum class QueryKind { Info, Rules };

// "Info" or "Rules", as log fields print the kind.
std::string_view query_kind_name(QueryKind kind);

// Reply type bytes.
inline constexpr std::uint8_t reply_info = 0x49;
inline constexpr std::uint8_t reply_rules = 0x45;
inline constexpr std::uint8_t reply_challenge = 0x41;

struct WireError {
    enum class Kind {
        Truncated,
        BadHeader,
        BadType,
        Compressed,
        BrokenSplit,
        TooManyChallenges,
        TooManyPackets,
    };
    Kind kind = Kind::Truncated;
    // Truncated: the field the reply ended in; BrokenSplit: the reason.
    std::string_view text;
    // BadHeader: the first 4 bytes, in wire order.
    std::array<std::uint8_t, 4> header{};
    // BadType: the type byte.
    std::uint8_t type = 0;

    static WireError truncated(std::string_view field) { return make(Kind::Truncated, field); }
    static WireError bad_header(std::array<std::uint8_t, 4> h) {
        auto e = make(Kind::BadHeader);
        e.header = h;
        return e;
    }
    static WireError bad_type(std::uint8_t t) {
        auto e = make(Kind::BadType);
        e.type = t;
        return e;
    }
    static WireError compressed() { return make(Kind::Compressed); }
    static WireError broken_split(std::string_view reason) {
        return make(Kind::BrokenSplit, reason);
    }
    static WireError too_many_challenges() { return make(Kind::TooManyChallenges); }
    static WireError too_many_packets() { return make(Kind::TooManyPackets); }
    static WireError make(Kind k, std::string_view text = {}) {
        WireError e;
        e.kind = k;
        e.text = text;
        return e;
    }

    std::string display() const;
    bool operator==(const WireError&) const = default;
};

std::string display_wire_error(const WireError& e);

template <class T>
using WireResult = Result<T, WireError>;

// The request packet of `kind`, answering `challenge` when one is given.
Bytes build_a2s_request(QueryKind kind, std::optional<std::array<std::uint8_t, 4>> challenge);

// A reply with a moving read position. Every read is bounded by the reply.
struct Reader {
    ByteView data;
    std::size_t pos = 0;

    std::size_t remaining() const { return data.size() - pos; }
    bool at_end() const { return pos >= data.size(); }
};

// The most bytes a text field of a reply keeps (name, map, folder, game,
// version, keywords, spectator name, rule keys and values). Real servers
// send a few dozen bytes each; a longer text is cut at a character
// boundary, so a hostile server can't grow the list, the store or the log.
inline constexpr std::size_t max_text_field_bytes = 1024;

// Decodes `bytes` as UTF-8 (invalid sequences become U+FFFD) and cuts the
// text to max_text_field_bytes at a character boundary.
std::string bounded_field_text(ByteView bytes);

// The raw bytes up to the next 0x00; the position moves past the 0x00.
WireResult<ByteView> read_a2s_cstr(Reader& r, std::string_view field);
// As read_a2s_cstr, decoded and bounded by bounded_field_text.
WireResult<std::string> read_a2s_string(Reader& r, std::string_view field);

struct InfoReply {
    std::uint8_t protocol = 0;
    std::string name;
    std::string map;
    std::string folder;
    std::string game;
    std::uint16_t short_id = 0;
    std::uint8_t players = 0;
    std::uint8_t max_players = 0;
    std::uint8_t bots = 0;
    std::uint8_t server_type = 0;
    std::uint8_t os = 0;
    bool password = false;
    bool vac = false;
    std::string version;
    std::optional<std::uint16_t> game_port;
    std::optional<std::uint64_t> steam_id;
    std::optional<std::uint16_t> spectator_port;
    std::optional<std::string> spectator_name;
    DayzKeywords keywords;
    std::optional<std::uint64_t> game_id;
    // Bytes left after the last field read; 0 for a well-formed reply.
    std::size_t extra_bytes = 0;

    bool operator==(const InfoReply&) const = default;
};

// Parses a whole INFO reply, header included.
WireResult<InfoReply> parse_a2s_info(ByteView reply);

} // namespace tarnik::a2s
