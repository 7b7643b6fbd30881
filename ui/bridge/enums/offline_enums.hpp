#pragma once
// The Offline screen's enums.

#include "ui/bridge/enums/seam_enum.hpp"

namespace tarnik::ui {

TARNIK_PANEL_ENUM(OfflinePanel, offline_panel_enum,
                  {
                      None = 0,
                      ModPicker = 1,
                      Share = 2,
                      Delete = 3,
                  })

} // namespace tarnik::ui
