#pragma once
// The Settings screen's enums: its choice menu, its sections and its clamped rows.

#include "ui/bridge/enums/seam_enum.hpp"

namespace tarnik::ui {

// The choice list the Settings screen's choice menu shows
// (SettingsBridge.choice_menu).
TARNIK_PANEL_ENUM(SettingsChoice, settings_choice_enum,
                  {
                      None = 0,
                      Locale = 1,
                      LogLevel = 2,
                      Resolution = 3,
                      DoubleClick = 4,
                      MiddleClick = 5,
                  })

// The Settings row whose typed number was clamped, for its notice
// (SettingsBridge.clamped_row); each is the row's number on the screen.
TARNIK_SEAM_ENUM(ClampedRow, clamped_row_enum,
                 {
                     None = -1,
                     RefreshInterval = 14,
                     ServersAsked = 15,
                     ModCheck = 18,
                     CleanDays = 22,
                 })

// The Settings screen's sections, in their order
// (SettingsBridge.section_request asks for one).
TARNIK_SEAM_ENUM(SettingsSection, settings_section_enum,
                 {
                     None = -1,
                     Account = 0,
                     Launching = 1,
                     ServerGroups = 2,
                     ServerList = 3,
                     ModsAndStorage = 4,
                     Region = 5,
                     Window = 6,
                     DesktopAndStartup = 7,
                     Overlay = 8,
                     Discord = 9,
                     Diagnostics = 10,
                 })

} // namespace tarnik::ui
