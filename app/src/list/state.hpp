#pragma once
// The server list service's state: every saved server with its live state,
// the view, the selection, the launch, what other services told the list,
// and the handles it reaches the window and the other services through. One
// task owns it (service.hpp); nothing else reads or writes it.

#include "a2s/src/keywords.hpp"
#include "a2s/src/latest.hpp"
#include "a2s/src/ping.hpp"
#include "a2s/src/resolve.hpp"
#include "app/src/list/actions_state.hpp"
#include "app/src/list/links.hpp"
#include "app/src/list/list_window.hpp"
#include "app/src/list/row_derived.hpp"
#include "app/src/list_inbox/command.hpp"
#include "app/src/prefs/list_prefs.hpp"
#include "app/src/process/start_link.hpp"
#include "app/src/refresh/refresh.hpp"
#include "app/src/services/launch_view.hpp"
#include "app/src/services/list_news.hpp"
#include "db/src/accounts.hpp"
#include "db/src/servers.hpp"
#include "db/src/servers_groups.hpp"
#include "rt/src/cancel.hpp"
#include "rt/src/channel.hpp"
#include "rt/src/news.hpp"
#include "rt/src/watch.hpp"

#include <boost/asio/any_io_executor.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tarnik::app {

// The way to the launch service (app/src/launch/command.hpp).
struct LaunchLink;

// The query state of a row that has not been queried since it was loaded or
// since its address or game port changed.
inline constexpr std::uint8_t query_state_initial = 4;

// One saved server with the live state the list keeps for it.
struct ListRow {
    db::SavedServer server;
    // The name of the row's group; none without a group or when it is unknown.
    std::optional<std::string> group_name;
    // Seconds the active account played on the server; 0 when unknown.
    std::int64_t play_seconds = 0;
    // The last ICMP ping.
    std::optional<std::uint32_t> ping_ms;
    // The state the last query left: RefreshStatus as a number, or
    // query_state_initial.
    std::uint8_t query_state = query_state_initial;
    // Set while the server is in a running pass that was asked for.
    bool refreshing = false;
    // How long the last query took.
    std::optional<std::uint32_t> answer_ms;
    // The number of mods in the last rules answer, and those mods as text
    // (one "workshop_id name" line each).
    std::optional<std::uint64_t> mod_count;
    std::string mod_list_text;
    // The keywords of the last answer, taken apart.
    a2s::DayzKeywords keywords;
    // The lower-cased name, kept for the publish's sorting and search;
    // refreshed when the name changes.
    mutable std::string name_lower_of;
    mutable std::string name_lower;
    // The country of the address and its place in the country table, found
    // when the row is made and again only when the address changes.
    mutable std::string country_of;
    mutable std::string country;
    mutable std::int32_t country_index = -1;

    ListRow() = default;
    explicit ListRow(db::SavedServer s);
    // Back to what a row knows before any query.
    void reset_query_state();
};

// The row's two-letter country code (empty when unknown); `country_index`
// is up to date after the call.
const std::string& row_country(const ListRow& row);

// The server a row-menu dialog waits on.
struct PendingDialog {
    std::int64_t server_id = 0;
    bool export_file = false;
};

// The two texts of a saved server's Discover listing.
struct ListingTexts {
    std::string website;
    std::string discord;
};

// The custom order waiting to be saved. Each move used to start a save of its
// own on the runtime's several workers, so two quick moves could reach the
// store in either order and leave the older order saved. One saver runs at a
// time and always takes the newest order left.
struct CustomOrderSaves {
    std::mutex mutex;
    std::optional<std::vector<std::int64_t>> waiting;
    bool saving = false;
};

struct ListState {
    // View and selection.
    ListView list_view;
    std::optional<std::int64_t> selected_server;

    // Rows.
    std::vector<ListRow> rows;
    std::unordered_map<std::int64_t, std::size_t> row_index;
    std::vector<std::size_t> visible;
    std::vector<db::ServerGroup> groups;

    // Launch: the launch as the launch service's watch last showed it, and
    // what the list gives a launch.
    LaunchView launch;
    // Starts sent to the launch service: one it hasn't taken yet (the watch
    // shows how many it took) counts as under way.
    std::uint64_t launch_starts_sent = 0;
    // The way to the launch service; none in a test without one.
    std::shared_ptr<LaunchLink> launch_link;
    // The click actions of the rows (and the rest of the launch
    // preferences, which the launch service reads for itself), from the
    // settings in force.
    LaunchPrefs launch_prefs;
    // The DayZ profiles folders, for the edit panel, Fix Bugs and removals.
    ProfilesFolders profiles_folders;

    // The account and the settings' read the view last came from (see
    // SettingsInForce::reads), and what other services told the list.
    std::optional<db::SteamAccount> active_account;
    std::uint64_t settings_reads = 0;
    std::set<std::int64_t> discover_listed;
    std::set<std::int64_t> own_listings;
    std::map<std::int64_t, ListingTexts> listing_facts;
    // The list's start time, Unix milliseconds.
    std::int64_t time_base = 0;

