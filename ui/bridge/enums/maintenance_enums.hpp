#pragma once
// The Maintenance screen's enums.

#include "ui/bridge/enums/seam_enum.hpp"

namespace tarnik::ui {

// Moving the program's files to another folder (MaintenanceBridge.move_state).
TARNIK_PANEL_ENUM(MoveState, move_state_enum,
                  {
                      None = 0,
                      // The panel asks before the move starts.
                      Confirm = 1,
                      Moving = 2,
                      StoppedOrFailed = 3,
                  })

} // namespace tarnik::ui
