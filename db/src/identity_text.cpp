/*
 * Measures, compares and capitalises UTF-8 text with stateless helpers, turning to GLib only for
 * the step that needs Unicode case tables.
 */
#include "db/src/identity_text.hpp"

#include "db/src/servers_text.hpp"

#include <glib.h>

namespace tarnik::db {

std::size_t count_chars(std::string_view text) {
    std::size_t n = 0;
    // Bytes after the first of a character have the top bits 10, so only the others count: "ß" is
    // C3 9F and gives 1.
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    return n;
}

bool is_blank(std::string_view text) {
    return trim_white_space(text).empty();
}

bool names_equal(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i]))
            return false;
    return true;
}

std::string upper_initial(std::string_view text) {
    if (text.empty())
        return {};
    gunichar c = g_utf8_get_char_validated(text.data(), static_cast<gssize>(text.size()));
    // GLib returns these two values for an invalid and for a cut-off sequence.
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2))
        return {};
    // g_unichar_to_utf8 writes up to 6 bytes and no terminator, so the length travels with the
    // buffer.
    char first[6];
    gint len = g_unichar_to_utf8(c, first);
    // g_utf8_strup applies the special casings (ß to SS and the like).
    gchar* upper = g_utf8_strup(first, len);
    std::string out(upper);
    g_free(upper);
    return out;
}

} // namespace tarnik::db
