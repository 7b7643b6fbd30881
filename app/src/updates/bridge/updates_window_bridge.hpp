#pragma once
// The updates service's side of UpdatesBridge: its posts written into the
// global, and the global's callbacks sent to it as commands.

#include "app/src/updates/command.hpp"
#include "app/src/updates/window.hpp"
#include "rt/src/channel.hpp"

#include <memory>

namespace tarnik::ui {
class UpdatesBridge;
class ListViewBridge;
class TasksBridge;
} // namespace tarnik::ui

namespace tarnik::app {

std::shared_ptr<UpdatesWindow> connect_updates_bridge(ui::UpdatesBridge* global,
                                                      ui::ListViewBridge* clock,
                                                      ui::TasksBridge* tasks,
                                                      rt::Sender<UpdatesCommand> to);

} // namespace tarnik::app
