#pragma once
// The shown names of DayZ's maps.

#include <string>
#include <string_view>

namespace tarnik::app {

// The display name of a map folder name ("chernarusplus" → "Chernarus",
// compared after lower-casing); any other name is given back as it is.
std::string map_display_name(std::string_view map);

} // namespace tarnik::app
