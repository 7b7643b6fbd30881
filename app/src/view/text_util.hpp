#pragma once
// Unicode lower-casing, which needs Qt's case tables; the other text
// helpers are in rt/src/text.hpp.

#include "rt/src/text.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace tarnik::app {

// Full Unicode lower-casing of UTF-8 text (invalid bytes become U+FFFD first).
std::string to_lower_unicode(std::string_view text);

// The search text split at every run of Unicode white space, each word
// lower-cased by Unicode rules; no words for a blank text.
std::vector<std::string> search_words(std::string_view text);

} // namespace tarnik::app
