#pragma once
// Process-wide values that the start-up sets and the services read, and the
// text form of a tray menu entry.

#include <string>
#include <string_view>

namespace tarnik::app {

// True from the moment the tray icon is in place until shutdown.
bool tray_present();
void set_tray_present(bool present);

// True when --data named the data folder (the start-up then leaves the
// previous version's files alone).
bool data_folder_from_command_line();
void set_data_folder_from_command_line(bool given);

// Whether closing the main window hides it to the tray. Writers pass the
// setting's value; the flag holds only while a tray icon exists.
bool close_to_tray();
void set_close_to_tray(bool setting);

// A tray menu entry's text: underscores doubled (the desktop's menus would
// take one as a keyboard mnemonic) and the first tab shown as " · ".
std::string tray_menu_label(std::string_view text);

} // namespace tarnik::app
