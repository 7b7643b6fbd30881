#pragma once
// Turning stored values into shown text, and reading typed dates.

#include "rt/src/text.hpp"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarnik::app {

// Byte sizes in words (format_byte_size) are the runtime's text helper.
using ::tarnik::format_byte_size;

// The process-wide date order: true when dates are written and read month
// first. Set by the settings service; read from any thread.
bool month_first();
void set_month_first(bool on);

// A typed date: "4 Mar 2024", "4 March 2024", "2024-03-04", or three
// numbers split by '/', '.' or '-' in the user's order (a two-digit year is
// in 2000-2099). None when it isn't a real calendar date.
std::optional<std::chrono::year_month_day> parse_date_text(std::string_view text);

// "dd/mm/yyyy", or "mm/dd/yyyy" month first.
std::string format_numeric_date(std::chrono::year_month_day date);

} // namespace tarnik::app
