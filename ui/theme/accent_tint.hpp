#pragma once
// Recolouring with the desktop's accent in OKLCH: the result keeps how light
// the input is and takes the accent's colourfulness and hue.

#include <QColor>

namespace tarnik::ui {

struct Oklch {
    double l = 0; // lightness, 0 to 1
    double c = 0; // chroma
    double h = 0; // hue in degrees
};

Oklch to_oklch(const QColor& colour);
// Opaque; each channel clamped to 0..255.
QColor from_oklch(const Oklch& lch);

// `c` unchanged (alpha included) when the accent is fully transparent, which
// is how a desktop without an accent colour is reported.
QColor accent_tint(const QColor& c, const QColor& desktop_accent);

} // namespace tarnik::ui
