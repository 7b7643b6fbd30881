#pragma once
// CountryMark: where a server is, drawn by one item: its flag in a thin
// frame when the flag table has one, otherwise its two-letter code in an
// outlined pill. A table row, a Discover row and a card each show one, made
// with every row that scrolls in; as a frame, a pill, a text and the
// loaders that chose between them it was five items a row.

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QSizeF>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QPainter;

namespace tarnik::ui {

// The mark's size: 20 x 15 px with a flag, the code's width (as
// country_code_width gives it) and 6 px by 14 px without.
QSizeF country_mark_size(bool flagged, qreal code_width);
qreal country_code_width(const QString& code);
// Draws the mark with its top left at `at`: the flag picture in its frame
// while `flagged` (a null picture leaves the frame empty), else the code in
// its outlined pill. The Discover name line draws one beside its name.
void draw_country_mark(QPainter* painter, const QPointF& at, bool flagged, const QImage& flag,
                       const QString& code, qreal code_width, const QColor& frame_color,
                       const QColor& code_color);

// 20 x 15 px with a flag (`flag_index` not negative), the code's width and
// 6 px by 14 px without; the size is the item's implicit size.
class CountryMark : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString code READ code WRITE set_code NOTIFY code_changed)
    Q_PROPERTY(int flag_index READ flag_index WRITE set_flag_index NOTIFY flag_changed)
    // A flag is drawn: `flag_index` is not negative.
    Q_PROPERTY(bool flagged READ flagged NOTIFY flag_changed)
    // The lookup gave a picture for `flag_index`.
    Q_PROPERTY(bool has_image READ has_image NOTIFY flag_changed)
    // The width of the code as drawn in the pill.
    Q_PROPERTY(qreal code_width READ code_width NOTIFY code_changed)
    Q_PROPERTY(QColor frame_color READ frame_color WRITE set_frame_color NOTIFY colors_changed)
    Q_PROPERTY(QColor code_color READ code_color WRITE set_code_color NOTIFY colors_changed)

public:
    explicit CountryMark(QQuickItem* parent = nullptr);

    const QString& code() const { return code_; }
    void set_code(const QString& code);
    int flag_index() const { return flag_index_; }
    void set_flag_index(int index);
    bool flagged() const { return flag_index_ >= 0; }
    bool has_image() const { return !image_.isNull(); }
    qreal code_width() const { return code_width_; }
    QColor frame_color() const { return frame_color_; }
    void set_frame_color(const QColor& color);
    QColor code_color() const { return code_color_; }
    void set_code_color(const QColor& color);

    void paint(QPainter* painter) override;

signals:
    void code_changed();
    void flag_changed();
    void colors_changed();

private:
    void resize_to_content();

    QString code_;
    qreal code_width_ = 0;
    int flag_index_ = -1;
    QImage image_;
    QColor frame_color_;
    QColor code_color_;
};

} // namespace tarnik::ui
