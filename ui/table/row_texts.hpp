#pragma once
// RowTexts: the plain-text lines of one saved-server row, drawn by a single
// item. A row shows about fifteen short texts; as Text items each cost an
// item, a layout on every change and a scene-graph node, and the rows on
// screen are all made in the frame that shows the list. Here each line is a
// RowLine (its text, colour, face and box), laid out on the first draw from
// a cache shared by every row (most words repeat from row to row: "Online",
// "good", "No schedule set"), and the item paints them all at once.

#include <QColor>
#include <QFont>
#include <QQmlListProperty>
#include <QQuickPaintedItem>
#include <QStaticText>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QPointF>

#include <vector>

namespace tarnik::ui {

class RowTexts;

// The faces the rows draw their lines in, and their lines as laid out, from
// the one cache every row shares; an item that draws a line of its own
// beside other marks (the Discover name line) lays it out the same way.
struct RowTextFace {
    QFont font;
    qreal height = 0;
};
// A text as drawn in a box of one width: elided where it didn't fit, with
// its width as drawn.
struct RowTextLayout {
    QStaticText drawn;
    qreal width = 0;
    bool elided = false;
};
// Inter, or JetBrains Mono when `monospace`; DemiBold when `strong`.
int row_text_face_key(int pixel_size, bool monospace, bool strong);
RowTextFace row_text_face(int face_key);
// `text` in its face, cut to `width` (no bound while it is negative).
RowTextLayout row_text_layout(int face_key, qreal width, const QString& text);

// One line of text in a RowTexts: `text` in its face and `color`, elided
// at the right end to the box from `x` that is `width` wide (no bound while
// `width` is negative). A line is centred in the row's height; a line
// declared inside another sits 2 px under it, and the two are centred
// together. `shown` is false while the line has no text or it or its
// first line is hidden.
class RowLine : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE set_text NOTIFY text_changed)
    Q_PROPERTY(QColor color READ color WRITE set_color NOTIFY color_changed)
    Q_PROPERTY(qreal x READ x WRITE set_x NOTIFY box_changed)
    Q_PROPERTY(qreal width READ width WRITE set_width NOTIFY box_changed)
    Q_PROPERTY(bool visible READ visible WRITE set_visible NOTIFY visible_changed)
    // The face: Inter, or JetBrains Mono when `monospace`; DemiBold when
    // `strong`.
    Q_PROPERTY(int pixel_size READ pixel_size WRITE set_pixel_size NOTIFY face_changed)
    Q_PROPERTY(bool monospace READ monospace WRITE set_monospace NOTIFY face_changed)
    Q_PROPERTY(bool strong READ strong WRITE set_strong NOTIFY face_changed)
    // The text ends at the box's right edge.
    Q_PROPERTY(bool align_end READ align_end WRITE set_align_end NOTIFY box_changed)
    // A right-to-left text starts at the box's right edge, as a Text with
    // no alignment of its own does; off, every text starts at the left.
    Q_PROPERTY(
        bool follow_direction READ follow_direction WRITE set_follow_direction NOTIFY box_changed)
    // The line's box is at least this tall (its text centred in it), and a
    // second line keeps its place while it has no text when `keeps_place`.
    Q_PROPERTY(qreal min_height READ min_height WRITE set_min_height NOTIFY box_changed)
    Q_PROPERTY(bool keeps_place READ keeps_place WRITE set_keeps_place NOTIFY box_changed)
    // The line under this one, if any.
    Q_PROPERTY(tarnik::ui::RowLine* second READ second WRITE set_second NOTIFY box_changed)
    Q_CLASSINFO("DefaultProperty", "second")

    Q_PROPERTY(bool shown READ shown NOTIFY shown_changed)
    // The top of the line's box in the row and its height, for the marks
    // placed beside a line.
    Q_PROPERTY(qreal top READ top NOTIFY top_changed)
    Q_PROPERTY(qreal line_height READ line_height NOTIFY top_changed)
    // The width of the text as drawn (elided where it is).
    Q_PROPERTY(qreal content_width READ content_width NOTIFY content_width_changed)

