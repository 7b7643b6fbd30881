#pragma once
// The Servers screen's enums: its panels and menus, the join panel, the saved servers' rows, order
// and filters, and its result notices.

#include "seam/src/seam_enum.hpp"

namespace tarnik::ui {

// The panel open over the Servers page (ServerPanelsBridge.open_panel).
TARNIK_PANEL_ENUM(ServerPanel, server_panel_enum,
                  {
                      None = 0,
                      // Adding a server by its address: the entry, the lookup, the pick among
                      // several answers, nothing found, already saved.
                      AddEntry = 1,
                      AddLookingUp = 2,
                      AddPick = 3,
                      AddNothingFound = 4,
                      AddAlreadySaved = 5,
                      // Importing from a link, a text or a file, and its failure.
                      ImportEntry = 6,
                      ImportFailed = 7,
                      // Put the stored password in the shared link or file?
                      ShareQuestion = 8,
                      RemoveQuestion = 9,
                      Edit = 10,
                      // "Before DayZ starts", and launching without some mods.
                      LaunchSummary = 11,
                      SkipMods = 12,
                      ClearCaches = 13,
                  })

// The popup menu open on the Servers page (ListBridge.open_menu).
TARNIK_PANEL_ENUM(ListMenu, list_menu_enum,
                  {
                      None = 0,
                      Sort = 1,
                      Filters = 2,
                      Group = 3,
                      Types = 4,
                      RowMenu = 5,
                  })

// The join-by-address panel (JoinPanelBridge.join_state).
TARNIK_PANEL_ENUM(JoinState, join_state_enum,
                  {
                      Closed = 0,
                      // Open with its fields ready (the window opens it itself).
                      Form = 1,
                      LookingUp = 2,
                      // Several DayZ servers answer: pick one.
                      Pick = 3,
                      NothingFound = 4,
                  })

// The entries of a saved server's action menu, in menu order; choosing one
// sends its number with the row.
TARNIK_SEAM_ENUM(RowAction, row_action_enum,
                 {
                     Launch = 0,
                     UpdateMods = 1,
                     Refresh = 2,
                     CopyAddress = 3,
                     Edit = 4,
                     ShareLink = 5,
                     Export = 6,
                     Website = 7,
                     Discord = 8,
                     DiscoverListing = 9,
                     AddressChanges = 10,
                     Remove = 11,
                 })

// A saved server's answer state (ServerRowView.state).
TARNIK_SEAM_ENUM(QueryState, query_state_enum,
                 {
                     Checking = 0,
                     Online = 1,
                     NotResponding = 2,
                     UnreadableReply = 3,
                 })

// The saved-server list's order (ListBridge.sort_order).
TARNIK_SEAM_ENUM(SortOrder, sort_order_enum,
                 {
                     Custom = 0,
                     Name = 1,
                     Players = 2,
                     Ping = 3,
                     LastPlayed = 4,
                     HoursPlayed = 5,
                     Map = 6,
                     NextReboot = 7,
                 })

// The perspective filter.
TARNIK_SEAM_ENUM(Perspective, perspective_enum,
                 {
                     Any = 0,
                     FirstPerson = 1,
                     ThirdPerson = 2,
                 })

// The type chips of the Servers filter bar, in their order; toggling All
// turns every other chip off.
TARNIK_SEAM_ENUM(TypeChoice, type_choice_enum,
                 {
                     All = 0,
                     PvE = 1,
                     PvP = 2,
                     PvPZones = 3,
                     WeekendPvP = 4,
                     Roleplay = 5,
                     Wipe = 6,
                 })

// The result notice of a server action (ServerPanelsBridge.outcome_kind);
// any other kind above 0 reads "Exported".
TARNIK_SEAM_ENUM(OutcomeKind, outcome_kind_enum,
                 {
                     None = 0,
                     Imported = 1,
                     CopiedWithoutPassword = 2,
                     CopiedWithPassword = 3,
                     Copied = 4,
                     Exported = 5,
                     CachesCleared = 6,
                     LaunchBusy = 7,
                     // A file asked for with the password, written without it (the keyring
                     // gave none).
                     ExportedWithoutPassword = 8,
                     // Fix Bugs found cache folders it couldn't delete.
                     CachesNotCleared = 9,
                     // Fix Bugs found no cache folder to delete.
                     NoCachesToClear = 10,
                 })

// What the store knows of a saved server's password
// (ServerPanelsExtraBridge.password_state); the numbers are the store's own.
TARNIK_SEAM_ENUM(PasswordState, password_state_enum,
                 {
                     None = 0,
                     // Kept in the keyring.
                     Stored = 1,
                     // Asked for at every join.
                     Ask = 2,
                     // The server wants one and none is kept.
                     Needed = 3,
                 })

// A server's kind (ServerRowView.kind_code, ServerPanelsExtraBridge.kind).
TARNIK_SEAM_ENUM(ServerKind, server_kind_enum,
                 {
                     None = 0,
                     PvE = 1,
                     PvP = 2,
                     PvPZones = 3,
                     WeekendPvP = 4,
                     Roleplay = 5,
                 })

// Where an edited server's shown name comes from
// (ServerPanelsExtraBridge.name_source), in the order of its choice.
TARNIK_SEAM_ENUM(NameSource, name_source_enum,
                 {
                     // The user's own name.
                     Own = 0,
                     // The server's live name.
                     Live = 1,
                     // Its Discover listing's.
                     Discover = 2,
                 })

// What an edited server does when its Discover listing's address changes
// (ServerPanelsExtraBridge.address_changes), in the order of its choice.
TARNIK_SEAM_ENUM(AddressChanges, address_changes_enum,
                 {
                     Follow = 0,
                     Ask = 1,
                     Off = 2,
                 })

// How the add panel was opened (ServerPanelsBridge.add_view).
TARNIK_SEAM_ENUM(AddView, add_view_enum,
                 {
                     Entry = 0,
                     // After switching from importing to adding by address.
                     FromImport = 1,
                 })

// The DayZ build a saved server runs (ServerPanelsExtraBridge.build), in the
// order of its choice; the store keeps the same numbers.
TARNIK_SEAM_ENUM(DayzBuild, dayz_build_enum,
                 {
                     Stable = 0,
                     Experimental = 1,
                     // Bohemia's internal test builds.
                     Internal = 2,
                 })

// Why a server's reply couldn't be read (ServerRowView.reply_problem while
// its state is UnreadableReply).
TARNIK_SEAM_ENUM(ReplyProblem, reply_problem_enum,
                 {
                     CutShort = 0,
                     Unreadable = 1,
                     KeptRefusing = 2,
                     TooBig = 3,
                 })

// Why the edit panel's last save failed (ServerPanelsExtraBridge.save_error).
TARNIK_SEAM_ENUM(SaveError, save_error_enum,
                 {
                     None = 0,
                     // Another saved server has the address and game port.
                     AddressTaken = 1,
                     Other = 2,
                 })

} // namespace tarnik::ui
