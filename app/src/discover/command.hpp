#pragma once
// The Discover service's one message: what the window's callbacks, the
// server list service, the snapshot run and the service's own tasks send
// it, and the records those messages carry.

#include "db/src/accounts.hpp"
#include "db/src/servers_enums.hpp"
#include "rt/src/compiled_once.hpp"
#include "ui/bridge/enums/discover_enums.hpp"
#include "ui/bridge/enums/servers_enums.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace tarnik::app {

// The handles the list service passes once it knows the active account
// (context.hpp; kept behind a pointer so that the command stays light).
struct DiscoverContext;
// A background task's report (task_result.hpp), boxed for the same reason.
struct DiscoverTaskResult;

// One saved server as the list service describes it.
struct DiscoverSavedServer {
    std::string address;
    // The name the Servers screen shows (the address when it has none).
    std::string name;
    // The listing address the user turned down, with its game port; filled
    // by the service from what it keeps, never by the list.
    std::optional<std::string> kept_address;
    std::int64_t id = 0;
    std::optional<std::uint16_t> query_port;
    std::uint16_t game_port = 0;
    db::AddressChanges address_changes = db::AddressChanges::Ask;

    bool operator==(const DiscoverSavedServer&) const = default;
};

// A panel that may have to wait for the sign-in.
struct PendingPanel {
    enum class Kind : std::uint8_t {
        Nothing,     // only the sign-in panel
        Lists,       // the server lists
        AddToList,   // listing_id
        Report,      // listing_id
        NewListing,  // address: what the editor starts with
        EditListing, // listing_id
    };
    Kind kind = Kind::Nothing;
    std::int64_t listing_id = 0;
    std::optional<std::string> address;

    bool operator==(const PendingPanel&) const = default;
};

// What the listing editor hands over when the user sends it.
struct ListingForm {
    std::string address; // host, optionally ":" and the game port
    std::string name;
    std::string map;
    std::string wipe_date;       // as typed, or ''
    std::string reboot_time;     // local "HH:MM", or ''
    std::string reboot_interval; // "4 h", "90 min", ... or ''
    std::string website;
    std::string discord;
    std::string about;
    std::optional<std::string> new_group;
    std::int32_t kind_index = 0;     // 0-based listing kind
    std::int32_t language_index = 0; // into the editor's language list
    std::int32_t group_index = -1;   // into the editor's groups; -1 none
    bool use_server_name = false;    // list it under the name the lookup found
    bool roleplay = false;
    bool ai = false;

    bool operator==(const ListingForm&) const = default;
};

// A list toggle that a failed request takes back.
struct ListToggle {
    std::string list_id;
    std::int64_t listing_id = 0;
    // The listing was added (else taken out).
    bool added = false;
};

namespace discover_cmd {

// The active account and the shared handles, from the list service after
// it has read that account's settings (again after every switch). Without
// a context the directory can't be cached or asked.
struct Start {
    std::optional<db::SteamAccount> account;
    std::shared_ptr<DiscoverContext> context;
};
struct SavedServers {
    std::vector<DiscoverSavedServer> servers;
};
// The Workshop ids of the installed mods.
struct InstalledMods {
    std::set<std::uint64_t> ids;
};
struct OpenPanelFromServers {
    PendingPanel panel;
};

// What the Discover panels' buttons ask, one message each.
struct ClosePanels {};
struct StartSignIn {};
struct SignOut {};
struct FollowList {
    std::string id_or_alias;
};
struct UnfollowList {
    std::string list_id;
};
struct NewList {
    std::string name;
};
struct RemoveList {
    std::string list_id;
};
struct CopyText {
    std::string text;
};
struct ToggleInList {
    std::string list_id;
};
struct EditListing {
    std::int64_t listing_id = 0;
};
struct NewListing {};
struct LookUpAddress {
    std::string address; // host, optionally ":" and the game port
    // Asked again to fill in the map.
    bool again = false;
};
struct SubmitListing {
    std::shared_ptr<const ListingForm> form;
};
struct AddListingEditor {
    std::string steam_id_or_link;
};
// The editor entry's id (its row's), not the Steam ID.
struct RemoveListingEditor {
    std::int64_t entry_id = 0;
};
struct SendReport {
    std::string details;
    ui::ReportReason reason = ui::ReportReason::Other;
};
struct KeepMine {};
struct UseNewAddress {
    db::AddressChanges policy = db::AddressChanges::Ask;
};
// The selected listing's group; none takes it out of its group.
struct SetGroup {
    std::optional<std::int64_t> group_id;
};
struct NewGroup {
    std::string name;
};
struct RemoveGroup {
    std::int64_t group_id = 0;
};
struct UnblacklistEntry {
    std::int64_t entry_id = 0;
};
struct BlacklistTarget {
    std::string reason;
};
struct RemoveListing {};
struct TaskResult {
    std::shared_ptr<DiscoverTaskResult> result;
};
// The snapshot run's demo states, on a fixed clock, asking no one.
struct ShowFixture {
    std::string name;
    float width = 0;
    float height = 0;
};

// What the Discover screen's callbacks ask, one message each.
struct ScreenShown {};
struct SetChip {
    ui::TypeChoice chip = ui::TypeChoice::All;
};
struct ChooseSort {
    ui::DiscoverSort key = ui::DiscoverSort::Players;
};
struct SetCards {
    bool on = false;
};
struct SetAdminMode {
    bool on = false;
};
struct SetMaxPing {
    std::int64_t ms = 0;
};
struct SetFlag {
    ui::DiscoverFlag flag = ui::DiscoverFlag::HideFull;
    bool on = false;
};
struct ClearFilters {};
// The filters, the type chip and the search.
struct ClearAll {};
struct SelectRow {
    std::int64_t shown_row = 0; // outside the shown rows: none selected
};
struct StepSelection {
    std::int64_t step = 0;
};
struct Unselect {};
struct ListingAction {
    ui::DiscoverListingAction action = ui::DiscoverListingAction::Launch;
};
struct AdminAction {
    ui::DiscoverAdminAction action = ui::DiscoverAdminAction::SetGroup;
};
// The address-change choice of the selected listing's saved server.
struct SetAddressChanges {
    db::AddressChanges policy = db::AddressChanges::Ask;
};
struct FetchNow {};
struct CancelFetch {};
struct OpenLists {};
struct OpenGroups {};
struct OpenBlacklist {};
struct SetSearch {
    std::string text;
};
struct SetTextFilter {
    ui::DiscoverTextFilter filter = ui::DiscoverTextFilter::Map;
    std::string text; // '' clears it
};
// From the Servers screen: a saved server's listing to edit, and a saved
// server that is being launched.
struct EditListingOfServer {
    std::int64_t server_id = 0;
};
struct ServerLaunching {
    std::int64_t server_id = 0;
};
// The snapshot run is over.
struct LeaveFixtures {};

} // namespace discover_cmd

