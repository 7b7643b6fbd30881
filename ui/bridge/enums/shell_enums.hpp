#pragma once
// The window shell's enums: the page, the resize zones, the transient notice, Steam on this PC, a
// notice's tone and the window's keys.

#include "seam/src/seam_enum.hpp"

namespace tarnik::ui {

// The page the main window shows.
TARNIK_SEAM_ENUM(Page, page_enum,
                 {
                     Servers = 0,
                     Discover = 1,
                     Mods = 2,
                     Settings = 3,
                     Identity = 4,
                     Offline = 5,
                     Backup = 6,
                     Maintenance = 7,
                     Help = 8,
                     About = 9,
                     OverlayEditor = 10,
                 })

// The edges and corners the frameless window is resized from, clockwise
// from the top.
TARNIK_SEAM_ENUM(ResizeZone, resize_zone_enum,
                 {
                     Top = 0,
                     TopRight = 1,
                     Right = 2,
                     BottomRight = 3,
                     Bottom = 4,
                     BottomLeft = 5,
                     Left = 6,
                     TopLeft = 7,
                 })

// The transient notice's kind (App.toast_kind); the App words give each its
// sentence. 0, 11, 12 and 13 show none.
TARNIK_SEAM_ENUM(ToastKind, toast_kind_enum,
                 {
                     None = 0,
                     SpaceFreed = 1,
                     ErrorCopied = 2,
                     LogCopied = 3,
                     InstallIdCopied = 4,
                     SupportFileSaved = 5,
                     SupportFileFailed = 6,
                     MoveInsideDataFolder = 7,
                     Exported = 8,
                     ExportFailed = 9,
                     SetupImported = 10,
                     OverlaySaved = 14,
                     ProfileSaved = 15,
                     ProfileImported = 16,
                     ShareFileSaved = 17,
                     ProfileImportFailed = 18,
                     SetupImportedAll = 19,
                     OldTrackInvite = 20,
                     OverlayNeedsWindowed = 21,
                     // Adding a server failed for another reason than its being saved already.
                     ServerNotSaved = 22,
                     // The overlay editor's save failed.
                     OverlayNotSaved = 23,
                     // A Steam restart (adding an account) was refused: DayZ
                     // runs, or mods download or wait.
                     RestartRefusedDayz = 24,
                     RestartRefusedMods = 25,
                     // Fix Bugs ended, for the page it was run from (the
                     // Servers page says it in its own notice too).
                     CachesCleared = 26,
                     CachesNotCleared = 27,
                     // Fix Bugs found no cache folder to delete.
                     NoCachesToClear = 28,
                     // Neither the desktop's file chooser nor Qt's own could be shown.
                     NoFileChooser = 40,
                     // The account menu's Start Steam: no Steam on this PC, or
                     // its program didn't start.
                     SteamNotFound = 41,
                     SteamNotStarted = 42,
                 })

// Steam on this PC (App.steam_state).
TARNIK_SEAM_ENUM(SteamState, steam_state_enum,
                 {
                     NotRunning = 0,
                     NotSignedIn = 1,
                     SignedIn = 2,
                     // Steam runs and its logs say signed in, but the Steam
                     // helper couldn't reach it.
                     NotAnswering = 3,
                 })

// A notice box's tone (InspectorView.failure_tone).
TARNIK_SEAM_ENUM(NoticeTone, notice_tone_enum,
                 {
                     Neutral = 0,
                     Warning = 1,
                     Error = 2,
                 })

// What a key pressed in the window's key scope does; the window carries it
// out. Unhandled keys go on to the window.
TARNIK_SEAM_ENUM(WindowKey, window_key_enum,
                 {
                     Unhandled = 0,
                     // Taken, nothing more to do (Return while the fix bar waits for no launch).
                     Taken,
                     CloseMenu,
                     // Escape while a launch waits for Steam or the sign-in.
                     CancelLaunch,
                     CloseDrawer,
                     FixBarCancel,
                     FixBarDismiss,
                     FixBarLaunch,
                     RefreshAll,
                     FocusSearch,
                     OpenJoin,
                     MoveSelectedUp,
                     MoveSelectedDown,
                     SelectionUp,
                     SelectionDown,
                     ActivateSelected,
                     RemoveSelected,
                 })

// Where an overlay line's box stands in the overlay window: its column is
// the anchor mod 3 (left, centre, right), its row the anchor / 3 (top,
// middle, bottom).
TARNIK_SEAM_ENUM(OverlayAnchor, overlay_anchor_enum,
                 {
                     TopLeft = 0,
                     Top = 1,
                     TopRight = 2,
                     Left = 3,
                     Centre = 4,
                     Right = 5,
                     BottomLeft = 6,
                     Bottom = 7,
                     BottomRight = 8,
                 })

} // namespace tarnik::ui
