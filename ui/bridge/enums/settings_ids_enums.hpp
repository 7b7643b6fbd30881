#pragma once
// What the Settings screen asks of the settings service, one enum per kind
// of call (SettingsBridge.set_flag, set_choice, set_text, action,
// set_group_choice, group_action), so that a setting can't be misspelt nor
// set as a kind it isn't. The lists below are the one place a setting's
// name is written: each enum is made from its list, and the settings
// service's table (app/src/settings/setting_ids.cpp) holds an entry for
// every value of it, in its order, checked when the table compiles.

#include "seam/src/seam_enum.hpp"

// X(Name) per on/off setting, in the enum's order.
#define TARNIK_SETTING_FLAGS(X)                                                                    \
    X(NoSplash)                                                                                    \
    X(NoPause)                                                                                     \
    X(NoBenchmark)                                                                                 \
    X(ScriptDebug)                                                                                 \
    X(StartInWindow)                                                                               \
    X(LaunchWhenReady)                                                                             \
    X(TnkFile)                                                                                     \
    X(TnkLink)                                                                                     \
    X(StartAtLogin)                                                                                \
    X(CloseToTray)                                                                                 \
    X(Clock24h)                                                                                    \
    X(NavLabels)                                                                                   \
    X(KeepBackups)                                                                                 \
    X(AutoClean)                                                                                   \
    X(ModNotice)                                                                                   \
    X(Overlay)                                                                                     \
    X(Discord)                                                                                     \
    X(DiscordPlaying)                                                                              \
    X(DiscordServer)

// X(Name) per setting chosen from a list (the index of the choice).
#define TARNIK_SETTING_CHOICES(X)                                                                  \
    X(ModFix)                                                                                      \
    X(LogLevel)                                                                                    \
    X(NoPauseMode)                                                                                 \
    X(Region)                                                                                      \
    X(Resolution)                                                                                  \
    X(DoubleClick)                                                                                 \
    X(MiddleClick)

// X(Name) per typed whole number, clamped to its range; the typed texts
// follow them in TextSetting.
#define TARNIK_SETTING_NUMBERS(X)                                                                  \
    X(RefreshEvery)                                                                                \
    X(ServersAsked)                                                                                \
    X(ModCheck)                                                                                    \
    X(CleanDays)

// X(Name) per button of the screen that isn't a setting.
#define TARNIK_SETTINGS_ACTIONS(X)                                                                 \
    X(NewGroup)                                                                                    \
    X(BackupsOpen)                                                                                 \
    X(BackupsChange)                                                                               \
    X(BackupsDelete)                                                                               \
    X(ProfileOpen)                                                                                 \
    X(ProfileChange)                                                                               \
    X(CopySteamId)                                                                                 \
    X(ResetLaunch)                                                                                 \
    X(ResetLayout)                                                                                 \
    X(OverlayEdit)

#define TARNIK_SETTING_ID_VALUE(Name) Name,
#define TARNIK_SETTING_ID_COUNT(Name) +1

namespace tarnik::ui {

TARNIK_SEAM_ENUM(FlagSetting, flag_setting_enum, {TARNIK_SETTING_FLAGS(TARNIK_SETTING_ID_VALUE)})
TARNIK_SEAM_ENUM(ChoiceSetting, choice_setting_enum,
                 {TARNIK_SETTING_CHOICES(TARNIK_SETTING_ID_VALUE)})
// The typed numbers, then the two typed texts.
TARNIK_SEAM_ENUM(TextSetting, text_setting_enum,
                 {TARNIK_SETTING_NUMBERS(TARNIK_SETTING_ID_VALUE) ExtraArgs, AccountName})
TARNIK_SEAM_ENUM(SettingsAction, settings_action_enum,
                 {TARNIK_SETTINGS_ACTIONS(TARNIK_SETTING_ID_VALUE)})

// A server group's own choice (SettingsBridge.set_group_choice): its mod
// fix (a ModFixOverride) or its launch when ready (a LaunchWhenReady).
TARNIK_SEAM_ENUM(GroupSetting, group_setting_enum,
                 {
                     ModFix = 0,
                     LaunchWhenReady = 1,
                 })

// What a server group's row does to it (SettingsBridge.group_action); Rename
// takes the new name.
TARNIK_SEAM_ENUM(GroupAction, group_action_enum,
                 {
                     Rename = 0,
                     Delete = 1,
                 })

inline constexpr int flag_setting_count = 0 TARNIK_SETTING_FLAGS(TARNIK_SETTING_ID_COUNT);
inline constexpr int choice_setting_count = 0 TARNIK_SETTING_CHOICES(TARNIK_SETTING_ID_COUNT);
inline constexpr int number_setting_count = 0 TARNIK_SETTING_NUMBERS(TARNIK_SETTING_ID_COUNT);
inline constexpr int settings_action_count = 0 TARNIK_SETTINGS_ACTIONS(TARNIK_SETTING_ID_COUNT);

} // namespace tarnik::ui
