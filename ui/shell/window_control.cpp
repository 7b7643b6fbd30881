#include "ui/shell/window_control.hpp"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

namespace tarnik::ui {

namespace {

void release_pointer_later(QWindow& window) {
    QTimer::singleShot(0, &window, [target = QPointer<QWindow>(&window)] {
        if (!target)
            return;
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(0, 0), QPointF(0, 0),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target.data(), &release);
    });
}

} // namespace

bool start_system_move(QWindow& window) {
    if (!window.startSystemMove())
        return false;
    release_pointer_later(window);
    return true;
}

bool start_system_resize(QWindow& window, Qt::Edges edges) {
    if (!window.startSystemResize(edges))
        return false;
    release_pointer_later(window);
    return true;
}

} // namespace tarnik::ui
