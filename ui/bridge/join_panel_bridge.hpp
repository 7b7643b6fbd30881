#pragma once
// JoinPanelBridge: the join-by-address panel. The window opens it with empty
// fields; the list service posts the lookup's states and the servers found,
// and the panel's buttons send the join, the pick, a retry or a cancel.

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
    // 0 closed or idle, 1 open with its fields ready, 2 looking up, 3 several
    // DayZ servers answer (pick one), 4 none found or the lookup failed.
    Q_PROPERTY(int join_state MEMBER join_state_ NOTIFY join_state_changed)
    // The name of a server being joined without saving it; empty otherwise.
    Q_PROPERTY(QString join_name MEMBER join_name_ NOTIFY join_name_changed)
    // The selected row of `join_found`.
    Q_PROPERTY(int join_pick MEMBER join_pick_ NOTIFY join_pick_changed)
    // A RecordListModel of the servers found (map, name, address, players,
    // ports, marker).
    Q_PROPERTY(QObject* join_found MEMBER join_found_ NOTIFY join_found_changed)
    Q_PROPERTY(
        QString join_lookup_address MEMBER join_lookup_address_ NOTIFY join_lookup_address_changed)

public:
    explicit JoinPanelBridge(QObject* parent = nullptr) : QObject(parent) {}

signals:
    void join_address_changed();
    void join_password_changed();
    void join_save_changed();
    void join_state_changed();
    void join_name_changed();
    void join_pick_changed();
    void join_found_changed();
    void join_lookup_address_changed();

    void join_server(const QString& address, const QString& password, bool save);
    void join_pick_server(int index);
    void join_retry();
    void join_cancel();

private:
    QString join_address_;
    QString join_password_;
    bool join_save_ = false;
    int join_state_ = 0;
    QString join_name_;
    int join_pick_ = 0;
    QObject* join_found_ = nullptr;
    QString join_lookup_address_;
};

} // namespace tarnik::ui
