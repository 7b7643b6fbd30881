#pragma once
// The Backup screen's enums.

#include "ui/bridge/enums/seam_enum.hpp"

namespace tarnik::ui {

TARNIK_PANEL_ENUM(BackupState, backup_state_enum,
                  {
                      Idle = 0,
                      Export = 1,
                      ImportPreview = 2,
                      ImportFailed = 3,
                  })

} // namespace tarnik::ui
