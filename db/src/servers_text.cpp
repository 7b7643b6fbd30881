/*
 * Thin wrappers that give the saved-server code one trimming rule, one size limit and one quoting
 * form over the shared text helpers.
 */
#include "db/src/servers_text.hpp"
#include "rt/src/log_form.hpp"
#include "rt/src/text.hpp"

namespace tarnik::db {

std::string_view trim_white_space(std::string_view text) {
    return trim_unicode_space(text);
}

std::string bounded_outside_text(std::string_view text) {
    return std::string(utf8_prefix(text, max_outside_text_bytes));
}

std::string quote_stored_text(std::string_view text) {
    return log::quote_escaped(text, true);
}

} // namespace tarnik::db
