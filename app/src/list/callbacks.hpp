/*
 * Carries what the user does on the screens outside the server list to the services behind them. A
 * handler calls the function in callbacks named after its event; the function packs its arguments
 * into a struct from ui_msg, and send_from_interface wraps that in the service's Command and sends
 * it. Strings and lists are copied into the message, so the caller's own values need not outlive
 * the call. Nothing here keeps state or returns an answer. The structs are filled by position, so
 * a struct's fields and the initializer in its function must stay in the same order.
 */
#pragma once
// The interface callbacks of the other screens, Qt-free: one message per
// callback, made from the callback's arguments in their order, and one
// function per callback that sends it on the target service's channel.
// The bridge installs a handler per callback that holds a clone of the
// service's sender and calls the function here; the service's command type
// carries these messages (it is constructible from each of them).
//
// A send to a service that has ended is dropped: nothing is shown and
// nothing is logged. Out-of-range numbers are passed on as they are; each
// service clamps or ignores them.

#include "rt/src/channel.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace tarnik::app {

// Sends one callback's message; a closed channel drops it silently.
template <class Command, class Message>
void send_from_interface(const rt::Sender<Command>& sender, Message message) {
    (void)sender.send(Command{std::move(message)});
}

// The six part switches of a setup import, from the interface's model of
// booleans: a row the model lacks (or no model) is off.
std::array<bool, 6> setup_import_switches(const std::vector<bool>* model);

