#pragma once
// Moving and resizing a frameless window through the window system. Once
// the window system has taken the pointer, the press that started it never
// sees its release, so one is sent to the window right after; otherwise the
// element that was pressed would stay pressed.

#include <QObject>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

// False when the platform can't (the off-screen platform, for one).
bool start_system_move(QWindow& window);
// False without a window system's window behind `window` (the off-screen
// platform); true once the resize was asked for, whether or not the window
// system took it (a refusal is logged).
bool start_system_resize(QWindow& window, Qt::Edges edges);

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
