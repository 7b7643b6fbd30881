/*
 * Turns sRGB colours into OKLCH and back, and uses the pair to move a colour onto the desktop's
 * accent. to_oklch undoes the sRGB curve, mixes the channels into three cone responses, takes
 * their cube roots and reads the result as polar coordinates; from_oklch takes the same steps
 * backwards. accent_tint joins the two, taking lightness from one colour and chroma and hue from
 * the other.
 */
#include "ui/theme/accent_tint.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarnik::ui {

namespace {

double to_linear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The two branches meet where to_linear's do: 0.04045 / 12.92 is about 0.0031308, so change both
// thresholds together.
double from_linear(double c) {
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

int channel(double c) {
    return static_cast<int>(std::clamp(std::round(c * 255.0), 0.0, 255.0));
}

} // namespace

Oklch to_oklch(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    const double r = to_linear(rgb.redF());
    const double g = to_linear(rgb.greenF());
    const double b = to_linear(rgb.blueF());
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    const double L = 0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s;
    const double A = 1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s;
    const double B = 0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s;
    double h = std::atan2(B, A) * 180.0 / std::numbers::pi;
    // atan2 gives -180 to 180 degrees, so a hue of -90 is stored as 270.
    if (h < 0)
        h += 360.0;
    return {L, std::hypot(A, B), h};
}

QColor from_oklch(const Oklch& lch) {
    const double hr = lch.h * std::numbers::pi / 180.0;
    const double A = lch.c * std::cos(hr);
    const double B = lch.c * std::sin(hr);
    const double l = std::pow(lch.l + 0.3963377774 * A + 0.2158037573 * B, 3);
    const double m = std::pow(lch.l - 0.1055613458 * A - 0.0638541728 * B, 3);
    const double s = std::pow(lch.l - 0.0894841775 * A - 1.2914855480 * B, 3);
    const double r = 4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s;
    const double g = -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s;
    const double b = -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s;
    // An OKLCH colour can lie outside sRGB, so the linear values are cut to 0..1 first; such a
    // colour doesn't convert back to the same lch.
    return QColor(channel(from_linear(std::clamp(r, 0.0, 1.0))),
                  channel(from_linear(std::clamp(g, 0.0, 1.0))),
                  channel(from_linear(std::clamp(b, 0.0, 1.0))));
}

QColor accent_tint(const QColor& c, const QColor& desktop_accent) {
    if (!desktop_accent.isValid() || desktop_accent.alpha() == 0)
        return c;
    const Oklch base = to_oklch(c);
    const Oklch accent = to_oklch(desktop_accent);
    return from_oklch({std::clamp(base.l, 0.0, 1.0), std::max(accent.c, 0.0), accent.h});
}

} // namespace tarnik::ui
