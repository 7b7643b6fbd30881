#pragma once
// The face the drawn rows and tags lay their words out in: a family at a
// pixel size and weight, without the shaper's extras (kerning pairs,
// ligatures). Shaping was most of laying a row's short texts out, and a
// script that needs the shaper still gets it. The glyph warmer draws the
// same faces, so its glyphs are the ones the rows find in the cache.

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QtMath>

namespace tarnik::ui {

inline QFont row_font(const char* family, int pixel_size, QFont::Weight weight) {
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixel_size);
    font.setWeight(weight);
    font.setStyleStrategy(
        static_cast<QFont::StyleStrategy>(QFont::PreferDefault | QFont::PreferNoShaping));
    return font;
}

// A face with the measures a drawn tag places its word by. Made once by
// each item kind and only read after, from the interface thread and the
// render thread's paint alike.
struct RowFace {
    QFont font;
    qreal height = 0;
    qreal ascent = 0;

    // The width a text item gives `text`: its advance, to the next pixel.
    qreal text_width(const QString& text) const {
        return text.isEmpty() ? 0 : qCeil(QFontMetricsF(font).horizontalAdvance(text));
    }
};

inline RowFace row_face(const char* family, int pixel_size, QFont::Weight weight) {
    QFont font = row_font(family, pixel_size, weight);
    const QFontMetricsF metrics(font);
    return RowFace{font, metrics.height(), metrics.ascent()};
}

} // namespace tarnik::ui
