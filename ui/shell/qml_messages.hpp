#pragma once
// QML's warnings among Qt's messages: a type error, a reference error, a
// binding loop, an assignment to a missing or read-only property, a value an
// item refuses, a file the type loader can't take. Each is a part of the
// window that fails silently, so the snapshot runs and the tests count them.

#include <functional>
#include <string>

namespace tarnik::ui {

// Calls `on_warning` with each QML warning Qt reports, on whichever thread
// reports it; every message still goes on to the handler before. Installed
// once; a later call replaces `on_warning`.
void on_qml_warnings(std::function<void(const std::string&)> on_warning);

} // namespace tarnik::ui
