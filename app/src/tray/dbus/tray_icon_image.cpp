/*
 * Turns the application's icon into packed RGBA bytes, painting an opaque disc over one corner
 * when attention is asked for, and reorders such bytes to ARGB for the D-Bus side.
 */
#include "app/src/tray/dbus/tray_icon_image.hpp"

#include "ui/shell/app_icon.hpp"

#include <QImage>

namespace tarnik::app::tray {

std::optional<IconPixels> render_tray_icon(bool attention) {
    QImage image = ui::app_icon_image();
    if (image.isNull())
        return std::nullopt;
    image = image.convertToFormat(QImage::Format_RGBA8888);
    IconPixels out;
    out.width = image.width();
    out.height = image.height();
    out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y) {
        // Going row by row through constScanLine keeps the result packed at width * 4 bytes a row,
        // whatever stride the image has.
        const auto* line = image.constScanLine(y);
        std::copy(line, line + out.width * 4,
                  out.rgba.begin() + static_cast<std::ptrdiff_t>(y) * out.width * 4);
    }
    if (attention && out.height > 0) {
        // At 64 x 64, r is 12 and the centre is (51, 51), so the disc reaches exactly to the last
        // column and row, 63.
        const int r = out.width / 5;
        const int cx = out.width - r - 1;
        const int cy = out.height - r - 1;
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x) {
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > r * r)
                    continue;
                auto* p = &out.rgba[(static_cast<std::size_t>(y) * out.width + x) * 4];
                p[0] = 0x4F;
                p[1] = 0x9C;
                p[2] = 0xF5;
                p[3] = 0xFF;
            }
    }
    return out;
}

std::vector<std::uint8_t> argb_of(const IconPixels& icon) {
    std::vector<std::uint8_t> out(icon.rgba.size());
    // The bound i + 3 keeps a trailing partial pixel from being read past the end.
    for (std::size_t i = 0; i + 3 < icon.rgba.size(); i += 4) {
        out[i] = icon.rgba[i + 3];
        out[i + 1] = icon.rgba[i];
        out[i + 2] = icon.rgba[i + 1];
        out[i + 3] = icon.rgba[i + 2];
    }
    return out;
}

} // namespace tarnik::app::tray
