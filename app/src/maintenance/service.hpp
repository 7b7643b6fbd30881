#pragma once
// The maintenance service: the one task behind the Maintenance screen and
// the crash notice. It measures and frees the program's storage, moves the
// data folder, shows the last DayZ session and what DayZ's reports say
// about its crash, and saves support files. Commands are handled one at a
// time; slow work runs in tasks that report back as commands.

#include "app/src/maintenance/state.hpp"

namespace tarnik::rt {
class Runtime;
}

namespace tarnik::app {

void spawn_maintenance_service(rt::Runtime& runtime, MaintenanceState state,
                               rt::Receiver<MaintenanceCommand> commands);

} // namespace tarnik::app
