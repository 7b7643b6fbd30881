#pragma once
// Fixtures of the Servers page's tests: saved-server rows with the fields of
// the list's row record, and a stand-in main window that carries the list
// properties and callbacks the page's parts read and call.

#include "qml_support.hpp"

#include <QQuickItem>
#include <QVariantList>

// `count` distinct saved servers, the same every time: a mix of answer
// states, maps, kinds, players, pings and marks.
QVariantList fixture_rows(int count);

// A test window whose Window carries the main window's Servers-page
// properties and callbacks, with `body` inside it.
std::unique_ptr<TestWindow> stand_in_window(QQmlEngine& engine, const QString& body, int width,
                                            int height = 700);

// The element named `name` in `item`'s visual tree (what repeaters and
// loaders made included), or null: no test failure.
QQuickItem* find_quietly(QQuickItem* item, const char* name);

// Lets queued events, bindings and the layouts' polish settle.
void sync(QQuickWindow* window);
