#pragma once
// The backup service's side of BackupBridge: its posts written into the
// global's typed values and model, and the global's callbacks sent to it as
// commands.

#include "app/src/backup/command.hpp"
#include "app/src/backup/window.hpp"
#include "rt/src/channel.hpp"

#include <memory>

namespace tarnik::ui {
class BackupBridge;
class TasksBridge;
} // namespace tarnik::ui

namespace tarnik::app {

// Connects the global to the service: its callbacks send on `backup`, and
// the returned window side (kept alive by the caller as long as the window;
// it does nothing once the global has gone) takes the service's posts;
// `tasks` takes the export's and the import's task.
std::shared_ptr<BackupWindow> connect_backup_bridge(ui::BackupBridge* global,
                                                    rt::Sender<BackupCommand> backup,
                                                    ui::TasksBridge* tasks = nullptr);

} // namespace tarnik::app
