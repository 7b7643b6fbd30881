#include "ui/shell/main_window.hpp"

#include "ui/shell/app_icon.hpp"
#include "ui/shell/glyph_warmer.hpp"
#include "ui/shell/shell.hpp"
#include "ui/shell/window_setup.hpp"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>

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

void MainWindow::collect_garbage_soon() {
    if (!collect_timer_) {
        collect_timer_ = std::make_unique<QTimer>();
        collect_timer_->setSingleShot(true);
        // Past the frame that shows the publish, and past a burst of them
        // (a sort clicked through, a search typed).
        collect_timer_->setInterval(250);
        QObject::connect(collect_timer_.get(), &QTimer::timeout, collect_timer_.get(),
                         [engine = engine_.get()] { engine->collectGarbage(); });
    }
    collect_timer_->start();
}

void MainWindow::go_to_page(int page) {
    if (auto* shell = global<Shell>())
        shell->go_to_page(static_cast<Page>(page));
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
    // Once the start's idle work is done, the script objects that building
    // the window left behind are collected, while nothing waits on the
    // window. Left to itself, the collector comes round when that garbage
    // reaches the size of the window's live objects, as the first rows are
    // made and put in place, and it stops those frames for as long as it
    // takes to mark the whole window (some 15 ms).
    warm_glyphs_after_first_frame(*made->window_,
                                  [engine = made->engine_.get()] { engine->collectGarbage(); });
    if (auto* shell = made->global<Shell>())
        shell->set_window(made->window_.get());
    return made;
}

} // namespace tarnik::ui
