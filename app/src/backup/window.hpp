#pragma once
// The backup service's window side: what it posts to BackupBridge. The
// bridge implements it on the interface thread; the service reaches it
// only through BackupPosts. Its notices go through the window-wide AppPosts.

#include "app/src/services/window_posts.hpp"
#include "ui/bridge/enums/backup_enums.hpp"
#include "ui/bridge/enums/offline_enums.hpp"
#include "ui/bridge/offline_records.hpp"
#include "seam/src/task_record.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace tarnik::app {

// A chosen setup file as the import preview shows it; counts that don't
// fit 32 bits are 2147483647.
struct BackupPreviewView {
    std::string file_name;
    std::string app_version;
    std::string saved_on;
    std::string saved_for;
    std::int32_t servers = 0;
    std::int32_t servers_known = 0;
    std::int32_t names = 0;
    std::int32_t names_new = 0;
    std::int32_t profiles = 0;
    std::int32_t profiles_known = 0; // a profile of the same name is here: it stays as it is
    std::int32_t overlays = 0;       // the overlay layouts an import can bring
    std::int32_t overlays_known = 0; // of those, the ones whose owner is here already
    std::int32_t secrets = 0;
    // What the file would pass to DayZ (the first of them), and how many.
    std::vector<ui::LaunchValueRowView> launch_values;
    std::int32_t launch_value_count = 0;

    bool operator==(const BackupPreviewView&) const = default;
};

struct BackupWindow {
    virtual ~BackupWindow() = default;
    // The active account's display name; empty without one.
    virtual void account_name(std::string name) = 0;
    // Opens the export panel with what an export would hold, the passwords
    // choice off.
    virtual void export_counts(std::int32_t servers, std::int32_t names, std::int32_t profiles,
                               std::int32_t overlays) = 0;
    // Opens the import preview, every part but the settings ticked.
    virtual void import_preview(BackupPreviewView preview) = 0;
    // Opens the refusal panel.
    virtual void refusal(std::string file_name, ui::SetupRefusalKind kind,
                         std::string newer_version) = 0;
    // No panel.
    virtual void idle() = 0;
    // The open panel stays, saying what stopped the passphrase.
    virtual void passphrase_problem(ui::PassphraseProblem problem) = 0;
    // The export's file chooser closed without a place: the export panel
    // stays as it was, and its Save may go again.
    virtual void export_place_not_chosen() = 0;
    // The export or the import as a task of kind Backup (TasksBridge.tasks)
    // while the file is written or taken into the store; phase None once it
    // has ended.
    virtual void task(ui::TaskView task) = 0;
};

// The backup's task working on the file `name`, or, with no name, ended.
ui::TaskView backup_task(std::string name);

using BackupPosts = WindowPosts<BackupWindow>;

} // namespace tarnik::app
