/*
 * Lays out and draws the text lines of a row. A setter on a line emits its signals and reports to
 * the owning row, which works out the places again when heights or visibility may have changed,
 * and then asks for a repaint. Drawing goes through each_text(), which takes the laid-out texts
 * from one process-wide cache and hands them either to paint() or to a node that draws into the
 * window. Layouts are kept by face, width and text, so a new colour or position reuses them.
 */
#include "ui/table/row_texts.hpp"
#include "ui/components/row_font.hpp"
#include "ui/table/recent_cache.hpp"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QQuickWindow>
#include <QSGRenderNode>
#include <QSGRendererInterface>
#include <QStaticText>

#include <mutex>

namespace tarnik::ui {

namespace {

// A line's face and text as drawn in a box of one width.
struct ShapedKey {
    int face = 0;
    // The box's width in 1/64 px; -1 for no bound.
    qint64 width = -1;
    QString text;

    bool operator==(const ShapedKey&) const = default;
};

// Found by QHash through argument-dependent lookup. It covers the same three fields that
// operator== compares, so equal keys hash alike; a field added to the key belongs in both.
size_t qHash(const ShapedKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.face, k.width, k.text);
}

// Every row's texts share one cache: the rows on screen repeat most of
// their words, and a row scrolled in again finds its name laid out. It
// holds a few screens of rows; once full, each new text takes the place of
// one not drawn for a while (RecentCache). Reached from the interface
// thread and, while it waits, from the render thread's paint.
class RowTextCache {
public:
    RowTextFace face(int key) {
        std::lock_guard lock(mutex_);
        return face_locked(key);
    }

    RowTextLayout shaped(int face_key, qreal width, const QString& text) {
        // Widths are compared as whole 1/64 px, so 100.5 becomes 6432. Every negative width
        // becomes -1, which lets all unbounded requests for a text share one entry.
        const ShapedKey key{face_key, width < 0 ? -1 : qRound64(width * 64), text};
        std::lock_guard lock(mutex_);
        // Returned by value while the lock is held: the pointer from find() holds only until the
        // next put(), which another thread could make as soon as the lock is released.
        if (const RowTextLayout* found = shaped_.find(key))
            return *found;
        const RowTextFace face = face_locked(face_key);
        const QFont& font = face.font;
        RowTextLayout s;
        s.drawn.setTextFormat(Qt::PlainText);
        s.drawn.setText(text);
        // Laid out now, because the width is needed below and a later draw with this same font can
        // then use the finished layout.
        s.drawn.prepare(QTransform(), font);
        s.width = s.drawn.size().width();
        // The text is measured whole first, and only one that is too wide is cut and laid out a
        // second time. In a box of width 0 the cut text is empty and its width is set to 0, which
        // makes each_text() skip it.
        if (width >= 0 && s.width > width) {
            const QString elided =
                width > 0 ? QFontMetricsF(font).elidedText(text, Qt::ElideRight, width) : QString();
            s.drawn.setText(elided);
            s.drawn.prepare(QTransform(), font);
            s.width = elided.isEmpty() ? 0 : s.drawn.size().width();
            s.elided = true;
        }
        // put() needs a key that isn't kept yet. The lock has been held since find() failed, so no
        // other thread can have added it meanwhile.
        shaped_.put(key, s);
        return s;
    }

private:
    // Bounds the layouts only. Faces are kept in faces_ for good, one for each face key asked for.
    static constexpr std::size_t capacity = 4096;

    // The caller must hold mutex_. shaped() needs a face while it has the lock, and a std::mutex
    // can't be locked twice by the same thread.
    RowTextFace face_locked(int key) {
        if (auto it = faces_.constFind(key); it != faces_.constEnd())
            return *it;
        // The key: pixel size * 4 + monospace * 2 + strong.
        const QFont font = row_font((key & 2) ? "JetBrains Mono" : "Inter", key >> 2,
                                    (key & 1) ? QFont::DemiBold : QFont::Normal);
        RowTextFace f{font, QFontMetricsF(font).height()};
        faces_.insert(key, f);
        return f;
    }

    std::mutex mutex_;
    QHash<int, RowTextFace> faces_;
    RecentCache<ShapedKey, RowTextLayout> shaped_{capacity};
};

RowTextCache& row_text_cache() {
    static RowTextCache cache;
    return cache;
}

} // namespace

int row_text_face_key(int pixel_size, bool monospace, bool strong) {
    // 13 px, monospace and strong gives 13 * 4 + 2 + 1 = 55. face_locked() takes it apart again:
    // 55 >> 2 is 13, and both low bits are set.
    return pixel_size * 4 + (monospace ? 2 : 0) + (strong ? 1 : 0);
}

