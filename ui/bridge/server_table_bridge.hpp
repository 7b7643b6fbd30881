#pragma once
// ServerTableBridge: whether the saved servers are shown in the custom
// order, which the table's head, rows and cards read to lay out the status
// and server columns. The list service's publish sets it.

#include "ui/bridge/typed_property.hpp"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

class ServerTableBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    TARNIK_POSTED(bool, custom_order, false)

public:
    explicit ServerTableBridge(QObject* parent = nullptr) : QObject(parent) {}
};

} // namespace tarnik::ui