    // Hand-over, window and channels.
    bool started = false;
    std::vector<StartLink> pending_links;
    SharedServicesValue services;
    std::shared_ptr<const SharedRecord> shared_record;
    ListPosts window;
    rt::Sender<ListCommand> list_sender;
    // Where the service's background tasks run (the runtime's workers).
    boost::asio::any_io_executor task_executor;
    // The custom order's saves go one at a time, newest last (tasks.hpp).
    std::shared_ptr<CustomOrderSaves> order_saves = std::make_shared<CustomOrderSaves>();
    std::optional<rt::Sender<RefreshRequest>> refresher_sender;
    std::optional<a2s::LatestSender<a2s::PingTargets>> ping_sender;
    // What the list tells whoever follows it (services/list_news.hpp);
    // none in a test that doesn't follow them.
    std::optional<rt::NewsSender<ListingNews>> listing_news;
    std::optional<rt::NewsSender<OverlayNews>> overlay_news;
    std::optional<rt::NewsSender<OfflineProfileFileGiven>> offline_files;
    // The saved servers as the services that follow them see them (the
    // list is their one writer); none in a test that doesn't follow them.
    std::optional<rt::WatchSender<SavedServersValue>> saved_servers_watch;
    std::optional<PendingDialog> pending_dialog;
    std::uint64_t notice_seq = 0;

    // Join by address and Fix Bugs.
    std::string join_address;
    std::vector<a2s::QueryPortAnswer> join_found;
    std::optional<std::string> join_password;
    std::optional<rt::CancelToken> join_token;
    bool join_save = false;
    bool fixbugs_running = false;
    // Fix Bugs' clearing is under way: a second Confirm is refused.
    bool fixbugs_clearing = false;

    // What the row actions keep for themselves.
    ActionsState actions;

    // Something may have changed since the last publish: every row is
    // compared with what its records were made from.
    bool rows_changed = false;
    // The rows (positions) changed since the last publish where the change
    // is known to touch them alone (touch_row): only theirs are remade.
    std::vector<std::size_t> touched_rows;
    // The view or the selection changed since the last publish, and nothing
    // of the rows with it: no row's records are remade for it.
    bool view_changed = false;
    // What the publish derived from the rows, kept from one to the next.
    ListDerived derived;
    // The wall clock in Unix milliseconds (db::now_unix_ms when empty).
    std::function<std::int64_t()> wall_clock;
    // What was last posted, to post only what changed (its rows as the ids
    // of the visible servers in their order: a record that changed since is
    // found as the records are brought up to date); and when it was built.
    std::optional<ListPublish> last_publish;
    std::vector<std::int64_t> published_ids;
    std::int64_t last_build_ms = 0;
    // The figures that follow the wall clock of the rows that have any, as
    // of the last build: while they hold, the clock alone rebuilds nothing.
    std::vector<std::pair<std::size_t, RowClockFigures>> clock_figures;
};

// What main gives the list service when it builds the state.
struct ListStateInit {
    ListPosts window;
    std::shared_ptr<const SharedRecord> shared_record;
    rt::Sender<ListCommand> list_sender;
    boost::asio::any_io_executor task_executor;
    std::shared_ptr<LaunchLink> launch;
    std::optional<rt::NewsSender<ListingNews>> listing_news;
    std::optional<rt::NewsSender<OverlayNews>> overlay_news;
    std::optional<rt::NewsSender<OfflineProfileFileGiven>> offline_files;
    std::optional<rt::WatchSender<SavedServersValue>> saved_servers_watch;
    std::int64_t time_base = 0;
    // The desktop's file choosers (import, export, the edit panel's folder).
    std::shared_ptr<FileDialogs> file_dialogs;
    // Whether DayZ runs now, for Fix Bugs; empty: the system's process table.
    std::function<bool()> dayz_running;
};

ListState make_list_state(ListStateInit init);

// Replaces the rows and rebuilds the index from server id to position;
// `visible` is emptied, as its positions no longer hold.
void set_rows(ListState& state, std::vector<ListRow> rows);
// Appends a row for a new server (its group name looked up in `groups`);
// a server already in the list is replaced in place instead.
ListRow& add_row(ListState& state, db::SavedServer server);
// Removes the server's row, keeping the index, `visible` and the
// selection consistent; false when the id is not in the list.
bool remove_row(ListState& state, std::int64_t server_id);
// Row `position` changed, and nothing else did: the next publish remakes
// that row's records alone (what changes more, or elsewhere, sets
// rows_changed instead).
void touch_row(ListState& state, std::size_t position);
// The group name of a group id among `groups`.
std::optional<std::string> group_name_of(const std::vector<db::ServerGroup>& groups,
                                         std::optional<std::int64_t> group_id);

} // namespace tarnik::app
