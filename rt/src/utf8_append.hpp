#pragma once
// Writing code points as UTF-8 (the decoder is in text.hpp).

#include <string>

namespace tarnik {

// Appends the UTF-8 form of code point `c`.
void append_utf8(std::string& out, char32_t c);

} // namespace tarnik
