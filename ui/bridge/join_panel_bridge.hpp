#pragma once
// JoinPanelBridge: the join-by-address panel. The window shell opens it with
// empty fields; the bridge adds the lookup's states and callbacks.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

class JoinPanelBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString join_address MEMBER join_address_ NOTIFY join_address_changed)
    // Typed for this join only; never stored.
    Q_PROPERTY(QString join_password MEMBER join_password_ NOTIFY join_password_changed)
    // "Save it to my servers too".
    Q_PROPERTY(bool join_save MEMBER join_save_ NOTIFY join_save_changed)
    // 0 closed, 1 open with its fields ready; further values are the lookup's.
    Q_PROPERTY(int join_state MEMBER join_state_ NOTIFY join_state_changed)

public:
    explicit JoinPanelBridge(QObject* parent = nullptr) : QObject(parent) {}

signals:
    void join_address_changed();
    void join_password_changed();
    void join_save_changed();
    void join_state_changed();

private:
    QString join_address_;
    QString join_password_;
    bool join_save_ = false;
    int join_state_ = 0;
};

} // namespace tarnik::ui
