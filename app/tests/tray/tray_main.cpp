// The tray's tests run with a session bus of their own, started before the
// application opens any D-Bus connection. Started with --clipboard-child
// TEXT MARK, the program is instead the clipboard's owner for the clipboard
// test: it copies TEXT on the X server DISPLAY names, writes MARK, and
// serves the copy until it is ended. Started with --resize-child MARK, it
// shows a window on the platform QT_QPA_PLATFORM names, asks to resize it
// from its bottom-right corner as the window's edge does, and writes to
// MARK whether a resize was asked for, then what was logged.

#include "app/tests/log_capture.hpp"
#include "rt/tests/support/private_bus.hpp"
#include "ui/shell/clipboard.hpp"
#include "ui/shell/window_control.hpp"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>
#include <QWindow>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// The test waits for the mark to be there and then reads it: it comes
// whole, by a rename, never as a file that is there but not yet written.
void write_mark(const char* mark, const std::string& text) {
    const std::string part = std::string(mark) + ".part";
    std::ofstream(part) << text;
    std::rename(part.c_str(), mark);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--clipboard-child") == 0) {
        int qt_argc = 1;
        QGuiApplication app(qt_argc, argv);
        const bool taken = tarnik::ui::clipboard_set_text(QString::fromUtf8(argv[2]));
        write_mark(argv[3], taken ? "taken" : "refused");
        return app.exec();
    }
    if (argc == 3 && std::strcmp(argv[1], "--resize-child") == 0) {
        int qt_argc = 1;
        QGuiApplication app(qt_argc, argv);
        QWindow window;
        window.resize(300, 200);
        window.show();
        for (int i = 0; i < 200 && !window.isExposed(); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(10);
        }
        tarnik::app::test::LogCapture log;
        const bool asked = tarnik::ui::start_system_resize(window, Qt::BottomEdge | Qt::RightEdge);
        QCoreApplication::processEvents();
        write_mark(argv[2], std::string(asked ? "asked" : "not asked") + "\n" + log.text());
        // What Qt and the X libraries hold until the end is theirs to free.
        std::_Exit(0);
    }
    tarnik::test::PrivateBus bus;
    QCoreApplication app(argc, argv);
    // As the program does: a peer that has gone is an error, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
