/*
 * Sends a shared text to the link or the file reader; the prefix test here is the one
 * parse_server_link relies on.
 */
#include "app/src/share/read_share.hpp"

#include "app/src/share/link.hpp"
#include "app/src/share/server_file.hpp"
#include "rt/src/text.hpp"

namespace tarnik::app::share {

Result<ShareRecord, LinkParseError> read_share_text(std::string_view text) {
    text = trim_unicode_space(text);
    if (text.size() >= 6 && starts_with_ascii_nocase(text, "tnk://"))
        return parse_server_link(text);
    return read_server_file(text);
}

} // namespace tarnik::app::share
