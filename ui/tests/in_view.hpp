#pragma once
// What a click needs of its item: the window laid out, the item scrolled
// into every view around it, and then shown whole inside them, where the
// click at its middle lands on it. A scroll worked out from the content's
// height before the window placed a neighbour's new rows falls short, and
// the click lands on whatever stands below the view (a panel's footer).

#include "ui/tests/layout_checks.hpp"

#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>

#include <algorithm>
#include <cstdio>
#include <string>

namespace tarnik::ui::test {

// Places every row, column and layout of the window as its next frame
// would. The frame's polish pass goes on until nothing is left to place;
// polishing an item's own ancestors (lay_out_to) leaves a neighbour's new
// rows, and with them the height of the content around the item, for
// later. Nothing but a frame runs that pass, so one is drawn.
inline void lay_out_window(QQuickWindow* window) {
    if (window)
        (void)window->grabWindow();
}

inline std::string item_label(const QQuickItem* item) {
    const QString name = item->objectName();
    return name.isEmpty() ? std::string(item->metaObject()->className()) : name.toStdString();
}

inline std::string rect_text(const QRectF& r) {
    char text[96];
    std::snprintf(text, sizeof text, "%.1f,%.1f %.1fx%.1f", r.x(), r.y(), r.width(), r.height());
    return text;
}

// Why a click at the middle of `item` wouldn't land on it as the window
// stands: it is hidden, or has no size, or isn't whole inside a view around
// it (a scroll area, an item that clips) or inside the window; "" when it
// would.
inline std::string why_not_in_view(const QQuickItem* item) {
    if (!item)
        return "there is no item";
    const QQuickWindow* window = item->window();
    if (!window)
        return item_label(item) + " is in no window";
    for (const QQuickItem* at = item; at; at = at->parentItem())
        if (!at->isVisible() || at->opacity() == 0)
            return item_label(item) + " is hidden" +
                   (at == item ? std::string() : " (by " + item_label(at) + ")");
    if (item->width() <= 0 || item->height() <= 0)
        return item_label(item) + " has no size";
    const QRectF r = scene_rect(item);
    for (const QQuickItem* at = item->parentItem(); at; at = at->parentItem()) {
        if (!at->clip() && !at->inherits("QQuickFlickable"))
            continue;
        if (!rect_within(r, scene_rect(at)))
            return item_label(item) + " stands at " + rect_text(r) + ", outside " + item_label(at) +
                   " at " + rect_text(scene_rect(at));
    }
    if (!rect_within(r, QRectF(0, 0, window->width(), window->height())))
        return item_label(item) + " stands at " + rect_text(r) + ", outside the window";
    return {};
}

// The scroll along one axis of a view `size` long at scroll `now` that
// shows the extent [from, to] of the view's own coordinates, with up to 40
// px around it, kept within [least, most]; `now` where it shows already.
inline double scroll_to_show(double now, double from, double to, double size, double least,
                             double most) {
    constexpr double slack = 0.5;
    if (from >= -slack && to <= size + slack)
        return now;
    const double margin = std::clamp((size - (to - from)) / 2, 0.0, 40.0);
    const double wanted =
        from < 0 || to - from > size ? now + from - margin : now + to - size + margin;
    return std::clamp(wanted, least, std::max(least, most));
}

// Lays the window out, scrolls each view around `item`, the innermost
// first, until the item stands inside it, and lays the window out again:
// why a click would still miss it (why_not_in_view), or "".
inline std::string bring_into_view(QQuickItem* item) {
    if (!item || !item->window())
        return why_not_in_view(item);
    lay_out_window(item->window());
    for (QQuickItem* view = item->parentItem(); view; view = view->parentItem()) {
        if (!view->inherits("QQuickFlickable"))
            continue;
        const auto number = [view](const char* name) { return view->property(name).toDouble(); };
        const QRectF r = item->mapRectToItem(view, QRectF(0, 0, item->width(), item->height()));
        const double x = scroll_to_show(number("contentX"), r.left(), r.right(), view->width(),
                                        number("originX"),
                                        number("originX") + number("contentWidth") - view->width());
        const double y = scroll_to_show(
            number("contentY"), r.top(), r.bottom(), view->height(), number("originY"),
            number("originY") + number("contentHeight") - view->height());
        if (x != number("contentX"))
            view->setProperty("contentX", x);
        if (y != number("contentY"))
            view->setProperty("contentY", y);
    }
    lay_out_window(item->window());
    return why_not_in_view(item);
}

} // namespace tarnik::ui::test
