#pragma once
// ServerTableBridge: whether the saved servers are shown in the custom
// order, which the table's head, rows and cards read to lay out the status
// and server columns. The list service's publish sets it.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

class ServerTableBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool custom_order MEMBER custom_order_ NOTIFY custom_order_changed)

public:
    explicit ServerTableBridge(QObject* parent = nullptr) : QObject(parent) {}

signals:
    void custom_order_changed();

private:
    bool custom_order_ = false;
};

} // namespace tarnik::ui
