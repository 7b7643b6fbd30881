#pragma once
// The Settings screen's enums: its choice menu, its sections, its rows, its
// clamped rows and what its keys do.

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
                     // Refused, not clamped: the arguments held a line break
                     // or a NUL, or were too long.
                     ExtraArgs = 10,
                     RefreshEvery = 14,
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

// The Settings screen's rows, by their place on the page: the number the
// search keeps each row's words under (SettingsBridge.index_row) and shows
// it by. 23, 24, 28 and 29 name no row.
TARNIK_SEAM_ENUM(
    SettingsRow, settings_row_enum,
    {
        SteamAccount = 0,     AccountName = 1,    ProfileFolder = 2, NoPause = 3,
        NoPauseMode = 4,      NoSplash = 5,       NoBenchmark = 6,   StartInWindow = 7,
        ScriptDebug = 8,      Resolution = 9,     ExtraArgs = 10,    ModFix = 11,
        LaunchWhenReady = 12, Groups = 13,        RefreshEvery = 14, ServersAsked = 15,
        DoubleClick = 16,     MiddleClick = 17,   ModCheck = 18,     KeepBackups = 19,
        BackupsFolder = 20,   SpaceUsed = 21,     CleanDays = 22,    Region = 25,
        Clock24h = 26,        Preview = 27,       WindowLayout = 30, StartAtLogin = 31,
        CloseToTray = 32,     ModNotice = 33,     TnkFile = 34,      TnkLink = 35,
        Overlay = 36,         OverlayLayout = 37, Discord = 38,      DiscordPlaying = 39,
        DiscordServer = 40,   LogDetail = 41,
    })

// What a key pressed on the Settings page does (SettingsRules.key_action).
TARNIK_SEAM_ENUM(SettingsKey, settings_key_enum,
                 {
                     Unhandled = 0,
                     FocusSearch = 1,
                     CloseMenu = 2,
                 })

} // namespace tarnik::ui
