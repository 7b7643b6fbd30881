#pragma once
// SettingsLayout: the Settings page's content, which puts the parts of
// every block (each child item is a block, each of its child items a part:
// its padding, its heading and its rows) one under the other in one pass,
// where a Column for the page and one for each block did it in two. The
// blocks stay at the content's top and take no size of their own, so that
// a part's place in its block is its place in the page: when the search
// brings rows back, each row moves once and nothing else moves or grows,
// where every block that moved or grew walked all its rows' parts again,
// and the page's Column walked them all once more. Where each block starts
// is `tops`.
//
// A part of no height or no width (a row the search hides) takes no room
// and stays where it is, as in a Column.

#include <QList>
#include <QMetaObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace tarnik::ui {

class SettingsLayout : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // The room under the last block.
    Q_PROPERTY(qreal bottom_padding READ bottom_padding WRITE set_bottom_padding NOTIFY
                   bottom_padding_changed)
    // Where each block's first part starts, in the content's
    // coordinates, in the blocks' order.
    Q_PROPERTY(QList<qreal> tops READ tops NOTIFY tops_changed)

public:
    explicit SettingsLayout(QQuickItem* parent = nullptr);

    qreal bottom_padding() const { return bottom_padding_; }
    void set_bottom_padding(qreal padding);
    const QList<qreal>& tops() const { return tops_; }

    // Places the parts now instead of at the next frame's polish: a jump
    // to a section reads where the rows the search has just brought back
    // will stand.
    Q_INVOKABLE void lay_out_now();

signals:
    void bottom_padding_changed();
    void tops_changed();

protected:
    void componentComplete() override;
    void updatePolish() override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    void follow();
    void place();

    qreal bottom_padding_ = 0;
    QList<qreal> tops_;
    std::vector<QMetaObject::Connection> changes_;
};

} // namespace tarnik::ui
