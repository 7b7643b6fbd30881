#include "app/src/startup/display_loss.hpp"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

namespace tarnik::app {

namespace {

QtMessageHandler g_previous = nullptr;
std::mutex g_lock;
std::function<void()> g_end;

void handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (g_previous)
        g_previous(type, context, message);
    else
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    if (type != QtWarningMsg && type != QtCriticalMsg && type != QtFatalMsg)
        return;
    if (!says_display_lost(message.toUtf8().constData()))
        return;
    std::function<void()> end;
    {
        std::lock_guard lk(g_lock);
        end = std::exchange(g_end, nullptr);
    }
    if (end) {
        // Qt reports a second loss on this thread (during the end, which
        // may touch the display again) to standard error itself, past this
        // handler, and then calls exit(1): registered last, this runs first
        // at that exit, before the static data it would destroy.
        std::atexit([] { std::_Exit(1); });
        end();
    }
    // Once this returns Qt's X11 platform calls exit(1), which destroys the
    // static data under threads still at work, and a report Qt takes as
    // fatal calls abort(). The exit handler above covers neither an abort
    // nor the static data made since it was set (by the end, or by another
    // thread meanwhile): a second report from another thread, which finds
    // no end to run, or an end that returned, ends the process here.
    std::_Exit(1);
}

} // namespace

bool says_display_lost(const char* message) {
    // The words of Qt's X11 platform (its event loop's check and its Xlib
    // I/O error handler) and of its Wayland one.
    for (const char* lost : {"The X11 connection broke", "The Wayland connection broke"})
        if (std::strncmp(message, lost, std::strlen(lost)) == 0)
            return true;
    return false;
}

void on_display_lost(std::function<void()> end) {
    static std::once_flag installed;
    {
        std::lock_guard lk(g_lock);
        g_end = std::move(end);
    }
    std::call_once(installed, [] { g_previous = qInstallMessageHandler(handler); });
}

} // namespace tarnik::app
