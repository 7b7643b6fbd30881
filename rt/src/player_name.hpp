#pragma once
// How long a DayZ player name is: the store's limit, which the first run's
// field and the Identity screen's editors show before anything is sent.

#include "rt/src/text.hpp"

#include <cstddef>
#include <string_view>

namespace tarnik {

// The longest player name, in Unicode characters of the trimmed name.
inline constexpr std::size_t kMaxPlayerNameChars = 24;

// The name's length as the limit counts it: Unicode scalar values once the
// spaces at both ends are trimmed (an accented letter written as a letter
// and a combining mark counts two; a flag, two).
inline std::size_t player_name_chars(std::string_view name) {
    std::size_t n = 0;
    for (char c : trim_unicode_space(name))
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    return n;
}

inline bool player_name_fits(std::string_view name) {
    return player_name_chars(name) <= kMaxPlayerNameChars;
}

} // namespace tarnik
