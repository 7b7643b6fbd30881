#pragma once
// Makes every QML warning a test failure: a type error, a reference error, a
// binding loop, an assignment to a missing or read-only property. Without
// it a broken binding is a silent blank. Installed once by a test program's
// main, after the application object exists.

void fail_tests_on_qml_warnings();
