#pragma once
// Builders of real A2S reply bytes for the tests and the benchmark.

#include "a2s/src/wire.hpp"

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarnik::a2s::testing {

// Appends little-endian integers, strings and raw bytes.
struct Packet {
    Bytes bytes;

    Packet& u8(std::uint8_t v);
    Packet& u16(std::uint16_t v);
    Packet& u32(std::uint32_t v);
    Packet& u64(std::uint64_t v);
    Packet& le(std::uint64_t v, std::size_t width);
    Packet& str(std::string_view s); // with its 0x00
    Packet& raw(const Bytes& b);
    Packet& raw(std::string_view s);
};

Packet reply_head(std::uint8_t type);

struct InfoFields {
    std::string name = "Tarnik Test 1PP";
    std::string map = "chernarusplus";
    std::string version = "1.25.158593";
    std::uint8_t players = 12;
    std::uint8_t max_players = 60;
    std::optional<std::uint16_t> game_port = 2302;
    std::optional<std::uint64_t> steam_id = 90000000000000001ull;
    std::optional<std::string> keywords = "battleye,no3rd,privHive,lqs0,etm4.000000,14:27";
    std::optional<std::uint64_t> game_id = 221100;
};

// A well-formed INFO reply as a DayZ server sends it.
// Bytes written as numbers, as a packet dump shows them.
Bytes bytes(std::initializer_list<int> v);

Bytes info_reply(const InfoFields& f = {});

// A DayZ mods/DLC block before escaping.
struct DayzBlock {
    std::uint8_t version = 2;
    std::uint8_t flags = 0;
    std::vector<std::pair<std::uint8_t, std::uint32_t>> dlc; // (bit, value)
    struct Mod {
        std::uint32_t hash;
        std::uint64_t workshop_id;
        std::string name;
    };
    std::vector<Mod> mods;
    std::vector<std::string> keys;

    Bytes encode() const;
};

// 0x01 -> 01 01, 0x00 -> 01 02, 0xFF -> 01 03.
Bytes escape_dayz(const Bytes& block);

// A RULES reply with the ordinary rules and the escaped block cut into
// binary-keyed chunks of at most `chunk_size` bytes.
Bytes rules_reply(const std::vector<std::pair<std::string, std::string>>& rules,
                  const std::optional<DayzBlock>& block = std::nullopt,
                  std::size_t chunk_size = 127);

// The reply cut into split datagrams with `payload` bytes of reply each.
std::vector<Bytes> split_datagrams(const Bytes& reply, std::int32_t id, std::size_t payload);

Bytes challenge_reply(std::array<std::uint8_t, 4> challenge);

} // namespace tarnik::a2s::testing
