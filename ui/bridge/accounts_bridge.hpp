#pragma once
// AccountsBridge: the account menu and the account switch. The window shell
// opens and closes the menu from the rail's account chip; the bridge adds
// the accounts themselves.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

class AccountsBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool account_menu_open MEMBER account_menu_open_ NOTIFY account_menu_open_changed)
    // Where the account menu opens, in window coordinates.
    Q_PROPERTY(double account_menu_x MEMBER account_menu_x_ NOTIFY account_menu_x_changed)
    Q_PROPERTY(double account_menu_y MEMBER account_menu_y_ NOTIFY account_menu_y_changed)
    // 0 none, 1 the switch panel, 2 the switch failed.
    Q_PROPERTY(int switch_state MEMBER switch_state_ NOTIFY switch_state_changed)

public:
    explicit AccountsBridge(QObject* parent = nullptr) : QObject(parent) {}

signals:
    void account_menu_open_changed();
    void account_menu_x_changed();
    void account_menu_y_changed();
    void switch_state_changed();

private:
    bool account_menu_open_ = false;
    double account_menu_x_ = 0;
    double account_menu_y_ = 0;
    int switch_state_ = 0;
};

} // namespace tarnik::ui
