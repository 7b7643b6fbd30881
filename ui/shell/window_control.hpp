#pragma once
// Moving and resizing a frameless window through the window system. Once
// the window system has taken the pointer, the press that started it never
// sees its release, so one is sent to the window right after; otherwise the
// element that was pressed would stay pressed.

#include <QObject>
#include <QRect>
#include <QWindow>

#include <optional>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

// False when the platform can't (the off-screen platform, for one).
bool start_system_move(QWindow& window);
// False without a window system's window behind `window` (the off-screen
// platform); true once the resize was asked for, whether or not the window
// system took it (a refusal is logged).
bool start_system_resize(QWindow& window, Qt::Edges edges);

// A window whose size or minimum is larger than its screen's free area
// would hide its own title bar's controls past the screen's edge: on such a
// screen it takes the area's size, its minimum comes down to it, and it
// stands at the area's corner. Nothing when it fits.
struct WindowFit {
    QRect geometry;
    QSize minimum;
};
std::optional<WindowFit> fit_window(QSize size, QSize minimum, QRect available);
// Fits `window` to `available` as above.
void fit_window_to(QWindow& window, QRect available);
// Fits `window` to its screen's free area, but for the off-screen platform.
void fit_window_to_screen(QWindow& window);

class WindowControl : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit WindowControl(QObject* parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE bool start_move(QWindow* window) const {
        return window && start_system_move(*window);
    }
};

} // namespace tarnik::ui
