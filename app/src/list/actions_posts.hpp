#pragma once
// The window side of the row actions' own posts (their dialogs and panels),
// and how they reach it. The bridge's window object implements ActionsWindow
// beside ListWindow; the actions post through the list's WindowPosts, and a
// window side that has no ActionsWindow (a stand-in for the list alone)
// simply doesn't show them. Every argument is a plain record the closure owns.

#include "app/src/list/list_window.hpp"
#include "app/src/list/view.hpp"
#include "seam/src/task_record.hpp"
#include "ui/bridge/enums/servers_enums.hpp"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tarnik::app {

// The edit form as the window fills it in one piece (the form opens with no
// save error).
struct EditFormView {
    std::string header_name;
    std::string header_address; // "address:game_port"
    std::string name;
    std::int32_t name_choice = 0; // 0 the user's own name, 1 the server's, 2 Discover's
    bool discover_name_offered = false;
    std::int32_t kind = 0;
    std::vector<std::string> group_names;
    std::int32_t group_index = -1;
    std::string notes;
    std::string extra_args;
    std::string address;
    std::string stored_address;
    std::string game_port;
    std::string query_port; // empty without a query port of the server's own
    ui::PasswordState password_state = ui::PasswordState::None;
    bool ask_every_time = false;
    std::int32_t build = 0;
    std::string reboot_time;
    std::string reboot_interval;
    bool show_countdown = false;
    std::string wipe_date;
    std::string loaded_wipe_date;
    std::int32_t wipe_days_left = -1;
    std::string date_format_hint; // "dd/mm/yyyy" or "mm/dd/yyyy"
    std::int32_t fix_mods_choice = 0;
    std::int32_t auto_launch_choice = 0;
    std::vector<std::string> player_names; // the first, "", stands for the default
    std::int32_t name_index = 0;
    std::string account_default_name;
    bool account_present = false;
    std::string profile_folder;
    std::string account_profile_folder;
};

// One mod of a server's load order.
using ui::LoadOrderRow;

struct LoadOrderView {
    std::vector<LoadOrderRow> rows;
    std::string server_name;
    std::string address_line;
    std::int32_t age_s = -1; // of the server's mod list; -1 never fetched
    std::int64_t server_id = 0;
};

// The launch summary in one piece: the server's label, the rows (each with
// its mods), the first row that stops the join (-1 none), the verdict that
// chooses the primary button and the footer note (1 the stays-open note,
// 2 the make-it-automatic note, else none).
struct LaunchSummaryView {
    std::string name;
    std::string address_line;
    std::vector<ui::FindingView> rows;
    std::int32_t blocker = -1;
    std::int32_t verdict = 0;
    std::int32_t note = 0;
};

struct ActionsWindow {
    virtual ~ActionsWindow() = default;
    // Opens one panel of the Servers screen and closes any other.
    virtual void open_panel(ui::ServerPanel panel) = 0;
    // Empties the import panel's text and opens it.
    virtual void open_import() = 0;
    // The already-saved view: the server's label and its new query port, 0
    // when it did not change.
    virtual void already_saved(std::string name, std::string address_line,
                               std::int32_t query_port) = 0;
    // The add panel looks an address up.
    virtual void looking_up(std::string address) = 0;
    // The add panel's servers found at an address, the first current.
    virtual void import_preview(std::vector<FoundServerRow> rows) = 0;
    // The join panel's state with the address it shows.
    virtual void join_state(ui::JoinState state, std::string address) = 0;
    // The join panel's found servers and the current row (JoinState::Pick).
    virtual void join_preview(std::vector<FoundServerRow> rows, std::int32_t current) = 0;
    // The join panel back to its empty form (JoinState::Closed); the name of
    // a server joined without saving, empty when it is being saved.
    virtual void join_reset(std::string joining_name) = 0;
    virtual void edit_form(EditFormView form) = 0;
    // 1 another saved server has this address and game port; 2 anything else.
    virtual void edit_save_error(std::int32_t code) = 0;
    // The chosen DayZ profile folder, into the edit form's field.
    virtual void profile_folder(std::string folder) = 0;
    // The chosen folder can't be the server's own; the form says so.
    virtual void profile_folder_refused() = 0;
    // The mod list of the launch's question (panel 12); `question` true for
    // the question's list, false for the skip panel's.
    virtual void prompt_mods(std::vector<ui::ModItemView> lines, bool question) = 0;
    // Opens the launch summary (panel 11) with an empty password.
    virtual void launch_summary(LaunchSummaryView view) = 0;
    // Opens the skip panel straight away (panel 12): the launch's only
    // question is whether to go without these mods.
    virtual void skip_panel(std::string name, std::string address_line,
                            std::vector<ui::ModItemView> lines) = 0;
    virtual void fixbugs_dialog(std::int32_t profile_count, bool dayz_running) = 0;
    // Fix Bugs clears now: the dialog's Clear waits for its end.
    virtual void fixbugs_clearing(bool clearing) = 0;
    virtual void load_order(LoadOrderView view) = 0;
    // The fix's task and the tasks of its mods, replaced whole;
    // `open_details` opens the task list, and a fix of no phase closes it,
    // so the next fix starts with it closed.
    virtual void fix_bar(ui::TaskView fix, std::vector<ui::TaskView> mods, bool open_details) = 0;
    // Opens or closes the fix bar's task list.
    virtual void fix_bar_details(bool open) = 0;
};

// Posts `fn` to the window's ActionsWindow; a closed window logs "the
// window has closed" at debug like every list post.
template <class F>
bool post_to_actions(const ListPosts& posts, F fn) {
    return posts.post([fn = std::move(fn)](ListWindow& w) mutable {
        if (auto* actions = dynamic_cast<ActionsWindow*>(&w))
            fn(*actions);
    });
}

} // namespace tarnik::app
