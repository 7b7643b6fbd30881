#pragma once
// A mod's status: the mods service's row status (mods/src/service.hpp),
// which the Mods screen shows as it stands (LoadOrderRow.state).

#include "seam/src/seam_enum.hpp"

namespace tarnik::ui {

TARNIK_SEAM_ENUM(ModStatus, mod_status_enum,
                 {
                     Downloading = 0,
                     Queued = 1,
                     Missing = 2,
                     OutOfDate = 3,
                     Mismatch = 4,
                     NotChecked = 5,
                     Unused = 6,
                     UpToDate = 7,
                 })

} // namespace tarnik::ui
