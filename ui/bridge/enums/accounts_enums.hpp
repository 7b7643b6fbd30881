#pragma once
// The accounts' enums: the Steam account switch.

#include "seam/src/seam_enum.hpp"

namespace tarnik::ui {

// The Steam account switch (AccountsBridge.switch_state).
TARNIK_PANEL_ENUM(SwitchState, switch_state_enum,
                  {
                      None = 0,
                      Switching = 1,
                      Failed = 2,
                  })

} // namespace tarnik::ui
