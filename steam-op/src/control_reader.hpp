#pragma once
// The control reader: turns the lines of standard input after the request
// into controls, on a thread of its own.

#include "steam-op/src/operation_io.hpp"
#include "steam-op/src/stdin_reader.hpp"

#include <memory>

namespace tarnik::steam_op {

// The longest control line read; a longer line is no control and is skipped.
inline constexpr std::size_t max_control_line_bytes = 65'536;

// Runs until standard input ends or fails (then sends Closed), or until the
// operation has gone.
void stdin_control_reader(StdinReader reader, std::shared_ptr<ControlChannel> channel);

} // namespace tarnik::steam_op
