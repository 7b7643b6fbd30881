#pragma once
// What DayZ servers put into the keywords of their INFO reply.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tarnik::a2s {

struct DayzKeywords {
    std::string text;
    bool battleye = false;
    bool no3rd = false;
    bool external = false;
    bool priv_hive = false;
    bool allowed_file_patching = false;
    bool modded = false;
    std::optional<std::string> shard;
    std::optional<std::uint32_t> lqs;
    std::optional<float> etm;
    std::optional<float> entm;
    std::optional<std::uint32_t> is_dlc;
    // (hours, minutes) of the in-game clock.
    std::optional<std::pair<std::uint8_t, std::uint8_t>> time;

    bool operator==(const DayzKeywords&) const = default;
};

// Reads the comma-separated keywords text; never fails (pieces it does not
// understand are ignored).
DayzKeywords parse_dayz_keywords(std::string_view text);

} // namespace tarnik::a2s
