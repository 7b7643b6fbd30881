/*
 * Holds process-wide flags as atomics, so threads can read and set them without a lock, and
 * formats tray menu text. The close-to-tray flag takes in the tray flag at the moment it is set,
 * so set_tray_present(true) has to come first for it to turn on.
 */
#include "app/src/process/shell_flags.hpp"

#include <atomic>

namespace tarnik::app {

namespace {
std::atomic<bool> g_tray_present{false};
std::atomic<bool> g_data_from_command_line{false};
std::atomic<bool> g_close_to_tray{false};
} // namespace

bool tray_present() {
    return g_tray_present.load();
}

void set_tray_present(bool present) {
    g_tray_present.store(present);
}

bool data_folder_from_command_line() {
    return g_data_from_command_line.load();
}

void set_data_folder_from_command_line(bool given) {
    g_data_from_command_line.store(given);
}

bool close_to_tray() {
    return g_close_to_tray.load();
}

void set_close_to_tray(bool setting) {
    g_close_to_tray.store(setting && g_tray_present.load());
}

std::string tray_menu_label(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 4);
    bool tab_done = false;
    // For example, "a_b", a tab and "c" give "a__b · c"; a second tab is copied unchanged.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '_') {
            out += "__";
        } else if (c == '\t' && !tab_done) {
            // A note that is empty (a check that hasn't run yet) leaves no
            // dangling dot behind the entry's name.
            if (i + 1 < text.size())
                out += " \u00B7 ";
            tab_done = true;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace tarnik::app
