#pragma once
// BackupBridge: the Backup screen's global. The window shell shows its
// panels from `backup_state`; the backup service adds the rest.

#include "ui/bridge/enums/backup_enums.hpp"
#include "ui/bridge/typed_property.hpp"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

class BackupBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    TARNIK_POSTED(tarnik::ui::backup_state_enum::BackupState, backup_state,
                  tarnik::ui::backup_state_enum::BackupState::Idle)

public:
    explicit BackupBridge(QObject* parent = nullptr) : QObject(parent) {}
};

} // namespace tarnik::ui
