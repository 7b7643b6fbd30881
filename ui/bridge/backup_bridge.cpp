#include "ui/bridge/backup_bridge.hpp"

namespace tarnik::ui {

BackupBridge::BackupBridge(QObject* parent)
    : QObject(parent), import_launch_values_(new LaunchValueRowModel(this)) {}

BackupBridge::~BackupBridge() = default;

void BackupBridge::prepare_export() {
    if (actions_)
        actions_->prepare_export();
}

void BackupBridge::choose_export_file(bool include_secrets, const QString& passphrase) {
    if (actions_)
        actions_->choose_export_file(include_secrets, passphrase);
}

void BackupBridge::choose_import_file() {
    if (actions_)
        actions_->choose_import_file();
}

void BackupBridge::import_setup(const QList<bool>& ticks, const QString& passphrase) {
    if (actions_)
        actions_->import_setup(ticks, passphrase);
}

} // namespace tarnik::ui
