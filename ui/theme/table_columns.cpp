/*
 * Computes the width left for the table's name column and announces it again whenever the table
 * width or an optional pair changes.
 */
#include "ui/theme/table_columns.hpp"

#include <algorithm>

namespace tarnik::ui {

// An 800 px table with only the first pair shown leaves 800 - 296 - 160 = 344 px.
float table_name_width(double table_width, bool show_map_and_mods, bool show_wipe_and_reboot) {
    const double rest = table_width - 132.0 - 92.0 - 72.0 -
                        (show_map_and_mods ? 96.0 + 64.0 : 0.0) -
                        (show_wipe_and_reboot ? 96.0 + 108.0 : 0.0);
    // Narrowed to float first, since std::max needs both arguments to have one type.
    return std::max(140.0f, static_cast<float>(rest));
}

void TableColumns::set_table_width(double w) {
    if (w == table_width_)
        return;
    table_width_ = w;
    emit table_width_changed();
    // Sent after the field is stored, because name_width() computes from it on each read.
    emit name_width_changed();
}

void TableColumns::set_show_map_and_mods(bool on) {
    if (on == show_map_and_mods_)
        return;
    show_map_and_mods_ = on;
    emit show_map_and_mods_changed();
    emit name_width_changed();
}

void TableColumns::set_show_wipe_and_reboot(bool on) {
    if (on == show_wipe_and_reboot_)
        return;
    show_wipe_and_reboot_ = on;
    emit show_wipe_and_reboot_changed();
    emit name_width_changed();
}

} // namespace tarnik::ui
