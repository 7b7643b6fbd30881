#pragma once
// SettingsBand: which rows of a Settings block reach into the scroll area.
// A row wholly outside it is drawn at opacity 0 (see SettingsBlock). The
// rows move on every keystroke of the search, and a JavaScript binding for
// each row, following its place, its size, the block's place and the
// scroll, cost the window's thread more than the moves themselves: the
// band follows the rows' places from here, and QML gives it only the
// scroll area's top and height in the block's own coordinates (one binding
// a block).

#include <QMetaObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <cmath>
#include <limits>
#include <vector>

namespace tarnik::ui {

class SettingsBand : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // The block whose children are the rows (taken as they are once the
    // block is made).
    Q_PROPERTY(QQuickItem* block READ block WRITE set_block NOTIFY block_changed)
    // The scroll area's top in the block's coordinates, and its height; an
    // infinite height (no scroll area) shows every row.
    Q_PROPERTY(qreal top READ top WRITE set_top NOTIFY top_changed)
    Q_PROPERTY(qreal height READ height WRITE set_height NOTIFY height_changed)

public:
    explicit SettingsBand(QObject* parent = nullptr) : QObject(parent) {}

    QQuickItem* block() const { return block_; }
    void set_block(QQuickItem* block);
    qreal top() const { return top_; }
    void set_top(qreal top);
    qreal height() const { return height_; }
    void set_height(qreal height);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void block_changed();
    void top_changed();
    void height_changed();

private:
    // A row of no height (one the search hides, held in place by its
    // loader) shows nothing, and at opacity 0 the software renderer passes
    // over its parts whenever they move.
    bool shows(qreal top, qreal height) const {
        return height > 0 && (std::isinf(height_) || (top + height > top_ && top < top_ + height_));
    }
    void follow_rows();
    void place(QQuickItem* row) const;
    void place_all() const;

    QPointer<QQuickItem> block_;
    qreal top_ = 0;
    // Unbounded until told: without a scroll area every row shows.
    qreal height_ = std::numeric_limits<qreal>::infinity();
    bool complete_ = false;
    std::vector<QPointer<QQuickItem>> rows_;
    std::vector<QMetaObject::Connection> moves_;
};

} // namespace tarnik::ui
