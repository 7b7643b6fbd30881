#include "app/src/startup/window_close.hpp"

#include "app/src/process/shell_flags.hpp"
#include "rt/src/log.hpp"
#include "ui/shell/main_window.hpp"

#include <QCoreApplication>
#include <QQuickWindow>

namespace tarnik::app {

void on_close_requested(ui::MainWindow& main, const rt::Sender<tray::TrayCommand>& tray) {
    if (close_to_tray()) {
        // The tray service tells the user that the program goes on in the
        // tray; without a tray close_to_tray() is never true.
        main.window()->hide();
        tray.send(tray::tray_cmd::ClosedToTray{});
        return;
    }
    auto* app = QCoreApplication::instance();
    if (!app) {
        tarnik::log::get("tarnik::tray")->error("the window couldn't close: no event loop runs");
        return;
    }
    app->exit(0);
}

} // namespace tarnik::app
