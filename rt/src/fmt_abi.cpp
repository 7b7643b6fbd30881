// libfmt is built by g++, and g++ and clang give fmt's formatting entry
// point (detail::vformat_to<char>, whose signature names an alias template)
// different link names: a clang build would find none in the library. The
// clang build makes that one instantiation itself, from the same header.
#include <fmt/format.h>

#if defined(__clang__)
template void fmt::detail::vformat_to<char>(
    fmt::detail::buffer<char>&, fmt::basic_string_view<char>,
    fmt::basic_format_args<FMT_BUFFER_CONTEXT(fmt::type_identity_t<char>)>,
    fmt::detail::locale_ref);
#endif
