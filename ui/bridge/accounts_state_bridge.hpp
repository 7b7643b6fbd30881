/*
 * Carries account data to QML and the user's commands back to the program. Each row struct pairs a
 * Role enum with role_names() and value(), which describe its fields to a list model by role. The
 * bridge owns one RowListModel per row type and hands out each twice: as a plain item model for
 * QML and as a typed reference through which C++ reaches the same rows. Commands run the other
 * way, through act() to the object given to set_actions(); until one is set they do nothing.
 */
#pragma once
// AccountsStateBridge: what the accounts service shows (the account menu's
// accounts, the switch panels, the Identity screen's names and folders) and
// the thirteen actions that reach it. The service writes through post_*;
// the screens write only their own values (the menu, the add field, the
// refusal flag, the open panel) and call the actions.

#include "ui/bridge/row_list_model.hpp"
#include "ui/bridge/typed_property.hpp"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarnik::ui {

// One account Steam knows on this PC, as the account menu lists it.
struct AccountRow {
    // Roles start above Qt::UserRole to stay clear of Qt's built-in ones, and count up in this
    // order: SteamId is 257, LastUsed 261.
    enum Role { SteamId = Qt::UserRole + 1, Initial, Name, Current, LastUsed };
    // QML delegates find the fields by these strings, so renaming one breaks them without a
    // compile error.
    static QHash<int, QByteArray> role_names() {
        return {{SteamId, "steam_id"},
                {Initial, "initial"},
                {Name, "name"},
                {Current, "current"},
                {LastUsed, "last_used"}};
    }
    // A role outside the enum gives an invalid QVariant. A new field needs an enum entry, a name
    // in role_names() and a case here before QML can read it.
    QVariant value(int role) const {
        switch (role) {
        case SteamId:
            return steam_id;
        case Initial:
            return initial;
        case Name:
            return name;
        case Current:
            return current;
        case LastUsed:
            return last_used;
        default:
            return {};
        }
    }
    QString steam_id;
    QString initial;
    QString name;
    bool current = false;
    bool last_used = false;
    // The defaulted comparison covers every field, so a field added later takes part without a
    // change here.
    bool operator==(const AccountRow&) const = default;
};

// A player name other than the default, with the servers and groups that
// chose it.
struct PlayerNameRow {
    // The numbers start again at 257 in each struct: Name is 257 here but 259 in AccountRow. A
    // role therefore has a meaning only together with its own row type.
    enum Role { Name = Qt::UserRole + 1, Users };
    static QHash<int, QByteArray> role_names() { return {{Name, "name"}, {Users, "users"}}; }
    QVariant value(int role) const {
        switch (role) {
        case Name:
            return name;
        case Users:
            return users;
        default:
            return {};
        }
    }
    QString name;
    // One finished text, not a list, so QML can show it but not count the entries.
    QString users;
    bool operator==(const PlayerNameRow&) const = default;
};

// A group or saved server with a profile folder of its own.
struct OwnProfileRow {
    enum Role { Name = Qt::UserRole + 1, Choice, OwnerId, ServerCount, IsGroup };
    static QHash<int, QByteArray> role_names() {
        return {{Name, "name"},
                {Choice, "choice"},
                {OwnerId, "owner_id"},
                {ServerCount, "server_count"},
                {IsGroup, "is_group"}};
    }
    QVariant value(int role) const {
        switch (role) {
        case Name:
            return name;
        case Choice:
            return choice;
        case OwnerId:
            return owner_id;
        case ServerCount:
            return server_count;
        case IsGroup:
            return is_group;
        default:
            return {};
        }
    }
    QString name;
    QString choice;
    // The id alone doesn't tell a server from a group, so it is read together with is_group:
    // own_profile_owner() makes 7 of server 7 and -7 of group 7.
    int owner_id = 0;
    // Shown for a group only; the kind words for a server carry no number.
    int server_count = 0;
    bool is_group = false;
    bool operator==(const OwnProfileRow&) const = default;
};

// What the actions send; the program's bridge implements it.
class AccountsStateActions {
public:
    virtual ~AccountsStateActions() = default;
    virtual void start_steam() = 0;
    virtual void show_steam() = 0;
    virtual void add_account() = 0;
    virtual void switch_account(int index) = 0;
    // This call and the next two name no account, so the implementation has to know itself which
    // switch is meant.
    virtual void confirm_switch() = 0;
    virtual void switch_back() = 0;
    virtual void retry_switch() = 0;
    virtual void add_name(const QString& name) = 0;
    virtual void set_default_name(const QString& name) = 0;
    virtual void make_default(const QString& name) = 0;
    virtual void delete_name(const QString& name) = 0;
    virtual void open_profile_folder() = 0;
    // One signed number covers both kinds of owner: a server's id as it is, a group's id negated.
    virtual void open_profile_owner(int owner) = 0;
};

class AccountsStateBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QAbstractItemModel* accounts READ accounts CONSTANT)
    Q_PROPERTY(QAbstractItemModel* names READ names CONSTANT)
    Q_PROPERTY(QAbstractItemModel* own_profiles READ own_profiles CONSTANT)

public:
    // The open switch panel; the panels set None when they close.
    enum class SwitchPanel { None = 0, Confirm = 1, Failed = 2 };
    Q_ENUM(SwitchPanel)

private:
    // The property's type must already be declared at this point, so the enum stands above the
    // properties.
    TARNIK_PROPERTY(SwitchPanel, switch_panel, SwitchPanel::None)
    TARNIK_POSTED(QString, switch_target_name, QString())
    TARNIK_POSTED(QString, switch_target_account, QString())
    TARNIK_POSTED(QString, switch_back_name, QString())
    TARNIK_PROPERTY(bool, menu_open, false)
    TARNIK_PROPERTY(bool, adding_name, false)
    TARNIK_PROPERTY(bool, name_refused, false)
    TARNIK_POSTED(QString, default_name, QString())
    TARNIK_POSTED(QString, profile_folder, QString())

public:
    // The default parent keeps the class default-constructible, which QML_SINGLETON needs in a
    // class without a static create().
    explicit AccountsStateBridge(QObject* parent = nullptr) : QObject(parent) {}

    // The bridge shares ownership, so the object lives at least as long as it is set here. An
    // empty pointer turns the actions off again.
    void set_actions(std::shared_ptr<AccountsStateActions> actions) {
        actions_ = std::move(actions);
    }

    // These point at members, so the addresses stay the same for the bridge's whole life, as
    // CONSTANT promises, and must not be used after it is gone.
    QAbstractItemModel* accounts() { return &accounts_; }
    QAbstractItemModel* names() { return &names_; }
    QAbstractItemModel* own_profiles() { return &own_profiles_; }
    RowListModel<AccountRow>& account_rows() { return accounts_; }
    RowListModel<PlayerNameRow>& name_rows() { return names_; }
    RowListModel<OwnProfileRow>& own_profile_rows() { return own_profiles_; }

    Q_INVOKABLE void start_steam() { act(&AccountsStateActions::start_steam); }
    Q_INVOKABLE void show_steam() { act(&AccountsStateActions::show_steam); }
    Q_INVOKABLE void add_account() { act(&AccountsStateActions::add_account); }
    Q_INVOKABLE void switch_account(int index) {
        act(&AccountsStateActions::switch_account, index);
    }
    Q_INVOKABLE void confirm_switch() { act(&AccountsStateActions::confirm_switch); }
    Q_INVOKABLE void switch_back() { act(&AccountsStateActions::switch_back); }
    Q_INVOKABLE void retry_switch() { act(&AccountsStateActions::retry_switch); }
    Q_INVOKABLE void add_name(const QString& name) { act(&AccountsStateActions::add_name, name); }
    Q_INVOKABLE void set_default_name(const QString& name) {
        act(&AccountsStateActions::set_default_name, name);
    }
    Q_INVOKABLE void make_default(const QString& name) {
        act(&AccountsStateActions::make_default, name);
    }
    Q_INVOKABLE void delete_name(const QString& name) {
        act(&AccountsStateActions::delete_name, name);
    }
    Q_INVOKABLE void open_profile_folder() { act(&AccountsStateActions::open_profile_folder); }
    Q_INVOKABLE void open_profile_owner(int owner) {
        act(&AccountsStateActions::open_profile_owner, owner);
    }

private:
    // Calls one AccountsStateActions method through its member pointer, so the implementation's
    // override runs: act(&AccountsStateActions::switch_account, 2) becomes switch_account(2) on
    // the set object. Without one the call is dropped and the caller isn't told.
    template <class F, class... A>
    void act(F f, const A&... a) {
        if (actions_)
            ((*actions_).*f)(a...);
    }

    std::shared_ptr<AccountsStateActions> actions_;
    RowListModel<AccountRow> accounts_;
    RowListModel<PlayerNameRow> names_;
    RowListModel<OwnProfileRow> own_profiles_;
};

} // namespace tarnik::ui
