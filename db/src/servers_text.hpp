#pragma once
// Text rules shared by the saved-server operations: trimming white space in
// the Unicode sense, and quoting a stored text for an error message.

#include <string>
#include <string_view>

namespace tarnik::db {

// Cuts leading and trailing Unicode White_Space (spaces, tabs, line breaks,
// no-break and the other Unicode spaces) off UTF-8 text; inner space stays.
// Bytes that are not valid UTF-8 are never taken for space.
std::string_view trim_white_space(std::string_view text);

// The most bytes the store keeps of a text that came from outside: a name,
// map, version, keywords or mod name a server sent, a title from a web
// answer, a name from a link or file. Real ones are a few dozen bytes; a
// longer one is cut at a character boundary, so one hostile answer can't
// grow the store and every later start with it.
inline constexpr std::size_t max_outside_text_bytes = 1024;

// The text cut to max_outside_text_bytes at a character boundary.
std::string bounded_outside_text(std::string_view text);

// The text in double quotes, with double quotes, backslashes and control
// characters escaped by a backslash, so that a stored value shows exactly.
std::string quote_stored_text(std::string_view text);

} // namespace tarnik::db
