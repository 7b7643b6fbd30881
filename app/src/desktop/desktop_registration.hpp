#pragma once
// Making the program known to the desktop when it runs as an AppImage: its
// desktop entry, icon, and, as the settings ask, the handlers of tnk://
// links and .tnk files. Everything goes below the user's XDG data folder.

#include "rt/src/result.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace tarnik::app {

inline constexpr std::string_view desktop_app_id = "tarnik-client-4";
inline constexpr std::string_view tnk_scheme_type = "x-scheme-handler/tnk";
inline constexpr std::string_view tnk_file_type = "application/x-tarnik-server";

// The desktop entry for an Exec line of `appimage` with the chosen types;
// refused for a path that can't stand in an Exec line (desktop_exec_quote).
Result<std::string, std::string> desktop_entry_text(const std::filesystem::path& appimage,
                                                    bool links, bool files);

// A mimeapps.list without our entry (`desktop_file`) on the lines of `type`
// in any of its groups: a line left with no entry goes, every other line and
// entry stays as it was.
std::string mimeapps_without(std::string_view text, std::string_view type,
                             std::string_view desktop_file);

// The MIME package that defines .tnk files.
std::string mime_package_text();

// The 64 by 64 application icon, as PNG bytes.
std::string_view application_icon_png();

// Writes the entry, icon and MIME package and runs the desktop tools. A type
// switched off loses our entry from the user's mimeapps.list, so its files
// or links stop opening here. Not running from an AppImage writes nothing
// else (logged at info). The error is an I/O error's text.
Result<void, std::string> write_desktop_entries(bool links, bool files);

// Starts the registration on the blocking pool and returns at once; a
// failure reaches only the log. Must be called inside the task runtime.
void register_tnk_handlers(bool register_tnk_protocol, bool register_tnk_file);

} // namespace tarnik::app
