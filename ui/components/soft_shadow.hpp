#pragma once
// SoftShadow: a drop shadow with a blurred edge under a rounded card, drawn
// from one small picture of a blurred corner, stretched along the sides.
// The item is the card's rectangle grown by `blur` on every side; the
// shadow's solid part is the card's own shape, with `radius` corners, in
// `color`, fading out over `blur` pixels beyond it. Layered see-through
// rectangles standing in for a blur cost the software renderer a blend of
// each layer over every changed part of the window they cover; here the
// picture is made once per colour, size and pixel ratio, and what the card
// hides of it is never drawn.

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

// The picture: a square whose inner rounded square is `radius` at its
// corners, `blur` in from every edge, fading to clear at the edges; the
// nine-patch's corners are `blur` + `radius` wide, and its middle, which
// the sides stretch, is beyond the blur's reach from every edge.
QImage soft_shadow_picture(const QColor& color, qreal radius, qreal blur, qreal ratio);

class SoftShadow : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE set_color NOTIFY color_changed)
    Q_PROPERTY(qreal radius READ radius WRITE set_radius NOTIFY radius_changed)
    Q_PROPERTY(qreal blur READ blur WRITE set_blur NOTIFY blur_changed)

public:
    explicit SoftShadow(QQuickItem* parent = nullptr);

    QColor color() const { return color_; }
    void set_color(const QColor& color);
    qreal radius() const { return radius_; }
    void set_radius(qreal radius);
    qreal blur() const { return blur_; }
    void set_blur(qreal blur);

signals:
    void color_changed();
    void radius_changed();
    void blur_changed();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;

private:
    QColor color_{0, 0, 0, 0x40};
    qreal radius_ = 8;
    qreal blur_ = 24;
    // The picture changed since the node last took it.
    bool picture_dirty_ = true;
};

} // namespace tarnik::ui
