#pragma once
// A list state for the row actions' tests: a real store in a temporary
// folder, a window side that records every post, file choosers that answer
// as the test says, and the list's own channel, whose commands the test
// carries back into the actions one at a time.

#include "a2s/tests/support/harness.hpp"
#include "app/src/list/actions_dispatch.hpp"
#include "app/src/list/actions_posts.hpp"
#include "app/src/list/dialogs.hpp"
#include "app/src/list/loadorder.hpp"
#include "app/src/list/state.hpp"
#include "app/src/services/window_posts.hpp"
#include "app/tests/list_services.hpp"
#include "app/tests/support/launch_side.hpp"
#include "db/src/servers.hpp"
#include "db/src/servers_edit.hpp"
#include "db/tests/support.hpp"
#include "rt/src/channel.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tarnik::app::test {

// Every post the window receives, in order.
struct RecordingWindow final : ListWindow, ActionsWindow {
    std::vector<ServerPanel> panels;
    std::vector<std::pair<OutcomeKind, std::string>> notices;
    std::vector<std::pair<std::int32_t, std::string>> toasts;
    std::vector<std::string> clipboard;
    std::vector<ui::Page> pages;
    struct AlreadySaved {
        std::string name, address_line;
        std::int32_t port;
    };
    std::vector<AlreadySaved> already;
    std::vector<std::string> looked_up;
    std::vector<std::vector<FoundServerRow>> previews;
    std::vector<std::pair<ui::JoinState, std::string>> join_states;
    std::vector<std::vector<FoundServerRow>> join_previews;
    std::vector<std::string> join_resets;
    std::vector<EditFormView> forms;
    std::vector<std::int32_t> save_errors;
    std::vector<std::string> folders;
    std::vector<std::pair<std::int32_t, bool>> fixbugs;
    std::vector<bool> clearing;
    std::vector<LoadOrderView> load_orders;
    std::vector<ui::TaskView> fix_bars;
    std::vector<std::vector<ui::ModItemView>> prompt_lists;
    std::vector<LaunchSummaryView> summaries;
    struct Skip {
        std::string name, address_line;
        std::vector<ui::ModItemView> lines;
    };
    std::vector<Skip> skips;
    std::vector<std::pair<ServerPanel, std::string>> row_dialogs;

    void show_toast(std::int32_t kind, std::string text) override {
        toasts.emplace_back(kind, std::move(text));
    }
    void publish_list(ListPublish) override {}
    void show_startup_error(std::string) override {}
    void takeover_notice(std::string) override {}
    void launch_status(ui::TaskView, std::int64_t) override {}
    void selected_details(std::vector<std::string>, std::int32_t) override {}
    void reset_search_field() override {}
    void refresh_interval(std::int32_t) override {}
    void groups(std::vector<GroupEntry>) override {}
    void saved_server_count(std::int32_t) override {}
    void account_initial(std::string) override {}
    void go_to_page(ui::Page page) override { pages.push_back(page); }
    void bring_up_servers() override {}
    void next_refresh(std::int32_t) override {}
    void selected_listing_flags(bool, bool, bool) override {}
    // False: a desktop whose clipboard doesn't take the text.
    bool clipboard_takes = true;
    bool copy_to_clipboard(std::string text) override {
        if (clipboard_takes)
            clipboard.push_back(std::move(text));
        return clipboard_takes;
    }
    void list_notice(OutcomeKind kind, std::string text) override {
        notices.emplace_back(kind, std::move(text));
    }
    void row_dialog(ServerPanel panel, std::string, std::string address, bool) override {
        row_dialogs.emplace_back(panel, std::move(address));
    }

