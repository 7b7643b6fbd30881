#pragma once
// The Discover screen's enums: its panels and menus, and every number the
// Discover service and the screen both read (the fetch status, the view's
// choices, the row and administrator actions, a listing's answer and last
// answer, the sign-in and the address check).

#include "seam/src/seam_enum.hpp"

namespace tarnik::ui {

TARNIK_PANEL_ENUM(DiscoverMenu, discover_menu_enum,
                  {
                      None = 0,
                      Filters = 1,
                      Sort = 2,
                      RowMenu = 3,
                      AddToList = 4,
                      YourListings = 5,
                      SetGroup = 6,
                  })

TARNIK_PANEL_ENUM(DiscoverPanel, discover_panel_enum,
                  {
                      None = 0,
                      Lists = 1,
                      // The sign-in panel: a sign-in is needed or under way.
                      SignInFirst = 2,
                      // The sign-in panel after a sign-in that didn't finish.
                      SignInLast = 3,
                      ListingEditor = 4,
                      Report = 5,
                      MovedServer = 6,
                      Groups = 7,
                      Blacklist = 8,
                      // The administrator's panel: a new blacklist entry (9),
                      // removing the listing (11), its mods (12).
                      AdminFirst = 9,
                      RemoveListing = 11,
                      AdminLast = 12,
                  })

// What the Discover screen can show of the directory (DiscoverBridge.fetch_status).
TARNIK_SEAM_ENUM(DiscoverFetchStatus, discover_fetch_status_enum,
                 {
                     // Nothing yet: the first fetch is under way or about to start.
                     NotFetched = 0,
                     // Listings, possibly the saved copy after a failed fetch.
                     Listed = 1,
                     // Nothing: the user stopped the first fetch.
                     Stopped = 2,
                     // Nothing: the fetch failed, or the directory can't be asked.
                     Unavailable = 3,
                 })

// The sort keys, in the order the window sends them (DiscoverBridge.set_sort).
TARNIK_SEAM_ENUM(DiscoverSort, discover_sort_enum,
                 {
                     Players = 0,
                     Name = 1,
                     Ping = 2,
                     Map = 3,
                     Wiped = 4,
                     Reboot = 5,
                     Newest = 6,
                 })

// The four text filters (DiscoverBridge.set_filter_choice).
TARNIK_SEAM_ENUM(DiscoverTextFilter, discover_text_filter_enum,
                 {
                     Language = 0,
                     List = 1,
                     Group = 2,
                     Map = 3,
                 })

// The five on/off filters (DiscoverBridge.set_filter_switch).
TARNIK_SEAM_ENUM(DiscoverFlag, discover_flag_enum,
                 {
                     HideFull = 0,
                     HidePassworded = 1,
                     HideDown = 2,
                     AiOnly = 3,
                     MineOnly = 4,
                 })

// The row menu's actions on the selected listing (DiscoverBridge.listing_action).
TARNIK_SEAM_ENUM(DiscoverListingAction, discover_listing_action_enum,
                 {
                     // Launch its saved server, or add it to the saved servers.
                     Launch = 0,
                     OpenInServers = 1,
                     CopyAddress = 2,
                     ViewMods = 3,
                     Website = 4,
                     Discord = 5,
                     AddToList = 6,
                     Report = 7,
                     Edit = 8,
                 })

// The administrator's actions on the selected listing (DiscoverBridge.admin_action).
TARNIK_SEAM_ENUM(DiscoverAdminAction, discover_admin_action_enum,
                 {
                     SetGroup = 0,
                     ChangeOwner = 1,
                     BlacklistAddress = 2,
                     BlacklistCreator = 3,
                     RemoveListing = 4,
                 })

// Whether a listing answered its last query (DiscoverRowView.answer).
TARNIK_SEAM_ENUM(DiscoverAnswer, discover_answer_enum,
                 {
                     Checking = 0,
                     Online = 1,
                     NotResponding = 2,
                 })

// The last-answer line under a listing's state (DiscoverRowView.status,
// with status_secs): "checked {}", "for {}", "last answered {}".
TARNIK_SEAM_ENUM(DiscoverLastAnswer, discover_last_answer_enum,
                 {
                     None = 0,
                     Checked = 1,
                     DownFor = 2,
                     LastAnswered = 3,
                 })

// What a key does on the Discover screen (DiscoverScreenRules.key_action),
// in the order the screen tries them.
TARNIK_SEAM_ENUM(DiscoverKey, discover_key_enum,
                 {
                     Unhandled = 0,
                     CloseMenu,
                     CloseDetails,
                     ClearSelection,
                     // Escape while the first fetch runs.
                     CancelFetch,
                     Refresh,
                     FocusSearch,
                     CopyAddress,
                     SelectionUp,
                     SelectionDown,
                     // Return on the selected listing: its first row-menu entry.
                     Activate,
                 })

// The sign-in panel's state (DiscoverPanelsBridge.sign_in_state).
TARNIK_SEAM_ENUM(DiscoverSignIn, discover_sign_in_enum,
                 {
                     // A panel waits for the sign-in; nothing runs yet.
                     Needed = 0,
                     // Steam's page is open in the browser; the directory is asked.
                     Waiting = 1,
                     // Steam's page didn't come back in time.
                     Failed = 2,
                     // Signed in: the panel closes.
                     Finished = 3,
                     // The sign-in didn't start: the directory didn't answer,
                     // or it answered with a refusal.
                     DirectoryDown = 4,
                     DirectoryRefused = 5,
                 })

// What asked for the sign-in (DiscoverPanelsBridge.sign_in_for): the panel
// says it in that action's words.
TARNIK_SEAM_ENUM(DiscoverSignInFor, discover_sign_in_for_enum,
                 {
                     // A listing to add or edit, or nothing but the sign-in.
                     Listing = 0,
                     Lists = 1,
                     AddToList = 2,
                     Report = 3,
                 })

// The listing editor's address check (DiscoverPanelsBridge.address_check).
TARNIK_SEAM_ENUM(DiscoverLookup, discover_lookup_enum,
                 {
                     NotChecked = 0,
                     Checking = 1,
                     Found = 2,
                     Failed = 3,
                 })

// The outcome of the listing editor's last submit (DiscoverPanelsBridge.submit_outcome).
TARNIK_SEAM_ENUM(DiscoverSubmit, discover_submit_enum,
                 {
                     None = 0,
                     // The directory refused it, with its own words (submit_text).
                     Refused = 1,
                     // It couldn't be sent or read: the program's words (submit_text).
                     Failed = 2,
                     // The last wipe isn't a date the program reads.
                     BadWipe = 3,
                     // The reboot time or interval isn't understood.
                     BadReboot = 4,
                     // The address has a game port that isn't 1 to 65535, or no host.
                     BadAddress = 5,
                     // A text the directory can't take (too long, a website that
                     // isn't http or https): the program's words (submit_text).
                     BadText = 6,
                 })

// A listing's kind, in the order the editor offers them
// (DiscoverPanelsBridge.kind_index); the directory counts them from 1.
TARNIK_SEAM_ENUM(ListingKind, listing_kind_enum,
                 {
                     Pve = 0,
                     Pvp = 1,
                     PvpZones = 2,
                     WeekendPvp = 3,
                 })

// What the administrator's blacklist entry blacklists
// (DiscoverPanelsBridge.blacklist_kind).
TARNIK_SEAM_ENUM(DiscoverBlacklistKind, discover_blacklist_kind_enum,
                 {
                     // The listing's address ("server_ip").
                     Address = 0,
                     // The Steam account that added it ("steam_user").
                     Creator = 1,
                 })

// The report panel's reasons, in the order it shows them
// (DiscoverPanelsBridge.report_reason; -1 while none is chosen).
TARNIK_SEAM_ENUM(ReportReason, report_reason_enum,
                 {
                     Offensive = 0,
                     Impersonation = 1,
                     Other = 2,
                 })

} // namespace tarnik::ui
