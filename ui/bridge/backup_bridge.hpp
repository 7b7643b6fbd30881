#pragma once
// BackupBridge: the Backup screen's global. The window shell shows its
// panels from `backup_state`; the bridge adds the rest of this global.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

class BackupBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // 0 idle, 1 the export panel, 2 the import preview, 3 the import failed.
    Q_PROPERTY(int backup_state MEMBER backup_state_ NOTIFY backup_state_changed)

public:
    explicit BackupBridge(QObject* parent = nullptr) : QObject(parent) {}

signals:
    void backup_state_changed();

private:
    int backup_state_ = 0;
};

} // namespace tarnik::ui
