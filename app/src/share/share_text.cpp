/*
 * Encodes and decodes the text of shares, and checks host names and passwords against the limits
 * in share_record.hpp. The functions keep no state between calls. The two decoders treat malformed
 * input differently: percent_decode copies a bad escape through, while base64_decode refuses the
 * whole text, and decode_shared_password relies on that refusal to recognise a password that was
 * shared as plain text.
 */
#include "app/src/share/share_text.hpp"

#include "app/src/share/share_record.hpp"

#include "rt/src/text.hpp"

#include <arpa/inet.h>

#include <array>
#include <cstdint>

namespace tarnik::app::share {

namespace {

constexpr std::string_view hex_digits = "0123456789ABCDEF";
constexpr std::string_view b64_alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool is_unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

int hex_value(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "=" gives -1 like other foreign characters, so padding outside the end of the last group makes
// base64_decode refuse the text.
int b64_value(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// The caller must have ruled out NUL bytes: c_str() would end at the first one, and only the part
// before it would be checked.
bool is_ip_literal(std::string_view text) {
    // inet_pton needs a terminated string; an address is short.
    if (text.size() > 64)
        return false;
    const std::string s(text);
    // Sized for IPv6, the larger of the two forms. The parsed bytes are dropped; only the return
    // value counts.
    std::array<unsigned char, 16> buf{};
    return inet_pton(AF_INET, s.c_str(), buf.data()) == 1 ||
           inet_pton(AF_INET6, s.c_str(), buf.data()) == 1;
}

bool label_ok(std::string_view label) {
    if (label.size() > max_host_label_bytes)
        return false;
    for (char c : label) {
        const bool ok =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        if (!ok)
            return false;
    }
    // The empty test comes first because front() and back() need at least one character.
    return label.empty() || (label.front() != '-' && label.back() != '-');
}

} // namespace

std::string percent_encode(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        // Plain char may be signed; without the cast a byte above 0x7F could shift to a negative
        // index.
        const auto c = static_cast<unsigned char>(ch);
        if (is_unreserved(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(hex_digits[c >> 4]);
            out.push_back(hex_digits[c & 0x0F]);
        }
    }
    return out;
}

std::string percent_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, so a trailing "%4" is copied as it is. "%2F" gives
        // 2 * 16 + 15 = 47, a "/". The result can hold any byte, NUL included.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = hex_value(text[i + 1]);
            const int lo = hex_value(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

std::string base64_encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Going through uint8_t keeps a negative char from extending its sign over the other bytes
        // of the group.
        const std::uint32_t v = (std::uint32_t(std::uint8_t(bytes[i])) << 16) |
                                (std::uint32_t(std::uint8_t(bytes[i + 1])) << 8) |
                                std::uint32_t(std::uint8_t(bytes[i + 2]));
        out.push_back(b64_alphabet[(v >> 18) & 63]);
        out.push_back(b64_alphabet[(v >> 12) & 63]);
        out.push_back(b64_alphabet[(v >> 6) & 63]);
        out.push_back(b64_alphabet[v & 63]);
    }
    const std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        // Eight bits fill two digits, the second one's low four bits being zero: "M" (0x4D) gives
        // 19 and 16, so "TQ==".
        const std::uint32_t v = std::uint32_t(std::uint8_t(bytes[i])) << 16;
        out.push_back(b64_alphabet[(v >> 18) & 63]);
        out.push_back(b64_alphabet[(v >> 12) & 63]);
        out += "==";
    } else if (rest == 2) {
        const std::uint32_t v = (std::uint32_t(std::uint8_t(bytes[i])) << 16) |
                                (std::uint32_t(std::uint8_t(bytes[i + 1])) << 8);
        out.push_back(b64_alphabet[(v >> 18) & 63]);
        out.push_back(b64_alphabet[(v >> 12) & 63]);
        out.push_back(b64_alphabet[(v >> 6) & 63]);
        out.push_back('=');
    }
    return out;
}

std::optional<std::string> base64_decode(std::string_view text) {
    // Empty text passes this and decodes to an empty string, not to a failure.
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        std::size_t pad = 0;
        if (last) {
            if (text[i + 3] == '=')
                pad = text[i + 2] == '=' ? 2 : 1;
        }
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            int d = 0;
            // Padded places add six zero bits, so a group is 24 bits wide whatever its padding.
            if (k < 4 - pad) {
                d = b64_value(text[i + k]);
                if (d < 0)
                    return std::nullopt;
            }
            v = (v << 6) | std::uint32_t(d);
        }
        // Unused bits of the last group must be zero, so that one text
        // decodes from exactly one encoding.
        if (pad == 1 && (v & 0xFF) != 0)
            return std::nullopt;
        // With two pads only the top byte carries data: "TQ==" passes, while "TR==" leaves 0x1000
        // in the low 16 bits and is refused.
        if (pad == 2 && (v & 0xFFFF) != 0)
            return std::nullopt;
        out.push_back(static_cast<char>((v >> 16) & 0xFF));
        if (pad < 2)
            out.push_back(static_cast<char>((v >> 8) & 0xFF));
        if (pad < 1)
            out.push_back(static_cast<char>(v & 0xFF));
    }
    return out;
}

std::string decode_shared_password(std::string_view value) {
    // Base64 that decodes to something other than UTF-8 counts as plain text: "abcd" gives the
    // bytes 69 B7 1D, which aren't valid UTF-8, so "abcd" itself is the password. The fallback
    // uses the untrimmed value, which keeps a plain password's outer spaces.
    if (auto bytes = base64_decode(trim_unicode_space(value)); bytes && is_valid_utf8(*bytes))
        return std::move(*bytes);
    return utf8_lossy(value);
}

bool passes_host_check(std::string_view address) {
    // The system reads an address only up to a NUL: what follows one would
    // be stored but never used.
    if (address.empty() || address.size() > max_host_bytes ||
        address.find('\0') != std::string_view::npos)
        return false;
    // Tried before the labels because the ":" of an IPv6 address would fail label_ok.
    if (is_ip_literal(address))
        return true;
    std::size_t start = 0;
    while (true) {
        const auto dot = address.find('.', start);
        // After a trailing dot `start` equals the size, for which substr still gives an empty
        // label; so "example.com." passes.
        const auto label =
            address.substr(start, dot == std::string_view::npos ? address.npos : dot - start);
        if (!label_ok(label))
            return false;
        if (dot == std::string_view::npos)
            return true;
        start = dot + 1;
    }
}

bool is_usable_shared_password(std::string_view password) {
    return utf8_char_count(password) <= max_link_password_chars &&
           !holds_quote_or_control(password);
}

std::size_t utf8_char_count(std::string_view text) {
    std::size_t n = 0;
    // Counts the bytes that aren't continuation bytes (10xxxxxx): "é" is C3 A9 and counts once.
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    return n;
}

} // namespace tarnik::app::share
