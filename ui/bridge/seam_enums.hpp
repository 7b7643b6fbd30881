#pragma once
// The numbers that mean something on both sides of the seam between the
// services and QML, each declared once: the services post them, the bridge
// sets them, QML reads them by name (`Page.Servers`, `ServerPanel.Edit`,
// `LaunchPhase.WaitingForSteam`). Each enum sits in a namespace of its own,
// which QML knows by the enum's name, so that two enums may share a value
// name ("None").
//
// The header carries only Qt's declaration macros, so that the Qt-free
// services can include it; the interface module registers the enums. A
// property or callback of a global names an enum by its namespace
// (`tarnik::ui::page_enum::Page`), as qmllint knows it; C++ code uses the
// short name (`ui::Page`).

#include <QtCore/qobjectdefs.h>
#include <QtQml/qqmlregistration.h>

#include <cstdint>

namespace tarnik::ui {

// The page the main window shows.
namespace page_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(Page)
enum class Page : std::int32_t {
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
};
Q_ENUM_NS(Page)
} // namespace page_enum
using page_enum::Page;

// The panel open over the Servers page (ServerPanelsBridge.open_panel).
namespace server_panel_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(ServerPanel)
enum class ServerPanel : std::int32_t {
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
};
Q_ENUM_NS(ServerPanel)
} // namespace server_panel_enum
using server_panel_enum::ServerPanel;

// The popup menu open on the Servers page (ListBridge.open_menu).
namespace list_menu_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(ListMenu)
enum class ListMenu : std::int32_t {
    None = 0,
    Sort = 1,
    Filters = 2,
    Group = 3,
    Types = 4,
    RowMenu = 5,
};
Q_ENUM_NS(ListMenu)
} // namespace list_menu_enum
using list_menu_enum::ListMenu;

// Where a running launch is (LaunchStatusView.phase); any other value is no
// running phase.
namespace launch_phase_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(LaunchPhase)
enum class LaunchPhase : std::int32_t {
    None = 0,
    CheckingMods = 1,
    DownloadingMods = 2,
    StartingDayZ = 3,
    DayZRunning = 4,
    ClearingCaches = 5,
    WaitingForAnswer = 6,
    WaitingForSteam = 7,
    WaitingForSignIn = 8,
};
Q_ENUM_NS(LaunchPhase)
} // namespace launch_phase_enum
using launch_phase_enum::LaunchPhase;

// How a launch ended (LaunchStatusView.end_kind); the Launching words give
// each its title and explanation.
namespace launch_end_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(LaunchEnd)
enum class LaunchEnd : std::int32_t {
    None = 0,
    ModsNotReady = 1,
    ModsNotDownloaded = 3,
    SteamNotFound = 4,
    DayZNotFound = 5,
    DayZCouldNotStart = 6,
    DayZDidNotStart = 7,
    DayZClosedUnexpectedly = 8,
    ModsNotLinked = 9,
    // An end that the window doesn't report.
    Unreported = 11,
    DlcNotOwned = 12,
    ProfileFolderFailed = 13,
    ModsReadyNotLaunched = 14,
    SteamDidNotOpen = 15,
    SteamClosed = 16,
    SteamInUseElsewhere = 17,
};
Q_ENUM_NS(LaunchEnd)
} // namespace launch_end_enum
using launch_end_enum::LaunchEnd;

// The entries of a saved server's action menu, in menu order; choosing one
// sends its number with the row.
namespace row_action_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(RowAction)
enum class RowAction : std::int32_t {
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
};
Q_ENUM_NS(RowAction)
} // namespace row_action_enum
using row_action_enum::RowAction;

// A saved server's answer state (ServerRowView.state).
namespace query_state_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(QueryState)
enum class QueryState : std::int32_t {
    Checking = 0,
    Online = 1,
    NotResponding = 2,
    UnreadableReply = 3,
};
Q_ENUM_NS(QueryState)
} // namespace query_state_enum
using query_state_enum::QueryState;

// A mod's status as the Mods screen shows it (LoadOrderRow.state); the
// mods service's row status has the same numbers.
namespace mod_status_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(ModStatus)
enum class ModStatus : std::int32_t {
    Downloading = 0,
    Queued = 1,
    Missing = 2,
    OutOfDate = 3,
    Mismatch = 4,
    NotChecked = 5,
    Unused = 6,
    UpToDate = 7,
};
Q_ENUM_NS(ModStatus)
} // namespace mod_status_enum
using mod_status_enum::ModStatus;

