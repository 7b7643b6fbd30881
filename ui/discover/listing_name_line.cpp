/*
 * Draws a listing's country mark, name, lock and saved badge in one line, left to right, with a
 * QPainter. set_row(), set_avail_width() and set_saved_text() store what changed, run lay_out()
 * and ask for a repaint; the colour setters only repaint, as no width depends on a colour.
 * lay_out() stores the positions and widths that paint() draws by, so whatever changes a width has
 * to pass through it first. A setter given the value it already holds returns without a signal or
 * a repaint.
 */
#include "ui/discover/listing_name_line.hpp"
#include "ui/components/row_font.hpp"
#include "ui/discover/discover_screen_rules.hpp"
#include "ui/icons/icon_picture.hpp"
#include "ui/table/country_mark.hpp"
#include "ui/table/flag_picture.hpp"
#include "ui/table/row_texts.hpp"

#include <QPainter>
#include <QQuickWindow>
#include <QtMath>

namespace tarnik::ui {

namespace {

constexpr qreal name_line_gap = 6;
constexpr qreal name_line_height = 16;
constexpr qreal lock_size = 13;
constexpr qreal badge_radius = 4;

// The name: the rows' 13 px Inter at weight 600.
int name_face_key() {
    return row_text_face_key(13, false, true);
}

// The badge's word: Inter 11 px DemiBold, 4 px from the sides of its
// outline and 1 px from its top and bottom.
const RowFace& badge_face() {
    // Made at the first call and then shared by all lines; a static at namespace scope would ask
    // for fonts before the application object exists.
    static const RowFace face = row_face("Inter", 11, QFont::DemiBold);
    return face;
}

qreal badge_height() {
    // A face 13.3 high gives 14 + 2 = 16.
    return qCeil(badge_face().height) + 2;
}

// A part `h` high centred in the line, on a whole pixel.
qreal centred_top(qreal line_height, qreal h) {
    // Rounds down: the 13 px lock in a 16 px line has 1.5 above it and is put at 1.
    return qFloor((line_height - h) / 2);
}

} // namespace

ListingNameLine::ListingNameLine(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setImplicitHeight(name_line_height);
    lay_out();
}

DiscoverRow ListingNameLine::row() const {
    // What the line keeps of the listing it was given.
    DiscoverRow r;
    // The name goes back as it was given, line breaks included. Fields not set here keep
    // DiscoverRow's defaults, so this is not the whole listing.
    r.country = code_;
    r.flag = flag_index_;
    r.name = name_;
    r.passworded = passworded_;
    r.saved = saved_;
    return r;
}

void ListingNameLine::set_row(const DiscoverRow& row) {
    // A row is bound anew at every publish that touches its listing: only
    // what the line shows lays it out and draws it again.
    if (row.country == code_ && row.flag == flag_index_ && row.name == name_ &&
        row.passworded == passworded_ && row.saved == saved_)
        return;
    // The flag picture, the code's width and the one-line name are kept and renewed only when
    // their source changes. All three must be current before lay_out() measures with them.
    if (row.flag != flag_index_) {
        flag_index_ = row.flag;
        flag_ = flag_image(flag_index_);
    }
    if (row.country != code_) {
        code_ = row.country;
        code_width_ = country_code_width(code_);
    }
    if (row.name != name_) {
        name_ = row.name;
        text_ = discover_one_line(name_);
    }
    passworded_ = row.passworded;
    saved_ = row.saved;
    lay_out();
    update();
    emit row_changed();
}

void ListingNameLine::set_avail_width(qreal width) {
    if (width == avail_width_)
        return;
    avail_width_ = width;
    lay_out();
    update();
}

void ListingNameLine::set_text_color(const QColor& color) {
    if (color == text_color_)
        return;
    text_color_ = color;
    update();
    emit colors_changed();
}

void ListingNameLine::set_muted_color(const QColor& color) {
    if (color == muted_color_)
        return;
    muted_color_ = color;
    update();
    emit colors_changed();
}

void ListingNameLine::set_secondary_color(const QColor& color) {
    if (color == secondary_color_)
        return;
    secondary_color_ = color;
    update();
    emit colors_changed();
}

void ListingNameLine::set_frame_color(const QColor& color) {
    if (color == frame_color_)
        return;
    frame_color_ = color;
    update();
    emit colors_changed();
}

void ListingNameLine::set_saved_text(const QString& text) {
    if (text == saved_text_)
        return;
    saved_text_ = text;
    lay_out();
    update();
}

void ListingNameLine::lay_out() {
    const bool country = !code_.isEmpty();
    // The name starts after the measured mark and a gap, or at 0 without a country.
    name_x_ =
        country ? country_mark_size(flag_index_ >= 0, code_width_).width() + name_line_gap : 0;
    name_room_ = discover_name_room(avail_width_, country, passworded_, saved_);
    const RowTextLayout name =
        text_.isEmpty() ? RowTextLayout{} : row_text_layout(name_face_key(), name_room_, text_);
    drawn_width_ = name.width;
    elided_ = name.elided;
    // A shortened name takes its whole room, so the lock and badge stand at the room's end,
    // wherever the cut falls.
    name_width_ = elided_ ? name_room_ : drawn_width_;
    // The marks follow the name from the next whole pixel.
    qreal end = name_x_ + qCeil(name_width_);
    // -1 means the mark is absent, and paint() tests for it; a lock or badge that is there starts
    // at 6 or more because of the gap. With the name at 30 and 85.4 wide, `end` is 116, the lock
    // goes to 122 and the badge to 141.
    lock_x_ = -1;
    if (passworded_) {
        lock_x_ = end + name_line_gap;
        end = lock_x_ + lock_size;
    }
    saved_x_ = -1;
    saved_width_ = 0;
    if (saved_) {
        saved_x_ = end + name_line_gap;
        // The 8 is the badge's 4 px on either side of its word.
        saved_width_ = badge_face().text_width(saved_text_) + 8;
        end = saved_x_ + saved_width_;
    }
    setImplicitWidth(end);
    emit layout_changed();
}

void ListingNameLine::paint(QPainter* painter) {
    const qreal h = height();
    if (!code_.isEmpty()) {
        // Same arguments as in lay_out(), so the mark fills just the width left for it.
        const QSizeF mark = country_mark_size(flag_index_ >= 0, code_width_);
        draw_country_mark(painter, QPointF(0, centred_top(h, mark.height())), flag_index_ >= 0,
                          flag_, code_, code_width_, frame_color_, secondary_color_);
    }
    if (drawn_width_ > 0) {
        const RowTextFace face = row_text_face(name_face_key());
        // Laid out again with the same face, room and text as in lay_out(), so what is drawn
        // matches the stored width.
        const RowTextLayout name = row_text_layout(name_face_key(), name_room_, text_);
        painter->setFont(face.font);
        painter->setPen(text_color_);
        painter->drawStaticText(QPointF(name_x_, (h - face.height) / 2), name.drawn);
    }
    if (lock_x_ >= 0) {
        // An item outside a window has no pixel ratio to ask for, so 1 is used.
        const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1;
        const QImage lock = icon_picture(
            IconPictureKey{QStringLiteral("lock"), lock_size, muted_color_, 1.7, ratio});
        if (!lock.isNull())
            painter->drawImage(QRectF(lock_x_, centred_top(h, lock_size), lock_size, lock_size),
                               lock);
    }
    if (saved_x_ >= 0) {
        const RowFace& face = badge_face();
        const qreal bh = badge_height();
        const QRectF box(saved_x_, centred_top(h, bh), saved_width_, bh);
        painter->setRenderHint(QPainter::Antialiasing);
        // The outline inside the box's edge, as a bordered rectangle draws it.
        painter->setPen(QPen(frame_color_, 1));
        // A 1 px pen is centred on its path, so the box shrinks by 0.5 on each side to keep the
        // line inside; the radius shrinks as much, so the outer corner stays at 4.
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), badge_radius - 0.5,
                                 badge_radius - 0.5);
        painter->setFont(face.font);
        painter->setPen(secondary_color_);
        // drawText() takes the baseline at this point, hence the added ascent; drawStaticText()
        // above takes the top left corner.
        painter->drawText(QPointF(box.x() + 4, box.y() + (bh - face.height) / 2 + face.ascent),
                          saved_text_);
    }
}

} // namespace tarnik::ui
