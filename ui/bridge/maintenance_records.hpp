#pragma once
// The records the maintenance service hands to the Maintenance screen.
// Qt-free: the service includes it.

#include "ui/bridge/view_records.hpp"

namespace tarnik::ui {

// One row of the clean-up panel (MaintenanceBridge.clean_rows).
#define TARNIK_CLEAN_ROW_FIELDS(X)                                                                 \
    /* The kind's formatted size. */                                                               \
    X(text, size, "")                                                                              \
    /* A CleanKind (the row's key). */                                                             \
    X(int32, kind, 0)

struct CleanRowRecord {
    TARNIK_CLEAN_ROW_FIELDS(TARNIK_PLAIN_FIELD)
    bool operator==(const CleanRowRecord&) const = default;
};

} // namespace tarnik::ui
