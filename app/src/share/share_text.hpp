#pragma once
// The text codings of shares: percent-encoding, base64 passwords and the
// check that an address is an IP address or a host name.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tarnik::app::share {

// Every byte but ASCII letters, digits and "-._~" as "%XX" (upper case).
std::string percent_encode(std::string_view bytes);
// "%XX" to its byte; a "%" not followed by two hexadecimal digits stays as
// it is, and "+" stays "+".
std::string percent_decode(std::string_view text);

// Standard alphabet with "=" padding.
std::string base64_encode(std::string_view bytes);
// Standard alphabet; only canonical padding (and zero unused bits) decodes.
std::optional<std::string> base64_decode(std::string_view text);

// A shared password: the trimmed value decoded from base64 as UTF-8 text;
// when either step fails, the value exactly as given (as valid UTF-8).
std::string decode_shared_password(std::string_view value);

// An IPv4 or IPv6 address, or a host name of 1 to 255 bytes whose labels
// hold only ASCII letters, digits and "-" (at most 63 bytes, not beginning
// or ending with "-"; empty labels are allowed). A NUL byte anywhere fails.
bool passes_host_check(std::string_view address);

// A shared password a launch can pass to DayZ: at most 256 characters (a
// link's bound) and no double quote or control character, which the launch
// refuses; one that it would refuse is refused when the share is read.
bool is_usable_shared_password(std::string_view password);

// The number of Unicode scalar values of UTF-8 text.
std::size_t utf8_char_count(std::string_view text);

} // namespace tarnik::app::share
