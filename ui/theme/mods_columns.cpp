/*
 * Works out the name column's width and publishes a new layout as one step, emitting only for
 * values that differ.
 */
#include "ui/theme/mods_columns.hpp"

#include <algorithm>

namespace tarnik::ui {

// A wide 1200 px list leaves 1200 - 320 - 332 = 548 px, which very_wide cuts to 440.
double mods_name_width(double list_width, bool wide, bool very_wide) {
    const double rest = list_width - 156.0 - 88.0 - 76.0 - (wide ? 112.0 + 112.0 + 108.0 : 0.0);
    return std::max(120.0, very_wide ? std::min(rest, 440.0) : rest);
}

void ModsColumns::publish_mods_layout(double list_width, bool wide, bool very_wide) {
    // Both widths are computed from the fields, so they must be taken before the fields are
    // written. All three fields are then set before the first signal, so no handler sees a
    // half-updated layout.
    const double name_before = name_width();
    const double columns_before = columns_width();
    const bool width_changed = list_width != list_width_;
    const bool wide_changed_now = wide != wide_;
    const bool very_wide_changed_now = very_wide != very_wide_;
    list_width_ = list_width;
    wide_ = wide;
    very_wide_ = very_wide;
    if (width_changed)
        emit list_width_changed();
    if (wide_changed_now)
        emit wide_changed();
    if (very_wide_changed_now)
        emit very_wide_changed();
    if (name_width() != name_before)
        emit name_width_changed();
    if (columns_width() != columns_before)
        emit columns_width_changed();
}

} // namespace tarnik::ui
