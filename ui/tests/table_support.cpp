/*
 * Looks up objects in a test window's QML tree by name, reads their text, colour and visibility,
 * and feeds layout, clock and rows in through the window's globals. The readers share one path
 * lookup, which turns a missing part into null, `absent` or an invalid colour instead of a crash.
 * Bindings and item layout may lag behind a change, so tests call settle_events between setting
 * something and reading or clicking.
 */
#include "table_support.hpp"

#include "record_fixtures.hpp"

#include "ui/bridge/list_bridge.hpp"
#include "ui/bridge/list_view_bridge.hpp"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Depth-first, with `root` itself tested first, so the first match wins when several objects share
// a name. QObject children are searched before visual ones.
QObject* find_named(QObject* root, const QString& name) {
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QObject* child : root->children()) {
        if (QObject* found = find_named(child, name))
            return found;
    }
    // Items that a view or a Loader made may only be visual children.
    if (auto* item = qobject_cast<QQuickItem*>(root)) {
        for (QQuickItem* child : item->childItems()) {
            // The loop over children() has already searched this one.
            if (child->parent() == root)
                continue;
            if (QObject* found = find_named(child, name))
                return found;
        }
    }
    return nullptr;
}

} // namespace

bool is_loader(const QObject* object) {
    return object->inherits("QQuickLoader") || object->inherits("tarnik::ui::BoundLoader");
}

QObject* part(QObject* root, const char* name) {
    QObject* found = root;
    // Each step searches from the previous result, so "a/b" finds a `b` anywhere below `a`, not
    // just a direct child.
    for (const QString& step : QString::fromLatin1(name).split(QLatin1Char('/'))) {
        found = find_named(found, step);
        if (!found)
            return nullptr;
        // Swapping the loader for its item lets the next step, or the caller's property reads,
        // work on the real content. An active loader that has no item yet also counts as missing.
        if (is_loader(found)) {
            if (!found->property("active").toBool())
                return nullptr;
            found = found->property("item").value<QObject*>();
            if (!found)
                return nullptr;
        }
    }
    return found;
}

QString text_of(QObject* root, const char* name) {
    QObject* p = part(root, name);
    return p ? p->property("text").toString() : absent;
}

QObject* shown_part(QObject* root, const char* name) {
    QObject* p = part(root, name);
    auto* item = qobject_cast<QQuickItem*>(p);
    // isVisible() is the effective state, so an item inside a hidden parent counts as hidden too.
    if (item)
        return item->isVisible() ? p : nullptr;
    // A line of a row's texts is no item: it says itself whether it shows.
    const QVariant shown = p ? p->property("shown") : QVariant();
    // An object with no `shown` property counts as shown; a missing part stays null.
    return shown.isValid() && !shown.toBool() ? nullptr : p;
}

QString shown_text(QObject* root, const char* name) {
    QObject* p = shown_part(root, name);
    return p ? p->property("text").toString() : absent;
}

QColor colour_of(QObject* root, const char* name) {
    QObject* p = part(root, name);
    if (!p)
        return QColor();
    const QVariant colour = p->property("color");
    return (colour.isValid() ? colour : p->property("colour")).value<QColor>();
}

void set_global(TestWindow& window, const char* global, const char* property,
                const QVariant& value) {
    QObject* g = window.global(global);
    if (!g) {
        // A singleton written in QML is reached through the window's context.
        QQmlExpression expression(qmlContext(window.window()), window.window(),
                                  QString::fromLatin1(global));
        g = expression.evaluate().value<QObject*>();
    }
    // A failed ASSERT leaves just this function: the calling test runs on with the property unset.
    ASSERT_TRUE(g) << global;
    ASSERT_TRUE(g->setProperty(property, value)) << global << "." << property;
}

void set_clock(TestWindow& window, int seconds, int refresh_interval) {
    auto* clock = qobject_cast<tarnik::ui::ListViewBridge*>(window.global("ListViewBridge"));
    ASSERT_TRUE(clock);
    clock->post_clock(seconds);
    clock->post_refresh_interval(refresh_interval);
}

void publish_rows(TestWindow& window, const std::vector<tarnik::ui::ServerRowView>& rows) {
    auto* list = qobject_cast<tarnik::ui::ListBridge*>(window.global("ListBridge"));
    ASSERT_TRUE(list);
    list->post_loading(false);
    list->post_saved_count(static_cast<int>(rows.size()));
    list->server_rows().replace(rows);
}

std::vector<tarnik::ui::ServerRowView> records_of(const QVariantList& maps) {
    std::vector<tarnik::ui::ServerRowView> rows;
    for (const QVariant& map : maps)
        rows.push_back(server_row_from(map.toMap()));
    return rows;
}

void set_layout(TestWindow& window, int window_width, double list_width) {
    set_global(window, "DesktopBridge", "list_width", list_width);
    // The limits are exclusive and add up: 1100 sets no flag, 1101 sets the first, and 1400 sets
    // the first two but not the third.
    set_global(window, "DesktopBridge", "wide_1100", window_width > 1100);
    set_global(window, "DesktopBridge", "wide_1300", window_width > 1300);
    set_global(window, "DesktopBridge", "wide_1500", window_width > 1500);
    set_global(window, "DesktopBridge", "row_height", 40.0);
    // A row or head shown without the table view reads the layout directly.
    set_global(window, "TableLayout", "table_width", list_width);
    set_global(window, "TableLayout", "show_wide_columns", window_width > 1100);
    set_global(window, "TableLayout", "show_reboot_column", window_width > 1300);
    set_global(window, "TableLayout", "show_query_column", window_width > 1500);
}

// A ListView makes delegates just for rows in or near its view, so a valid index scrolled far away
// also gives null.
QQuickItem* row_item(QObject* list, int index) {
    QQuickItem* item = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item),
                              Q_ARG(int, index));
    return item;
}

QPoint window_point(QQuickItem* item, double x, double y) {
    return item->mapToScene(QPointF(x, y)).toPoint();
}

void settle_events() {
    // Handling one event can queue another, so a single pass may not be enough.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(1);
    }
    // Rendering runs the polish pass, which lays out rows and columns.
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        // The grab is made for its side effect of rendering a frame at once; the image is dropped.
        if (auto* quick = qobject_cast<QQuickWindow*>(window); quick && quick->isVisible())
            (void)quick->grabWindow();
    }
}
