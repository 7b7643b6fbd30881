#include "ui/shell/overlay_child.hpp"

#include "rt/src/log.hpp"
#include "ui/shell/overlay_window.hpp"
#include "ui/shell/overlay_x11.hpp"

#include <QGuiApplication>
#include <QQuickWindow>
#include <spdlog/sinks/stdout_sinks.h>

#include <cstdio>
#include <unistd.h>

namespace tarnik::ui {

int run_overlay_child(int argc, char** argv) {
    // The child's few log lines and its failure lines go to standard
    // error: the overlay service discards both of its output streams, so
    // they are for a run by hand; its own log says when the child ends.
    tarnik::log::set_sinks({std::make_shared<spdlog::sinks::stderr_sink_mt>()},
                           spdlog::level::info);
    // Qt ends the process itself (qFatal) when no window system can be
    // had: the X display it would need is tried first, so that the cause
    // is told here and the parent sees the child fail rather than crash.
    if (auto x11 = check_x11_display(argc, argv); !x11) {
        std::fprintf(stderr, "the overlay's window system couldn't start: %s\n",
                     x11.error().toLocal8Bit().constData());
        return 1;
    }
    QGuiApplication app(argc, argv);
    auto made = overlay_window_new();
    if (!made) {
        std::fprintf(stderr, "the overlay's window couldn't be made: %s\n",
                     made.error().toLocal8Bit().constData());
        return 1;
    }
    QQuickWindow& window = *(*made)->window();
    // The native window, unmapped until the first design shows it, with
    // every flag it keeps: the X11 window type goes on last, as each change
    // of the flags has Qt write the type anew.
    window.create();
    if (!make_click_through(window)) {
        std::fprintf(stderr, "the overlay's window couldn't be made: %s\n",
                     "the window system made no native window");
        return 1;
    }
    if (auto typed = set_notification_window_type(window); !typed) {
        std::fprintf(stderr, "the overlay's window system couldn't start: %s\n",
                     typed.error().toLocal8Bit().constData());
        return 1;
    }
    const int status = run_overlay_loop(window, STDIN_FILENO);
    if (status != 0) {
        std::fprintf(stderr, "the overlay's window stopped: the event loop ended with %d\n",
                     status);
        return 1;
    }
    return 0;
}

} // namespace tarnik::ui
