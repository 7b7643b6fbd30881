#pragma once
// ListingNameLine: a Discover listing's name with the marks beside it, drawn
// by one item: the country mark, the name in the room the marks leave it,
// the lock of a server that needs a password and the "Saved" badge of one
// of the user's saved servers. Every Discover row and card that scrolls in
// shows one; as a country tag, a line of text, two loaders with their icon
// and badge, it was five items and their bindings a row. NameLine.qml gives
// it the theme's colours and the badge's word.

#include "ui/bridge/discover_values.hpp"

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

// The parts stand in one line from the item's left, 6 px apart, each
// centred in the item's height: the country mark while the listing names a
// country, the name, the lock, the badge. The name takes its own width, or
// all of its room (discover_name_room) once it is cut to it, so the marks
// always show. The item is as wide as its parts and 16 px high unless its
// owner sets its height.
class ListingNameLine : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tarnik::ui::DiscoverRow row READ row WRITE set_row NOTIFY row_changed)
    // The width the line may take.
    Q_PROPERTY(qreal avail_width READ avail_width WRITE set_avail_width NOTIFY layout_changed)
    Q_PROPERTY(QColor text_color READ text_color WRITE set_text_color NOTIFY colors_changed)
    // The lock's colour.
    Q_PROPERTY(QColor muted_color READ muted_color WRITE set_muted_color NOTIFY colors_changed)
    // The country code's and the badge's word.
    Q_PROPERTY(
        QColor secondary_color READ secondary_color WRITE set_secondary_color NOTIFY colors_changed)
    // The country mark's frame and the badge's outline.
    Q_PROPERTY(QColor frame_color READ frame_color WRITE set_frame_color NOTIFY colors_changed)
    // The badge's word, translated by the owner.
    Q_PROPERTY(QString saved_text READ saved_text WRITE set_saved_text NOTIFY layout_changed)

    // What is drawn and where, in the item's own units: the name on one
    // line (before it is cut), its place, its room and its width; the
    // lock's and the badge's places (-1 while absent) and the badge's width.
    Q_PROPERTY(QString text READ text NOTIFY row_changed)
    Q_PROPERTY(bool country_shown READ country_shown NOTIFY row_changed)
    Q_PROPERTY(qreal name_x READ name_x NOTIFY layout_changed)
    Q_PROPERTY(qreal name_room READ name_room NOTIFY layout_changed)
    Q_PROPERTY(qreal name_width READ name_width NOTIFY layout_changed)
    Q_PROPERTY(qreal drawn_width READ drawn_width NOTIFY layout_changed)
    Q_PROPERTY(bool elided READ elided NOTIFY layout_changed)
    Q_PROPERTY(qreal lock_x READ lock_x NOTIFY layout_changed)
    Q_PROPERTY(qreal saved_x READ saved_x NOTIFY layout_changed)
    Q_PROPERTY(qreal saved_width READ saved_width NOTIFY layout_changed)

public:
    explicit ListingNameLine(QQuickItem* parent = nullptr);

    DiscoverRow row() const;
    void set_row(const DiscoverRow& row);
    qreal avail_width() const { return avail_width_; }
    void set_avail_width(qreal width);
    QColor text_color() const { return text_color_; }
    void set_text_color(const QColor& color);
    QColor muted_color() const { return muted_color_; }
    void set_muted_color(const QColor& color);
    QColor secondary_color() const { return secondary_color_; }
    void set_secondary_color(const QColor& color);
    QColor frame_color() const { return frame_color_; }
    void set_frame_color(const QColor& color);
    const QString& saved_text() const { return saved_text_; }
    void set_saved_text(const QString& text);

    const QString& text() const { return text_; }
    bool country_shown() const { return !code_.isEmpty(); }
    qreal name_x() const { return name_x_; }
    qreal name_room() const { return name_room_; }
    qreal name_width() const { return name_width_; }
    qreal drawn_width() const { return drawn_width_; }
    bool elided() const { return elided_; }
    qreal lock_x() const { return lock_x_; }
    qreal saved_x() const { return saved_x_; }
    qreal saved_width() const { return saved_width_; }

    void paint(QPainter* painter) override;

signals:
    void row_changed();
    void layout_changed();
    void colors_changed();

private:
    // Places the parts after a change of the listing, the room or the word.
    void lay_out();

    QString code_;
    int flag_index_ = -1;
    QImage flag_;
    qreal code_width_ = 0;
    QString name_;
    QString text_;
    bool passworded_ = false;
    bool saved_ = false;
    qreal avail_width_ = 0;
    QColor text_color_;
    QColor muted_color_;
    QColor secondary_color_;
    QColor frame_color_;
    QString saved_text_;

    qreal name_x_ = 0;
    qreal name_room_ = 0;
    qreal name_width_ = 0;
    qreal drawn_width_ = 0;
    bool elided_ = false;
    qreal lock_x_ = -1;
    qreal saved_x_ = -1;
    qreal saved_width_ = 0;
};

} // namespace tarnik::ui
