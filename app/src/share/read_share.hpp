#pragma once
// One entry for every text that may hold a shared server: a pasted text, a
// link handed over by a later start, or a .tnk file's contents.

#include "app/src/share/share_record.hpp"
#include "rt/src/result.hpp"

#include <string_view>

namespace tarnik::app::share {

// Trims the text; one that starts with "tnk://" (any ASCII case) is read as
// a link, anything else as a server file.
Result<ShareRecord, LinkParseError> read_share_text(std::string_view text);

} // namespace tarnik::app::share
