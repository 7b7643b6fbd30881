#pragma once
// OutlinedTag: a short word in a 1 px outlined box of its own colour (a
// server's kind, WIPE), drawn by one item. Every table row, Discover row and
// card shows up to two; as a box and a text item each was two items and a
// text layout in every row that scrolls in.

#include <QColor>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

// 18 px high and as wide as the text, to the next pixel, and 6 px on each
// side (its implicit size); the text, Inter 12 px, is centred in it.
class OutlinedTag : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE set_text NOTIFY text_changed)
    // The outline's and the text's colour.
    Q_PROPERTY(QColor tag_color READ tag_color WRITE set_tag_color NOTIFY tag_color_changed)

public:
    explicit OutlinedTag(QQuickItem* parent = nullptr);

    const QString& text() const { return text_; }
    void set_text(const QString& text);
    QColor tag_color() const { return tag_color_; }
    void set_tag_color(const QColor& color);

    void paint(QPainter* painter) override;

signals:
    void text_changed();
    void tag_color_changed();

private:
    QString text_;
    qreal text_width_ = 0;
    QColor tag_color_;
};

} // namespace tarnik::ui
