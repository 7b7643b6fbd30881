#pragma once
// The maintenance service's side of MaintenanceBridge: its posts written
// into the global's typed values and model, and the global's callbacks sent
// to it as commands.

#include "app/src/maintenance/command.hpp"
#include "app/src/maintenance/window.hpp"
#include "rt/src/channel.hpp"

#include <memory>

namespace tarnik::ui {
class MaintenanceBridge;
class ListViewBridge;
class TasksBridge;
} // namespace tarnik::ui

namespace tarnik::app {

// Connects the global to the service; `clock` gives the window clock that
// stamps a measurement (none stamps 0), and `tasks` takes the move's task.
std::shared_ptr<MaintenanceWindow> connect_maintenance_bridge(ui::MaintenanceBridge* global,
                                                              ui::ListViewBridge* clock,
                                                              ui::TasksBridge* tasks,
                                                              rt::Sender<MaintenanceCommand> to);

} // namespace tarnik::app
