#pragma once
// Decimal numbers as outside files write them (Steam's files, /proc).

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace tarnik::rt {

// The largest 64-bit signed value, as the unsigned IDs compare with it.
inline constexpr auto i64_max =
    static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());

// A day in the Unix milliseconds that stored times count in.
inline constexpr std::int64_t day_ms = 86'400'000;

// An optional "+", then only digits, within T's range.
template <class T>
std::optional<T> parse_unsigned(std::string_view text) {
    if (text.starts_with('+'))
        text.remove_prefix(1);
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return std::nullopt;
    T v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return v;
}

// An optional "+" or "-", then only digits, within 64 bits.
inline std::optional<std::int64_t> parse_signed_i64(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return std::nullopt;
    std::uint64_t magnitude = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (!negative)
        return magnitude <= max ? std::optional<std::int64_t>(static_cast<std::int64_t>(magnitude))
                                : std::nullopt;
    if (magnitude > max + 1)
        return std::nullopt;
    return magnitude == max + 1 ? std::numeric_limits<std::int64_t>::min()
                                : -static_cast<std::int64_t>(magnitude);
}

} // namespace tarnik::rt
