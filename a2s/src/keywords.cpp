/*
 * Reads a server's comma-separated keywords into a DayzKeywords. parse_dayz_keywords keeps the raw
 * text, cuts it at the commas and passes each trimmed, non-empty piece to read_piece, which sets a
 * flag for a whole word or reads the value behind a prefix. A value that doesn't parse leaves its
 * field as it was, so when a keyword is repeated the last valid one stays.
 */
#include "a2s/src/keywords.hpp"
#include "rt/src/numbers.hpp"
#include "rt/src/text.hpp"

#include <charconv>
#include <cmath>

namespace tarnik::a2s {

namespace {

// A decimal floating-point number (optional sign, "inf" and "nan" refused);
// only finite values count.
std::optional<float> parse_finite(std::string_view s) {
    // The sign is taken off by hand because from_chars accepts a minus but no plus.
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // from_chars would take a second sign; a number has only one.
    if (s.empty() || s.front() == '+' || s.front() == '-')
        return std::nullopt;
    float value = 0;
    auto [end, ec] =
        std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    // The whole piece has to be a number: "1.5x" stops at the x and is refused. An out-of-range
    // number is still consumed to its end, so it gets past this check to the next one.
    if (end != s.data() + s.size())
        return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // Beyond a float's range: too small rounds to zero, too large is
        // not finite. A double (or the exponent's sign) tells which.
        double wide = 0;
        auto [end2, ec2] =
            std::from_chars(s.data(), s.data() + s.size(), wide, std::chars_format::general);
        // "1e-50" is too small for a float but fits a double, which shows it is tiny, so it
        // becomes 0; "1e50" is refused. "1e-400" doesn't fit a double either, and there the minus
        // after the e decides.
        const auto e = s.find_first_of("eE");
        const bool tiny = ec2 == std::errc()
                              ? std::fabs(wide) < 1.0
                              : e != std::string_view::npos && e + 1 < s.size() && s[e + 1] == '-';
        if (!tiny)
            return std::nullopt;
        value = 0;
    } else if (ec != std::errc()) {
        return std::nullopt;
    }
    // from_chars itself accepts "inf" and "nan"; this is where they are turned away.
    if (!std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

bool starts_with(std::string_view s, std::string_view prefix) {
    return s.starts_with(prefix);
}

// The order of the tests matters. "shard" comes before the colon test, so a shard name may contain
// a colon, while any other piece with a colon is tried as a clock time and never reaches the
// prefixes below.
void read_piece(DayzKeywords& k, std::string_view piece) {
    if (piece == "mod")
        k.modded = true;
    else if (piece == "no3rd")
        k.no3rd = true;
    else if (piece == "battleye")
        k.battleye = true;
    else if (piece == "external")
        k.external = true;
    else if (piece == "privHive")
        k.priv_hive = true;
    else if (piece == "allowedFilePatching")
        k.allowed_file_patching = true;
    else if (starts_with(piece, "shard"))
        k.shard = std::string(piece);
    else if (const auto colon = piece.find(':'); colon != std::string_view::npos) {
        // "12:05" gives (12, 5); "24:00" and "12:60" leave the time unset.
        auto hours = rt::parse_unsigned<std::uint8_t>(piece.substr(0, colon));
        auto minutes = rt::parse_unsigned<std::uint8_t>(piece.substr(colon + 1));
        if (hours && minutes && *hours < 24 && *minutes < 60)
            k.time = std::pair{*hours, *minutes};
    } else if (starts_with(piece, "lqs")) {
        if (auto v = rt::parse_unsigned<std::uint32_t>(piece.substr(3)))
            k.lqs = v;
    } else if (starts_with(piece, "etm")) {
        if (auto v = parse_finite(piece.substr(3)))
            k.etm = v;
    } else if (starts_with(piece, "entm")) {
        if (auto v = parse_finite(piece.substr(4)))
            k.entm = v;
    } else if (starts_with(piece, "isDLC")) {
        if (auto v = rt::parse_unsigned<std::uint32_t>(piece.substr(5)))
            k.is_dlc = v;
    }
}

} // namespace

DayzKeywords parse_dayz_keywords(std::string_view text) {
    DayzKeywords k;
    k.text = std::string(text);
    std::size_t start = 0;
    // The piece after the last comma is handled before the loop ends. For "mod," start becomes 4,
    // the text's length, where substr still gives an empty piece instead of throwing.
    for (;;) {
        const auto comma = text.find(',', start);
        const auto piece = trim_unicode_space(text.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (!piece.empty())
            read_piece(k, piece);
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return k;
}

} // namespace tarnik::a2s
