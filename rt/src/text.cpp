/*
 * Decodes, checks, trims, cuts and writes UTF-8 text, folds ASCII case and puts byte sizes into
 * words. Decoding rests on one function, decode, which reports either a valid sequence or the
 * length of an invalid part. The validity check, the lossy copy, the code point list and the
 * Unicode trims therefore agree on where a character ends. The forward loops step by the length it
 * reports, at least 1, so they end on any input. Functions that return a string_view return part
 * of their argument's bytes, which must outlive the result.
 */
#include "rt/src/text.hpp"
#include "rt/src/utf8_append.hpp"

#include <cstdint>
#include <system_error>

namespace tarnik {

namespace {

// What starts at byte `i`: a valid sequence (`valid` bytes, code point
// `cp`), or an invalid part of `invalid` bytes (at least 1) that reads as
// one U+FFFD: a lead byte with the continuation bytes it allows there, up
// to the first that doesn't fit.
struct Step {
    // Zero marks an invalid part; callers test this field before they use the other two.
    std::size_t valid = 0;
    std::size_t invalid = 0;
    char32_t cp = 0;
};

// Needs `i` below s.size(), since the lead byte is read with no bounds check. Each continuation
// byte adds six bits: for E2 82 AC, cp goes from 0x02 to 0x82 to 0x20AC.
Step decode(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80)
        return {1, 0, c};
    std::size_t need = 0;
    char32_t cp = 0;
    // The second byte's range narrows for some leads: no overlong forms, no
    // surrogates, nothing above U+10FFFF.
    unsigned char lo = 0x80, hi = 0xBF;
    // C0 and C1 are left out because they could only encode values below 0x80, which take one
    // byte. They fall to the last branch with F5 to FF and stray continuation bytes, each an
    // invalid part of one byte.
    if (c >= 0xC2 && c <= 0xDF) {
        need = 1;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        need = 2;
        cp = c & 0x0F;
        // The four narrowed ranges put the limits at E0 A0 80 (0x800), ED 9F BF (0xD7FF), F0 90 80
        // 80 (0x10000) and F4 8F BF BF (0x10FFFF).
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
        const unsigned char n = b(i + k);
        // The byte that doesn't fit isn't counted, so reading resumes at it: E2 82 41 gives an
        // invalid part of two bytes, then 'A'.
        if (n < (k == 1 ? lo : 0x80) || n > (k == 1 ? hi : 0xBF))
            return {0, k, 0};
        cp = (cp << 6) | (n & 0x3F);
    }
    return {need + 1, 0, cp};
}

} // namespace

bool is_unicode_space(char32_t c) {
    switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

bool is_valid_utf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const auto st = decode(bytes, i);
        if (!st.valid)
            return false;
        i += st.valid;
    }
    return true;
}

std::string utf8_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto st = decode(bytes, i);
        if (st.valid) {
            out.append(bytes.substr(i, st.valid));
            i += st.valid;
        } else {
            // An invalid part of one byte grows to three here, so the result can outgrow the
            // reserved size.
            out += "\xEF\xBF\xBD";
            i += st.invalid;
        }
    }
    return out;
}

// Unlike utf8_char_at, accepts an `i` at or past the end and returns 0. `*cp` is written only for
// a valid sequence.
std::size_t utf8_sequence_at(std::string_view bytes, std::size_t i, char32_t* cp) {
    if (i >= bytes.size())
        return 0;
    const auto st = decode(bytes, i);
    if (st.valid)
        *cp = st.cp;
    return st.valid;
}

Utf8Char utf8_char_at(std::string_view bytes, std::size_t i) {
    const auto st = decode(bytes, i);
    if (st.valid)
        return {st.cp, st.valid};
    return {U'\uFFFD', st.invalid};
}

// The thresholds are the first values that need two, three and four bytes. 0xE9 takes the second
// branch: 0xC0 | 3 gives C3 and 0x80 | 0x29 gives A9.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::u32string utf8_code_points(std::string_view bytes) {
    std::u32string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = utf8_char_at(bytes, i);
        out.push_back(c.code_point);
        i += c.length;
    }
    return out;
}

