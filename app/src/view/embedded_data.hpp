#pragma once
// Data carried inside the program, generated at build time (app/tools):
// the application icon, the IPv4-to-country ranges and the flag pictures.

#include <span>
#include <string_view>

namespace tarnik::app::embedded {

struct FlagPicture {
    const char* code;     // two upper-case letters
    std::string_view png; // 64 by 48, 8-bit RGBA
};

std::string_view application_icon();

// 6 bytes an entry: the range's first address (big-endian), then the
// two-letter code. Sorted; empty when the build had no address data.
std::string_view ip_ranges();

// Sorted by code; empty when the build had no flag pictures.
std::span<const FlagPicture> flag_pictures();

} // namespace tarnik::app::embedded