// The saved-server list's order (ListBridge.sort_order).
namespace sort_order_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(SortOrder)
enum class SortOrder : std::int32_t {
    Custom = 0,
    Name = 1,
    Players = 2,
    Ping = 3,
    LastPlayed = 4,
    HoursPlayed = 5,
    Map = 6,
    NextReboot = 7,
};
Q_ENUM_NS(SortOrder)
} // namespace sort_order_enum
using sort_order_enum::SortOrder;

// The perspective filter.
namespace perspective_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(Perspective)
enum class Perspective : std::int32_t {
    Any = 0,
    FirstPerson = 1,
    ThirdPerson = 2,
};
Q_ENUM_NS(Perspective)
} // namespace perspective_enum
using perspective_enum::Perspective;

// The type chips of the Servers filter bar, in their order; toggling All
// turns every other chip off.
namespace type_choice_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(TypeChoice)
enum class TypeChoice : std::int32_t {
    All = 0,
    PvE = 1,
    PvP = 2,
    PvPZones = 3,
    WeekendPvP = 4,
    Roleplay = 5,
    Wipe = 6,
};
Q_ENUM_NS(TypeChoice)
} // namespace type_choice_enum
using type_choice_enum::TypeChoice;

// The transient notice's kind (App.toast_kind); the App words give each its
// sentence. 0, 11, 12 and 13 show none.
namespace toast_kind_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(ToastKind)
enum class ToastKind : std::int32_t {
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
};
Q_ENUM_NS(ToastKind)
} // namespace toast_kind_enum
using toast_kind_enum::ToastKind;

// The result notice of a server action (ServerPanelsBridge.outcome_kind);
// any other kind above 0 reads "Exported".
namespace outcome_kind_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(OutcomeKind)
enum class OutcomeKind : std::int32_t {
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
};
Q_ENUM_NS(OutcomeKind)
} // namespace outcome_kind_enum
using outcome_kind_enum::OutcomeKind;

// What the mod-fix bar shows (SteamBridge.fix_bar_state); the bar is there
// while it is above None.
namespace fix_bar_state_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(FixBarState)
enum class FixBarState : std::int32_t {
    None = 0,
    Fixing = 1,
    Ready = 2,
    Failed = 3,
    WaitingForSteam = 4,
};
Q_ENUM_NS(FixBarState)
} // namespace fix_bar_state_enum
using fix_bar_state_enum::FixBarState;

// A press of the mod-fix bar, sent to the list service.
namespace fix_bar_action_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(FixBarAction)
enum class FixBarAction : std::int32_t {
    Cancel = 0,
    Retry = 1,
    Skip = 2,
    Launch = 3,
    Dismiss = 4,
};
Q_ENUM_NS(FixBarAction)
} // namespace fix_bar_action_enum
using fix_bar_action_enum::FixBarAction;

// The join-by-address panel (JoinPanelBridge.join_state).
namespace join_state_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(JoinState)
enum class JoinState : std::int32_t {
    Closed = 0,
    // Open with its fields ready (the window opens it itself).
    Form = 1,
    LookingUp = 2,
    // Several DayZ servers answer: pick one.
    Pick = 3,
    NothingFound = 4,
};
Q_ENUM_NS(JoinState)
} // namespace join_state_enum
using join_state_enum::JoinState;

// Steam on this PC (App.steam_state).
namespace steam_state_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(SteamState)
enum class SteamState : std::int32_t {
    NotRunning = 0,
    NotSignedIn = 1,
    SignedIn = 2,
};
Q_ENUM_NS(SteamState)
} // namespace steam_state_enum
using steam_state_enum::SteamState;

// The installed-mods check (Mc.check_phase).
namespace check_phase_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(CheckPhase)
enum class CheckPhase : std::int32_t {
    NotStarted = 0,
    Checking = 1,
    Done = 2,
    SteamMissing = 3,
};
Q_ENUM_NS(CheckPhase)
} // namespace check_phase_enum
using check_phase_enum::CheckPhase;

