#pragma once
// The Discover service's window side: what it posts to DiscoverBridge and
// DiscoverPanelsBridge. The bridge implements it on the interface thread;
// the service reaches it only through DiscoverPosts.

#include "app/src/services/window_posts.hpp"
#include "db/src/discover_state.hpp"
#include "seam/src/task_record.hpp"
#include "ui/bridge/discover_records.hpp"
#include "ui/bridge/enums/discover_enums.hpp"
#include "ui/bridge/enums/servers_enums.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::app {

// One publish: the whole Discover screen, rows, details, counts and status
// together.
struct DiscoverScreenState {
    std::vector<ui::DiscoverRowView> rows;
    // The selected listing's place among the rows; -1 when none is selected.
    std::int32_t selected_position = -1;
    // The selected listing, when one is selected and cached.
    std::optional<ui::DiscoverListingView> details;
    db::DiscoverView view;
    std::string search;
    // A chip, the search, a text filter, the ping limit or a switch narrows
    // the list.
    bool filters_active = false;
    // Every cached listing, and those whose last query answered.
    std::int32_t listing_count = 0;
    std::int32_t answering_count = 0;
    ui::DiscoverFetchStatus fetch_status = ui::DiscoverFetchStatus::NotFetched;
    // The directory's sync as a task of kind DiscoverSync (TasksBridge.tasks);
    // its phase is None while none runs.
    ui::TaskView sync;
    // Seconds since the list was fetched; -1 when it never was.
    std::int32_t list_age_s = -1;
    // Seconds to the next automatic fetch; 0 when it is due.
    std::int32_t next_fetch_s = 0;
    // The last fetch failed and the saved copy shows.
    bool unreachable = false;
    // Seconds since the last fetch failed; 0 when none did.
    std::int32_t failed_for_s = 0;
    bool signed_in = false;
    // Whom the sign-in names: the signed-in name, else the Steam account's.
    std::string user_label;
    bool admin_allowed = false;
    bool admin_mode = false;
    // The menus: the cached listings' languages, groups and maps (byte
    // order, once each), the labels of the user's followed and own lists,
    // and the listings the user may edit.
    std::vector<std::string> languages;
    std::vector<std::string> groups;
    std::vector<std::string> maps;
    std::vector<std::string> lists;
    std::vector<ui::DiscoverItemView> my_listings;
};

// The listing editor as it opens: empty for a new listing, or filled from
// a cached one (or from the form a refused sign-in kept).
struct DiscoverEditorFill {
    // -1 for a new listing (or an id past 32 bits: such a listing can't be
    // edited from here).
    std::int32_t listing_id = -1;
    bool is_new = true;
    std::string address;
    std::string name;
    std::string map;
    std::string wipe_date;
    std::string reboot_time;
    std::string reboot_interval;
    std::string website;
    std::string discord;
    std::string about;
    std::vector<std::string> languages;
    std::int32_t language_index = 0;
    std::vector<std::string> groups;
    std::int32_t group_index = -1;
    // 0-based listing kind.
    std::int32_t kind_index = 0;
    bool roleplay = false;
    bool ai = false;
    std::optional<std::string> new_group;
    bool use_server_name = false;
    // "UTC+2" and the date order ("dd/mm/yyyy").
    std::string timezone_label;
    std::string date_format;
};

// The server's answer to the editor's address check, or its failure.
struct DiscoverAddressAnswer {
    // The address text that was checked: an answer for an address the user
    // has changed since says nothing of the one in the box.
    std::string address;
    bool found = false;
    std::string name;
    std::string map;
    // Look up: the map replaces a typed one.
    bool replace_map = false;
    // The status line.
    std::string text;
};

// The moved-server question.
struct DiscoverMovedPanel {
    std::string server_name;
    std::string old_address; // "address:game_port"
    std::string old_query_port;
    std::string new_address;
    std::string new_query_port;
    // Seconds since the listing last answered; -1 unknown.
    std::int32_t last_answer_age = -1;
    // The question not yet answered, about the same server and the same new
    // address, asked once more (its listing chosen, its server played
    // again): a choice the player made in a panel that still shows it stays.
    bool asked_again = false;
};

struct DiscoverWindow {
    virtual ~DiscoverWindow() = default;

    // DiscoverBridge.
    virtual void publish(DiscoverScreenState state) = 0;
    virtual void clear_search() = 0;
    virtual void open_menu(ui::DiscoverMenu menu) = 0;
    virtual void show_discover_page() = 0;
    virtual void copy_to_clipboard(std::string text) = 0;

    // DiscoverPanelsBridge: the open panel and its request under way.
    virtual void open_panel(ui::DiscoverPanel panel) = 0;
    virtual void close_panel() = 0;
    virtual void panel_busy(bool busy) = 0;
    virtual void sign_in(ui::DiscoverSignIn state) = 0;
    // What asked for the sign-in, posted before its panel opens.
    virtual void sign_in_for(ui::DiscoverSignInFor what) = 0;
    // The lists panel's rows (followed and not own, then own) and message;
    // `open` opens it.
    virtual void lists(std::vector<ui::DiscoverItemView> followed,
                       std::vector<ui::DiscoverItemView> own, std::string notice, bool open) = 0;
    virtual void clear_follow_input() = 0;
    virtual void clear_new_list_input() = 0;
    // The add-to-list menu: the listing's name and a row per own list.
    virtual void add_to_list(std::string listing_name, std::vector<ui::DiscoverItemView> rows,
                             std::string notice) = 0;
    virtual void report_panel(std::string listing_name) = 0;
    // The report's answer: '' when it went through.
    virtual void report_result(std::string error) = 0;
    virtual void editor(DiscoverEditorFill fill) = 0;
    virtual void editor_owners(std::vector<ui::DiscoverItemView> owners) = 0;
    // The languages once loaded, with the entry the editor shows chosen.
    virtual void editor_languages(std::vector<std::string> names, std::int32_t chosen) = 0;
    // The group the editor shows chosen once the groups are loaded.
    virtual void editor_group(std::int32_t chosen) = 0;
    // A write of the editor's (owners, its lists) didn't go through; '' clears.
    virtual void owners_message(std::string text) = 0;
    virtual void clear_owner_input() = 0;
    virtual void owner_input_error(std::string text) = 0;
    virtual void submit_outcome(ui::DiscoverSubmit outcome, std::string text) = 0;
    virtual void address_check(ui::DiscoverLookup state, std::string text) = 0;
    // Fills the name (while it follows the server's, or is empty) and the
    // map (while empty, or always for Look up), then the check's state.
    virtual void address_answer(DiscoverAddressAnswer answer) = 0;
    // The groups panel's rows, and the groups' names for the editor.
    virtual void groups(std::vector<ui::DiscoverItemView> rows, std::vector<std::string> names) = 0;
    virtual void clear_group_input() = 0;
    // The message line of the groups, blacklist and administrator panels.
    virtual void panel_message(std::string text) = 0;
    virtual void blacklist(std::vector<ui::DiscoverItemView> entries) = 0;
    virtual void blacklist_target(ui::DiscoverBlacklistKind kind, std::string target) = 0;
    virtual void blacklist_added(bool added) = 0;
    virtual void listing_mods(std::vector<std::string> names) = 0;
    virtual void moved(DiscoverMovedPanel panel) = 0;
    virtual void close_moved() = 0;
    // The listing the administrator's panel acts on, as it was when the
    // panel opened.
    virtual void admin_listing(std::string name) = 0;
};

using DiscoverPosts = WindowPosts<DiscoverWindow>;

} // namespace tarnik::app
