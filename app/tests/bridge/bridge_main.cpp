// The bridge's Qt tests run inside one QGuiApplication on the off-screen
// platform.

#include "ui/tests/qml_warnings.hpp"

#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    fail_tests_on_qml_warnings();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