// The edges and corners the frameless window is resized from, clockwise
// from the top.
namespace resize_zone_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(ResizeZone)
enum class ResizeZone : std::int32_t {
    Top = 0,
    TopRight = 1,
    Right = 2,
    BottomRight = 3,
    Bottom = 4,
    BottomLeft = 5,
    Left = 6,
    TopLeft = 7,
};
Q_ENUM_NS(ResizeZone)
} // namespace resize_zone_enum
using resize_zone_enum::ResizeZone;

// The other screens' menus and panels, as far as the window shell opens
// them. A range stands for panels that one layer shows.
namespace mods_menu_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(ModsMenu)
enum class ModsMenu : std::int32_t {
    None = 0,
    Sort = 1,
    More = 2,
    Collections = 3,
    RowMenu = 4,
};
Q_ENUM_NS(ModsMenu)
} // namespace mods_menu_enum
using mods_menu_enum::ModsMenu;

namespace mods_panel_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(ModsPanel)
enum class ModsPanel : std::int32_t {
    None = 0,
    UninstallFirst = 1,
    UninstallLast = 5,
    CollectionFirst = 6,
    CollectionLast = 8,
    LoadOrder = 9,
};
Q_ENUM_NS(ModsPanel)
} // namespace mods_panel_enum
using mods_panel_enum::ModsPanel;

namespace discover_menu_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(DiscoverMenu)
enum class DiscoverMenu : std::int32_t {
    None = 0,
    Filters = 1,
    Sort = 2,
    RowMenu = 3,
    AddToList = 4,
    YourListings = 5,
    SetGroup = 6,
};
Q_ENUM_NS(DiscoverMenu)
} // namespace discover_menu_enum
using discover_menu_enum::DiscoverMenu;

namespace discover_panel_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(DiscoverPanel)
enum class DiscoverPanel : std::int32_t {
    None = 0,
    Lists = 1,
    SignInFirst = 2,
    SignInLast = 3,
    ListingEditor = 4,
    Report = 5,
    MovedServer = 6,
    Groups = 7,
    Blacklist = 8,
    AdminFirst = 9,
    AdminLast = 12,
};
Q_ENUM_NS(DiscoverPanel)
} // namespace discover_panel_enum
using discover_panel_enum::DiscoverPanel;

namespace offline_panel_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(OfflinePanel)
enum class OfflinePanel : std::int32_t {
    None = 0,
    ModPicker = 1,
    Share = 2,
    Delete = 3,
};
Q_ENUM_NS(OfflinePanel)
} // namespace offline_panel_enum
using offline_panel_enum::OfflinePanel;

namespace backup_state_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(BackupState)
enum class BackupState : std::int32_t {
    Idle = 0,
    Export = 1,
    ImportPreview = 2,
    ImportFailed = 3,
};
Q_ENUM_NS(BackupState)
} // namespace backup_state_enum
using backup_state_enum::BackupState;

// The Steam account switch (AccountsBridge.switch_state).
namespace switch_state_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(SwitchState)
enum class SwitchState : std::int32_t {
    None = 0,
    Switching = 1,
    Failed = 2,
};
Q_ENUM_NS(SwitchState)
} // namespace switch_state_enum
using switch_state_enum::SwitchState;

// The About page's panel (UpdatesBridge.about_panel).
namespace about_panel_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(AboutPanel)
enum class AboutPanel : std::int32_t {
    None = 0,
    Licences = 2,
};
Q_ENUM_NS(AboutPanel)
} // namespace about_panel_enum
using about_panel_enum::AboutPanel;

// The maker's web pages the About and Help pages open.
namespace maker_link_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(MakerLink)
enum class MakerLink : std::int32_t {
    Site = 0,
    CommunityChat = 1,
    Donations = 2,
};
Q_ENUM_NS(MakerLink)
} // namespace maker_link_enum
using maker_link_enum::MakerLink;

// The Mods screen's state chips, in their order (ModsBridge.state_filter).
namespace mods_chip_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(ModsChip)
enum class ModsChip : std::int32_t {
    All = 0,
    UpToDate = 1,
    OutOfDate = 2,
    Missing = 3,
    Mismatch = 4,
    NotChecked = 5,
    Unused = 6,
};
Q_ENUM_NS(ModsChip)
} // namespace mods_chip_enum
using mods_chip_enum::ModsChip;

