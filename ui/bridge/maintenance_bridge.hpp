#pragma once
// MaintenanceBridge: the Maintenance screen's global. The window shell shows
// the clean-up and move dialogs from it and tells it when the Maintenance
// page is shown; the maintenance service adds the rest.

#include "ui/bridge/enums/maintenance_enums.hpp"
#include "ui/bridge/typed_property.hpp"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarnik::ui {

class MaintenanceActions {
public:
    virtual ~MaintenanceActions() = default;
    // Each time the Maintenance page becomes visible.
    virtual void maintenance_shown() = 0;
    // Opens the latest log.
    virtual void open_log() = 0;
};

class MaintenanceBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The clean-up panel is open.
    TARNIK_POSTED(bool, clean_panel_open, false)
    // The move of the data folder; its panel shows while it isn't None.
    TARNIK_POSTED(tarnik::ui::move_state_enum::MoveState, move_state,
                  tarnik::ui::move_state_enum::MoveState::None)

public:
    explicit MaintenanceBridge(QObject* parent = nullptr) : QObject(parent) {}

    void set_actions(std::shared_ptr<MaintenanceActions> actions) { actions_ = std::move(actions); }

    Q_INVOKABLE void maintenance_shown() {
        if (actions_)
            actions_->maintenance_shown();
    }
    Q_INVOKABLE void open_log() {
        if (actions_)
            actions_->open_log();
    }

private:
    std::shared_ptr<MaintenanceActions> actions_;
};

} // namespace tarnik::ui
