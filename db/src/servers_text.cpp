#include "db/src/servers_text.hpp"
#include "rt/src/text.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <optional>

namespace tarnik::db {

std::string_view trim_white_space(std::string_view text) {
    return trim_unicode_space(text);
}

std::string quote_stored_text(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    for (std::size_t i = 0; i < text.size();) {
        char ch = text[i];
        auto b = static_cast<unsigned char>(ch);
        switch (ch) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\0':
            out += "\\0";
            break;
        default:
            if (b < 0x20 || b == 0x7F) {
                out += fmt::format("\\u{{{:x}}}", b);
            } else if (b == 0xC2 && i + 1 < text.size() &&
                       static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                       static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
                // C1 control characters, U+0080 to U+009F.
                out += fmt::format("\\u{{{:x}}}", static_cast<unsigned char>(text[i + 1]));
                ++i;
            } else {
                out.push_back(ch);
            }
        }
        ++i;
    }
    out.push_back('"');
    return out;
}

} // namespace tarnik::db
