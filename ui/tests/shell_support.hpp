#pragma once
// Driving the real main window on the off-screen platform: opening it at a
// size, finding its elements, clicking, hovering and reading its globals.

#include "ui/shell/main_window.hpp"

#include <QPointF>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariant>

#include <functional>
#include <memory>

// A shown, active main window of `width` x `height`.
std::shared_ptr<tarnik::ui::MainWindow> open_main_window(int width = 1280, int height = 800);

// The element named `name`; a test failure when there is none.
QQuickItem* find_item(QQuickWindow* window, const char* name);
// The element named `name` in `item`'s visual tree (what repeaters and
// loaders made included), or null: no test failure.
QQuickItem* find_quietly(QQuickItem* item, const char* name);
// The loaded item of a Loader named `name`, or null while it has none.
QQuickItem* loaded_item(QQuickWindow* window, const char* name);

QPointF centre_of(QQuickItem* item);
// A click at the middle of `item` once the window is laid out; a test
// failure, and no click, where the item doesn't show whole inside its views
// (scroll it there first: `bring_into_view`, ui/tests/in_view.hpp).
void click(QQuickWindow* window, QQuickItem* item, Qt::MouseButton button = Qt::LeftButton);
void click_at(QQuickWindow* window, QPointF point, Qt::MouseButton button = Qt::LeftButton);
void hover(QQuickWindow* window, QQuickItem* item);
void key(QQuickWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Runs the event loop until `done` holds; false after 5 seconds.
bool wait_until(const std::function<bool()>& done);
// Lets queued events and bindings settle.
void settle();
// Settles, draws one frame (the software renderer's polish pass places the
// layouts) and settles again.
void settle_frame(QQuickWindow* w);

// Calls a function of the window's QML with these arguments.
QVariant call(QObject* object, const char* function, const QVariant& a = {},
              const QVariant& b = {});

// Sets the window's size and lets its bindings follow.
void resize_window(QQuickWindow* window, int width, int height);
