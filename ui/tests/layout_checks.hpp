#pragma once
// What a user sees of an item in the real window: whether a text is cut,
// whether an item lies inside the window and every clipping parent, or at
// least inside a scroll area's content, where scrolling brings it in.

#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QSize>

#include <algorithm>
#include <string>

namespace tarnik::ui::test {

// The two window sizes a laptop and a small window give.
inline constexpr QSize layout_sizes[] = {{1366, 768}, {900, 600}};

inline QRectF scene_rect(const QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

inline bool rect_within(const QRectF& inner, const QRectF& outer) {
    constexpr double slack = 0.5;
    return inner.left() >= outer.left() - slack && inner.top() >= outer.top() - slack &&
           inner.right() <= outer.right() + slack && inner.bottom() <= outer.bottom() + slack;
}

// A text drawn shorter than it is: elided, or wider than its box on one
// line, or taller than its box when it wraps.
inline bool text_cut(const QQuickItem* text) {
    if (text->property("truncated").toBool())
        return true;
    const double slack = 0.5;
    const bool wraps = text->property("wrapMode").toInt() != 0;
    if (!wraps && text->implicitWidth() > text->width() + slack)
        return true;
    return text->property("contentHeight").toDouble() > text->height() + slack;
}

// Every ancestor up to (not including) `stop` that clips, and the window.
inline bool inside_clips(const QQuickWindow* window, const QQuickItem* item,
                         const QQuickItem* stop = nullptr) {
    const QRectF r = scene_rect(item);
    if (!stop && !rect_within(r, QRectF(0, 0, window->width(), window->height())))
        return false;
    for (const QQuickItem* at = item->parentItem(); at && at != stop; at = at->parentItem())
        if (at->clip() && !rect_within(r, scene_rect(at)))
            return false;
    return true;
}

// What of the item its clipping parents let be drawn, in the scene.
inline QRectF drawn_rect(const QQuickItem* item) {
    QRectF r = scene_rect(item);
    for (const QQuickItem* at = item->parentItem(); at; at = at->parentItem())
        if (at->clip())
            r = r.intersected(scene_rect(at));
    return r;
}

// The item is drawn whole in the window as it stands.
inline bool on_screen(const QQuickWindow* window, const QQuickItem* item) {
    for (const QQuickItem* at = item; at; at = at->parentItem())
        if (!at->isVisible() || at->opacity() == 0)
            return false;
    return inside_clips(window, item);
}

// The item is on screen, or lies inside the content of a scroll area that
// is itself on screen, where scrolling shows it whole.
inline bool reachable(const QQuickWindow* window, const QQuickItem* item) {
    if (on_screen(window, item))
        return true;
    for (const QQuickItem* at = item->parentItem(); at; at = at->parentItem()) {
        if (!at->inherits("QQuickFlickable"))
            continue;
        const auto* content = at->property("contentItem").value<QQuickItem*>();
        if (!content)
            return false;
        const QRectF in_content =
            item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
        const QRectF extent(0, 0, std::max(at->property("contentWidth").toDouble(), at->width()),
                            std::max(at->property("contentHeight").toDouble(), at->height()));
        return rect_within(in_content, extent) && in_content.width() <= at->width() + 0.5 &&
               in_content.height() <= at->height() + 0.5 && inside_clips(window, item, content) &&
               on_screen(window, at);
    }
    return false;
}

inline std::string size_name(QSize s) {
    return std::to_string(s.width()) + "x" + std::to_string(s.height());
}

} // namespace tarnik::ui::test
