#pragma once
// Judging the request line: every refusal has its own message, which the
// helper sends back as the "error" event's message.

#include "rt/src/result.hpp"
#include "steam-op/src/protocol.hpp"

#include <string>
#include <string_view>

namespace tarnik::steam_op {

// Judges the raw bytes of the request line as read from standard input (up
// to and including its line feed, or up to the end of input; the reader
// stops after max_request_bytes + 1 bytes).
Result<Request, std::string> judge_request_bytes(std::string_view bytes);

// Reads a request line that is known to be UTF-8 and short enough.
Result<Request, std::string> parse_request_line(std::string_view text);

} // namespace tarnik::steam_op
