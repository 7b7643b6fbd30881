#pragma once
// The Maintenance screen's enums.

#include "seam/src/seam_enum.hpp"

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

// The last DayZ session (MaintenanceBridge.session_state).
TARNIK_SEAM_ENUM(SessionState, session_state_enum,
                 {
                     None = 0,
                     Normal = 1,
                     Crashed = 2,
                     DidNotStart = 3,
                 })

// When the last session started, against today (MaintenanceBridge.session_day).
TARNIK_SEAM_ENUM(SessionDay, session_day_enum,
                 {
                     Today = 0,
                     Yesterday = 1,
                     Earlier = 2,
                 })

// The storage card (MaintenanceBridge.storage_state).
TARNIK_SEAM_ENUM(StorageState, storage_state_enum,
                 {
                     NotMeasured = 0,
                     Measuring = 1,
                     Freeable = 2,
                     AllClean = 3,
                 })

// What a clean-up row frees (a CleanRow's kind).
TARNIK_SEAM_ENUM(CleanKind, clean_kind_enum,
                 {
                     Backups = 0,
                     LeftoverFolders = 1,
                     OldFiles = 2,
                 })

} // namespace tarnik::ui
