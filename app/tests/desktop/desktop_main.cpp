// The desktop tests run with a session bus of their own, started before the
// application opens any D-Bus connection.

#include "rt/tests/support/private_bus.hpp"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    tarnik::test::PrivateBus bus;
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
