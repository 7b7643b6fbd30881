#pragma once
// Event lines: the helper writes them (`encode_event`), the client reads
// them (`parse_event_line`), tolerating keys it does not know.

#include "steam-op/src/protocol.hpp"

#include <string>
#include <string_view>
#include <variant>

namespace tarnik::steam_op {

// One event as compact JSON, keys in the protocol's order, without the line
// feed. The text inside is escaped; invalid UTF-8 in it is replaced.
std::string encode_event(const Event& e);

// A line that is not an event at all (not JSON, not an object, or an object
// without "event").
struct PlainText {};
// An object with "event" that cannot be read as an event; `word` is the
// value of "event" when that is a string, else empty.
struct UnknownEvent {
    std::string word;
};
using EventLine = std::variant<PlainText, UnknownEvent, Event>;

// Reads one line of the helper's output (UTF-8 text, line feed removed or not).
EventLine parse_event_line(std::string_view line);

// The line as it may appear in a log: a web ticket in it is hidden. Lines
// that cannot be read and mention a ticket are hidden whole.
std::string redact_event_line(std::string_view line);

} // namespace tarnik::steam_op
