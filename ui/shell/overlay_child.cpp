#include "ui/shell/overlay_child.hpp"

#include "rt/src/log.hpp"
#include "ui/shell/overlay_window.hpp"

#include <QGuiApplication>
#include <QQuickWindow>
#include <spdlog/sinks/stdout_sinks.h>

#include <cstdio>
#include <unistd.h>

namespace tarnik::ui {

int run_overlay_child(int argc, char** argv) {
    // The child's standard output goes nowhere anyone reads; its few log
    // lines go to standard error, which the parent keeps.
    tarnik::log::set_sinks({std::make_shared<spdlog::sinks::stderr_sink_mt>()},
                           spdlog::level::info);
    QGuiApplication app(argc, argv);
    auto made = overlay_window_new();
    if (!made) {
        std::fprintf(stderr, "the overlay's window couldn't be made: %s\n",
                     made.error().toLocal8Bit().constData());
        return 1;
    }
    const int status = run_overlay_loop(*(*made)->window(), STDIN_FILENO);
    if (status != 0) {
        std::fprintf(stderr, "the overlay's window stopped: the event loop ended with %d\n",
                     status);
        return 1;
    }
    return 0;
}

} // namespace tarnik::ui
