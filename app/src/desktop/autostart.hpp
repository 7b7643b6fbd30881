#pragma once
// Starting the program at log-in: the desktop's autostart entry that starts
// the AppImage in the tray, so the mod checks have run before the user
// plays. Only an AppImage's path stays valid across log-ins.

#include "rt/src/result.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace tarnik::app {

inline constexpr std::string_view autostart_entry_name = "tarnik-client-4.desktop";

// The entry's whole text for the AppImage at `appimage`.
Result<std::string, std::string> autostart_entry_text(const std::filesystem::path& appimage);

// Writes or removes the entry; the error is the reason.
Result<void, std::string> write_start_at_login(bool enabled);

// The same, a failure logged: "starting at log-in couldn't be set: ...".
void set_start_at_login(bool enabled);

} // namespace tarnik::app
