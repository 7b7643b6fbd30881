#pragma once
// The RULES reply, and the binary block of mods, DLC bits and key names that
// DayZ servers spread over specially keyed rules.

#include "a2s/src/wire.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarnik::a2s {

struct DayzMod {
    std::string name;
    std::uint64_t workshop_id = 0;
    std::uint32_t hash = 0;
    bool operator==(const DayzMod&) const = default;
};

struct DayzDlc {
    // One bit per DLC.
    std::uint16_t flags = 0;
    // (bit number, value) per set bit, from bit 0 upward.
    std::vector<std::pair<std::uint8_t, std::uint32_t>> entries;
    bool operator==(const DayzDlc&) const = default;
};

// Whether `DayzRules::mods` is the server's whole list, and if not, why.
struct DayzModsState {
    enum class Kind {
        Complete,
        NoData,
        MissingChunks,
        BadChunks,
        BadEscape,
        UnsupportedVersion,
        EndedEarly,
        Overflowed,
        CutShort,
    };
    Kind kind = Kind::NoData;
    // MissingChunks: (chunks announced, chunks arrived);
    // UnsupportedVersion: (version, 0); Overflowed: (flags, 0);
    // CutShort: (mods announced, mods read).
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    bool operator==(const DayzModsState&) const = default;
};

struct DayzRules {
    std::vector<DayzMod> mods;
    DayzModsState mods_state;
    std::optional<DayzDlc> dlc;
    std::vector<std::string> keys;
    std::optional<std::uint8_t> version;
    std::optional<std::uint8_t> flags;
    std::size_t decoded_len = 0;
    bool operator==(const DayzRules&) const = default;
};

struct RulesReply {
    std::vector<std::pair<std::string, std::string>> rules;
    DayzRules dayz;
    std::uint16_t rule_count = 0;
    // False when the reply ended before all announced rules were read.
    bool complete = true;
    bool operator==(const RulesReply&) const = default;
};

// One binary-keyed rule: its number counted from 1, the number of chunks and
// the raw value bytes (a view into the reply).
struct DayzChunk {
    std::uint8_t number = 0;
    std::uint8_t total = 0;
    ByteView content;
};

// Parses a whole RULES reply, header included.
WireResult<RulesReply> parse_a2s_rules(ByteView reply);

// Joins and decodes the binary chunks (in wire order); never fails, the
// outcome is in `mods_state`.
DayzRules decode_dayz_rules(std::span<const DayzChunk> chunks);

} // namespace tarnik::a2s
