#pragma once
// tnk://server links: short enough to paste into a chat, carrying a
// server's address, its two ports, its branch and, when the sharer chose,
// its password.

#include "app/src/share/share_record.hpp"
#include "rt/src/result.hpp"

#include <string>
#include <string_view>

namespace tarnik::app::share {

// tnk://server?ip=...&gamePort=...&queryPort=...[&password=...]&version=...
// The password goes along only when `include_password` is set and the
// record holds a non-empty one.
std::string build_server_link(const ShareRecord& record, bool include_password);

// Reads a link: `text` is trimmed and starts with "tnk://" in any ASCII
// case. Oversized input is refused before anything is decoded.
Result<ShareRecord, LinkParseError> parse_server_link(std::string_view text);

} // namespace tarnik::app::share
