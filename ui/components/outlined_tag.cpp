#include "ui/components/outlined_tag.hpp"
#include "ui/components/row_font.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace tarnik::ui {

namespace {

// Inter 12 px without the shaper's extras, as the rows' texts: made once
// and only read after, from the interface thread and the render thread's
// paint alike.
struct TagFace {
    QFont font;
    qreal height = 0;
    qreal ascent = 0;
};

const TagFace& tag_face() {
    static const TagFace face = [] {
        const QFont font = row_font("Inter", 12, QFont::Normal);
        const QFontMetricsF metrics(font);
        return TagFace{font, metrics.height(), metrics.ascent()};
    }();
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
    // The width a text item gives it: its advance, to the next pixel.
    text_width_ =
        text_.isEmpty() ? 0 : qCeil(QFontMetricsF(tag_face().font).horizontalAdvance(text_));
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
    painter->drawRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), tag_radius - 0.5,
                             tag_radius - 0.5);
    if (text_.isEmpty())
        return;
    const TagFace& face = tag_face();
    painter->setFont(face.font);
    painter->drawText(
        QPointF((width() - text_width_) / 2, (height() - face.height) / 2 + face.ascent), text_);
}

} // namespace tarnik::ui
