#pragma once
// AccountsBridge: what the accounts service shows (the account menu's
// accounts, the switch panels, the Identity screen's names and folders) and
// the thirteen actions that reach it. The service writes through post_*;
// the screens write only their own values (the account menu and its anchor,
// which the rail's account chip sets, the add field, the refusal flag, the
// open switch panel) and call the actions.

#include "ui/bridge/enums/accounts_enums.hpp"
#include "ui/bridge/record_model.hpp"
#include "ui/bridge/typed_property.hpp"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarnik::ui {

// What the actions send; the program's bridge implements it.
class AccountsActions {
public:
    virtual ~AccountsActions() = default;
    virtual void start_steam() = 0;
    virtual void show_steam() = 0;
    virtual void add_account() = 0;
    virtual void switch_account(int index) = 0;
    virtual void confirm_switch() = 0;
    virtual void switch_back() = 0;
    virtual void retry_switch() = 0;
    virtual void add_name(const QString& name) = 0;
    virtual void set_default_name(const QString& name) = 0;
    virtual void make_default(const QString& name) = 0;
    virtual void delete_name(const QString& name) = 0;
    virtual void open_profile_folder() = 0;
    virtual void open_profile_owner(int owner) = 0;
};

class AccountsBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(tarnik::ui::RecordModel* accounts READ accounts CONSTANT)
    Q_PROPERTY(tarnik::ui::RecordModel* names READ names CONSTANT)
    Q_PROPERTY(tarnik::ui::RecordModel* own_profiles READ own_profiles CONSTANT)

    // The open switch panel; the panels set None when they close.
    TARNIK_PROPERTY(tarnik::ui::switch_state_enum::SwitchState, switch_state,
                    tarnik::ui::switch_state_enum::SwitchState::None)
    TARNIK_POSTED(QString, switch_target_name, QString())
    TARNIK_POSTED(QString, switch_target_account, QString())
    TARNIK_POSTED(QString, switch_back_name, QString())
    // Why the restart itself failed (Steam's file couldn't be backed up or
    // written); empty when the sign-in didn't finish in time.
    TARNIK_POSTED(QString, switch_fail_reason, QString())
    TARNIK_PROPERTY(bool, account_menu_open, false)
    // Where the account menu opens, in window coordinates.
    TARNIK_PROPERTY(double, account_menu_x, 0)
    TARNIK_PROPERTY(double, account_menu_y, 0)
    TARNIK_PROPERTY(bool, adding_name, false)
    TARNIK_PROPERTY(bool, name_refused, false)
    // The new-name editor's text.
    TARNIK_PROPERTY(QString, new_name, QString())
    TARNIK_POSTED(QString, default_name, QString())
    TARNIK_POSTED(QString, profile_folder, QString())

public:
    explicit AccountsBridge(QObject* parent = nullptr) : QObject(parent) {}

    void set_actions(std::shared_ptr<AccountsActions> actions) { actions_ = std::move(actions); }

    RecordModel* accounts() { return &accounts_; }
    RecordModel* names() { return &names_; }
    RecordModel* own_profiles() { return &own_profiles_; }
    TypedRecordModel<AccountRow>& account_rows() { return accounts_; }
    TypedRecordModel<PlayerNameRow>& name_rows() { return names_; }
    TypedRecordModel<OwnProfileRow>& own_profile_rows() { return own_profiles_; }

    Q_INVOKABLE void start_steam() { act(&AccountsActions::start_steam); }
    Q_INVOKABLE void show_steam() { act(&AccountsActions::show_steam); }
    Q_INVOKABLE void add_account() { act(&AccountsActions::add_account); }
    Q_INVOKABLE void switch_account(int index) { act(&AccountsActions::switch_account, index); }
    Q_INVOKABLE void confirm_switch() { act(&AccountsActions::confirm_switch); }
    Q_INVOKABLE void switch_back() { act(&AccountsActions::switch_back); }
    Q_INVOKABLE void retry_switch() { act(&AccountsActions::retry_switch); }
    Q_INVOKABLE void add_name(const QString& name) { act(&AccountsActions::add_name, name); }
    Q_INVOKABLE void set_default_name(const QString& name) {
        act(&AccountsActions::set_default_name, name);
    }
    Q_INVOKABLE void make_default(const QString& name) {
        act(&AccountsActions::make_default, name);
    }
    Q_INVOKABLE void delete_name(const QString& name) { act(&AccountsActions::delete_name, name); }
    Q_INVOKABLE void open_profile_folder() { act(&AccountsActions::open_profile_folder); }
    Q_INVOKABLE void open_profile_owner(int owner) {
        act(&AccountsActions::open_profile_owner, owner);
    }

private:
    template <class F, class... A>
    void act(F f, const A&... a) {
        if (actions_)
            ((*actions_).*f)(a...);
    }

    std::shared_ptr<AccountsActions> actions_;
    TypedRecordModel<AccountRow> accounts_;
    TypedRecordModel<PlayerNameRow> names_;
    TypedRecordModel<OwnProfileRow> own_profiles_;
};

} // namespace tarnik::ui
