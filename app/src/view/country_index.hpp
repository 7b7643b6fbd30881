#pragma once
// A country code's place in the program's table of country flags, for the
// parts that show a flag without drawing it (the Qt-free services).

#include <cstdint>
#include <string_view>

namespace tarnik::app {

// The position of a two-letter code in the program's sorted country table
// (the flag pictures' order), after trimming white space and upper-casing
// its ASCII letters; -1 when that is empty or not in the table.
std::int32_t country_name_for_code(std::string_view code);

} // namespace tarnik::app
