#pragma once
// What closing the main window does: hide it to the tray when closing to
// the tray is on (and a tray exists), telling the tray service so that it
// can say the program goes on; otherwise end the event loop.

#include "app/src/tray/command.hpp"
#include "rt/src/channel.hpp"

namespace tarnik::ui {
class MainWindow;
}

namespace tarnik::app {

void on_close_requested(ui::MainWindow& main, const rt::Sender<tray::TrayCommand>& tray);

} // namespace tarnik::app
