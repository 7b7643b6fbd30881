#pragma once
// The in-game overlay's window, made in the overlay child process, and the
// steps that apply a design message to it.

#include "rt/src/result.hpp"
#include "ui/shell/overlay_frame.hpp"

#include <QString>

#include <memory>

class QQmlEngine;
class QQuickWindow;
class QRect;

namespace tarnik::ui {

class OverlayWindow {
    struct Made {};

public:
    explicit OverlayWindow(Made);
    OverlayWindow(const OverlayWindow&) = delete;
    OverlayWindow& operator=(const OverlayWindow&) = delete;
    ~OverlayWindow();

    // The window (the QML component OverlayWindow), hidden until the first
    // design with a place.
    QQuickWindow* window() const { return window_.get(); }

private:
    friend tarnik::Result<std::unique_ptr<OverlayWindow>, QString> overlay_window_new();

    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<QQuickWindow> window_;
};

// Makes the overlay window with its own interface globals and fonts. Needs a
// QGuiApplication; the error is the toolkit's reason.
tarnik::Result<std::unique_ptr<OverlayWindow>, QString> overlay_window_new();

// The place kept to the screens' area (physical pixels): no wider or
// higher than it, and inside it. An empty area keeps it as it is.
OverlayPlace clamp_overlay_place(const OverlayPlace& place, const QRect& screens);

// Applies one design: without a place the window hides; otherwise the lines
// and the style are set, the window moves to the place (physical pixels),
// kept to the screens, and, when it wasn't shown, shows and lets clicks
// through to the game.
void apply_overlay_frame(QQuickWindow& window, const Frame& frame);

// Lets every pointer event pass through the window to the windows beneath.
// False when no native window is behind it.
bool make_click_through(QQuickWindow& window);

// Feeds the window from `input_fd` (one design per line) until the input
// ends, then ends the event loop; returns the event loop's status. Lines
// that aren't designs are skipped with a log line. Needs a QGuiApplication.
int run_overlay_loop(QQuickWindow& window, int input_fd);

} // namespace tarnik::ui