public:
    explicit RowLine(QObject* parent = nullptr) : QObject(parent) {}

    const QString& text() const { return text_; }
    void set_text(const QString& text);
    QColor color() const { return color_; }
    void set_color(const QColor& color);
    qreal x() const { return x_; }
    void set_x(qreal x);
    qreal width() const { return width_; }
    void set_width(qreal width);
    bool visible() const { return visible_; }
    void set_visible(bool visible);
    int pixel_size() const { return pixel_size_; }
    void set_pixel_size(int size);
    bool monospace() const { return monospace_; }
    void set_monospace(bool on);
    bool strong() const { return strong_; }
    void set_strong(bool on);
    bool align_end() const { return align_end_; }
    void set_align_end(bool on);
    bool follow_direction() const { return follow_direction_; }
    void set_follow_direction(bool on);
    qreal min_height() const { return min_height_; }
    void set_min_height(qreal height);
    bool keeps_place() const { return keeps_place_; }
    void set_keeps_place(bool on);
    RowLine* second() const { return second_; }
    void set_second(RowLine* line);

    bool shown() const { return shown_; }
    qreal top() const { return top_; }
    qreal line_height() const { return line_height_; }
    qreal content_width() const;

    // Set by the row: the item that draws this line and its second, and
    // the line this one is the second of.
    void attach(RowTexts* owner, RowLine* first);
    // The face's key in the shared caches.
    int face_key() const;
    // Takes the place and shown state the row's layout gave it, telling
    // what moved.
    void place(qreal top, qreal line_height, bool shown);

signals:
    void text_changed();
    void color_changed();
    void box_changed();
    void visible_changed();
    void face_changed();
    void shown_changed();
    void top_changed();
    void content_width_changed();

private:
    // Something that changes the drawing: the row lays out and paints again.
    void changed(bool geometry);

    QString text_;
    QColor color_;
    qreal x_ = 0;
    qreal width_ = -1;
    bool visible_ = true;
    int pixel_size_ = 13;
    bool monospace_ = false;
    bool strong_ = false;
    bool align_end_ = false;
    bool follow_direction_ = true;
    qreal min_height_ = 0;
    bool keeps_place_ = false;
    RowLine* second_ = nullptr;

    RowTexts* owner_ = nullptr;
    RowLine* first_ = nullptr;
    bool shown_ = false;
    qreal top_ = 0;
    qreal line_height_ = 0;
};

// The lines of a row, drawn in one pass over the item's box, and the six
// dots of the custom order's drag grip while `grip_dots`: as items, the
// dots were nine items a row, all made in the publish that turns the
// custom order on.
//
// A row is drawn into a picture of its own, which a frame that only moves
// it copies again. A row that is seldom moved but often made (the lines of
// a list that opens with a panel) can instead be drawn straight into the
// window (`draws_in_place`): a picture of its own cost more to make, fill
// and copy than the row's words cost to draw, while a frame that moves it
// draws its words again. The way is taken when the row is first drawn.
class RowTexts : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQmlListProperty<tarnik::ui::RowLine> lines READ lines)
    Q_PROPERTY(bool grip_dots READ grip_dots WRITE set_grip_dots NOTIFY grip_changed)
    Q_PROPERTY(QColor grip_color READ grip_color WRITE set_grip_color NOTIFY grip_changed)
    Q_PROPERTY(bool draws_in_place READ draws_in_place WRITE set_draws_in_place NOTIFY
                   draws_in_place_changed)
    Q_CLASSINFO("DefaultProperty", "lines")

public:
    explicit RowTexts(QQuickItem* parent = nullptr);

    QQmlListProperty<RowLine> lines();
    bool grip_dots() const { return grip_dots_; }
    void set_grip_dots(bool on);
    QColor grip_color() const { return grip_color_; }
    void set_grip_color(const QColor& color);
    bool draws_in_place() const { return draws_in_place_; }
    void set_draws_in_place(bool on);

    // A line's text, face or box changed; `geometry` when its place may
    // have moved.
    void line_changed(bool geometry);

    void paint(QPainter* painter) override;

    // One text as the row draws it.
    struct DrawnText {
        QFont font;
        QColor color;
        QPointF at;
        QStaticText text;
    };

signals:
    void grip_changed();
    void draws_in_place_changed();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& now, const QRectF& before) override;
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:
    static void append_line(QQmlListProperty<RowLine>* list, RowLine* line);
    static qsizetype line_count(QQmlListProperty<RowLine>* list);
    static RowLine* line_at(QQmlListProperty<RowLine>* list, qsizetype index);
    static void clear_lines(QQmlListProperty<RowLine>* list);

    // Places every line: the first lines centred with their seconds.
    void lay_out();
    // Calls `draw` with each text as it is drawn now, in their order.
    template <class Draw>
    void each_text(Draw draw) const;

    std::vector<RowLine*> lines_;
    bool laying_out_ = false;
    bool grip_dots_ = false;
    bool draws_in_place_ = false;
    QColor grip_color_;
};

} // namespace tarnik::ui
