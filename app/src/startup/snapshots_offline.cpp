#include "app/src/startup/snapshot_runner.hpp"
#include "ui/bridge/backup_bridge.hpp"
#include "ui/bridge/offline_bridge.hpp"
#include "ui/shell/main_window.hpp"

// The Offline and Backup screens' parts of a snapshot run: their panels
// closed before each picture, and their services' demo states
// (`offline:<state>`, `backup:<state>`) shown on their pages.

namespace tarnik::app {

namespace {

bool service_token(ui::MainWindow& main, const std::string& token, std::string_view prefix,
                   ui::Page page, const std::function<void(std::string)>& show) {
    if (token.size() <= prefix.size() || token.rfind(prefix, 0) != 0)
        return false;
    main.go_to_page(static_cast<int>(page));
    if (show)
        show(token.substr(prefix.size()));
    return true;
}

} // namespace

void offline_snapshot_reset(SnapshotRunner&, ui::MainWindow& main) {
    if (auto* offline = main.global<ui::OfflineBridge>())
        offline->set_open_panel(ui::OfflinePanel::None);
}

bool offline_snapshot_token(SnapshotRunner& r, ui::MainWindow& main, const std::string& token) {
    return service_token(main, token, "offline:", ui::Page::Offline, r.demos.offline);
}

void backup_snapshot_reset(SnapshotRunner&, ui::MainWindow& main) {
    if (auto* backup = main.global<ui::BackupBridge>())
        backup->set_panel_state(ui::BackupState::Idle);
}

bool backup_snapshot_token(SnapshotRunner& r, ui::MainWindow& main, const std::string& token) {
    return service_token(main, token, "backup:", ui::Page::Backup, r.demos.backup);
}

} // namespace tarnik::app
