#pragma once
// Lays an item out where the next frame would draw it, for a test that
// clicks it before the window has drawn that frame.

#include <QQuickItem>

#include <vector>

namespace tarnik::ui::test {

// Rows, columns and layouts place their children as the window polishes,
// just before a frame: an item shown a moment ago may still stand at 0,0 of
// its row. Polishing its ancestors from the top down places it now.
inline void lay_out_to(QQuickItem* item) {
    std::vector<QQuickItem*> chain;
    for (QQuickItem* at = item; at; at = at->parentItem())
        chain.push_back(at);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        (*it)->ensurePolished();
}

} // namespace tarnik::ui::test