RowTextFace row_text_face(int face_key) {
    return row_text_cache().face(face_key);
}

RowTextLayout row_text_layout(int face_key, qreal width, const QString& text) {
    return row_text_cache().shaped(face_key, width, text);
}

void RowLine::set_text(const QString& text) {
    if (text == text_)
        return;
    // lay_out() asks only whether a text is empty, never how wide it is. Going from "Online" to
    // "Offline" therefore just repaints, while a text that appears or vanishes can move the other
    // line.
    const bool emptiness = text.isEmpty() != text_.isEmpty();
    text_ = text;
    emit text_changed();
    emit content_width_changed();
    changed(emptiness);
}

void RowLine::set_color(const QColor& color) {
    if (color == color_)
        return;
    color_ = color;
    emit color_changed();
    changed(false);
}

void RowLine::set_x(qreal x) {
    if (x == x_)
        return;
    x_ = x;
    emit box_changed();
    changed(false);
}

void RowLine::set_width(qreal width) {
    if (width == width_)
        return;
    width_ = width;
    emit box_changed();
    // The text is elided to the box, so its drawn width may change with it. Its height doesn't, so
    // no new layout of the row is needed.
    emit content_width_changed();
    changed(false);
}

void RowLine::set_visible(bool visible) {
    if (visible == visible_)
        return;
    visible_ = visible;
    emit visible_changed();
    changed(true);
}

void RowLine::set_pixel_size(int size) {
    // A size of 0 or less is ignored and the former one stays, so the line's face key is always
    // made from a positive size.
    if (size == pixel_size_ || size <= 0)
        return;
    pixel_size_ = size;
    emit face_changed();
    emit content_width_changed();
    changed(true);
}

void RowLine::set_monospace(bool on) {
    if (on == monospace_)
        return;
    monospace_ = on;
    emit face_changed();
    emit content_width_changed();
    changed(true);
}

void RowLine::set_strong(bool on) {
    if (on == strong_)
        return;
    strong_ = on;
    emit face_changed();
    emit content_width_changed();
    changed(true);
}

void RowLine::set_align_end(bool on) {
    if (on == align_end_)
        return;
    align_end_ = on;
    emit box_changed();
    changed(false);
}

void RowLine::set_follow_direction(bool on) {
    if (on == follow_direction_)
        return;
    follow_direction_ = on;
    emit box_changed();
    changed(false);
}

void RowLine::set_min_height(qreal height) {
    if (height == min_height_)
        return;
    min_height_ = height;
    emit box_changed();
    changed(true);
}

void RowLine::set_keeps_place(bool on) {
    if (on == keeps_place_)
        return;
    keeps_place_ = on;
    emit box_changed();
    changed(true);
}

void RowLine::set_second(RowLine* line) {
    // A line can't be its own second: attach() follows second_ and would call itself without end.
    if (line == second_ || line == this)
        return;
    second_ = line;
    // owner_ is still null if this line isn't in a row yet; append_line() then passes the row down
    // through attach() later.
    if (second_)
        second_->attach(owner_, this);
    emit box_changed();
    changed(true);
}

qreal RowLine::content_width() const {
    if (text_.isEmpty())
        return 0;
    // Uses the same key as each_text(), so reading the width before the first draw does the layout
    // that the draw will then find in the cache.
    return row_text_cache().shaped(face_key(), width_, text_).width;
}

// Hands the owner on to the second line too, so that a change to either reaches the row. A null
// owner detaches both.
void RowLine::attach(RowTexts* owner, RowLine* first) {
    owner_ = owner;
    first_ = first;
    if (second_)
        second_->attach(owner, this);
}

int RowLine::face_key() const {
    return row_text_face_key(pixel_size_, monospace_, strong_);
}

void RowLine::place(qreal top, qreal line_height, bool shown) {
    // One signal serves both values, so both are stored before it is sent; a binding that reads
    // them sees a matching pair. Nothing is sent when nothing moved.
    if (top != top_ || line_height != line_height_) {
        top_ = top;
        line_height_ = line_height;
        emit top_changed();
    }
    if (shown != shown_) {
        shown_ = shown;
        emit shown_changed();
    }
}

void RowLine::changed(bool geometry) {
    // A line without a row has nothing to redraw. Its settings are picked up when append_line()
    // lays the row out.
    if (owner_)
        owner_->line_changed(geometry);
}

RowTexts::RowTexts(QQuickItem* parent) : QQuickPaintedItem(parent) {
    // A row that fills its box with an opaque colour hides what lies under
    // it: told so, the software renderer copies its picture instead of
    // blending it and leaves out what it covers.
    connect(this, &QQuickPaintedItem::fillColorChanged, this,
            [this] { setOpaquePainting(fillColor().alpha() == 255); });
}

