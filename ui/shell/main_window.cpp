#include "ui/shell/main_window.hpp"

#include "ui/shell/app_icon.hpp"
#include "ui/shell/window_control.hpp"
#include "ui/shell/window_setup.hpp"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

#include <cstring>

namespace tarnik::ui {

MainWindow::MainWindow(Made) {}

MainWindow::~MainWindow() = default;

QObject* MainWindow::global_named(const char* name) const {
    // A C++ class name carries its namespace; the QML name is the last part.
    if (const char* last = std::strrchr(name, ':'))
        name = last + 1;
    const int type = qmlTypeId("Tarnik", 1, 0, name);
    if (type < 0)
        return nullptr;
    return engine_->singletonInstance<QObject*>(type);
}

void MainWindow::go_to_page(int page) {
    QMetaObject::invokeMethod(window_.get(), "go_to_page", Q_ARG(QVariant, page));
}

void MainWindow::focus_page() {
    QMetaObject::invokeMethod(window_.get(), "focus_page");
}

void MainWindow::minimise() {
    window_->showMinimized();
}

void MainWindow::toggle_maximised() {
    if (window_->windowStates() & Qt::WindowMaximized)
        window_->showNormal();
    else
        window_->showMaximized();
}

Qt::Edges resize_zone_edges(int zone) {
    switch (zone) {
    case 0:
        return Qt::TopEdge;
    case 1:
        return Qt::TopEdge | Qt::RightEdge;
    case 2:
        return Qt::RightEdge;
    case 3:
        return Qt::BottomEdge | Qt::RightEdge;
    case 4:
        return Qt::BottomEdge;
    case 5:
        return Qt::BottomEdge | Qt::LeftEdge;
    case 6:
        return Qt::LeftEdge;
    default:
        return Qt::TopEdge | Qt::LeftEdge;
    }
}

bool MainWindow::start_resize_from_zone(int zone) {
    return start_system_resize(*window_, resize_zone_edges(zone));
}

tarnik::Result<std::shared_ptr<MainWindow>, QString> main_window_new() {
    auto prepared = prepare_window_engine();
    if (!prepared)
        return tarnik::err(std::move(prepared).error());
    auto made = std::make_shared<MainWindow>(MainWindow::Made{});
    made->engine_ = std::move(prepared).value();

    auto made_window = create_window(*made->engine_, QStringLiteral("MainWindow"));
    if (!made_window)
        return tarnik::err(std::move(made_window).error());
    made->window_ = std::move(made_window).value();
    made->window_->setIcon(app_icon());
    QMetaObject::invokeMethod(made->window_.get(), "start");
    return made;
}

} // namespace tarnik::ui
