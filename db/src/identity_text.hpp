#pragma once
// Text rules for player names and profile folders: blank means empty after
// trimming Unicode white space; names compare with the case of the ASCII
// letters A to Z ignored and every other character exact (SQLite's NOCASE).

#include <cstddef>
#include <string>
#include <string_view>

namespace tarnik::db {

// The number of Unicode characters (scalar values) in UTF-8 text.
std::size_t count_chars(std::string_view text);

// Empty once Unicode white space is trimmed from both ends.
bool is_blank(std::string_view text);

// Equal byte length, then byte for byte with A-Z folded to a-z.
bool names_equal(std::string_view a, std::string_view b);

// The first character of `text` in upper case with the full Unicode
// mapping (which may give more than one character: "ß" gives "SS"); the
// empty text for empty or malformed text.
std::string upper_initial(std::string_view text);

} // namespace tarnik::db
