/*
 * Turns raw bytes into valid UTF-8 and trims Unicode white space from the ends of text. The
 * decoder copies ASCII directly and asks sequence_length about every other byte, which yields
 * either a length to copy or a number of bytes to replace. Trimming works on a view of the
 * caller's text and copies nothing.
 */
#include "a2s/src/utf8.hpp"

namespace tarnik::a2s {

namespace {
constexpr std::string_view replacement = "\xEF\xBF\xBD";

// Length of the well-formed sequence that starts at `i`, or 0 with `skip` set
// to the bytes that make up the maximal invalid subpart.
std::size_t sequence_length(std::span<const std::uint8_t> b, std::size_t i, std::size_t& skip) {
    const std::uint8_t c = b[i];
    std::size_t need = 0;
    // Only the first continuation byte has a narrowed range. The raised lower bounds after E0 and
    // F0 shut out overlong forms, and the lowered upper bounds after ED and F4 shut out surrogates
    // and values above U+10FFFF.
    std::uint8_t lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        need = 1;
    } else if (c == 0xE0) {
        need = 2;
        lo = 0xA0;
    } else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) {
        need = 2;
    } else if (c == 0xED) {
        need = 2;
        hi = 0x9F;
    } else if (c == 0xF0) {
        need = 3;
        lo = 0x90;
    } else if (c >= 0xF1 && c <= 0xF3) {
        need = 3;
    } else if (c == 0xF4) {
        need = 3;
        hi = 0x8F;
    } else {
        skip = 1;
        return 0;
    }
    std::size_t j = i + 1;
    for (std::size_t k = 0; k < need; ++k, ++j) {
        const std::uint8_t first = k == 0 ? lo : 0x80;
        const std::uint8_t last = k == 0 ? hi : 0xBF;
        if (j >= b.size() || b[j] < first || b[j] > last) {
            // At least 1, so the caller's loop moves on. E2 82 41 gives 2: one U+FFFD, then 41 is
            // read again as "A".
            skip = j - i;
            return 0;
        }
    }
    return need + 1;
}

// Byte length of the white-space character at the start of `s`, or 0.
std::size_t space_at_front(std::string_view s) {
    if (s.empty())
        return 0;
    const auto u = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    if ((u(0) >= 0x09 && u(0) <= 0x0D) || u(0) == 0x20)
        return 1;
    if (s.size() >= 2 && u(0) == 0xC2 && (u(1) == 0x85 || u(1) == 0xA0))
        return 2;
    if (s.size() < 3)
        return 0;
    if (u(0) == 0xE1 && u(1) == 0x9A && u(2) == 0x80)
        return 3;
    if (u(0) == 0xE2 && u(1) == 0x80 &&
        ((u(2) >= 0x80 && u(2) <= 0x8A) || u(2) == 0xA8 || u(2) == 0xA9 || u(2) == 0xAF))
        return 3;
    if (u(0) == 0xE2 && u(1) == 0x81 && u(2) == 0x9F)
        return 3;
    if (u(0) == 0xE3 && u(1) == 0x80 && u(2) == 0x80)
        return 3;
    return 0;
}

// Byte length of the white-space character at the end of `s`, or 0.
std::size_t space_at_back(std::string_view s) {
    // The match must fill the whole tail: for " a", two bytes find a one-byte space at the front,
    // which isn't 2, so nothing is cut.
    for (std::size_t n = 1; n <= 3 && n <= s.size(); ++n)
        if (space_at_front(s.substr(s.size() - n)) == n)
            return n;
    return 0;
}
} // namespace

std::string utf8_lossy(std::span<const std::uint8_t> b) {
    std::string out;
    // Enough for valid input; a lone bad byte grows to three.
    out.reserve(b.size());
    std::size_t i = 0;
    while (i < b.size()) {
        if (b[i] < 0x80) {
            out.push_back(static_cast<char>(b[i]));
            ++i;
            continue;
        }
        std::size_t skip = 0;
        if (const std::size_t n = sequence_length(b, i, skip)) {
            out.append(reinterpret_cast<const char*>(b.data() + i), n);
            i += n;
        } else {
            out.append(replacement);
            i += skip;
        }
    }
    return out;
}

std::string_view trim_unicode_space(std::string_view text) {
    while (const std::size_t n = space_at_front(text))
        text.remove_prefix(n);
    while (const std::size_t n = space_at_back(text))
        text.remove_suffix(n);
    return text;
}

} // namespace tarnik::a2s
