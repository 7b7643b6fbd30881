#pragma once
// UTF-8 checks shared by the helper and its client: both streams carry UTF-8
// text, and text from Steam (folders) or from the other side may not be.

#include <string>
#include <string_view>

namespace tarnik::steam_op {

bool is_valid_utf8(std::string_view bytes);

// Replaces every invalid sequence with U+FFFD (one per maximal invalid part).
std::string replace_invalid_utf8(std::string_view bytes);

// Removes leading and trailing Unicode white space (the White_Space
// property). The text must be valid UTF-8.
std::string_view trim_unicode_space(std::string_view text);

// Removes trailing Unicode white space only.
std::string_view trim_unicode_space_end(std::string_view text);

} // namespace tarnik::steam_op