// The Mods list's sort columns (ModsBridge.sort_column); None when the
// service's sort is none of them.
namespace mods_sort_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(ModsSort)
enum class ModsSort : std::int32_t {
    Name = 0,
    Status = 1,
    Size = 2,
    Installed = 3,
    Servers = 4,
    LastUsed = 5,
    None = 6,
};
Q_ENUM_NS(ModsSort)
} // namespace mods_sort_enum
using mods_sort_enum::ModsSort;

// The collection filter (ModsBridge.collection_filter).
namespace mods_collection_filter_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(ModsCollectionFilter)
enum class ModsCollectionFilter : std::int32_t {
    All = 0,
    Collection = 1,
    NoCollection = 2,
};
Q_ENUM_NS(ModsCollectionFilter)
} // namespace mods_collection_filter_enum
using mods_collection_filter_enum::ModsCollectionFilter;

// How a mod row was clicked.
namespace mods_click_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(ModsClick)
enum class ModsClick : std::int32_t {
    Plain = 0,
    Toggle = 1,
    Range = 2,
    // The row menu's click: keeps a selection the row is in.
    KeepSelection = 3,
};
Q_ENUM_NS(ModsClick)
} // namespace mods_click_enum
using mods_click_enum::ModsClick;

// What the inspector's buttons and the row menu do to the selected mods.
namespace mod_action_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(ModAction)
enum class ModAction : std::int32_t {
    Download = 0,
    Refresh = 1,
    Validate = 2,
    ServersUsingIt = 3,
    OpenInWorkshop = 4,
    OpenFolder = 5,
    Uninstall = 6,
    CancelDownload = 7,
};
Q_ENUM_NS(ModAction)
} // namespace mod_action_enum
using mod_action_enum::ModAction;

// The Mods screen's result notice (ModsBridge.result_kind).
namespace mods_notice_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(ModsNotice)
enum class ModsNotice : std::int32_t {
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
};
Q_ENUM_NS(ModsNotice)
} // namespace mods_notice_enum
using mods_notice_enum::ModsNotice;

// Which need line a mod row shows (ModRowView.need).
namespace mod_need_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(ModNeed)
enum class ModNeed : std::int32_t {
    None = 0,
    Download = 1,
    Missing = 2,
    Mismatch = 3,
    NotCheckedUndated = 4,
    NotChecked = 5,
    Unused = 6,
    Queued = 7,
    Downloading = 8,
};
Q_ENUM_NS(ModNeed)
} // namespace mod_need_enum
using mod_need_enum::ModNeed;

// The open Mods panel's contents, by kind (ModsBridge.panel_kind); the
// open_panel range it falls in says which panel shows it.
namespace mods_panel_kind_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(ModsPanelKind)
enum class ModsPanelKind : std::int32_t {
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
};
Q_ENUM_NS(ModsPanelKind)
} // namespace mods_panel_kind_enum
using mods_panel_kind_enum::ModsPanelKind;

// Why a collection look-up found no collection (ModsBridge.panel_refusal).
namespace collection_refusal_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(CollectionRefusal)
enum class CollectionRefusal : std::int32_t {
    None = 0,
    SingleMod = 1,
    NotAWorkshopLink = 2,
    NothingByThatId = 3,
    NoAnswer = 4,
};
Q_ENUM_NS(CollectionRefusal)
} // namespace collection_refusal_enum
using collection_refusal_enum::CollectionRefusal;
// A notice box's tone (InspectorView.failure_tone).
namespace notice_tone_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(NoticeTone)
enum class NoticeTone : std::int32_t {
    Neutral = 0,
    Warning = 1,
    Error = 2,
};
Q_ENUM_NS(NoticeTone)
} // namespace notice_tone_enum
using notice_tone_enum::NoticeTone;

// Moving the program's files to another folder (MaintenanceBridge.move_state).
namespace move_state_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(MoveState)
enum class MoveState : std::int32_t {
    None = 0,
    // The panel asks before the move starts.
    Confirm = 1,
    Moving = 2,
    StoppedOrFailed = 3,
};
Q_ENUM_NS(MoveState)
} // namespace move_state_enum
using move_state_enum::MoveState;