std::string_view trim_unicode_space_end(std::string_view text) {
    // Back over whole characters. A lead byte is never a continuation byte,
    // so a valid sequence found this way is a character of the text read
    // from the start too.
    std::size_t end = text.size();
    while (end > 0) {
        std::size_t k = end - 1;
        // Four bytes is the longest sequence, so the search for a lead byte goes back no further
        // than that.
        while (k > 0 && (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80 && end - k < 4)
            --k;
        const auto st = decode(text, k);
        // The sequence must end exactly at `end`. In 20 80 the blank is valid but ends one byte
        // early, so the stray 80 stays, and so does the blank before it.
        if (!st.valid || k + st.valid != end || !is_unicode_space(st.cp))
            break;
        end = k;
    }
    return text.substr(0, end);
}

std::string_view trim_unicode_space(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        const auto c = utf8_char_at(text, start);
        // An invalid part reads as U+FFFD, which is no white space, so it ends the trim.
        if (!is_unicode_space(c.code_point))
            break;
        start += c.length;
    }
    return trim_unicode_space_end(text.substr(start));
}

std::string_view trim_ascii_space(std::string_view text) {
    auto sp = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!text.empty() && sp(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && sp(text.back()))
        text.remove_suffix(1);
    return text;
}

// Bytes from 0x80 up pass through unchanged, so folding leaves multi-byte characters whole and the
// length as it was.
static char lower_ascii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes) {
    if (text.size() <= max_bytes)
        return text;
    // text[end] can be read because the text is longer than `max_bytes`. For 61 C3 A9 and a bound
    // of 2, text[2] is a continuation byte, so `end` drops to 1 and only 61 is kept.
    std::size_t end = max_bytes;
    // Back to the lead byte of the character that straddles the bound; the
    // prefix ends before it.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

std::string shown_on_a_line(std::string_view value, std::size_t max_bytes) {
    std::string out;
    for (const char c : utf8_prefix(value, max_bytes))
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f)
            out.push_back(c);
    if (value.size() > max_bytes)
        out += "…";
    // Runs last because the input may be invalid and dropping control bytes can bring separated
    // bytes together. The ellipsis and any U+FFFD come on top of `max_bytes`, so the result can be
    // longer than the bound.
    return utf8_lossy(out);
}

bool iequals_ascii(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower_ascii(a[i]) != lower_ascii(b[i]))
            return false;
    return true;
}

bool starts_with_ascii_nocase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && iequals_ascii(text.substr(0, prefix.size()), prefix);
}

std::string to_lower_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = lower_ascii(c);
    return out;
}

bool is_control_character(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Tests code points rather than bytes, because a C1 control such as U+0085 is written as two
// bytes, C2 85, while 85 may also be part of another character.
bool holds_quote_or_control(std::string_view text) {
    for (char32_t c : utf8_code_points(text))
        if (c == U'"' || is_control_character(c))
            return true;
    return false;
}

namespace {

// count / unit rounded to the nearest whole number, ties to even.
std::uint64_t divide_rounded(std::uint64_t count, std::uint64_t unit) {
    auto q = count / unit;
    auto r = count % unit;
    auto twice = 2 * r; // r < unit <= 1e9, no overflow
    // On a tie, only an odd quotient moves up: 2500 / 1000 stays 2, and 3500 / 1000 becomes 4.
    if (twice > unit || (twice == unit && (q % 2) == 1))
        ++q;
    return q;
}

} // namespace

std::string format_byte_size(std::optional<std::uint64_t> bytes) {
    if (!bytes)
        return {};
    auto n = *bytes;
    if (n < 1'000)
        return std::to_string(n) + " B";
    if (n < 1'000'000)
        return std::to_string(divide_rounded(n, 1'000)) + " kB";
    if (n < 10'000'000) {
        // Counting in tenths keeps the arithmetic in integers: 2,450,000 is 24.5 tenths, the tie
        // goes to 24, and the text is "2.4 MB".
        auto tenths = divide_rounded(n, 100'000);
        return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
    }
    if (n < 1'000'000'000)
        return std::to_string(divide_rounded(n, 1'000'000)) + " MB";
    auto tenths = divide_rounded(n, 100'000'000);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " GB";
}

std::string errno_text(int e) {
    return std::error_code(e, std::system_category()).message();
}

} // namespace tarnik
