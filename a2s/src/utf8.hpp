#pragma once
// Text from servers arrives as raw bytes that are meant to be UTF-8 but often
// are not; these helpers turn it into valid UTF-8 without ever failing.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tarnik::a2s {

// Decodes `bytes` as UTF-8, putting U+FFFD in place of each invalid sequence
// (each maximal invalid subpart, as the Unicode standard recommends).
std::string utf8_lossy(std::span<const std::uint8_t> bytes);

// `text` (valid UTF-8) without leading and trailing Unicode White_Space.
std::string_view trim_unicode_space(std::string_view text);

} // namespace tarnik::a2s
