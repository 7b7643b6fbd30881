#pragma once
// SetupBridge: the first-run flow's global. The window shell shows the flow
// while `first_run_open` is set; the setup service adds the flow's state.

#include "ui/bridge/typed_property.hpp"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

class SetupBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    TARNIK_POSTED(bool, first_run_open, false)

public:
    explicit SetupBridge(QObject* parent = nullptr) : QObject(parent) {}
};

} // namespace tarnik::ui
