#include "rt/src/text.hpp"

#include <cstdint>

namespace tarnik {

namespace {

// Length of the valid UTF-8 sequence at `i`, or 0 when it is invalid.
std::size_t utf8_sequence_length(std::string_view s, std::size_t i, char32_t* cp) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    if (c < 0x80) {
        *cp = c;
        return 1;
    }
    std::size_t n = 0;
    char32_t v = 0;
    char32_t min = 0;
    if ((c & 0xE0) == 0xC0) {
        n = 2;
        v = c & 0x1F;
        min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        v = c & 0x0F;
        min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        v = c & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + n > s.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80)
            return 0;
        v = (v << 6) | (b(i + k) & 0x3F);
    }
    if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
        return 0;
    *cp = v;
    return n;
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
        char32_t cp;
        auto n = utf8_sequence_length(bytes, i, &cp);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

std::string utf8_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t cp;
        auto n = utf8_sequence_length(bytes, i, &cp);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(bytes.substr(i, n));
            i += n;
        }
    }
    return out;
}

std::size_t utf8_sequence_at(std::string_view bytes, std::size_t i, char32_t* cp) {
    return i < bytes.size() ? utf8_sequence_length(bytes, i, cp) : 0;
}

std::u32string utf8_code_points(std::string_view bytes) {
    std::u32string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t cp;
        auto n = utf8_sequence_length(bytes, i, &cp);
        if (n == 0) {
            out.push_back(U'\uFFFD');
            ++i;
        } else {
            out.push_back(cp);
            i += n;
        }
    }
    return out;
}

std::string_view trim_unicode_space(std::string_view text) {
    // Leading.
    std::size_t start = 0;
    while (start < text.size()) {
        char32_t cp;
        auto n = utf8_sequence_length(text, start, &cp);
        if (n == 0 || !is_unicode_space(cp))
            break;
        start += n;
    }
    text.remove_prefix(start);
    // Trailing: step back over whole sequences.
    std::size_t end = text.size();
    while (end > 0) {
        std::size_t k = end - 1;
        while (k > 0 && (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80 && end - k < 4)
            --k;
        char32_t cp;
        auto n = utf8_sequence_length(text, k, &cp);
        if (n == 0 || k + n != end || !is_unicode_space(cp))
            break;
        end = k;
    }
    return text.substr(0, end);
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

static char lower_ascii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes) {
    if (text.size() <= max_bytes)
        return text;
    std::size_t end = max_bytes;
    // Back to the lead byte of the character that straddles the bound; the
    // prefix ends before it.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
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

bool holds_quote_or_control(std::string_view text) {
    for (char32_t c : utf8_code_points(text))
        if (c == U'"' || is_control_character(c))
            return true;
    return false;
}

} // namespace tarnik
