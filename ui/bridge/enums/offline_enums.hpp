#pragma once
// The Offline screen's enums.

#include "seam/src/seam_enum.hpp"

namespace tarnik::ui {

// The Offline screen's open panel (OfflineBridge.open_panel).
TARNIK_PANEL_ENUM(OfflinePanel, offline_panel_enum,
                  {
                      None = 0,
                      ModPicker = 1,
                      Share = 2,
                      Delete = 3,
                      // A profile file brings launch arguments or local mod
                      // folders: they are shown before it is stored.
                      ImportReview = 4,
                      // Opening another profile or a new one would drop the
                      // open profile's unsaved changes: it asks first.
                      Discard = 5,
                  })

// The Offline screen's open choice menu (OfflineBridge.menu_kind), drawn
// over the screen at menu_x, menu_y.
TARNIK_SEAM_ENUM(OfflineMenu, offline_menu_enum,
                 {
                     None = 0,
                     // The modpacks a variant can follow.
                     Modpack = 1,
                     // The account's player names, its default first.
                     PlayerName = 2,
                     // The account's DayZ profile folder, or one of the profile's own.
                     ProfileFolder = 3,
                 })

// What a key pressed on the Offline screen does (OfflineScreenRules.key_action).
TARNIK_SEAM_ENUM(OfflineKey, offline_key_enum,
                 {
                     // Not the screen's: it goes on to the window.
                     Unhandled = 0,
                     Save = 1,
                     Launch = 2,
                     CancelLaunch = 3,
                 })

// What an offline profile is (OfflineBridge.kind, a profile row's kind).
TARNIK_SEAM_ENUM(ProfileKind, profile_kind_enum,
                 {
                     Standalone = 0,
                     // Its variants take its mods first.
                     Modpack = 1,
                     // It follows a modpack.
                     Variant = 2,
                 })

// The DayZ branch a profile starts (OfflineBridge.branch).
TARNIK_SEAM_ENUM(GameBranch, game_branch_enum,
                 {
                     Retail = 0,
                     Experimental = 1,
                     Internal = 2,
                 })

// "When mods need updating" of a profile (OfflineBridge.fix_mods_choice).
TARNIK_SEAM_ENUM(FixModsChoice, fix_mods_choice_enum,
                 {
                     Default = 0,
                     Auto = 1,
                     Ask = 2,
                     Skip = 3,
                 })

// "Launch when ready" of a profile (OfflineBridge.auto_launch_choice).
TARNIK_SEAM_ENUM(AutoLaunchChoice, auto_launch_choice_enum,
                 {
                     Default = 0,
                     On = 1,
                     Off = 2,
                 })

// The DayZ profile folder menu's entries (OfflineBridge.choose_profile_folder).
TARNIK_SEAM_ENUM(ProfileFolderChoice, profile_folder_choice_enum,
                 {
                     AccountFolder = 0,
                     ChooseFolder = 1,
                 })

// How a variant travels as a file (OfflineBridge.share_mode).
TARNIK_SEAM_ENUM(ShareMode, share_mode_enum,
                 {
                     // With its modpack, still following it.
                     WithModpack = 0,
                     // Alone, the modpack's mods copied in.
                     Standalone = 1,
                 })

// What a row of the profile list is (a ProfileListRowView's section).
TARNIK_SEAM_ENUM(ProfileSection, profile_section_enum,
                 {
                     Profile = 0,
                     // The head of "Modpacks and variants".
                     ModpacksHead = 1,
                     // The head of "Standalone".
                     OthersHead = 2,
                 })

// Where a profile's mod comes from (a ProfileModRowView's source).
TARNIK_SEAM_ENUM(OfflineModSource, offline_mod_source_enum,
                 {
                     Workshop = 0,
                     LocalFolder = 1,
                     FromModpack = 2,
                 })

// A profile's mod on this PC (a ProfileModRowView's state).
TARNIK_SEAM_ENUM(OfflineModState, offline_mod_state_enum,
                 {
                     Installed = 0,
                     OutOfDate = 1,
                     Missing = 2,
                     NotChecked = 3,
                 })

// What a value a profile or setup file would pass to DayZ is (a
// LaunchValueRowView's kind).
TARNIK_SEAM_ENUM(LaunchValueKind, launch_value_kind_enum,
                 {
                     ServerArguments = 0,
                     ProfileArguments = 1,
                     AccountArguments = 2,
                     LocalModFolder = 3,
                 })

} // namespace tarnik::ui
