#pragma once
// FlagPicture: one country flag from the pictures the program hands over.
// The interface does not hold the flag table itself; the program sets a
// lookup that gives the picture at a position of its table.

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

// The picture at `index` of the flag table, or a null image when there is
// none. Called on the interface thread whenever a flag is drawn.
using FlagImageLookup = QImage (*)(int index);

// Set once by the program before the window is shown; null draws no flags.
void set_flag_image_lookup(FlagImageLookup lookup);

// The picture of flag `index`, or a null image when there is none.
QImage flag_image(int index);

// Draws `image` over `box`: the part of the picture with the box's shape,
// centred.
void draw_flag_cover(QPainter* painter, const QImage& image, const QRectF& box);

// The picture of flag `index` scaled to cover the item, nothing when the
// index is negative or the lookup has no picture for it.
class FlagPicture : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int index READ index WRITE set_index NOTIFY index_changed)
    // The lookup gave a picture for `index`.
    Q_PROPERTY(bool has_image READ has_image NOTIFY index_changed)

public:
    explicit FlagPicture(QQuickItem* parent = nullptr);

    int index() const { return index_; }
    void set_index(int index);
    bool has_image() const { return !image_.isNull(); }

    void paint(QPainter* painter) override;

signals:
    void index_changed();

private:
    int index_ = -1;
    QImage image_;
};

} // namespace tarnik::ui
