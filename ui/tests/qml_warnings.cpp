/*
 * Hands a callback to the shell's warning hook, or has each warning add a non-fatal test failure.
 */
#include "qml_warnings.hpp"

#include "ui/shell/qml_messages.hpp"

#include <gtest/gtest.h>

void on_qml_warnings(std::function<void(const std::string&)> on_warning) {
    tarnik::ui::on_qml_warnings(std::move(on_warning));
}

void fail_tests_on_qml_warnings() {
    ::on_qml_warnings(
        [](const std::string& message) { ADD_FAILURE() << "QML warning: " << message; });
}
