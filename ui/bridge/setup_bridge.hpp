#pragma once
// SetupBridge: the first-run flow's global. The window shell shows the flow
// while `first_run_open` is set; the bridge adds the flow's state.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

class SetupBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool first_run_open MEMBER first_run_open_ NOTIFY first_run_open_changed)

public:
    explicit SetupBridge(QObject* parent = nullptr) : QObject(parent) {}

signals:
    void first_run_open_changed();

private:
    bool first_run_open_ = false;
};

} // namespace tarnik::ui
