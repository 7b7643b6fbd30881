#pragma once
// The backup service: the one task behind the Backup screen. It counts what
// an export would hold, starts setup exports, lets the user choose a setup
// file, keeps the previewed file until the user imports it, shows
// refusals, and runs the import. Commands are handled one at a time, each
// to its end: while a preview or an import runs, later ones wait.

#include "app/src/backup/state.hpp"

namespace tarnik::rt {
class Runtime;
}

namespace tarnik::app {

// Runs the service (rt::serve) on a strand of its own until shutdown.
void spawn_backup_service(rt::Runtime& runtime, BackupServiceState state,
                          rt::Receiver<BackupCommand> commands);

} // namespace tarnik::app