    void open_panel(ServerPanel panel) override { panels.push_back(panel); }
    void open_import() override { panels.push_back(ServerPanel::ImportEntry); }
    void already_saved(std::string name, std::string line, std::int32_t port) override {
        already.push_back({std::move(name), std::move(line), port});
        panels.push_back(ServerPanel::AddAlreadySaved);
    }
    void looking_up(std::string address) override {
        looked_up.push_back(std::move(address));
        panels.push_back(ServerPanel::AddLookingUp);
    }
    void import_preview(std::vector<FoundServerRow> rows) override {
        previews.push_back(std::move(rows));
        panels.push_back(ServerPanel::AddPick);
    }
    void join_state(ui::JoinState state, std::string address) override {
        join_states.emplace_back(state, std::move(address));
    }
    void join_preview(std::vector<FoundServerRow> rows, std::int32_t) override {
        join_previews.push_back(std::move(rows));
        join_states.emplace_back(ui::JoinState::Pick, std::string());
    }
    void join_reset(std::string name) override { join_resets.push_back(std::move(name)); }
    void edit_form(EditFormView form) override {
        forms.push_back(std::move(form));
        panels.push_back(ServerPanel::Edit);
    }
    void edit_save_error(std::int32_t code) override { save_errors.push_back(code); }
    void profile_folder(std::string folder) override { folders.push_back(std::move(folder)); }
    void profile_folder_refused() override { folders.push_back("<refused>"); }
    void prompt_mods(std::vector<ui::ModItemView> mods, bool) override {
        prompt_lists.push_back(std::move(mods));
        panels.push_back(ServerPanel::SkipMods);
    }
    void launch_summary(LaunchSummaryView view) override {
        summaries.push_back(std::move(view));
        panels.push_back(ServerPanel::LaunchSummary);
    }
    void skip_panel(std::string name, std::string address_line,
                    std::vector<ui::ModItemView> lines) override {
        skips.push_back({std::move(name), std::move(address_line), std::move(lines)});
        panels.push_back(ServerPanel::SkipMods);
    }
    void fixbugs_dialog(std::int32_t count, bool running) override {
        fixbugs.emplace_back(count, running);
    }
    void fixbugs_clearing(bool on) override { clearing.push_back(on); }
    void load_order(LoadOrderView view) override { load_orders.push_back(std::move(view)); }
    void fix_bar(ui::TaskView fix, std::vector<ui::TaskView>, bool) override {
        fix_bars.push_back(std::move(fix));
    }
    void fix_bar_details(bool) override {}
};

// File choosers that give what the test put in them (none: cancelled).
struct ScriptedDialogs final : FileDialogs {
    std::optional<std::filesystem::path> open_answer;
    std::optional<std::filesystem::path> save_answer;
    std::optional<std::filesystem::path> folder_answer;
    std::string proposed;
    std::optional<std::filesystem::path> folder_start;

    std::optional<std::filesystem::path> open_file(const std::string&,
                                                   const std::vector<std::string>&) override {
        return open_answer;
    }
    std::optional<std::filesystem::path> save_file(const std::string&, const std::string&,
                                                   const std::string& name) override {
        proposed = name;
        return save_answer;
    }
    std::optional<std::filesystem::path>
    pick_folder(const std::string&, const std::optional<std::filesystem::path>& start) override {
        folder_start = start;
        return folder_answer;
    }
};

// A command that came back, or none; dropped in fixture.cpp, so that a test
// that only checks whether one came compiles no code of the command's
// variant.
struct DropCommand {
    void operator()(ListCommand* command) const;
};
using CommandPtr = std::unique_ptr<ListCommand, DropCommand>;

// The members' set-up, tear-down and helpers are compiled once, in
// fixture.cpp: they move, visit and destroy the list's commands and state,
// whose variants cost every test file seconds to compile again.
class ActionsTest : public ::testing::Test {
protected:
    ActionsTest();
    ~ActionsTest() override;

    db::test::TempDir dir;
    db::DatabaseService db = db::test::open_service(dir / "client.db");
    std::shared_ptr<HeldPostQueue> queue = std::make_shared<HeldPostQueue>();
    std::shared_ptr<RecordingWindow> window = std::make_shared<RecordingWindow>();
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    std::pair<rt::Sender<ListCommand>, rt::Receiver<ListCommand>> channel =
        rt::channel<ListCommand>();
    ListState state = make_state();
    // Commands that the actions don't handle, as they came back.
    std::vector<ListCommand> others;
    // The launch service, for a test that launches (run_launch_service()).
    std::unique_ptr<LaunchSide> launch_side;

    ListState make_state();

    // Runs the launch service beside the list, handed the list's services:
    // next_command() pumps it.
    LaunchSide& run_launch_service();

    void TearDown() override;

    // Runs the posts queued so far on this thread, as the interface would.
    void flush();

    // Carries a dialog's or the load order's command to the actions the way
    // the list's dispatch does; keeps every other command.
    bool dispatch(ListCommand command);
    bool dispatch(cmd::Dialog dialog);

    template <class R>
    bool request(R r) {
        return dispatch(cmd::Dialog{make_dialog(std::move(r))});
    }

    // Waits (bounded) for the next command a task sends back, running the
    // posts meanwhile as the interface would (a task may wait for one).
    CommandPtr next_command(std::chrono::milliseconds limit = std::chrono::seconds(10));

    // Runs the posts until `done` holds; false after 10 seconds.
    template <class F>
    bool posts_until(F done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            flush();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // Carries the next command back into the actions; fails without one.
    bool pump();

    // Saves a server straight into the store and into the list's rows.
    db::SavedServer saved(std::string address, std::uint16_t game_port,
                          std::optional<std::uint16_t> query_port = std::nullopt,
                          std::string name = "Server");

    std::vector<db::SavedServer> all_stored();

    std::optional<db::SavedServer> stored(std::int64_t id);

    // Shows every row, in list order.
    void show_all();
};

} // namespace tarnik::app::test
