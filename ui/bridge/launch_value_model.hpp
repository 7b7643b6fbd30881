#pragma once
// The model of the values a profile or setup file would pass to DayZ,
// which the Offline screen's import review and the Backup screen's import
// preview both list.

#include "ui/bridge/offline_values.hpp"

namespace tarnik::ui {

TARNIK_RECORD_FIELDS(LaunchValueRowView, TARNIK_LAUNCH_VALUE_ROW_FIELDS, nullptr)
using LaunchValueRowModel = TypedRecordModel<LaunchValueRowView>;

} // namespace tarnik::ui
