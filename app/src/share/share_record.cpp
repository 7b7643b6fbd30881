/*
 * Maps a share's branch number to its word and back, and gives parse errors their log text.
 * Numbers 0 to 2 survive the round trip; an unknown number or word falls back to retail instead of
 * failing.
 */
#include "app/src/share/share_record.hpp"

#include "rt/src/log_form.hpp"
#include "rt/src/text.hpp"

namespace tarnik::app::share {

std::string_view branch_word(std::int64_t branch) {
    switch (branch) {
    case 1:
        return "Experimental";
    case 2:
        return "Internal";
    default:
        return "Retail";
    }
}

std::int64_t parse_branch_text(std::string_view text) {
    const auto word = to_lower_ascii(trim_unicode_space(text));
    if (word == "internal")
        return 2;
    if (word == "experimental")
        return 1;
    return 0;
}

std::string LinkParseError::debug() const {
    switch (kind) {
    case Kind::NotRecognised:
        return "NotRecognised";
    case Kind::UnknownAction:
        return "UnknownAction";
    case Kind::BadAddress:
        return "BadAddress";
    case Kind::TooLong:
        return "TooLong";
    case Kind::NotAServer:
        return "NotAServer(" + log::debug_form(kind_text) + ")";
    }
    // Reached when `kind` holds none of the enumerators' values.
    return "NotRecognised";
}

} // namespace tarnik::app::share
