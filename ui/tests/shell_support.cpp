/*
 * Drives a real window for the tests: elements are looked up by object name, and mouse and key
 * events are sent to the window through QTest. The input helpers end in settle(), so a test can
 * read the resulting state on its next line. Problems are recorded with ADD_FAILURE, which doesn't
 * stop the test, so callers still have to handle a null result.
 */
#include "shell_support.hpp"
#include "ui/tests/in_view.hpp"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

// Returns null only when creation fails. A window that isn't exposed or active in time is still
// returned, with the failure recorded.
std::shared_ptr<tarnik::ui::MainWindow> open_main_window(int width, int height) {
    auto made = tarnik::ui::main_window_new();
    if (!made) {
        ADD_FAILURE() << "the window couldn't be created: " << made.error().toStdString();
        return nullptr;
    }
    std::shared_ptr<tarnik::ui::MainWindow> window = *made;
    QQuickWindow* w = window->window();
    w->resize(width, height);
    w->show();
    w->requestActivate();
    if (!QTest::qWaitForWindowExposed(w))
        ADD_FAILURE() << "the window wasn't exposed";
    if (!QTest::qWaitForWindowActive(w))
        ADD_FAILURE() << "the window didn't become active";
    settle();
    return window;
}

namespace {

// Searches the visual tree, which also holds what repeaters and loaders made.
QQuickItem* find_in(QQuickItem* item, const QString& name) {
    // Depth first, the item itself before its children: with duplicate names, the first match in
    // childItems() order wins.
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = find_in(child, name))
            return found;
    return nullptr;
}

} // namespace

QQuickItem* find_item(QQuickWindow* window, const char* name) {
    const QString wanted = QString::fromLatin1(name);
    QQuickItem* found = find_in(window->contentItem(), wanted);
    // The QObject tree can hold items that have no place in the visual tree, so it is the second
    // try.
    if (!found)
        found = window->findChild<QQuickItem*>(wanted);
    if (!found)
        ADD_FAILURE() << "no element named " << name;
    return found;
}

QQuickItem* find_quietly(QQuickItem* item, const char* name) {
    return find_in(item, QString::fromLatin1(name));
}

QQuickItem* loaded_item(QQuickWindow* window, const char* name) {
    QQuickItem* loader = find_item(window, name);
    return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
}

QPointF centre_of(QQuickItem* item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
}

void click(QQuickWindow* window, QQuickItem* item, Qt::MouseButton button) {
    // Lay out first: the visibility check and the centre computed below both read the item's
    // current geometry.
    tarnik::ui::test::lay_out_window(window);
    if (const std::string why = tarnik::ui::test::why_not_in_view(item); !why.empty()) {
        ADD_FAILURE() << "not clicked, as the click would miss: " << why;
        return;
    }
    click_at(window, centre_of(item), button);
}

void click_at(QQuickWindow* window, QPointF point, Qt::MouseButton button) {
    // toPoint() rounds to whole pixels, so 10.5 becomes 11.
    QTest::mouseClick(window, button, Qt::NoModifier, point.toPoint());
    settle();
}

// Unlike click(), this doesn't check that the item is in view.
void hover(QQuickWindow* window, QQuickItem* item) {
    QTest::mouseMove(window, centre_of(item).toPoint());
    settle();
}

void key(QQuickWindow* window, Qt::Key k, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(window, k, modifiers);
    settle();
}

bool wait_until(const std::function<bool()>& done) {
    QDeadlineTimer deadline(5000);
    // The condition is tested before the deadline, so one that already holds returns true without
    // running any events.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents() returns at once when nothing is pending; the pause keeps the loop from
        // spinning.
        QThread::msleep(1);
    }
    return true;
}

void settle() {
    // The further rounds deliver events posted by the handlers of the first. Timers not yet due
    // aren't waited for.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void settle_frame(QQuickWindow* w) {
    settle();
    (void)w->grabWindow();
    settle();
}

QVariant call(QObject* object, const char* function, const QVariant& a, const QVariant& b) {
    QVariant result;
    bool ok;
    // An invalid QVariant means "no argument": call(w, "f", 1) takes the second branch, call(w,
    // "f", 1, 3) the last.
    if (!b.isValid() && !a.isValid())
        ok = QMetaObject::invokeMethod(object, function, Q_RETURN_ARG(QVariant, result));
    else if (!b.isValid())
        ok = QMetaObject::invokeMethod(object, function, Q_RETURN_ARG(QVariant, result),
                                       Q_ARG(QVariant, a));
    else
        ok = QMetaObject::invokeMethod(object, function, Q_RETURN_ARG(QVariant, result),
                                       Q_ARG(QVariant, a), Q_ARG(QVariant, b));
    if (!ok)
        ADD_FAILURE() << "no function " << function;
    settle();
    // After a failed call this is normally still an invalid QVariant, which toBool() reads as
    // false.
    return result;
}

void resize_window(QQuickWindow* window, int width, int height) {
    window->resize(width, height);
    // The platform may apply a resize later, so wait for the window to report the new size.
    wait_until([&] { return window->width() == width && window->height() == height; });
    settle();
}
