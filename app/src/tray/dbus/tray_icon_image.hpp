#pragma once
// The tray icon's picture: the program's 64 x 64 logo, with a blue disc in
// its bottom-right corner while mods need updating.

#include <cstdint>
#include <optional>
#include <vector>

namespace tarnik::app::tray {

struct IconPixels {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> rgba; // R G B A per pixel, rows top to bottom
};

std::optional<IconPixels> render_tray_icon(bool attention);

// The same pixels as A R G B, as StatusNotifierItem pixmaps carry them.
std::vector<std::uint8_t> argb_of(const IconPixels& icon);

} // namespace tarnik::app::tray
