#pragma once
// The Mods screen's enums: the installed-mods check, its panels and menus, chips, order, clicks,
// actions, notices and keys. A mod's status is the mods service's (seam/src/mod_status_enums.hpp).

#include "seam/src/mod_status_enums.hpp"
#include "seam/src/seam_enum.hpp"

namespace tarnik::ui {

// The installed-mods check (Mc.check_phase).
TARNIK_SEAM_ENUM(CheckPhase, check_phase_enum,
                 {
                     NotStarted = 0,
                     Checking = 1,
                     Done = 2,
                     SteamMissing = 3,
                 })

// The other screens' menus and panels, as far as the window shell opens
// them. A range stands for panels that one layer shows.
TARNIK_PANEL_ENUM(ModsMenu, mods_menu_enum,
                  {
                      None = 0,
                      Sort = 1,
                      More = 2,
                      Collections = 3,
                      RowMenu = 4,
                  })

TARNIK_PANEL_ENUM(ModsPanel, mods_panel_enum,
                  {
                      None = 0,
                      UninstallFirst = 1,
                      UninstallLast = 5,
                      CollectionFirst = 6,
                      CollectionLast = 8,
                      LoadOrder = 9,
                  })

// The Mods screen's state chips, in their order (ModsBridge.state_filter).
TARNIK_SEAM_ENUM(ModsChip, mods_chip_enum,
                 {
                     All = 0,
                     UpToDate = 1,
                     OutOfDate = 2,
                     Missing = 3,
                     Mismatch = 4,
                     NotChecked = 5,
                     Unused = 6,
                 })

// The Mods list's sort columns (ModsBridge.sort_column); None when the
// service's sort is none of them.
TARNIK_SEAM_ENUM(ModsSort, mods_sort_enum,
                 {
                     Name = 0,
                     Status = 1,
                     Size = 2,
                     Installed = 3,
                     Servers = 4,
                     LastUsed = 5,
                     None = 6,
                 })

// The collection filter (ModsBridge.collection_filter).
TARNIK_SEAM_ENUM(ModsCollectionFilter, mods_collection_filter_enum,
                 {
                     All = 0,
                     Collection = 1,
                     NoCollection = 2,
                 })

// How a mod row was clicked.
TARNIK_SEAM_ENUM(ModsClick, mods_click_enum,
                 {
                     Plain = 0,
                     Toggle = 1,
                     Range = 2,
                     // The row menu's click: keeps a selection the row is in.
                     KeepSelection = 3,
                 })

// What the inspector's buttons and the row menu do to the selected mods.
TARNIK_SEAM_ENUM(ModAction, mod_action_enum,
                 {
                     Download = 0,
                     Refresh = 1,
                     Validate = 2,
                     ServersUsingIt = 3,
                     OpenInWorkshop = 4,
                     OpenFolder = 5,
                     Uninstall = 6,
                     CancelDownload = 7,
                 })

// The Mods screen's result notice (ModsBridge.result_kind).
TARNIK_SEAM_ENUM(ModsNotice, mods_notice_enum,
                 {
                     None = 0,
                     ScanCancelled = 1,
                     Cancelled = 2,
                     Uninstalled = 3,
                     StillSubscribed = 4,
                     Checked = 5,
                     DamagedDownloading = 6,
                     CollectionAdded = 7,
                     FilesStayed = 8,
                     // The installed-mods check found mods.
                     CheckFound = 9,
                     // Uninstall and Delete unused wait for an active Steam account.
                     NoAccount = 10,
                 })

// Which need line a mod row shows (ModRowView.need).
TARNIK_SEAM_ENUM(ModNeed, mod_need_enum,
                 {
                     None = 0,
                     Download = 1,
                     Missing = 2,
                     Mismatch = 3,
                     NotCheckedUndated = 4,
                     NotChecked = 5,
                     Unused = 6,
                     Queued = 7,
                     Downloading = 8,
                 })

// The open Mods panel's contents, by kind (ModsBridge.panel_kind); the
// open_panel range it falls in says which panel shows it.
TARNIK_SEAM_ENUM(ModsPanelKind, mods_panel_kind_enum,
                 {
                     None = 0,
                     UninstallOne = 1,
                     UninstallOneListsUnknown = 2,
                     UninstallRefused = 3,
                     UninstallSeveral = 4,
                     UninstallUnused = 5,
                     CollectionLink = 6,
                     CollectionRefused = 7,
                     CollectionFound = 8,
                     LoadOrder = 9,
                 })

// Why a collection look-up found no collection (ModsBridge.panel_refusal).
TARNIK_SEAM_ENUM(CollectionRefusal, collection_refusal_enum,
                 {
                     None = 0,
                     SingleMod = 1,
                     NotAWorkshopLink = 2,
                     NothingByThatId = 3,
                     NoAnswer = 4,
                 })

// What a line of a Mods panel names (ModPanelRow.line), which picks what
// the panels' mod table shows beside the name.
TARNIK_SEAM_ENUM(ModsPanelLine, mods_panel_line_enum,
                 {
                     // A mod, with its state (`state`).
                     Mod = 0,
                     // A saved server or an offline profile that needs the mod.
                     Server = 1,
                     Profile = 2,
                     // A mod with its last use (`days`).
                     Unused = 3,
                     // A mod with the servers and profiles that need it.
                     Needed = 4,
                     // A line with a text of its own (`detail`).
                     Detail = 5,
                 })

// What a key pressed on the Mods screen does; the screen carries it out.
// Keys that aren't handled go on to the window.
TARNIK_SEAM_ENUM(ModsKey, mods_key_enum,
                 {
                     Unhandled = 0,
                     CloseMenu,
                     CloseDetails,
                     ClearSelection,
                     // Stops the running scan, or else the running mod download.
                     CancelWork,
                     CheckForUpdates,
                     FocusSearch,
                     SelectAll,
                     SelectionUp,
                     SelectionDown,
                     // Return with mods selected: the details open over the list in a narrow
                     // window; in a wide one they already stand beside it.
                     ShowDetails,
                     HideDetails,
                     Uninstall,
                 })

// What the Mods screen's body shows; exactly one at a time.
TARNIK_SEAM_ENUM(ModsBody, mods_body_enum,
                 {
                     ReadingError = 0,
                     Loading = 1,
                     Empty = 2,
                     List = 3,
                 })

// How a saved server's copy of the one selected mod compares
// (ModServerView.mark).
TARNIK_SEAM_ENUM(FilesMark, files_mark_enum,
                 {
                     // The mod isn't in mismatch.
                     None = 0,
                     Match = 1,
                     // This server's copy differs.
                     Differ = 2,
                 })

} // namespace tarnik::ui
