#pragma once
// fmt's formatting engine (`detail::vformat_to<char>`, and with it the
// float, integer and padding writers) is compiled into libfmt; without this
// declaration every file that logs or formats compiles its own copy of it.
// A clang build compiles its one copy in rt/src/fmt_abi.cpp instead, as
// libfmt's (built by g++) has a name clang doesn't ask for.
// Included ahead of everything through the precompiled header and by
// rt/src/log.hpp.

#include <fmt/core.h>

FMT_BEGIN_NAMESPACE
namespace detail {
extern template FMT_API void vformat_to<char>(buffer<char>&, basic_string_view<char>,
                                              basic_format_args<FMT_BUFFER_CONTEXT(char)>,
                                              locale_ref);
} // namespace detail
FMT_END_NAMESPACE