QQmlListProperty<RowLine> RowTexts::lines() {
    // The null is the list's data pointer, which isn't used: the functions below find the row
    // through list->object.
    return {this,
            nullptr,
            &RowTexts::append_line,
            &RowTexts::line_count,
            &RowTexts::line_at,
            &RowTexts::clear_lines};
}

void RowTexts::append_line(QQmlListProperty<RowLine>* list, RowLine* line) {
    auto* self = static_cast<RowTexts*>(list->object);
    if (!line)
        return;
    self->lines_.push_back(line);
    line->attach(self, nullptr);
    self->line_changed(true);
}

qsizetype RowTexts::line_count(QQmlListProperty<RowLine>* list) {
    return static_cast<qsizetype>(static_cast<RowTexts*>(list->object)->lines_.size());
}

RowLine* RowTexts::line_at(QQmlListProperty<RowLine>* list, qsizetype index) {
    return static_cast<RowTexts*>(list->object)->lines_.at(static_cast<size_t>(index));
}

void RowTexts::clear_lines(QQmlListProperty<RowLine>* list) {
    auto* self = static_cast<RowTexts*>(list->object);
    // The lines are detached, not deleted, so a later change to one of them no longer reaches this
    // row.
    for (RowLine* line : self->lines_)
        line->attach(nullptr, nullptr);
    self->lines_.clear();
    self->line_changed(true);
}

void RowTexts::set_grip_dots(bool on) {
    if (on == grip_dots_)
        return;
    grip_dots_ = on;
    emit grip_changed();
    update();
}

void RowTexts::set_grip_color(const QColor& color) {
    if (color == grip_color_)
        return;
    grip_color_ = color;
    emit grip_changed();
    update();
}

void RowTexts::line_changed(bool geometry) {
    if (geometry)
        lay_out();
    update();
}

void RowTexts::componentComplete() {
    QQuickPaintedItem::componentComplete();
    lay_out();
}

void RowTexts::geometryChange(const QRectF& now, const QRectF& before) {
    QQuickPaintedItem::geometryChange(now, before);
    // Places are worked out from the row's height alone, so a new width or position leaves them as
    // they are.
    if (now.height() != before.height())
        lay_out();
}

void RowTexts::lay_out() {
    // Bindings are still being set while the row is made: it is laid out
    // once at the end instead of once per property.
    if (!isComponentComplete() || laying_out_)
        return;
    // place() emits signals, and a binding on one may set a property of a line and come back here
    // through line_changed(). The flag turns that inner call away.
    laying_out_ = true;
    RowTextCache& cache = row_text_cache();
    const qreal h = height();
    for (RowLine* first : lines_) {
        const qreal first_height =
            std::max(cache.face(first->face_key()).height, first->min_height());
        RowLine* second = first->second();
        // A second line that keeps its place counts in the block even while empty, so the first
        // doesn't jump when its text arrives. A hidden one never counts.
        const bool with_second =
            second && second->visible() && (second->keeps_place() || !second->text().isEmpty());
        const qreal second_height =
            with_second ? std::max(cache.face(second->face_key()).height, second->min_height()) : 0;
        const qreal block = first_height + (with_second ? 2 + second_height : 0);
        const qreal top = (h - block) / 2;
        first->place(top, first_height, first->visible() && !first->text().isEmpty());
        if (second) {
            const qreal second_top = top + first_height + 2;
            second->place(second_top, with_second ? second_height : 0,
                          first->visible() && with_second && !second->text().isEmpty());
        }
    }
    laying_out_ = false;
}

namespace {

// The two columns of three dots of the drag grip, 1.7 px wide, in a 14 px
// square 6 px from the left and centred in the row's height.
void paint_grip(QPainter* painter, qreal row_height, const QColor& colour) {
    // In a 40 px row the square's top is at 13, so the first dot is drawn at 6 + 4.4 = 10.4 across
    // and 13 + 2.7 = 15.7 down.
    const qreal top = (row_height - 14) / 2;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(colour);
    for (qreal dy : {2.7, 6.2, 9.7})
        for (qreal dx : {4.4, 7.9})
            painter->drawEllipse(QRectF(6 + dx, top + dy, 1.7, 1.7));
    painter->restore();
}

void paint_text(QPainter* painter, const RowTexts::DrawnText& t) {
    painter->setFont(t.font);
    painter->setPen(t.color);
    painter->drawStaticText(t.at, t.text);
}

// A row drawn straight into the window by the software renderer, from what
// the row drew when the window last took it in: the render may run on a
// thread of its own while the row changes.
class InPlaceRowNode : public QSGRenderNode {
public:
    explicit InPlaceRowNode(QQuickWindow* window) : window_(window) {}

