#pragma once
// IconPicture: one pictogram of the icon set, drawn once per name, size,
// colour, stroke weight and pixel density into a picture that every item
// showing it shares, and shown as an image (one texture per window and
// picture). An item is an image node the renderer clips like any other: no
// shape to tessellate and no layer of its own. The Icon component wraps it
// with the theme's default colour.

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstddef>

namespace tarnik::ui {

struct IconPictureKey {
    QString name;
    double size = 16; // in the item's units
    QColor color;
    double weight = 1.7; // stroke width in grid units at a size of 24
    double device_pixel_ratio = 1;
};

// The shared picture of the icon `key` names: size × device pixel ratio
// pixels a side (rounded up), premultiplied, the same image (one cacheKey())
// for the same key. A null image for an unknown name or an empty size.
QImage icon_picture(const IconPictureKey& key);
// How many pictures are kept.
std::size_t icon_picture_count();

class IconPicture : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE set_name NOTIFY name_changed)
    Q_PROPERTY(QColor color READ color WRITE set_color NOTIFY color_changed)
    Q_PROPERTY(double size READ icon_size WRITE set_icon_size NOTIFY size_changed)
    // Stroke width in grid units at a size of 24.
    Q_PROPERTY(double weight READ weight WRITE set_weight NOTIFY weight_changed)
    // "play", "grip" and "dot" are filled; every other icon is an outline.
    Q_PROPERTY(bool filled READ filled NOTIFY name_changed)
    // The outline's width in the item's units; 0 for a filled icon.
    Q_PROPERTY(double stroke_width READ stroke_width NOTIFY stroke_width_changed)

public:
    explicit IconPicture(QQuickItem* parent = nullptr);

    QString name() const { return name_; }
    void set_name(const QString& name);
    QColor color() const { return color_; }
    void set_color(const QColor& color);
    double icon_size() const { return size_; }
    void set_icon_size(double size);
    double weight() const { return weight_; }
    void set_weight(double weight);
    bool filled() const { return filled_; }
    double stroke_width() const { return filled_ ? 0 : weight_ * size_ / 24; }

    // The picture the item shows now (null when it shows none), for tests.
    QImage picture() const;

signals:
    void name_changed();
    void color_changed();
    void size_changed();
    void weight_changed();
    void stroke_width_changed();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    IconPictureKey key() const;

    QString name_;
    QColor color_{0, 0, 0};
    double size_ = 16;
    double weight_ = 1.7;
    bool filled_ = false;
};

} // namespace tarnik::ui