// The messages, one namespace per interface global.
namespace ui_msg {

// `BackupBridge`: the backup service.
namespace backup {
// `open-export`
struct OpenExport {};
// `export-setup`
struct PickExportFile {
    // Starts false, so a request built without arguments asks for an export that leaves
    // credentials out.
    bool with_credentials = false;
};
// `import-setup`
struct PickImportFile {};
// `confirm-import`
struct ImportSetup {
    // Position is the only label a switch has: row i of the model becomes parts[i], so the order
    // of the rows and the order the service reads must agree. A model of two rows, both on, gives
    // on, on and four offs.
    std::array<bool, 6> parts{};
};
} // namespace backup
using BackupMessage = std::variant<backup::OpenExport, backup::PickExportFile,
                                   backup::PickImportFile, backup::ImportSetup>;

// `SettingsBridge`: the settings service.
namespace settings {
// `index-setting-row`
struct IndexSettingRow {
    // One message describes one row, so a page is indexed by as many sends as it has rows.
    std::string row_text{};
    // Row and section have the same type, so swapping them in an initializer would compile and
    // file the row under the wrong section.
    std::int32_t row_number = 0;
    std::int32_t section_number = 0;
};
// `search-settings`
struct SearchSettings {
    // Carried as received, without trimming. An empty query is a message like any other and
    // reaches the service, which decides what it means.
    std::string query{};
};
// `set-switch`
struct SetSwitch {
    // The setting is named by text, so a misspelt identifier compiles and can be noticed at the
    // service at the earliest.
    std::string setting_identifier{};
    bool on = false;
};
// `set-choice`
struct SetChoice {
    std::string setting_identifier{};
    // A bare number that means something only together with the identifier beside it; choice 1 of
    // one setting has nothing to do with choice 1 of another.
    std::int32_t choice = 0;
};
// `set-number`
struct SetNumberText {
    std::string setting_identifier{};
    // Still text, although the callback is about a number: reading it, and answering input such as
    // "12a" or an empty field, is left to the service.
    std::string typed_value{};
};
// `run-settings-action`
struct RunSettingsAction {
    std::string action_identifier{};
};
// `set-group-choice`
struct SetGroupChoice {
    std::string setting_identifier{};
    // Ties the choice to one group. SetChoice has no such field, so it can't stand in for this
    // message.
    std::int32_t group_id = 0;
    std::int32_t choice = 0;
};
// `edit-group`
struct EditGroup {
    std::int32_t group_id = 0;
    // Different edits of a group share this one struct and are told apart by the text, so a new
    // edit needs no new message type.
    std::string action{};
};
} // namespace settings
using SettingsMessage =
    std::variant<settings::IndexSettingRow, settings::SearchSettings, settings::SetSwitch,
                 settings::SetChoice, settings::SetNumberText, settings::RunSettingsAction,
                 settings::SetGroupChoice, settings::EditGroup>;

// `ModsBridge`: the Mods screen's service.
namespace mods {
// `set-state-filter`
struct FilterModsByState {
    std::int32_t chip = 0;
};
// `sort-mods`
struct SortMods {
    // Only the column travels and no direction, so if a second click is to reverse the order, the
    // service has to remember the current sort.
    std::int32_t column = 0;
};
// `set-collection-filter`
struct FilterModsByCollection {
    // Kind and name go in one message, so the service can't be caught with the new kind and the
    // old name.
    std::int32_t kind = 0;
    std::string collection_name{};
};
// `search-mods`
struct SearchMods {
    std::string query{};
};
// `click-mod-row`
struct ClickModRow {
    // A position among the rows as shown and not a mod's identity, so it points at the right mod
    // only while the service still uses the row order that was on screen at the click.
    std::int32_t visible_row = 0;
    std::int32_t click_mode = 0;
};
// `move-mod-selection`
struct MoveModSelection {
    // A relative step, so where it ends depends on the selection the service holds when it gets to
    // this message.
    std::int32_t step = 0;
};
// `act-on-selected-mods`
struct ActOnSelectedMods {
    // No mods are named here. The service applies the action to the selection it knows, so earlier
    // click and move messages have to be handled first.
    std::int32_t action = 0;
};
// `check-mod-updates`
struct CheckModUpdates {};
// `run-queued-operation`
struct RunQueuedModsOperation {};
// `look-up-collection`
struct LookUpCollection {
    // Not sorted into link or id at this point; the service gets the text as entered and has to
    // tell the two apart.
    std::string link_or_id{};
};
// `forget-collection`
struct ForgetCollection {
    std::string collection{};
};
} // namespace mods
using ModsMessage =
    std::variant<mods::FilterModsByState, mods::SortMods, mods::FilterModsByCollection,
                 mods::SearchMods, mods::ClickModRow, mods::MoveModSelection,
                 mods::ActOnSelectedMods, mods::CheckModUpdates, mods::RunQueuedModsOperation,
                 mods::LookUpCollection, mods::ForgetCollection>;

// `OfflineBridge`: the offline profiles service.
namespace offline {
// `search-profiles`
struct SearchProfiles {
    std::string query{};
};
// `open-profile`
struct OpenProfile {
    // 32 bits wide, while OpenOverlayEditor carries a 64-bit owner id. A profile id must fit in an
    // int32 to pass through here.
    std::int32_t profile_id = 0;
};
// `toggle-favourite`
struct ToggleFavourite {
    // A flip and not a wanted state, so the result depends on what the service holds: two of these
    // in a row cancel out.
    std::int32_t profile_id = 0;
};
// `import-profile`
struct ImportProfileFile {};
// `delete-profile`
struct DeleteProfile {};
// `set-profile-name`
struct SetProfileName {
    // No profile id goes with the name, so the service must know which profile is being edited.
    // The structs after this one in the namespace carry none either.
    std::string name{};
};
// `choose-modpack`
struct ChooseModpack {
    std::int32_t row = 0;
};
// `move-profile-mod`
struct MoveProfileMod {
    // Positions shift with each move, so the messages have to be handled in the order sent: once
    // row 0 has moved to 2, what stood at 1 stands at 0.
    std::int32_t from = 0;
    std::int32_t to = 0;
};
// `add-workshop-mod`
struct AddWorkshopMod {
    std::string id_or_link{};
};
// `toggle-picked-mod`
struct TogglePickedMod {
    // Counts rows as shown, so after SearchPickerMods has narrowed the list the same number can
    // mean another mod.
    std::int32_t visible_row = 0;
};
// `search-picker-mods`
struct SearchPickerMods {
    std::string query{};
};
// `set-diagnostics`
struct SetDiagnostics {
    bool on = false;
};
// `set-profile-extra-args`
struct SetProfileExtraArgs {
    // One unsplit string. Quotes and blanks arrive untouched; breaking it into separate arguments
    // isn't done here.
    std::string arguments{};
};
// `choose-player-name`
struct ChoosePlayerName {
    // An entry number and not the name itself, so it is valid only against the list of names the
    // interface was showing.
    std::int32_t entry = 0;
};
// `choose-profile-folder`
struct ChooseProfileFolder {
    std::int32_t entry = 0;
};
// `set-profile-overlay`
struct SetProfileOverlay {
    bool on = false;
};
// `launch-profile`
struct LaunchProfile {};
} // namespace offline
using OfflineMessage =
    std::variant<offline::SearchProfiles, offline::OpenProfile, offline::ToggleFavourite,
                 offline::ImportProfileFile, offline::DeleteProfile, offline::SetProfileName,
                 offline::ChooseModpack, offline::MoveProfileMod, offline::AddWorkshopMod,
                 offline::TogglePickedMod, offline::SearchPickerMods, offline::SetDiagnostics,
                 offline::SetProfileExtraArgs, offline::ChoosePlayerName,
                 offline::ChooseProfileFolder, offline::SetProfileOverlay, offline::LaunchProfile>;

// `OverlayBridge`: the overlay service.
namespace overlay {
// `open-overlay-editor`
struct OpenOverlayEditor {
    // Kind and id name the owner as a pair; the id alone doesn't say which kind of owner it
    // belongs to.
    std::int32_t owner_kind = 0;
    // 64 bits wide, unlike the int32 profile ids of the offline messages, so don't narrow it on
    // the way.
    std::int64_t owner_id = 0;
};
// `choose-overlay-owner`
struct ChooseOverlayOwner {
    std::int32_t entry = 0;
};
// `leave-overlay-editor`
struct LeaveOverlayEditor {};
// `reset-overlay-design`
struct ResetOverlayDesign {};
// `discard-overlay-changes`
struct DiscardOverlayChanges {};
// `save-overlay-layout`
struct SaveOverlayLayout {};
// `select-overlay`
struct SelectOverlay {
    std::int32_t overlay = 0;
};
// `add-overlay`
struct AddOverlay {};
// `set-overlay-text`
struct SetOverlayText {
    // The message has no overlay number, so the text goes to the overlay the service regards as
    // selected; a SelectOverlay sent earlier must be handled before it.
    std::string text{};
};
// `insert-overlay-field`
struct InsertOverlayField {
    // Names the field but no place in the text, so where it is inserted is for the service to
    // decide.
    std::string field{};
};
// `set-overlay-position`
struct SetOverlayPosition {
    std::int32_t position = 0;
};
// `drag-overlay`
struct DragOverlay {
    // A drag names its overlay itself, unlike the text, colour and font size messages, so it
    // doesn't rest on which overlay is selected.
    std::int32_t overlay = 0;
    // Signed, as is dy, so a drag can go either way along each axis.
    std::int32_t dx = 0;
    std::int32_t dy = 0;
};
// `set-overlay-colour`
struct SetOverlayColour {
    // Says which colour is meant, so one message type serves several of them.
    std::int32_t colour_slot = 0;
    // Text and not a parsed colour: half-entered digits are carried as they are, and the service
    // has to deal with them.
    std::string hex_digits{};
};
// `set-overlay-font-size`
struct SetOverlayFontSize {
    std::int32_t size = 0;
};
// `set-text-opacity`
struct SetTextOpacity {
    // SetBackgroundOpacity has the same content, and only the type tells the service which of the
    // two to change. Merging the structs would need a field that says so.
    std::int32_t percent = 0;
};
// `set-background-opacity`
struct SetBackgroundOpacity {
    std::int32_t percent = 0;
};
// `set-warn-colour`
struct SetWarnColour {
    bool on = false;
};
// `set-warn-minutes`
struct SetWarnMinutes {
    // Separate from the colour and sound switches, so changing the minutes says nothing about
    // whether a warning is on.
    std::int32_t minutes = 0;
};
// `set-warn-sound`
struct SetWarnSound {
    bool on = false;
};
// `test-flash`
struct TestFlash {};
// `choose-preview-server`
struct ChoosePreviewServer {
    std::int32_t entry = 0;
};
// `reload-overlay-design`
struct ReloadOverlayDesign {};
} // namespace overlay
using OverlayMessage =
    std::variant<overlay::OpenOverlayEditor, overlay::ChooseOverlayOwner,
                 overlay::LeaveOverlayEditor, overlay::ResetOverlayDesign,
                 overlay::DiscardOverlayChanges, overlay::SaveOverlayLayout, overlay::SelectOverlay,
                 overlay::AddOverlay, overlay::SetOverlayText, overlay::InsertOverlayField,
                 overlay::SetOverlayPosition, overlay::DragOverlay, overlay::SetOverlayColour,
                 overlay::SetOverlayFontSize, overlay::SetTextOpacity,
                 overlay::SetBackgroundOpacity, overlay::SetWarnColour, overlay::SetWarnMinutes,
                 overlay::SetWarnSound, overlay::TestFlash, overlay::ChoosePreviewServer,
                 overlay::ReloadOverlayDesign>;

// `AccountsBridge`: the accounts service.
namespace accounts {
// `add-player-name`
struct AddPlayerName {
    // Player names have no id: this message, MakeDefaultName and DeletePlayerName all go by the
    // text itself, so it must be passed on unaltered.
    std::string name{};
};
// `make-default-name`
struct MakeDefaultName {
    std::string name{};
};
// `change-default-name`
struct ChangeDefaultName {
    // Only the new name is carried; which name it replaces has to be known to the service.
    std::string new_name{};
};
// `delete-player-name`
struct DeletePlayerName {
    std::string name{};
};
} // namespace accounts
using AccountsMessage = std::variant<accounts::AddPlayerName, accounts::MakeDefaultName,
                                     accounts::ChangeDefaultName, accounts::DeletePlayerName>;

// `SetupBridge`: the setup service.
namespace setup {
// `choose-region`
struct ChooseRegion {
    std::int32_t entry = 0;
};
// `check-pc`
struct CheckPc {};
// `finish-first-run`
struct FinishFirstRun {
    // The three answers go in one message, so the service can't see the first run finished with
    // only some of them set.
    std::int32_t start_page = 0;
    std::string player_name{};
    bool switch_on = false;
};
} // namespace setup
using SetupMessage = std::variant<setup::ChooseRegion, setup::CheckPc, setup::FinishFirstRun>;

// `SetupAccountBridge`: the setup service.
namespace setup_account {
// `end-tour`
struct EndTour {};
} // namespace setup_account
using SetupAccountMessage = std::variant<setup_account::EndTour>;

// `SetupChecksBridge`: the setup service.
namespace setup_checks {
// `close-funding-notice`
struct CloseFundingNotice {};
} // namespace setup_checks
using SetupChecksMessage = std::variant<setup_checks::CloseFundingNotice>;

// `UpdatesBridge`: the updates service.
namespace updates {
// `check-now`
struct CheckNow {};
// `cancel-update-download`
struct CancelUpdateDownload {};
// `update-later`
struct UpdateLater {};
// `open-log-folder`
struct OpenLogFolder {};
// `retry-track-change`
struct RetryTrackChange {};
// `choose-track`
struct ChooseTrack {
    // RetryTrackChange has no such number, so the service must remember which track it last tried
    // to change to.
    std::int32_t track = 0;
};
// `set-auto-check`
struct SetAutoCheck {
    bool on = false;
};
// `open-maker-link`
struct OpenMakerLink {
    // A number and not an address, so the interface can only ask for a link that the service has a
    // number for.
    std::int32_t link = 0;
};
} // namespace updates
using UpdatesMessage =
    std::variant<updates::CheckNow, updates::CancelUpdateDownload, updates::UpdateLater,
                 updates::OpenLogFolder, updates::RetryTrackChange, updates::ChooseTrack,
                 updates::SetAutoCheck, updates::OpenMakerLink>;

// `DiscoverBridge`: the Discover service.
namespace discover {
// `search-listings`
struct SearchListings {
    std::string query{};
};
// `set-listing-chip`
struct SetListingChip {
    std::int32_t chip = 0;
};
// `sort-listings`
struct SortListings {
    // As with SortMods, no direction is sent; the service has to keep it.
    std::int32_t key = 0;
};
// `set-listing-cards`
struct SetListingCards {
    bool on = false;
};
// `set-admin-mode`
struct SetAdminMode {
    bool on = false;
};
// `set-text-filter`
struct SetListingTextFilter {
    // Says which text filter is meant, and value is its new content. An empty value is sent as
    // well, so emptying one filter needs no message of its own.
    std::int32_t filter = 0;
    std::string value{};
};
// `set-listing-max-ping`
struct SetListingMaxPing {
    // There is no switch beside the limit, so turning off this limit alone has to be expressed by
    // one of the numbers.
    std::int32_t milliseconds = 0;
};
// `set-listing-toggle`
struct SetListingToggle {
    // One message for several switches. The wanted state is spelled out in on, so sending the same
    // message twice ends in the same state, unlike a toggle.
    std::int32_t which_switch = 0;
    bool on = false;
};
// `clear-listing-filters`
struct ClearListingFilters {};
// `reset-listing-view`
struct ResetListingView {};
// `select-listing-row`
struct SelectListingRow {
    // A position in the shown order, so a re-sort between the click and its handling can make it
    // mean another listing.
    std::int32_t visible_row = 0;
};
// `move-listing-selection`
struct MoveListingSelection {
    std::int32_t step = 0;
};
// `clear-listing-selection`
struct ClearListingSelection {};
// `listing-menu-action`
struct ListingMenuAction {
    // Names the action only and not the listing, so the service takes the listing from its own
    // state.
    std::int32_t action = 0;
};
// `listing-admin-action`
struct ListingAdminAction {
    // ListingMenuAction looks the same but is numbered on its own: action 1 there need not be
    // action 1 here, so the two must not be exchanged.
    std::int32_t action = 0;
};
// `set-listing-address-changes`
struct SetListingAddressChanges {
    std::int32_t policy = 0;
};
// `cancel-first-fetch`
struct CancelFirstFetch {};
// `open-lists-panel`
struct OpenListsPanel {};
// `open-groups-panel`
struct OpenGroupsPanel {};
// `open-blacklist-panel`
struct OpenBlacklistPanel {};
} // namespace discover
using DiscoverMessage = std::variant<
    discover::SearchListings, discover::SetListingChip, discover::SortListings,
    discover::SetListingCards, discover::SetAdminMode, discover::SetListingTextFilter,
    discover::SetListingMaxPing, discover::SetListingToggle, discover::ClearListingFilters,
    discover::ResetListingView, discover::SelectListingRow, discover::MoveListingSelection,
    discover::ClearListingSelection, discover::ListingMenuAction, discover::ListingAdminAction,
    discover::SetListingAddressChanges, discover::CancelFirstFetch, discover::OpenListsPanel,
    discover::OpenGroupsPanel, discover::OpenBlacklistPanel>;

// `DiscoverPanelsBridge`: the Discover service's panel changes.
namespace discover_panels {
// `sign-in-with-steam`
struct SignIn {};
// `sign-out`
struct SignOut {};
// `follow-list`
struct FollowList {
    // May be an alias, unlike in UnfollowList and DeleteList, whose field is the list's id. An
    // alias therefore has to be resolved before those can be sent.
    std::string id_or_alias{};
};
// `unfollow-list`
struct UnfollowList {
    std::string list_id{};
};
// `create-list`
struct CreateList {
    std::string name{};
};
// `delete-list`
struct DeleteList {
    std::string list_id{};
};
// `copy-text`
struct CopyText {
    std::string text{};
};
// `toggle-in-list`
struct ToggleInList {
    // Neither the listing nor a direction is in the message. The service must know which listing
    // is meant, and repeating the message undoes it.
    std::string list_id{};
};
// `open-listing-editor`
struct OpenListingEditor {
    // Goes by id and not by row, so a change in the order of the rows can't lead to another
    // listing.
    std::string listing_id{};
};
// `close-panel`
struct ClosePanel {};
// `probe-listing-address` (the values the bridge reads from the global's properties)
struct ProbeListingAddress {
    // ProbeListingAddressSecond has the same content; having two types lets the service tell which
    // of the two probes was asked for.
    std::string address_text{};
};
// `probe-listing-address-2` (the values the bridge reads from the global's properties)
struct ProbeListingAddressSecond {
    std::string address_text{};
};
// `submit-listing` (the values the bridge reads from the global's properties)
struct SubmitListing {
    // Name and value pairs in the order given. A vector keeps repeated names, which a map would
    // fold into one, and a missing or unknown name isn't noticed here.
    std::vector<std::pair<std::string, std::string>> fields{};
};
// `add-listing-editor`
struct AddListingEditor {
    // Takes a profile link as well as an id, while RemoveListingEditor has only an id. The text
    // used to add an editor may therefore not do for removing one.
    std::string steam_id_or_profile_link{};
};
// `remove-listing-editor`
struct RemoveListingEditor {
    std::string steam_id{};
};
// `send-report` (the values the bridge reads from the global's properties)
struct SendReport {
    // A number here, while AddBlacklistEntry has a reason in free text under the same name.
    std::int32_t reason = 0;
    std::string details{};
};
// `keep-my-address`
struct KeepMyAddress {};
// `use-new-address` (the values the bridge reads from the global's properties)
struct UseNewAddress {
    std::int32_t policy = 0;
};
// `set-listing-group`
struct SetListingGroup {
    // Group ids are strings on these panels, while the settings messages use an int32 group_id, so
    // the two can't be passed for each other.
    std::string group_id{};
};
// `create-group`
struct CreateGroup {
    std::string name{};
};
// `remove-blacklist-entry`
struct RemoveBlacklistEntry {
    std::string entry_id{};
};
// `add-blacklist-entry` (the values the bridge reads from the global's properties)
struct AddBlacklistEntry {
    std::string reason{};
};
} // namespace discover_panels
using DiscoverPanelsMessage = std::variant<
    discover_panels::SignIn, discover_panels::SignOut, discover_panels::FollowList,
    discover_panels::UnfollowList, discover_panels::CreateList, discover_panels::DeleteList,
    discover_panels::CopyText, discover_panels::ToggleInList, discover_panels::OpenListingEditor,
    discover_panels::ClosePanel, discover_panels::ProbeListingAddress,
    discover_panels::ProbeListingAddressSecond, discover_panels::SubmitListing,
    discover_panels::AddListingEditor, discover_panels::RemoveListingEditor,
    discover_panels::SendReport, discover_panels::KeepMyAddress, discover_panels::UseNewAddress,
    discover_panels::SetListingGroup, discover_panels::CreateGroup,
    discover_panels::RemoveBlacklistEntry, discover_panels::AddBlacklistEntry>;

} // namespace ui_msg

