#include "steam-op/src/utf8.hpp"

#include <cstdint>

namespace tarnik::steam_op {

namespace {

// Length of the valid sequence that starts at `i`, or 0 when none does. Also
// gives the length of the maximal invalid part to replace (at least 1).
struct Step {
    std::size_t valid = 0;   // bytes of a valid sequence, 0 when invalid
    std::size_t invalid = 0; // bytes to replace with one U+FFFD
    char32_t cp = 0;
};

Step decode(std::string_view s, std::size_t i) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    if (c < 0x80)
        return {1, 0, c};
    std::size_t need;
    char32_t cp;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        need = 1;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        need = 2;
        cp = c & 0x0F;
        if (c == 0xE0)
            lo = 0xA0;
        if (c == 0xED)
            hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 3;
        cp = c & 0x07;
        if (c == 0xF0)
            lo = 0x90;
        if (c == 0xF4)
            hi = 0x8F;
    } else {
        return {0, 1, 0};
    }
    for (std::size_t k = 1; k <= need; ++k) {
        if (i + k >= s.size())
            return {0, k, 0};
        unsigned char n = b(i + k);
        unsigned char l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
        if (n < l || n > h)
            return {0, k, 0};
        cp = (cp << 6) | (n & 0x3F);
    }
    return {need + 1, 0, cp};
}

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

} // namespace

bool is_valid_utf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        auto st = decode(bytes, i);
        if (!st.valid)
            return false;
        i += st.valid;
    }
    return true;
}

std::string replace_invalid_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        auto st = decode(bytes, i);
        if (st.valid) {
            out.append(bytes.substr(i, st.valid));
            i += st.valid;
        } else {
            out.append("\xEF\xBF\xBD");
            i += st.invalid;
        }
    }
    return out;
}

std::string_view trim_unicode_space_end(std::string_view text) {
    // Walk forward, remembering where the last non-space character ended.
    std::size_t end = 0;
    for (std::size_t i = 0; i < text.size();) {
        auto st = decode(text, i);
        std::size_t len = st.valid ? st.valid : 1;
        if (!st.valid || !is_white_space(st.cp))
            end = i + len;
        i += len;
    }
    return text.substr(0, end);
}

std::string_view trim_unicode_space(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        auto st = decode(text, start);
        if (!st.valid || !is_white_space(st.cp))
            break;
        start += st.valid;
    }
    return trim_unicode_space_end(text.substr(start));
}

} // namespace tarnik::steam_op
