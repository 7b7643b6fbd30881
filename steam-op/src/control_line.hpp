#pragma once
// Control lines: what the client may write after the request.

#include "steam-op/src/protocol.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tarnik::steam_op {

// A control, or nothing when the line is no control. `line` is UTF-8 text.
std::optional<Control> parse_control_line(std::string_view line);

// The line for a control (without its line feed); Closed has none.
std::string control_line(const Control& c);

} // namespace tarnik::steam_op
