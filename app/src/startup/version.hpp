#pragma once
// The program's version, compiled in.

#include <string_view>

namespace tarnik::app {

inline constexpr std::string_view version_text = "4.0.4";

} // namespace tarnik::app
