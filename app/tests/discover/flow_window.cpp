/*
 * Opens the real window, finds its elements by object name and clicks them through Qt's mouse
 * events. Data from the service reaches the window only when the tests pump, so `item` pumps
 * before it searches and a click pumps after it. `click` and `click_in` share one helper, which
 * turns down hidden or disabled elements. `open` must have succeeded before anything is looked up,
 * as lookups go through `main`.
 */
#include "app/tests/discover/flow_window.hpp"

#include "app/src/discover/bridge/discover_window_bridge.hpp"
#include "ui/tests/in_view.hpp"
#include "ui/tests/list_rows.hpp"

#include <QCoreApplication>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

namespace tarnik::app::test {

namespace {

// Visible items first: another page may name an item the same.
QQuickItem* flow_item_in(QQuickItem* root, const QString& name, bool shown_only) {
    // Qt counts an item as hidden when its parent is, so dropping the whole subtree loses no
    // visible item.
    if (!root || (shown_only && !root->isVisible()))
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = flow_item_in(child, name, shown_only))
            return found;
    return nullptr;
}

} // namespace

bool FlowWindow::open(rt::Sender<DiscoverCommand> service) {
    close();
    auto made = ui::main_window_new();
    if (!made.ok())
        return false;
    main = std::move(made).value();
    main->window()->resize(1280, 800);
    main->window()->show();
    bridges = connect_discover_bridges(main->global<ui::DiscoverBridge>(),
                                       main->global<ui::DiscoverPanelsBridge>(), std::move(service),
                                       [] {});
    return true;
}

void FlowWindow::close() {
    // Before the window, as the bridges are built over its globals.
    bridges.reset();
    main.reset();
}

void FlowWindow::pump() const {
    if (run_posts)
        run_posts();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    // A second round, for events that the first round's handlers queued.
    QCoreApplication::processEvents();
}

QQuickItem* FlowWindow::item(const char* name) const {
    pump();
    QQuickItem* root = main->window()->contentItem();
    const QString wanted = QString::fromLatin1(name);
    if (QQuickItem* shown = flow_item_in(root, wanted, true))
        return shown;
    // A hidden match still counts, so a test can check that an element exists but isn't shown.
    return flow_item_in(root, wanted, false);
}

QQuickItem* FlowWindow::list_row(const char* list, int index) const {
    return ui::test::list_row(item(list), index);
}

namespace {

bool flow_click(const FlowWindow& w, QQuickItem* it) {
    if (!it || !it->isVisible() || !it->isEnabled())
        return false;
    if (const std::string why = ui::test::bring_into_view(it); !why.empty()) {
        ADD_FAILURE() << "not clicked, as the click would miss: " << why;
        return false;
    }
    // Measured after the scrolling, which may have moved the item.
    const QPointF c = it->mapToScene(QPointF(it->width() / 2, it->height() / 2));
    QTest::mouseClick(w.main->window(), Qt::LeftButton, Qt::NoModifier, c.toPoint());
    w.pump();
    return true;
}

} // namespace

bool FlowWindow::click(const char* name) const {
    QQuickItem* it = nullptr;
    // Waits about a second at most, 100 times 10 ms. A hidden match ends the wait too, and the
    // click is then refused.
    for (int i = 0; i < 100 && !(it = item(name)); ++i)
        QTest::qWait(10);
    return flow_click(*this, it);
}

bool FlowWindow::click_in(QQuickItem* within, const char* name) const {
    return flow_click(*this, flow_item_in(within, QString::fromLatin1(name), true));
}

void FlowWindow::open_menu(ui::DiscoverMenu menu) const {
    screen().set_menu_x(300);
    screen().set_menu_y(120);
    screen().set_open_menu(menu);
    pump();
}

} // namespace tarnik::app::test
