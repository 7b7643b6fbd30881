/*
 * Passes the Backup screen's commands to the BackupActions object and drops them while none is
 * set; toggle_import_choice() instead changes the bridge's own ticks, which import_setup() later
 * sends along.
 */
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

void BackupBridge::toggle_import_choice(ImportPart part) {
    // Outside the parts only a cast can make.
    const int row = static_cast<int>(part);
    if (row < 0 || row >= import_part_count)
        return;
    QList<bool> choices = import_choices();
    // Fills a short list up to the wanted row: an empty list and row 2 give three false entries,
    // and the flip then ticks row 2 alone.
    while (choices.size() <= row)
        choices.append(false);
    choices[row] = !choices[row];
    post_import_choices(choices);
}

void BackupBridge::import_setup(const QString& passphrase) {
    if (actions_)
        actions_->import_setup(import_choices(), passphrase);
}

} // namespace tarnik::ui
