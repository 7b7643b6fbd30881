#pragma once
// The Settings screen's enums: its choice menu, its sections, its rows, its
// clamped rows, what its keys do, and the choices of the launch, the list's
// clicks, the log and the region (also a saved server's and a group's own,
// and the first run's).

#include "seam/src/seam_enum.hpp"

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
                     // "Window": a key named like a QML type (Window, MainWindow)
                     // reads as that type's attached object to qmllint.
                     WindowLayout = 6,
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

// What to do when a launch's mods need fixing, as a saved server or a group
// overrides it (ServerPanelsExtraBridge.fix_mods_choice, SettingsGroupLine.fix),
// in the order of its choice.
TARNIK_SEAM_ENUM(ModFixOverride, mod_fix_override_enum,
                 {
                     // Follow the group, then the global setting.
                     Default = 0,
                     Auto = 1,
                     Ask = 2,
                     Skip = 3,
                 })

// The global setting of the same (SettingsBridge.fix_choice).
TARNIK_SEAM_ENUM(ModFixChoice, mod_fix_choice_enum,
                 {
                     Auto = 0,
                     Ask = 1,
                     Skip = 2,
                 })

// Whether DayZ starts once the mods are fixed, as a saved server or a group
// overrides it (ServerPanelsExtraBridge.auto_launch_choice, SettingsGroupLine.launch).
TARNIK_SEAM_ENUM(LaunchWhenReady, launch_when_ready_enum,
                 {
                     Default = 0,
                     On = 1,
                     Off = 2,
                 })

// DayZ's -nopause argument (SettingsBridge.no_pause_mode): given with 0 or
// with 1, or left out.
TARNIK_SEAM_ENUM(NoPauseMode, no_pause_mode_enum,
                 {
                     Zero = 0,
                     One = 1,
                     LeftOut = 2,
                 })

// What a double or middle click on a saved server does
// (SettingsBridge.double_click, middle_click), in the order of its choice.
TARNIK_SEAM_ENUM(ClickAction, click_action_enum,
                 {
                     Launch = 0,
                     Refresh = 1,
                     UpdateMods = 2,
                     Edit = 3,
                     Nothing = 4,
                 })

// How much the log keeps (SettingsBridge.log_level_choice), in the order of
// its choice.
TARNIK_SEAM_ENUM(LogLevel, log_level_enum,
                 {
                     Verbose = 0,
                     Debug = 1,
                     Information = 2,
                     Warning = 3,
                     Error = 4,
                     // The normal level.
                     CriticalOnly = 5,
                 })

// Whose date and time format the window uses (SettingsBridge.region_choice,
// SetupBridge.chosen_format), in the order of its choice.
TARNIK_SEAM_ENUM(RegionChoice, region_choice_enum,
                 {
                     System = 0,
                     UnitedKingdom = 1,
                     UnitedStates = 2,
                 })

} // namespace tarnik::ui
