// The tray's tests run with a session bus of their own, started before the
// application opens any D-Bus connection. Started with --clipboard-child
// TEXT MARK, the program is instead the clipboard's owner for the clipboard
// test: it copies TEXT on the X server DISPLAY names, writes MARK, and
// serves the copy until it is ended.

#include "ui/shell/clipboard.hpp"
#include "ui/tests/private_bus.hpp"

#include <QCoreApplication>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fstream>

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--clipboard-child") == 0) {
        int qt_argc = 1;
        QGuiApplication app(qt_argc, argv);
        const bool taken = tarnik::ui::clipboard_set_text(QString::fromUtf8(argv[2]));
        std::ofstream(argv[3]) << (taken ? "taken" : "refused");
        return app.exec();
    }
    PrivateBus bus;
    QCoreApplication app(argc, argv);
    // As the program does: a peer that has gone is an error, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
