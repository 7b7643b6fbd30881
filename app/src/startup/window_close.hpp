#pragma once
// What closing the main window does: hide it to the tray when closing to
// the tray is on (and a tray exists), otherwise end the event loop.

namespace tarnik::ui {
class MainWindow;
}

namespace tarnik::app {

void on_close_requested(ui::MainWindow& main);

} // namespace tarnik::app
