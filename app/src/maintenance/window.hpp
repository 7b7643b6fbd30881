#pragma once
// The maintenance service's window side: what it posts to MaintenanceBridge.
// The crash notice, the clipboard, the notices and the quit go through the
// window-wide AppPosts.

#include "app/src/services/window_posts.hpp"
#include "ui/bridge/enums/maintenance_enums.hpp"
#include "seam/src/task_record.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace tarnik::app {

// The last DayZ session as the Maintenance page shows it.
struct SessionView {
    ui::SessionState state = ui::SessionState::None;
    bool crash_dismissed = false;
    ui::SessionDay day = ui::SessionDay::Today;
    std::string date;       // "%-d %b"
    std::string start_time; // "%H:%M"
    std::string end_time;
    std::int32_t seconds = 0;
    std::string server;
    std::string crash_mod;
    std::string crash_error;
    bool crash_report_exists = false;
    bool operator==(const SessionView&) const = default;
};

// One row of the clean-up panel: a kind's formatted size.
struct CleanRowView {
    std::string size;
    ui::CleanKind kind = ui::CleanKind::Backups;
    bool operator==(const CleanRowView&) const = default;
};

struct MaintenanceWindow {
    virtual ~MaintenanceWindow() = default;
    virtual void folders(std::string log_folder, std::string data_folder,
                         std::string files_disk) = 0;
    virtual void files_size(std::string text) = 0;
    virtual void session(SessionView view) = 0;
    virtual void crash_dismissed() = 0;
    virtual void install_id(std::string shown) = 0;
    // Measuring the n-th of the four places.
    virtual void storage_progress(std::int32_t place) = 0;
    // A measurement's result; the window stamps it with its clock.
    virtual void storage_result(ui::StorageState state, std::string total,
                                std::vector<CleanRowView> rows) = 0;
    virtual void freeing(bool on) = 0;
    virtual void clean_panel_closed() = 0;
    virtual void move_preview(std::string new_place, std::string free_text) = 0;
    virtual void move_state(ui::MoveState state) = 0;
    // The move as a task of kind DataFolderMove (TasksBridge.tasks); phase
    // None once it has stopped.
    virtual void move_task(ui::TaskView task) = 0;
};

using MaintenancePosts = WindowPosts<MaintenanceWindow>;

} // namespace tarnik::app
