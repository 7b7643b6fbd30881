/*
 * Draws a text in a rounded outline of the same colour. Setting the text measures it once; the
 * stored width then gives both the implicit size and the centring in paint, while a new colour
 * only repaints.
 */
#include "ui/components/outlined_tag.hpp"
#include "ui/components/row_font.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace tarnik::ui {

namespace {

// Inter 12 px, as the rows' texts.
const RowFace& tag_face() {
    static const RowFace face = row_face("Inter", 12, QFont::Normal);
    return face;
}

constexpr qreal tag_height = 18;
constexpr qreal tag_padding = 6;
constexpr qreal tag_radius = 4;

} // namespace

OutlinedTag::OutlinedTag(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setImplicitSize(2 * tag_padding, tag_height);
}

void OutlinedTag::set_text(const QString& text) {
    if (text == text_)
        return;
    text_ = text;
    // Must change together with text_, since paint centres by this width without measuring again.
    text_width_ = tag_face().text_width(text_);
    setImplicitSize(text_width_ + 2 * tag_padding, tag_height);
    update();
    emit text_changed();
}

void OutlinedTag::set_tag_color(const QColor& color) {
    if (color == tag_color_)
        return;
    tag_color_ = color;
    update();
    emit tag_color_changed();
}

void OutlinedTag::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    // The outline inside the box's edge, as a bordered rectangle draws it.
    painter->setPen(QPen(tag_color_, 1));
    painter->setBrush(Qt::NoBrush);
    // A 1 px stroke lies half on each side of its path, so the path is inset by 0.5 and its radius
    // drops from 4 to 3.5.
    painter->drawRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), tag_radius - 0.5,
                             tag_radius - 0.5);
    if (text_.isEmpty())
        return;
    const RowFace& face = tag_face();
    painter->setFont(face.font);
    // The point is the baseline's left end, hence the ascent.
    painter->drawText(
        QPointF((width() - text_width_) / 2, (height() - face.height) / 2 + face.ascent), text_);
}

} // namespace tarnik::ui
