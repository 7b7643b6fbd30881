// The interface tests need a QGuiApplication (offscreen, software rendering:
// the test environment sets QT_QPA_PLATFORM and QT_QUICK_BACKEND).

#include "qml_warnings.hpp"

#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    fail_tests_on_qml_warnings();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
