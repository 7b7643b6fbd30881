/*
 * Builds the file name proposed for an exported server. The server's name is made valid UTF-8,
 * walked one character at a time and filtered, then joined with the address, port and stamp.
 */
#include "app/src/share/file_name.hpp"

#include "rt/src/text.hpp"

// Qt Core only for its Unicode character tables; nothing of Qt crosses the
// header.
#include <QChar>

namespace tarnik::app::share {

namespace {

// Decodes one scalar value of valid UTF-8 text at `i`, moving `i` past it.
char32_t next_scalar(std::string_view s, std::size_t& i) {
    // The lead byte gives the length and its low bits, and each following byte adds six more: C3
    // A9 starts as 3 and becomes 0xE9, "é".
    const auto b0 = static_cast<unsigned char>(s[i]);
    const std::size_t len = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 1;
    char32_t c = len == 4 ? (b0 & 0x07) : len == 3 ? (b0 & 0x0F) : len == 2 ? (b0 & 0x1F) : b0;
    for (std::size_t k = 1; k < len && i + k < s.size(); ++k)
        c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += len;
    return c;
}

bool keeps(char32_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' ||
        c == '-' || c == '_')
        return true;
    // Below U+00AA only the ASCII set above is kept, so the Unicode tables aren't asked.
    return c >= 0xAA && QChar::isLetterOrNumber(c);
}

} // namespace

std::string file_name_part(std::string_view name) {
    const std::string text = utf8_lossy(name);
    std::string out;
    std::size_t i = 0;
    // The limit counts characters, not bytes, so a multi-byte one is never cut in half.
    for (int count = 0; i < text.size() && count < 60; ++count) {
        const std::size_t start = i;
        const char32_t c = next_scalar(text, i);
        if (keeps(c))
            out.append(text, start, i - start);
        else
            out.push_back('_');
    }
    // Trimming comes last, so a cut that ends on a space leaves none behind.
    return std::string(trim_unicode_space(out));
}

std::string export_file_name(const ShareRecord& record, std::string_view stamp) {
    std::string name = file_name_part(record.name ? std::string_view(*record.name) : "server");
    name += '_';
    name += record.ip_address;
    name += '_';
    name += std::to_string(record.game_port);
    name += '_';
    name += stamp;
    name += ".tnk";
    return name;
}

} // namespace tarnik::app::share
