#pragma once
// The list service's window side: what the window does with each post of
// the list service. The bridge implements it on the interface thread; the
// service reaches it only through WindowPosts<ListWindow> (window_posts.hpp).
// Every argument is a plain record the closure owns.

#include "app/src/list/actions_window.hpp"
#include "app/src/list/view.hpp"
#include "app/src/prefs/list_prefs.hpp"
#include "app/src/services/window_posts.hpp"
#include "rt/src/channel.hpp"
#include "seam/src/task_record.hpp"
#include "ui/bridge/enums/servers_enums.hpp"
#include "ui/bridge/enums/shell_enums.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::app {

// The process-wide record made by main at start-up, passed on unchanged
// with every publish; defined by start-up.
struct SharedRecord;

// What one publish hands to the window.
struct ListPublish {
    // The visible rows in display order.
    std::vector<ServerRowView> rows;
    // The selected server's row, visible or not.
    std::optional<ServerRowView> selection;
    // Display names of the maps of every saved server, sorted, no repeats.
    std::vector<std::string> map_names;
    ListView view;
    std::optional<std::int64_t> selected_server;
    // The selected server's place among the visible rows; -1 when none.
    std::int32_t selected_row = -1;
    // The selected server's last answer; "", 0 and -1 when unknown.
    LastAnswerClock last_answer;
    // The name of the group filter's group; none without one or when unknown.
    std::optional<std::string> group_name;
    std::int32_t saved_count = 0;
    std::int32_t shown_count = 0;
    double build_ms = 0;
    double wait_ms = 0;
    std::shared_ptr<const SharedRecord> shared_record;
};

struct ListWindow : NoticeWindow, ListActionsWindow {
    // The list as it is to be shown now.
    virtual void publish_list(ListPublish publish) = 0;
    // Shows a start-up failure and resets the loading value to 0.
    virtual void show_startup_error(std::string text) = 0;
    // Says that Tarnik 3's data couldn't be brought over (empty: nothing to say).
    virtual void takeover_notice(std::string text) = 0;
    // The running launch's progress, as its task; for an offline launch,
    // whose profile it is (the stored id; 0 for a server's launch).
    virtual void launch_status(ui::TaskView launch, std::int64_t offline_profile) = 0;
    // The selected server's mod names and how many of its mods need a download.
    virtual void selected_details(std::vector<std::string> mod_names, std::int32_t to_download) = 0;
    // Empties the Servers screen's search field.
    virtual void reset_search_field() = 0;
    // The refresh interval in whole seconds.
    virtual void refresh_interval(std::int32_t seconds) = 0;
    // Replaces the groups model.
    virtual void groups(std::vector<GroupEntry> groups) = 0;
    // The number of saved servers, once the start-up results have arrived.
    virtual void saved_server_count(std::int32_t count) = 0;
    // The first character of the active account's display name ("" without
    // one); the window shows it upper-cased by Unicode rules ("ß" gives "SS").
    virtual void account_initial(std::string first_character) = 0;
    virtual void go_to_page(ui::Page page) = 0;
    // Shows the window, brings it out of its minimised state and goes to the
    // Servers page.
    virtual void bring_up_servers() = 0;
    // Seconds from the list's start time to the next timed refresh; resets
    // the refresh-in-progress value to 0.
    virtual void next_refresh(std::int32_t seconds) = 0;
    // The selected server's Discover flags.
    virtual void selected_listing_flags(bool website, bool discord, bool own_listing) = 0;
    // Puts the text on the desktop clipboard; false when the clipboard
    // didn't take it.
    virtual bool copy_to_clipboard(std::string text) = 0;
    // The Servers screen's outcome line: a kind and a text.
    virtual void list_notice(ui::OutcomeKind kind, std::string text) = 0;
    // A row-menu dialog: the share or export question for a server with a
    // stored password, or the remove confirmation.
    virtual void row_dialog(ui::ServerPanel panel, std::string name, std::string address_line,
                            bool export_file) = 0;
};

using ListPosts = WindowPosts<ListWindow>;

} // namespace tarnik::app
