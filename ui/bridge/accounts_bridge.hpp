#pragma once
// AccountsBridge: the account menu and the account switch. The window shell
// opens and closes the menu from the rail's account chip; the accounts
// service adds the accounts themselves.

#include "ui/bridge/seam_enums.hpp"
#include "ui/bridge/typed_property.hpp"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarnik::ui {

class AccountsActions {
public:
    virtual ~AccountsActions() = default;
    // Brings the Steam client's window up.
    virtual void show_steam() = 0;
};

class AccountsBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    TARNIK_PROPERTY(bool, account_menu_open, false)
    // Where the account menu opens, in window coordinates.
    TARNIK_PROPERTY(double, account_menu_x, 0)
    TARNIK_PROPERTY(double, account_menu_y, 0)
    TARNIK_POSTED(tarnik::ui::switch_state_enum::SwitchState, switch_state, tarnik::ui::switch_state_enum::SwitchState::None)

public:
    explicit AccountsBridge(QObject* parent = nullptr) : QObject(parent) {}

    void set_actions(std::shared_ptr<AccountsActions> actions) { actions_ = std::move(actions); }

    Q_INVOKABLE void show_steam() {
        if (actions_)
            actions_->show_steam();
    }

private:
    std::shared_ptr<AccountsActions> actions_;
};

} // namespace tarnik::ui
