#pragma once
// MaintenanceBridge: the Maintenance screen's global. The window shell shows
// the clean-up and move dialogs from it and tells it when the Maintenance
// page is shown; the bridge adds the rest of this global.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

class MaintenanceBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The clean-up panel is open.
    Q_PROPERTY(bool clean_panel_open MEMBER clean_panel_open_ NOTIFY clean_panel_open_changed)
    // The move of the data folder: 0 idle, otherwise its dialog shows.
    Q_PROPERTY(int move_state MEMBER move_state_ NOTIFY move_state_changed)

public:
    explicit MaintenanceBridge(QObject* parent = nullptr) : QObject(parent) {}

signals:
    void clean_panel_open_changed();
    void move_state_changed();
    // Each time the Maintenance page becomes visible.
    void maintenance_shown();

private:
    bool clean_panel_open_ = false;
    int move_state_ = 0;
};

} // namespace tarnik::ui
