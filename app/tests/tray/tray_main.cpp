// The tray's tests run with a session bus of their own, started before the
// application opens any D-Bus connection.

#include "ui/tests/private_bus.hpp"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <csignal>

int main(int argc, char** argv) {
    PrivateBus bus;
    QCoreApplication app(argc, argv);
    // As the program does: a peer that has gone is an error, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
