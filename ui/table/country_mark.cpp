/*
 * Draws a country's mark as either a framed flag or a framed pill holding the country's code. The
 * measuring and drawing functions work on any painter, and the CountryMark item wraps them for
 * QML. Its setters ignore an unchanged value, store the new one, refresh what depends on it, ask
 * for a repaint and only then emit their signal.
 */
#include "ui/table/country_mark.hpp"
#include "ui/components/row_font.hpp"

#include "ui/table/flag_picture.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace tarnik::ui {

namespace {

// The code's face: JetBrains Mono 11 px DemiBold, as the rows' other
// figures.
const RowFace& code_face() {
    // The face is built on first use and kept, so the fonts have to be registered before that.
    static const RowFace face = row_face("JetBrains Mono", 11, QFont::DemiBold);
    return face;
}

constexpr qreal flag_width = 20;
constexpr qreal flag_height = 15;
constexpr qreal pill_height = 14;
constexpr qreal pill_padding = 3;

} // namespace

QSizeF country_mark_size(bool flagged, qreal code_width) {
    // A code 14 px wide gives a pill of 20x14, with 3 px of padding on either side.
    return flagged ? QSizeF(flag_width, flag_height)
                   : QSizeF(code_width + 2 * pill_padding, pill_height);
}

qreal country_code_width(const QString& code) {
    return code_face().text_width(code);
}

void draw_country_mark(QPainter* painter, const QPointF& at, bool flagged, const QImage& flag,
                       const QString& code, qreal code_width, const QColor& frame_color,
                       const QColor& code_color) {
    painter->save();
    painter->translate(at);
    painter->setRenderHint(QPainter::Antialiasing);
    // A 1 px frame inside the box's edge, as a bordered rectangle draws it.
    const auto frame = [&](qreal w, qreal h, qreal radius) {
        painter->setPen(QPen(frame_color, 1));
        painter->setBrush(Qt::NoBrush);
        // A 1 px pen is centred on its path, so the path runs half a pixel inside: for a width of
        // 20 it goes from 0.5 to 19.5 and the stroke covers 0 to 20.
        painter->drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), radius - 0.5, radius - 0.5);
    };
    if (flagged) {
        draw_flag_cover(painter, flag, QRectF(0, 0, flag_width, flag_height));
        // Drawn after the flag, so that the picture doesn't cover the frame.
        frame(flag_width, flag_height, 1);
    } else {
        frame(code_width + 2 * pill_padding, pill_height, 4);
        if (!code.isEmpty()) {
            const RowFace& face = code_face();
            painter->setFont(face.font);
            painter->setPen(code_color);
            // drawText takes the baseline, so the ascent is added to the top of the centred line:
            // a height of 16 and an ascent of 12 put it at 11.
            painter->drawText(QPointF(pill_padding, (pill_height - face.height) / 2 + face.ascent),
                              code);
        }
    }
    painter->restore();
}

CountryMark::CountryMark(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    resize_to_content();
}

void CountryMark::set_code(const QString& code) {
    if (code == code_)
        return;
    code_ = code;
    // Measured once here and reused by each paint; the resize below needs the new width.
    code_width_ = country_code_width(code_);
    resize_to_content();
    // A new code can be as wide as the old one, so the repaint is asked for even when the size
    // stays the same.
    update();
    emit code_changed();
}

void CountryMark::set_flag_index(int index) {
    if (index == flag_index_)
        return;
    flag_index_ = index;
    image_ = flag_image(index);
    resize_to_content();
    update();
    emit flag_changed();
}

void CountryMark::set_frame_color(const QColor& color) {
    if (color == frame_color_)
        return;
    frame_color_ = color;
    update();
    emit colors_changed();
}

void CountryMark::set_code_color(const QColor& color) {
    if (color == code_color_)
        return;
    code_color_ = color;
    update();
    emit colors_changed();
}

void CountryMark::resize_to_content() {
    const QSizeF size = country_mark_size(flagged(), code_width_);
    setImplicitSize(size.width(), size.height());
}

void CountryMark::paint(QPainter* painter) {
    draw_country_mark(painter, QPointF(0, 0), flagged(), image_, code_, code_width_, frame_color_,
                      code_color_);
}

} // namespace tarnik::ui
