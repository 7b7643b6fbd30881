#pragma once
// Small text helpers shared by every library: UTF-8 checks, lossy
// decoding, trimming, case-insensitive comparison and byte sizes in words.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarnik {

bool is_valid_utf8(std::string_view bytes);

// The bytes as UTF-8 text, each invalid sequence replaced by one U+FFFD:
// a maximal invalid part (a lead byte and the continuation bytes it allows,
// cut short) is one sequence, as the Unicode standard recommends.
std::string utf8_lossy(std::string_view bytes);

// The longest start of `text` that is at most `max_bytes` long and doesn't
// end inside a UTF-8 sequence: a character that would be cut is left out
// whole. Texts from outside (servers, web answers) are bounded with it.
std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes);

// A value from outside as one line of what the program says shows it: at
// most `max_bytes` of it (an ellipsis after a cut), its control characters
// left out, valid UTF-8.
std::string shown_on_a_line(std::string_view value, std::size_t max_bytes);

// The length of the valid UTF-8 sequence at byte `i`, with its code point
// in `*cp`; 0 when the bytes there are not valid UTF-8.
std::size_t utf8_sequence_at(std::string_view bytes, std::size_t i, char32_t* cp);

// The character at byte `i` (before the end) and the bytes it takes: an
// invalid sequence reads as U+FFFD over its maximal invalid part, as
// utf8_lossy replaces it.
struct Utf8Char {
    char32_t code_point = 0;
    std::size_t length = 0;
};
Utf8Char utf8_char_at(std::string_view bytes, std::size_t i);

// The code points of UTF-8 text, each invalid sequence read as U+FFFD (as
// utf8_lossy replaces it).
std::u32string utf8_code_points(std::string_view bytes);

// Unicode's White_Space property.
bool is_unicode_space(char32_t c);

// Trims Unicode white space at both ends of UTF-8 text (invalid bytes are
// never white space, so they stay).
std::string_view trim_unicode_space(std::string_view text);

// Trims Unicode white space at the end only.
std::string_view trim_unicode_space_end(std::string_view text);

// Trims ASCII white space (blank, tab, line feed, carriage return, form
// feed, vertical tab) at both ends.
std::string_view trim_ascii_space(std::string_view text);

bool iequals_ascii(std::string_view a, std::string_view b);
bool starts_with_ascii_nocase(std::string_view text, std::string_view prefix);
std::string to_lower_ascii(std::string_view text);

// A C0 or C1 control character, or DEL.
bool is_control_character(char32_t c);

// True when UTF-8 text holds a double quote or a control character (an
// invalid byte reads as U+FFFD, which is neither): what a word of DayZ's
// command line can't carry.
bool holds_quote_or_control(std::string_view text);

// A byte count in decimal units: "999 B", "2 kB", "2.5 MB", "10 MB",
// "1.0 GB"; empty for none. Rounding takes the nearest value of the shown
// precision, an exact half going to the even digit. The services' texts
// and the window's task words both use it.
std::string format_byte_size(std::optional<std::uint64_t> bytes);

// What the system says of an errno value.
std::string errno_text(int e);

} // namespace tarnik
