#pragma once
// The list service's window side: every post of the list service lands in
// one of these functions on the interface thread and sets the list's bridge
// globals through their setters (ListBridge, ServerTableBridge,
// ServerPanelsBridge, ServerPanelsExtraBridge, JoinPanelBridge,
// CachePanelBridge, ListViewBridge, App). Each function first upgrades its
// weak handle of the window and does nothing when the window has gone.

#include "app/src/list/actions_posts.hpp"
#include "app/src/list/list_window.hpp"

#include <functional>
#include <memory>

namespace tarnik::ui {
class MainWindow;
} // namespace tarnik::ui

namespace tarnik::app {

class Notices;

// Called last by each list publish with the rows shown and the publish's
// build, queue and set-up times in milliseconds (the window's frame timing).
using FrameTiming =
    std::function<void(std::int32_t rows, double build_ms, double wait_ms, double swap_ms)>;

class ListWindowBridge final : public ListWindow, public ActionsWindow {
public:
    ListWindowBridge(std::weak_ptr<ui::MainWindow> window, std::shared_ptr<Notices> notices,
                     FrameTiming frame_timing = {});
    ~ListWindowBridge() override;

    // NoticeWindow
    void show_toast(std::int32_t kind, std::string text) override;

    // ListWindow
    void publish_list(ListPublish publish) override;
    void show_startup_error(std::string text) override;
    void takeover_notice(std::string text) override;
    void launch_status(ui::TaskView launch, std::int64_t offline_profile) override;
    void selected_details(std::vector<std::string> mod_names, std::int32_t to_download) override;
    void reset_search_field() override;
    void refresh_interval(std::int32_t seconds) override;
    void groups(std::vector<GroupEntry> groups) override;
    void saved_server_count(std::int32_t count) override;
    void account_initial(std::string initial) override;
    void go_to_page(ui::Page page) override;
    void bring_up_servers() override;
    void next_refresh(std::int32_t seconds) override;
    void selected_listing_flags(bool website, bool discord, bool own_listing) override;
    bool copy_to_clipboard(std::string text) override;
    void list_notice(ui::OutcomeKind kind, std::string text) override;
    void row_dialog(ui::ServerPanel panel, std::string name, std::string address_line,
                    bool export_file) override;

    // ActionsWindow
    void open_panel(ui::ServerPanel panel) override;
    void open_import() override;
    void already_saved(std::string name, std::string address_line,
                       std::int32_t query_port) override;
    void looking_up(std::string address) override;
    void import_preview(std::vector<FoundServerRow> rows) override;
    void join_state(ui::JoinState state, std::string address) override;
    void join_preview(std::vector<FoundServerRow> rows, std::int32_t current) override;
    void join_reset(std::string joining_name) override;
    void edit_save_error(std::int32_t code) override;
    void profile_folder(std::string folder) override;
    void profile_folder_refused() override;
    void prompt_mods(std::vector<ui::ModItemView> lines, bool question) override;
    void launch_summary(LaunchSummaryView view) override;
    void skip_panel(std::string name, std::string address_line,
                    std::vector<ui::ModItemView> lines) override;
    void fixbugs_dialog(std::int32_t profile_count, bool dayz_running) override;
    void fixbugs_clearing(bool clearing) override;
    void edit_form(EditFormView form) override;
    void load_order(LoadOrderView view) override;
    void fix_bar(ui::TaskView fix, std::vector<ui::TaskView> mods, bool open_details) override;
    void fix_bar_details(bool open) override;

private:
    std::shared_ptr<ui::MainWindow> upgrade() const;
    void draw_first_rows(ui::MainWindow& w);

    std::weak_ptr<ui::MainWindow> window_;
    std::shared_ptr<Notices> notices_;
    FrameTiming frame_timing_;
    // The window has been asked to draw the first rows at once.
    bool first_rows_drawn_ = false;
};

} // namespace tarnik::app
