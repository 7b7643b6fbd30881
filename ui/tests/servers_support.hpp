#pragma once
// Fixtures of the Servers page's tests: saved-server rows, and a test window
// holding one part of the page, whose globals (ListBridge, ...) a test posts
// to as the list service would and whose callbacks a recorder notes.

#include "qml_support.hpp"

#include "ui/bridge/view_records.hpp"

#include <QQuickItem>

#include <vector>

// `count` distinct saved servers, the same every time: a mix of answer
// states, maps, kinds, players, pings and marks.
std::vector<tarnik::ui::ServerRowView> fixture_rows(int count);

// Lets queued events, bindings and the layouts' polish settle.
void sync(QQuickWindow* window);
