// The theme tests run with a session bus of their own, started before the
// application opens any D-Bus connection.

#include "rt/tests/support/private_bus.hpp"
#include "qml_warnings.hpp"

#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    tarnik::test::PrivateBus bus;
    QGuiApplication app(argc, argv);
    fail_tests_on_qml_warnings();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
