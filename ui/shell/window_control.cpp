/*
 * Hands moves and resizes of a window to the window system and shrinks a window that is too large
 * for its screen. Both drag functions ask Qt to start the operation and then queue a made-up
 * button release for the same window. The fitting is split in three: a pure calculation on sizes,
 * its application to a window, and the lookup of the screen's free area.
 */
#include "ui/shell/window_control.hpp"

#include "rt/src/log.hpp"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <spdlog/spdlog.h>

namespace tarnik::ui {

namespace {

void release_pointer_later(QWindow& window) {
    // The zero timer lets the current press handling finish before the release arrives. With the
    // window as its context, the call is dropped if the window is destroyed first.
    QTimer::singleShot(0, &window, [target = QPointer<QWindow>(&window)] {
        if (!target)
            return;
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(0, 0), QPointF(0, 0),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers at once and takes no ownership, so the event can live on the stack.
        QCoreApplication::sendEvent(target.data(), &release);
    });
}

// A window of a window system: the off-screen platform's (snapshots, tests)
// stand for nothing a user could drag.
bool has_native_window(const QWindow& window) {
    const QString platform = QGuiApplication::platformName();
    return window.handle() && platform != QLatin1String("offscreen") &&
           platform != QLatin1String("minimal");
}

} // namespace

bool start_system_move(QWindow& window) {
    if (!window.startSystemMove())
        return false;
    release_pointer_later(window);
    return true;
}

bool start_system_resize(QWindow& window, Qt::Edges edges) {
    if (!has_native_window(window))
        return false;
    // Qt says only whether the window system took the resize, not why not.
    if (!window.startSystemResize(edges))
        tarnik::log::get("tarnik")->debug(
            "the window couldn't be resized: the {} window system didn't take the resize",
            QGuiApplication::platformName().toStdString());
    release_pointer_later(window);
    return true;
}

std::optional<WindowFit> fit_window(QSize size, QSize minimum, QRect available) {
    // Bounding to an empty area would shrink the window to nothing, so its geometry is left alone.
    if (available.isEmpty())
        return std::nullopt;
    const QSize room = available.size();
    if (size.width() <= room.width() && size.height() <= room.height() &&
        minimum.width() <= room.width() && minimum.height() <= room.height())
        return std::nullopt;
    WindowFit fit;
    fit.minimum = minimum.boundedTo(room);
    // Each dimension is limited separately: 1200x800 in an area of 1024x700 becomes 1024x700, but
    // 900x800 becomes 900x700. The minimum was bounded first, so growing to it can't pass the
    // area.
    fit.geometry = QRect(available.topLeft(), size.boundedTo(room).expandedTo(fit.minimum));
    return fit;
}

void fit_window_to(QWindow& window, QRect available) {
    const auto fit = fit_window(window.size(), window.minimumSize(), available);
    if (!fit)
        return;
    // The minimum comes down first, so the smaller geometry doesn't meet the old, larger minimum.
    window.setMinimumSize(fit->minimum);
    window.setGeometry(fit->geometry);
}

void fit_window_to_screen(QWindow& window) {
    // The off-screen platform's screen (snapshots, tests) is no one's.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return;
    if (const QScreen* screen = window.screen())
        fit_window_to(window, screen->availableGeometry());
}

} // namespace tarnik::ui
