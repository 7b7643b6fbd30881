#pragma once
// A row of a lazy list view, reached through the view: the view scrolls
// to the row (positionViewAtIndex) and hands out the delegate it made, so
// a test never has every row laid out to find one.

#include "ui/tests/laid_out.hpp"

#include <QMetaEnum>
#include <QMetaObject>
#include <QQuickItem>

namespace tarnik::ui::test {

// The delegate of `list`'s row `index`, scrolled into view and laid out;
// null when the view has no such row (or `list` is no list view).
inline QQuickItem* list_row(QQuickItem* list, int index) {
    if (!list)
        return nullptr;
    const QMetaObject* meta = list->metaObject();
    const int modes = meta->indexOfEnumerator("PositionMode");
    if (modes < 0)
        return nullptr;
    const int contain = meta->enumerator(modes).keyToValue("Contain");
    if (!QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, index),
                                   Q_ARG(int, contain)))
        return nullptr;
    QQuickItem* row = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row),
                              Q_ARG(int, index));
    if (row)
        lay_out_to(row);
    return row;
}

// How many delegates `list` holds now: those in view, and those it keeps
// aside to reuse.
inline int made_rows(QQuickItem* list) {
    const auto* content = list ? list->property("contentItem").value<QQuickItem*>() : nullptr;
    if (!content)
        return 0;
    int made = 0;
    for (QQuickItem* child : content->childItems())
        made += child->isVisible();
    return made;
}

} // namespace tarnik::ui::test
