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

// The text in double quotes, with double quotes, backslashes and control
// characters escaped by a backslash, so that a stored value shows exactly.
std::string quote_stored_text(std::string_view text);

} // namespace tarnik::db