// The panels' messages, each taken by its own apply_panel_action (panels.cpp).
#define TARNIK_DISCOVER_PANEL_MESSAGES(X)                                                          \
    X(ClosePanels)                                                                                 \
    X(StartSignIn)                                                                                 \
    X(SignOut)                                                                                     \
    X(FollowList)                                                                                  \
    X(UnfollowList)                                                                                \
    X(NewList)                                                                                     \
    X(RemoveList)                                                                                  \
    X(CopyText)                                                                                    \
    X(ToggleInList)                                                                                \
    X(EditListing)                                                                                 \
    X(NewListing)                                                                                  \
    X(LookUpAddress)                                                                               \
    X(SubmitListing)                                                                               \
    X(AddListingEditor)                                                                            \
    X(RemoveListingEditor)                                                                         \
    X(SendReport)                                                                                  \
    X(KeepMine)                                                                                    \
    X(UseNewAddress)                                                                               \
    X(SetGroup)                                                                                    \
    X(NewGroup)                                                                                    \
    X(RemoveGroup)                                                                                 \
    X(UnblacklistEntry)                                                                            \
    X(BlacklistTarget)                                                                             \
    X(RemoveListing)

// Every message of the service, each named once.
#define TARNIK_DISCOVER_MESSAGES(X)                                                                \
    X(ScreenShown)                                                                                 \
    X(SetChip)                                                                                     \
    X(ChooseSort)                                                                                  \
    X(SetCards)                                                                                    \
    X(SetAdminMode)                                                                                \
    X(SetMaxPing)                                                                                  \
    X(SetFlag)                                                                                     \
    X(ClearFilters)                                                                                \
    X(ClearAll)                                                                                    \
    X(SelectRow)                                                                                   \
    X(StepSelection)                                                                               \
    X(Unselect)                                                                                    \
    X(ListingAction)                                                                               \
    X(AdminAction)                                                                                 \
    X(SetAddressChanges)                                                                           \
    X(FetchNow)                                                                                    \
    X(CancelFetch)                                                                                 \
    X(OpenLists)                                                                                   \
    X(OpenGroups)                                                                                  \
    X(OpenBlacklist)                                                                               \
    X(SetSearch)                                                                                   \
    X(SetTextFilter)                                                                               \
    X(EditListingOfServer)                                                                         \
    X(ServerLaunching)                                                                             \
    X(LeaveFixtures)                                                                               \
    X(Start)                                                                                       \
    X(SavedServers)                                                                                \
    X(InstalledMods)                                                                               \
    X(OpenPanelFromServers)                                                                        \
    TARNIK_DISCOVER_PANEL_MESSAGES(X)                                                              \
    X(TaskResult)                                                                                  \
    X(ShowFixture)

#define TARNIK_DISCOVER_TYPE(name) , discover_cmd::name
using DiscoverMessages =
    rt::VariantOfRest<void TARNIK_DISCOVER_MESSAGES(TARNIK_DISCOVER_TYPE)>::type;
#undef TARNIK_DISCOVER_TYPE

// The service's message, compiled once in command.cpp (rt/src/compiled_once.hpp):
// a variant of one alternative per message would make every file that
// moves one generate code for each.
class DiscoverCommand : public rt::CompiledOnce<DiscoverMessages> {
public:
    DiscoverCommand() = default;
#define TARNIK_DISCOVER_FROM(name) DiscoverCommand(discover_cmd::name message);
    TARNIK_DISCOVER_MESSAGES(TARNIK_DISCOVER_FROM)
#undef TARNIK_DISCOVER_FROM

    DiscoverMessages& messages() {
        return held();
    }
    const DiscoverMessages& messages() const {
        return held();
    }
};

} // namespace tarnik::app

// Compiled once, in command.cpp.
extern template class tarnik::rt::CompiledOnce<tarnik::app::DiscoverMessages>;
