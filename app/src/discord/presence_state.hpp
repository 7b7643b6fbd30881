#pragma once
// What Discord is to show: nothing, being in the program, or playing on a
// server since a time. The list decides; the window words it (Presence).

#include <cstdint>
#include <string>
#include <variant>

namespace tarnik::app::discord {

struct PresenceClear {
    bool operator==(const PresenceClear&) const = default;
};
struct PresenceBrowsing {
    std::string details;
    std::string state;
    std::string image_text;
    bool operator==(const PresenceBrowsing&) const = default;
};
struct PresencePlaying {
    std::string details;
    std::string state;
    std::string large_text;
    std::string small_text;
    std::int64_t start = 0; // Unix seconds
    bool operator==(const PresencePlaying&) const = default;
};

using PresenceState = std::variant<PresenceClear, PresenceBrowsing, PresencePlaying>;

} // namespace tarnik::app::discord