// The handlers' sends, one per callback, named after it.
namespace callbacks {

// `BackupBridge`
namespace backup {
// Command is deduced from the sender, so the function doesn't depend on the service's own command
// type. A Command that can't be built from the message stops the build at the call and doesn't
// fail at run time. The same goes for the functions below.
template <class Command>
void open_export(const rt::Sender<Command>& sender) {
    // An empty struct is a complete request, since its type is all the service needs to tell it
    // from the others.
    send_from_interface(sender, ui_msg::backup::OpenExport{});
}
template <class Command>
void export_setup(const rt::Sender<Command>& sender, bool with_credentials) {
    send_from_interface(sender, ui_msg::backup::PickExportFile{with_credentials});
}
template <class Command>
void import_setup(const rt::Sender<Command>& sender) {
    // Sends PickImportFile and not ImportSetup, which belongs to confirm_import: choosing a file
    // and applying it are two steps, and the names are easily mixed up.
    send_from_interface(sender, ui_msg::backup::PickImportFile{});
}
template <class Command>
void confirm_import(const rt::Sender<Command>& sender, const std::vector<bool>* model) {
    // The model is read during the call and its switches travel by value, so the pointer need not
    // stay valid afterwards. A null model still sends a message, with all six parts off.
    send_from_interface(sender, ui_msg::backup::ImportSetup{setup_import_switches(model)});
}
} // namespace backup

// `SettingsBridge`
namespace settings {
template <class Command>
void index_setting_row(const rt::Sender<Command>& sender, const std::string& row_text,
                       std::int32_t row_number, std::int32_t section_number) {
    send_from_interface(sender,
                        ui_msg::settings::IndexSettingRow{row_text, row_number, section_number});
}
template <class Command>
void search_settings(const rt::Sender<Command>& sender, const std::string& query) {
    send_from_interface(sender, ui_msg::settings::SearchSettings{query});
}
// Sends the new state and not a flip, so a repeated event leaves the setting as it is.
template <class Command>
void set_switch(const rt::Sender<Command>& sender, const std::string& setting_identifier, bool on) {
    send_from_interface(sender, ui_msg::settings::SetSwitch{setting_identifier, on});
}
template <class Command>
void set_choice(const rt::Sender<Command>& sender, const std::string& setting_identifier,
                std::int32_t choice) {
    send_from_interface(sender, ui_msg::settings::SetChoice{setting_identifier, choice});
}
template <class Command>
void set_number(const rt::Sender<Command>& sender, const std::string& setting_identifier,
                const std::string& typed_value) {
    send_from_interface(sender, ui_msg::settings::SetNumberText{setting_identifier, typed_value});
}
template <class Command>
void run_settings_action(const rt::Sender<Command>& sender, const std::string& action_identifier) {
    send_from_interface(sender, ui_msg::settings::RunSettingsAction{action_identifier});
}
template <class Command>
void set_group_choice(const rt::Sender<Command>& sender, const std::string& setting_identifier,
                      std::int32_t group_id, std::int32_t choice) {
    // group_id and choice are both int32, so only their order keeps them apart: 2, 5 means choice
    // 5 for group 2.
    send_from_interface(sender,
                        ui_msg::settings::SetGroupChoice{setting_identifier, group_id, choice});
}
template <class Command>
void edit_group(const rt::Sender<Command>& sender, std::int32_t group_id,
                const std::string& action) {
    send_from_interface(sender, ui_msg::settings::EditGroup{group_id, action});
}
} // namespace settings

// `ModsBridge`
namespace mods {
template <class Command>
void set_state_filter(const rt::Sender<Command>& sender, std::int32_t chip) {
    send_from_interface(sender, ui_msg::mods::FilterModsByState{chip});
}
template <class Command>
void sort_mods(const rt::Sender<Command>& sender, std::int32_t column) {
    send_from_interface(sender, ui_msg::mods::SortMods{column});
}
template <class Command>
void set_collection_filter(const rt::Sender<Command>& sender, std::int32_t kind,
                           const std::string& collection_name) {
    // Sends the name whatever the kind, so a kind that needs no name may arrive with an empty or
    // an unused one.
    send_from_interface(sender, ui_msg::mods::FilterModsByCollection{kind, collection_name});
}
template <class Command>
void search_mods(const rt::Sender<Command>& sender, const std::string& query) {
    send_from_interface(sender, ui_msg::mods::SearchMods{query});
}
template <class Command>
void click_mod_row(const rt::Sender<Command>& sender, std::int32_t visible_row,
                   std::int32_t click_mode) {
    // Row first, then mode, two numbers of the same type: 3, 1 is row 3 in mode 1.
    send_from_interface(sender, ui_msg::mods::ClickModRow{visible_row, click_mode});
}
template <class Command>
void move_mod_selection(const rt::Sender<Command>& sender, std::int32_t step) {
    // The ends of the list aren't considered here, so a step past the first or last row is sent
    // too.
    send_from_interface(sender, ui_msg::mods::MoveModSelection{step});
}
template <class Command>
void act_on_selected_mods(const rt::Sender<Command>& sender, std::int32_t action) {
    send_from_interface(sender, ui_msg::mods::ActOnSelectedMods{action});
}
template <class Command>
void check_mod_updates(const rt::Sender<Command>& sender) {
    // Sends at each call, so two quick clicks ask for two checks; joining them is up to the
    // service.
    send_from_interface(sender, ui_msg::mods::CheckModUpdates{});
}
template <class Command>
void run_queued_operation(const rt::Sender<Command>& sender) {
    // Says only that the queued operation should run; which one it is must already be known to the
    // service.
    send_from_interface(sender, ui_msg::mods::RunQueuedModsOperation{});
}
template <class Command>
void look_up_collection(const rt::Sender<Command>& sender, const std::string& link_or_id) {
    send_from_interface(sender, ui_msg::mods::LookUpCollection{link_or_id});
}
template <class Command>
void forget_collection(const rt::Sender<Command>& sender, const std::string& collection) {
    send_from_interface(sender, ui_msg::mods::ForgetCollection{collection});
}
} // namespace mods

// `OfflineBridge`
namespace offline {
template <class Command>
void search_profiles(const rt::Sender<Command>& sender, const std::string& query) {
    send_from_interface(sender, ui_msg::offline::SearchProfiles{query});
}
template <class Command>
void open_profile(const rt::Sender<Command>& sender, std::int32_t profile_id) {
    // Doesn't look at whether the profile exists. It may be deleted between the click and the
    // handling, so the service has to expect an unknown id.
    send_from_interface(sender, ui_msg::offline::OpenProfile{profile_id});
}
template <class Command>
void toggle_favourite(const rt::Sender<Command>& sender, std::int32_t profile_id) {
    send_from_interface(sender, ui_msg::offline::ToggleFavourite{profile_id});
}
template <class Command>
void import_profile(const rt::Sender<Command>& sender) {
    send_from_interface(sender, ui_msg::offline::ImportProfileFile{});
}
template <class Command>
void delete_profile(const rt::Sender<Command>& sender) {
    // Sends the deletion at once and without an id, so any question to the user has to come before
    // this call.
    send_from_interface(sender, ui_msg::offline::DeleteProfile{});
}
template <class Command>
void set_profile_name(const rt::Sender<Command>& sender, const std::string& name) {
    send_from_interface(sender, ui_msg::offline::SetProfileName{name});
}
template <class Command>
void choose_modpack(const rt::Sender<Command>& sender, std::int32_t row) {
    send_from_interface(sender, ui_msg::offline::ChooseModpack{row});
}
template <class Command>
void move_profile_mod(const rt::Sender<Command>& sender, std::int32_t from, std::int32_t to) {
    // Equal positions are sent like others; a move from 3 to 3 isn't filtered out here.
    send_from_interface(sender, ui_msg::offline::MoveProfileMod{from, to});
}
template <class Command>
void add_workshop_mod(const rt::Sender<Command>& sender, const std::string& id_or_link) {
    send_from_interface(sender, ui_msg::offline::AddWorkshopMod{id_or_link});
}
template <class Command>
void toggle_picked_mod(const rt::Sender<Command>& sender, std::int32_t visible_row) {
    send_from_interface(sender, ui_msg::offline::TogglePickedMod{visible_row});
}
template <class Command>
void search_picker_mods(const rt::Sender<Command>& sender, const std::string& query) {
    // Has the same signature as search_profiles; the struct alone decides which of the two
    // searches is meant.
    send_from_interface(sender, ui_msg::offline::SearchPickerMods{query});
}
template <class Command>
void set_diagnostics(const rt::Sender<Command>& sender, bool on) {
    send_from_interface(sender, ui_msg::offline::SetDiagnostics{on});
}
template <class Command>
void set_profile_extra_args(const rt::Sender<Command>& sender, const std::string& arguments) {
    send_from_interface(sender, ui_msg::offline::SetProfileExtraArgs{arguments});
}
template <class Command>
void choose_player_name(const rt::Sender<Command>& sender, std::int32_t entry) {
    send_from_interface(sender, ui_msg::offline::ChoosePlayerName{entry});
}
template <class Command>
void choose_profile_folder(const rt::Sender<Command>& sender, std::int32_t entry) {
    send_from_interface(sender, ui_msg::offline::ChooseProfileFolder{entry});
}
template <class Command>
void set_profile_overlay(const rt::Sender<Command>& sender, bool on) {
    send_from_interface(sender, ui_msg::offline::SetProfileOverlay{on});
}
template <class Command>
void launch_profile(const rt::Sender<Command>& sender) {
    // Names no profile, so the service has to know the one to launch from earlier messages such as
    // OpenProfile.
    send_from_interface(sender, ui_msg::offline::LaunchProfile{});
}
} // namespace offline

// `OverlayBridge`
namespace overlay {
template <class Command>
void open_overlay_editor(const rt::Sender<Command>& sender, std::int32_t owner_kind,
                         std::int64_t owner_id) {
    // Brace initialization refuses a narrowing conversion, so making owner_id in the struct
    // smaller would stop the build here and not cut the id short.
    send_from_interface(sender, ui_msg::overlay::OpenOverlayEditor{owner_kind, owner_id});
}
template <class Command>
void choose_overlay_owner(const rt::Sender<Command>& sender, std::int32_t entry) {
    send_from_interface(sender, ui_msg::overlay::ChooseOverlayOwner{entry});
}
template <class Command>
void leave_overlay_editor(const rt::Sender<Command>& sender) {
    send_from_interface(sender, ui_msg::overlay::LeaveOverlayEditor{});
}
template <class Command>
void reset_overlay_design(const rt::Sender<Command>& sender) {
    send_from_interface(sender, ui_msg::overlay::ResetOverlayDesign{});
}
template <class Command>
void discard_overlay_changes(const rt::Sender<Command>& sender) {
    // Like saving, this carries no design: the changes to drop are the ones the service has
    // gathered from the messages before it.
    send_from_interface(sender, ui_msg::overlay::DiscardOverlayChanges{});
}
template <class Command>
void save_overlay_layout(const rt::Sender<Command>& sender) {
    // Covers the edits sent before it on this channel. One sent afterwards needs a further save.
    send_from_interface(sender, ui_msg::overlay::SaveOverlayLayout{});
}
template <class Command>
void select_overlay(const rt::Sender<Command>& sender, std::int32_t overlay) {
    send_from_interface(sender, ui_msg::overlay::SelectOverlay{overlay});
}
template <class Command>
void add_overlay(const rt::Sender<Command>& sender) {
    send_from_interface(sender, ui_msg::overlay::AddOverlay{});
}
template <class Command>
void set_overlay_text(const rt::Sender<Command>& sender, const std::string& text) {
    send_from_interface(sender, ui_msg::overlay::SetOverlayText{text});
}
template <class Command>
void insert_overlay_field(const rt::Sender<Command>& sender, const std::string& field) {
    send_from_interface(sender, ui_msg::overlay::InsertOverlayField{field});
}
template <class Command>
void set_overlay_position(const rt::Sender<Command>& sender, std::int32_t position) {
    send_from_interface(sender, ui_msg::overlay::SetOverlayPosition{position});
}
template <class Command>
void drag_overlay(const rt::Sender<Command>& sender, std::int32_t overlay, std::int32_t dx,
                  std::int32_t dy) {
    // Three int32 values told apart by order alone: 2, -5, 0 shifts overlay 2 by -5 along x and
    // leaves y as it is.
    send_from_interface(sender, ui_msg::overlay::DragOverlay{overlay, dx, dy});
}
template <class Command>
void set_overlay_colour(const rt::Sender<Command>& sender, std::int32_t colour_slot,
                        const std::string& hex_digits) {
    // The slot comes before the digits. Nothing checks here that the text is a colour, so this may
    // be called while the user is still typing.
    send_from_interface(sender, ui_msg::overlay::SetOverlayColour{colour_slot, hex_digits});
}
template <class Command>
void set_overlay_font_size(const rt::Sender<Command>& sender, std::int32_t size) {
    send_from_interface(sender, ui_msg::overlay::SetOverlayFontSize{size});
}
template <class Command>
void set_text_opacity(const rt::Sender<Command>& sender, std::int32_t percent) {
    send_from_interface(sender, ui_msg::overlay::SetTextOpacity{percent});
}
template <class Command>
void set_background_opacity(const rt::Sender<Command>& sender, std::int32_t percent) {
    send_from_interface(sender, ui_msg::overlay::SetBackgroundOpacity{percent});
}
template <class Command>
void set_warn_colour(const rt::Sender<Command>& sender, bool on) {
    send_from_interface(sender, ui_msg::overlay::SetWarnColour{on});
}
template <class Command>
void set_warn_minutes(const rt::Sender<Command>& sender, std::int32_t minutes) {
    send_from_interface(sender, ui_msg::overlay::SetWarnMinutes{minutes});
}
template <class Command>
void set_warn_sound(const rt::Sender<Command>& sender, bool on) {
    send_from_interface(sender, ui_msg::overlay::SetWarnSound{on});
}
template <class Command>
void test_flash(const rt::Sender<Command>& sender) {
    send_from_interface(sender, ui_msg::overlay::TestFlash{});
}
template <class Command>
void choose_preview_server(const rt::Sender<Command>& sender, std::int32_t entry) {
    // Sends an entry number, so the service has to resolve it against the same list of servers
    // that the interface was offering.
    send_from_interface(sender, ui_msg::overlay::ChoosePreviewServer{entry});
}
template <class Command>
void reload_overlay_design(const rt::Sender<Command>& sender) {
    send_from_interface(sender, ui_msg::overlay::ReloadOverlayDesign{});
}
} // namespace overlay

// `AccountsBridge`
namespace accounts {
template <class Command>
void add_player_name(const rt::Sender<Command>& sender, const std::string& name) {
    // An empty name, or one that exists already, is sent like any other; turning it down is the
    // service's part.
    send_from_interface(sender, ui_msg::accounts::AddPlayerName{name});
}
template <class Command>
void make_default_name(const rt::Sender<Command>& sender, const std::string& name) {
    send_from_interface(sender, ui_msg::accounts::MakeDefaultName{name});
}
template <class Command>
void change_default_name(const rt::Sender<Command>& sender, const std::string& new_name) {
    // Differs from make_default_name only in the struct it sends. Both take one name, so a mix-up
    // of the two compiles.
    send_from_interface(sender, ui_msg::accounts::ChangeDefaultName{new_name});
}
template <class Command>
void delete_player_name(const rt::Sender<Command>& sender, const std::string& name) {
    send_from_interface(sender, ui_msg::accounts::DeletePlayerName{name});
}
} // namespace accounts

// `SetupBridge`
namespace setup {
template <class Command>
void choose_region(const rt::Sender<Command>& sender, std::int32_t entry) {
    send_from_interface(sender, ui_msg::setup::ChooseRegion{entry});
}
template <class Command>
void check_pc(const rt::Sender<Command>& sender) {
    send_from_interface(sender, ui_msg::setup::CheckPc{});
}
template <class Command>
void finish_first_run(const rt::Sender<Command>& sender, std::int32_t start_page,
                      const std::string& player_name, bool switch_on) {
    send_from_interface(sender, ui_msg::setup::FinishFirstRun{start_page, player_name, switch_on});
}
} // namespace setup

// `SetupAccountBridge`
namespace setup_account {
// Setup is spread over three globals, each with a message type of its own, so the setup service's
// command has to accept all three.
template <class Command>
void end_tour(const rt::Sender<Command>& sender) {
    send_from_interface(sender, ui_msg::setup_account::EndTour{});
}
} // namespace setup_account

// `SetupChecksBridge`
namespace setup_checks {
template <class Command>
void close_funding_notice(const rt::Sender<Command>& sender) {
    send_from_interface(sender, ui_msg::setup_checks::CloseFundingNotice{});
}
} // namespace setup_checks

// `UpdatesBridge`
namespace updates {
template <class Command>
void check_now(const rt::Sender<Command>& sender) {
    // Gives the caller no answer, so the outcome of the check has to reach the interface by
    // another way.
    send_from_interface(sender, ui_msg::updates::CheckNow{});
}
template <class Command>
void cancel_update_download(const rt::Sender<Command>& sender) {
    // The download may be over by the time the service reads this, so a late cancel has to be
    // expected there.
    send_from_interface(sender, ui_msg::updates::CancelUpdateDownload{});
}
template <class Command>
void update_later(const rt::Sender<Command>& sender) {
    send_from_interface(sender, ui_msg::updates::UpdateLater{});
}
template <class Command>
void open_log_folder(const rt::Sender<Command>& sender) {
    send_from_interface(sender, ui_msg::updates::OpenLogFolder{});
}
template <class Command>
void retry_track_change(const rt::Sender<Command>& sender) {
    send_from_interface(sender, ui_msg::updates::RetryTrackChange{});
}
template <class Command>
void choose_track(const rt::Sender<Command>& sender, std::int32_t track) {
    send_from_interface(sender, ui_msg::updates::ChooseTrack{track});
}
template <class Command>
void set_auto_check(const rt::Sender<Command>& sender, bool on) {
    send_from_interface(sender, ui_msg::updates::SetAutoCheck{on});
}
template <class Command>
void open_maker_link(const rt::Sender<Command>& sender, std::int32_t link) {
    send_from_interface(sender, ui_msg::updates::OpenMakerLink{link});
}
} // namespace updates

// `DiscoverBridge`
namespace discover {
template <class Command>
void search_listings(const rt::Sender<Command>& sender, const std::string& query) {
    send_from_interface(sender, ui_msg::discover::SearchListings{query});
}
template <class Command>
void set_listing_chip(const rt::Sender<Command>& sender, std::int32_t chip) {
    send_from_interface(sender, ui_msg::discover::SetListingChip{chip});
}
template <class Command>
void sort_listings(const rt::Sender<Command>& sender, std::int32_t key) {
    send_from_interface(sender, ui_msg::discover::SortListings{key});
}
template <class Command>
void set_listing_cards(const rt::Sender<Command>& sender, bool on) {
    send_from_interface(sender, ui_msg::discover::SetListingCards{on});
}
template <class Command>
void set_admin_mode(const rt::Sender<Command>& sender, bool on) {
    send_from_interface(sender, ui_msg::discover::SetAdminMode{on});
}
template <class Command>
void set_text_filter(const rt::Sender<Command>& sender, std::int32_t filter,
                     const std::string& value) {
    // One call changes one filter. The others aren't mentioned in the message, so a handler must
    // not take their absence for clearing.
    send_from_interface(sender, ui_msg::discover::SetListingTextFilter{filter, value});
}
template <class Command>
void set_listing_max_ping(const rt::Sender<Command>& sender, std::int32_t milliseconds) {
    send_from_interface(sender, ui_msg::discover::SetListingMaxPing{milliseconds});
}
template <class Command>
void set_listing_toggle(const rt::Sender<Command>& sender, std::int32_t which_switch, bool on) {
    send_from_interface(sender, ui_msg::discover::SetListingToggle{which_switch, on});
}
template <class Command>
void clear_listing_filters(const rt::Sender<Command>& sender) {
    send_from_interface(sender, ui_msg::discover::ClearListingFilters{});
}
template <class Command>
void reset_listing_view(const rt::Sender<Command>& sender) {
    // A request of its own beside clear_listing_filters; neither message carries details, so what
    // each puts back is settled in the service.
    send_from_interface(sender, ui_msg::discover::ResetListingView{});
}
template <class Command>
void select_listing_row(const rt::Sender<Command>& sender, std::int32_t visible_row) {
    send_from_interface(sender, ui_msg::discover::SelectListingRow{visible_row});
}
template <class Command>
void move_listing_selection(const rt::Sender<Command>& sender, std::int32_t step) {
    send_from_interface(sender, ui_msg::discover::MoveListingSelection{step});
}
template <class Command>
void clear_listing_selection(const rt::Sender<Command>& sender) {
    send_from_interface(sender, ui_msg::discover::ClearListingSelection{});
}
template <class Command>
void listing_menu_action(const rt::Sender<Command>& sender, std::int32_t action) {
    send_from_interface(sender, ui_msg::discover::ListingMenuAction{action});
}
template <class Command>
void listing_admin_action(const rt::Sender<Command>& sender, std::int32_t action) {
    send_from_interface(sender, ui_msg::discover::ListingAdminAction{action});
}
template <class Command>
void set_listing_address_changes(const rt::Sender<Command>& sender, std::int32_t policy) {
    send_from_interface(sender, ui_msg::discover::SetListingAddressChanges{policy});
}
template <class Command>
void cancel_first_fetch(const rt::Sender<Command>& sender) {
    send_from_interface(sender, ui_msg::discover::CancelFirstFetch{});
}
template <class Command>
void open_lists_panel(const rt::Sender<Command>& sender) {
    // Opens nothing itself: the request goes to the Discover service, as it does for the groups
    // and blacklist panels below.
    send_from_interface(sender, ui_msg::discover::OpenListsPanel{});
}
template <class Command>
void open_groups_panel(const rt::Sender<Command>& sender) {
    send_from_interface(sender, ui_msg::discover::OpenGroupsPanel{});
}
template <class Command>
void open_blacklist_panel(const rt::Sender<Command>& sender) {
    send_from_interface(sender, ui_msg::discover::OpenBlacklistPanel{});
}
} // namespace discover

// `DiscoverPanelsBridge`
namespace discover_panels {
template <class Command>
void sign_in_with_steam(const rt::Sender<Command>& sender) {
    send_from_interface(sender, ui_msg::discover_panels::SignIn{});
}
template <class Command>
void sign_out(const rt::Sender<Command>& sender) {
    send_from_interface(sender, ui_msg::discover_panels::SignOut{});
}
template <class Command>
void follow_list(const rt::Sender<Command>& sender, const std::string& id_or_alias) {
    send_from_interface(sender, ui_msg::discover_panels::FollowList{id_or_alias});
}
template <class Command>
void unfollow_list(const rt::Sender<Command>& sender, const std::string& list_id) {
    send_from_interface(sender, ui_msg::discover_panels::UnfollowList{list_id});
}
template <class Command>
void create_list(const rt::Sender<Command>& sender, const std::string& name) {
    send_from_interface(sender, ui_msg::discover_panels::CreateList{name});
}
template <class Command>
void delete_list(const rt::Sender<Command>& sender, const std::string& list_id) {
    // Sends the deletion straight away. Unlike delete_profile it names its target, so a changed
    // selection can't turn it on another list.
    send_from_interface(sender, ui_msg::discover_panels::DeleteList{list_id});
}
template <class Command>
void copy_text(const rt::Sender<Command>& sender, const std::string& text) {
    // The text goes to the service, and the clipboard isn't touched in this function, so the copy
    // isn't yet made when the call returns for a handler to rely on.
    send_from_interface(sender, ui_msg::discover_panels::CopyText{text});
}
template <class Command>
void toggle_in_list(const rt::Sender<Command>& sender, const std::string& list_id) {
    send_from_interface(sender, ui_msg::discover_panels::ToggleInList{list_id});
}
template <class Command>
void open_listing_editor(const rt::Sender<Command>& sender, const std::string& listing_id) {
    send_from_interface(sender, ui_msg::discover_panels::OpenListingEditor{listing_id});
}
template <class Command>
void close_panel(const rt::Sender<Command>& sender) {
    send_from_interface(sender, ui_msg::discover_panels::ClosePanel{});
}
template <class Command>
void probe_listing_address(const rt::Sender<Command>& sender, const std::string& address_text) {
    send_from_interface(sender, ui_msg::discover_panels::ProbeListingAddress{address_text});
}
template <class Command>
void probe_listing_address_2(const rt::Sender<Command>& sender, const std::string& address_text) {
    // Must send the Second struct: the plain one would compile as well, and the service would take
    // the address for the first probe.
    send_from_interface(sender, ui_msg::discover_panels::ProbeListingAddressSecond{address_text});
}
template <class Command>
void submit_listing(const rt::Sender<Command>& sender,
                    const std::vector<std::pair<std::string, std::string>>& fields) {
    // Copies the whole vector, so the interface may change or clear its fields as soon as the call
    // returns.
    send_from_interface(sender, ui_msg::discover_panels::SubmitListing{fields});
}
template <class Command>
void add_listing_editor(const rt::Sender<Command>& sender,
                        const std::string& steam_id_or_profile_link) {
    send_from_interface(sender,
                        ui_msg::discover_panels::AddListingEditor{steam_id_or_profile_link});
}
template <class Command>
void remove_listing_editor(const rt::Sender<Command>& sender, const std::string& steam_id) {
    send_from_interface(sender, ui_msg::discover_panels::RemoveListingEditor{steam_id});
}
template <class Command>
void send_report(const rt::Sender<Command>& sender, std::int32_t reason,
                 const std::string& details) {
    // Reason and details go together, so one message is a complete report; empty details are sent
    // too.
    send_from_interface(sender, ui_msg::discover_panels::SendReport{reason, details});
}
template <class Command>
void keep_my_address(const rt::Sender<Command>& sender) {
    send_from_interface(sender, ui_msg::discover_panels::KeepMyAddress{});
}
template <class Command>
void use_new_address(const rt::Sender<Command>& sender, std::int32_t policy) {
    // Taking the new address sends a policy along, while keep_my_address sends none, so keeping
    // the old one can't change the policy through its message.
    send_from_interface(sender, ui_msg::discover_panels::UseNewAddress{policy});
}
template <class Command>
void set_listing_group(const rt::Sender<Command>& sender, const std::string& group_id) {
    send_from_interface(sender, ui_msg::discover_panels::SetListingGroup{group_id});
}
template <class Command>
void create_group(const rt::Sender<Command>& sender, const std::string& name) {
    send_from_interface(sender, ui_msg::discover_panels::CreateGroup{name});
}
template <class Command>
void remove_blacklist_entry(const rt::Sender<Command>& sender, const std::string& entry_id) {
    send_from_interface(sender, ui_msg::discover_panels::RemoveBlacklistEntry{entry_id});
}
template <class Command>
void add_blacklist_entry(const rt::Sender<Command>& sender, const std::string& reason) {
    // Only the reason is sent. Who or what goes on the blacklist isn't in the message, so the
    // service must know it from its own state.
    send_from_interface(sender, ui_msg::discover_panels::AddBlacklistEntry{reason});
}
} // namespace discover_panels

} // namespace callbacks

} // namespace tarnik::app
