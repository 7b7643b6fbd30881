/*
 * Computes the width left for the name column and tells listeners when an input to it changes.
 */
#include "ui/theme/discover_columns.hpp"

#include <algorithm>

namespace tarnik::ui {

// With both pairs shown, a 1000 px list leaves 1000 - 296 - 160 - 204 = 340 px; a 700 px one
// leaves 40, which is raised to 140.
double discover_name_width(double list_width, bool show_map_mods, bool show_wipe_reboot) {
    const double rest = list_width - 132.0 - 92.0 - 72.0 - (show_map_mods ? 96.0 + 64.0 : 0.0) -
                        (show_wipe_reboot ? 96.0 + 108.0 : 0.0);
    return std::max(140.0, rest);
}

void DiscoverColumns::set_list_width(double w) {
    if (w == list_width_)
        return;
    list_width_ = w;
    emit list_width_changed();
    // Emitted even if the minimum keeps the name width as it was.
    emit name_width_changed();
}

void DiscoverColumns::set_show_map_mods(bool on) {
    if (on == show_map_mods_)
        return;
    show_map_mods_ = on;
    emit show_map_mods_changed();
    emit name_width_changed();
}

void DiscoverColumns::set_show_wipe_reboot(bool on) {
    if (on == show_wipe_reboot_)
        return;
    show_wipe_reboot_ = on;
    emit show_wipe_reboot_changed();
    emit name_width_changed();
}

} // namespace tarnik::ui