    void take(const QSizeF& size, const QColor& fill, bool grip, const QColor& grip_colour,
              std::vector<RowTexts::DrawnText> texts) {
        size_ = size;
        fill_ = fill;
        grip_ = grip;
        grip_colour_ = grip_colour;
        texts_ = std::move(texts);
    }

    void render(const RenderState* state) override {
        auto* painter = static_cast<QPainter*>(window_->rendererInterface()->getResource(
            window_, QSGRendererInterface::PainterResource));
        if (!painter)
            return;
        // The clip is in the window's coordinates: set before the row's own.
        if (const QRegion* clip = state->clipRegion(); clip && !clip->isEmpty())
            painter->setClipRegion(*clip, Qt::ReplaceClip);
        // From here on the painter works in the row's own coordinates, with 0, 0 at its top left,
        // which rect(), the grip and the text positions all rely on.
        painter->setTransform(matrix()->toTransform());
        painter->setOpacity(inheritedOpacity());
        // The fill comes first because the grip and the texts are drawn over it.
        if (fill_.alpha() > 0)
            painter->fillRect(rect(), fill_);
        if (grip_)
            paint_grip(painter, size_.height(), grip_colour_);
        for (const auto& t : texts_)
            paint_text(painter, t);
    }

    StateFlags changedStates() const override { return {}; }

    RenderingFlags flags() const override {
        // Filled with an opaque colour, it hides what lies under it, as a
        // row's picture does.
        return fill_.alpha() == 255 ? RenderingFlags(BoundedRectRendering | OpaqueRendering)
                                    : RenderingFlags(BoundedRectRendering);
    }

    QRectF rect() const override { return QRectF(QPointF(0, 0), size_); }

private:
    QQuickWindow* window_;
    QSizeF size_;
    QColor fill_;
    bool grip_ = false;
    QColor grip_colour_;
    std::vector<RowTexts::DrawnText> texts_;
};

} // namespace

void RowTexts::set_draws_in_place(bool on) {
    if (on == draws_in_place_)
        return;
    draws_in_place_ = on;
    emit draws_in_place_changed();
    update();
}

template <class Draw>
void RowTexts::each_text(Draw draw) const {
    RowTextCache& cache = row_text_cache();
    auto add = [&](const RowLine& line) {
        if (!line.shown())
            return;
        const RowTextFace face = cache.face(line.face_key());
        const RowTextLayout s = cache.shaped(line.face_key(), line.width(), line.text());
        if (s.width <= 0)
            return;
        const bool at_end =
            line.align_end() || (line.follow_direction() && line.text().isRightToLeft());
        // A text 30 px wide, set to the end of a box that starts at 10 and is 100 wide, begins at
        // 10 + 100 - 30 = 80.
        const qreal x = at_end ? line.x() + line.width() - s.width : line.x();
        // The line's box can be taller than its face because of min_height: a 16 px face in a 20
        // px box starts 2 px down.
        const qreal y = line.top() + (line.line_height() - face.height) / 2;
        draw(DrawnText{face.font, line.color(), QPointF(x, y), s.drawn});
    };
    for (const RowLine* first : lines_) {
        add(*first);
        if (first->second())
            add(*first->second());
    }
}

// The background isn't drawn here, since QQuickPaintedItem fills it before calling this. The
// in-place node has no such help and fills its own.
void RowTexts::paint(QPainter* painter) {
    if (grip_dots_)
        paint_grip(painter, height(), grip_color_);
    each_text([painter](const DrawnText& t) { paint_text(painter, t); });
}

QSGNode* RowTexts::updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) {
    // The way is taken when the row is first drawn: a row drawn into its
    // picture keeps it.
    const bool software =
        window() && window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    if ((old && old->type() != QSGNode::RenderNodeType) || !draws_in_place_ || !software)
        return QQuickPaintedItem::updatePaintNode(old, data);
    // Past the test above, the old node is either null or one made below, so the cast holds.
    auto* node = static_cast<InPlaceRowNode*>(old);
    // A row without area has nothing to draw, so its node goes; a new one is made once it has a
    // size again.
    if (width() <= 0 || height() <= 0) {
        delete node;
        return nullptr;
    }
    if (!node)
        node = new InPlaceRowNode(window());
    std::vector<DrawnText> texts;
    texts.reserve(lines_.size());
    each_text([&texts](DrawnText t) { texts.push_back(std::move(t)); });
    node->take(size(), fillColor(), grip_dots_, grip_color_, std::move(texts));
    // The node is the same object with new contents, so it has to be marked for the renderer to
    // draw it again.
    node->markDirty(QSGNode::DirtyMaterial);
    return node;
}

} // namespace tarnik::ui