// The choice list the Settings screen's choice menu shows
// (SettingsBridge.choice_menu).
namespace settings_choice_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(SettingsChoice)
enum class SettingsChoice : std::int32_t {
    None = 0,
    Locale = 1,
    LogLevel = 2,
    Resolution = 3,
    DoubleClick = 4,
    MiddleClick = 5,
};
Q_ENUM_NS(SettingsChoice)
} // namespace settings_choice_enum
using settings_choice_enum::SettingsChoice;

// A line of the first-run PC check (SetupBridge.check_lines): what it is
// about, whether it was found, and Steam's own state on Steam's line.
namespace check_kind_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(CheckKind)
enum class CheckKind : std::int32_t {
    Steam = 0,
    Dayz = 1,
    WorkshopMods = 2,
    EarlierSetup = 3,
};
Q_ENUM_NS(CheckKind)
} // namespace check_kind_enum
using check_kind_enum::CheckKind;

namespace check_state_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(CheckState)
enum class CheckState : std::int32_t {
    Checking = 0,
    Found = 1,
    Missing = 2,
};
Q_ENUM_NS(CheckState)
} // namespace check_state_enum
using check_state_enum::CheckState;

namespace steam_check_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(SteamCheck)
enum class SteamCheck : std::int32_t {
    NotRunning = 0,
    NobodySignedIn = 1,
    SignedIn = 2,
};
Q_ENUM_NS(SteamCheck)
} // namespace steam_check_enum
using steam_check_enum::SteamCheck;

// Where the first-run flow's end leads (SetupBridge.finish).
namespace finish_choice_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(FinishChoice)
enum class FinishChoice : std::int32_t {
    Discover = 0,
    AddServer = 1,
    MyServers = 2,
    // Enter on a check that needs attention.
    NeedsAttention = 3,
    Skip = 4,
};
Q_ENUM_NS(FinishChoice)
} // namespace finish_choice_enum
using finish_choice_enum::FinishChoice;

// The Settings row whose typed number was clamped, for its notice
// (SettingsBridge.clamped_row); each is the row's number on the screen.
namespace clamped_row_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(ClampedRow)
enum class ClampedRow : std::int32_t {
    None = -1,
    RefreshInterval = 14,
    ServersAsked = 15,
    ModCheck = 18,
    CleanDays = 22,
};
Q_ENUM_NS(ClampedRow)
} // namespace clamped_row_enum
using clamped_row_enum::ClampedRow;

// The Settings screen's sections, in their order
// (SettingsBridge.section_request asks for one).
namespace settings_section_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(SettingsSection)
enum class SettingsSection : std::int32_t {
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
};
Q_ENUM_NS(SettingsSection)
} // namespace settings_section_enum
using settings_section_enum::SettingsSection;

// What a line of a Mods panel names (ModPanelRow.line), which picks what
// the panels' mod table shows beside the name.
namespace mods_panel_line_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(ModsPanelLine)
enum class ModsPanelLine : std::int32_t {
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
};
Q_ENUM_NS(ModsPanelLine)
} // namespace mods_panel_line_enum
using mods_panel_line_enum::ModsPanelLine;

// The state of one mod in a mod fix's task list (a row's item_state in
// StatusBarBridge.download_rows).
namespace fix_item_state_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(FixItemState)
enum class FixItemState : std::int32_t {
    Queued = 0,
    Downloading = 1,
    Installing = 2,
    Done = 3,
    Failed = 4,
    // Stopped before it finished; counts as not started.
    Cancelled = 5,
};
Q_ENUM_NS(FixItemState)
} // namespace fix_item_state_enum
using fix_item_state_enum::FixItemState;

// What the store knows of a saved server's password
// (ServerPanelsExtraBridge.password_state); the numbers are the store's own.
namespace password_state_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(PasswordState)
enum class PasswordState : std::int32_t {
    None = 0,
    // Kept in the keyring.
    Stored = 1,
    // Asked for at every join.
    Ask = 2,
    // The server wants one and none is kept.
    Needed = 3,
};
Q_ENUM_NS(PasswordState)
} // namespace password_state_enum
using password_state_enum::PasswordState;

} // namespace tarnik::ui
