#pragma once
// Unicode lower-casing, which needs Qt's case tables; the other text
// helpers are in rt/src/text.hpp.

#include "rt/src/text.hpp"

#include <string>
#include <string_view>

namespace tarnik::app {

// Full Unicode lower-casing of UTF-8 text (invalid bytes become U+FFFD first).
std::string to_lower_unicode(std::string_view text);

} // namespace tarnik::app
