#pragma once
// The face the drawn rows and tags lay their words out in: a family at a
// pixel size and weight, without the shaper's extras (kerning pairs,
// ligatures). Shaping was most of laying a row's short texts out, and a
// script that needs the shaper still gets it. The glyph warmer draws the
// same faces, so its glyphs are the ones the rows find in the cache.

#include <QFont>
#include <QString>

namespace tarnik::ui {

inline QFont row_font(const char* family, int pixel_size, QFont::Weight weight) {
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixel_size);
    font.setWeight(weight);
    font.setStyleStrategy(
        static_cast<QFont::StyleStrategy>(QFont::PreferDefault | QFont::PreferNoShaping));
    return font;
}

} // namespace tarnik::ui
