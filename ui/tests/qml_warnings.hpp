#pragma once
// QML's warnings, caught: a type error, a reference error, a binding loop,
// an assignment to a missing or read-only property, a value an item
// refuses, a file the type loader can't take. Without this a broken binding
// is a silent blank.

#include <functional>
#include <string>

// Calls `on_warning` with each QML warning Qt reports, on whichever thread
// reports it; every message still goes on to the handler before. Installed
// once; a later call replaces `on_warning`. Made after the application
// object exists.
void on_qml_warnings(std::function<void(const std::string&)> on_warning);

// Makes every QML warning a test failure. Installed once by a test
// program's main.
void fail_tests_on_qml_warnings();
