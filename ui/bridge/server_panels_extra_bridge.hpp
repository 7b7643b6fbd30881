#pragma once
// ServerPanelsExtraBridge: the edit panel's form, one property per editable
// field of the saved server. The list service fills it when the panel
// opens; the user changes it and Save hands the whole form back.

#include "ui/bridge/enums/servers_enums.hpp"
#include "ui/bridge/enums/settings_enums.hpp"
#include "ui/bridge/typed_property.hpp"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarnik::ui {

class ServerPanelsExtraBridge;

// The form's buttons, each sent to the list service.
class EditFormActions {
public:
    virtual ~EditFormActions() = default;
    // Reads the form as the user left it and saves the server.
    virtual void save_edit(ServerPanelsExtraBridge& form) = 0;
    virtual void choose_server_profile_folder() = 0;
    virtual void edit_overlay() = 0;
};

class ServerPanelsExtraBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    TARNIK_POSTED(QString, header_name)
    TARNIK_POSTED(QString, header_address)
    TARNIK_PROPERTY(QString, name)
    // Where the shown name comes from.
    TARNIK_PROPERTY(tarnik::ui::name_source_enum::NameSource, name_source,
                    tarnik::ui::name_source_enum::NameSource::Own)
    TARNIK_POSTED(bool, discover_name_offered, false)
    TARNIK_PROPERTY(tarnik::ui::server_kind_enum::ServerKind, kind,
                    tarnik::ui::server_kind_enum::ServerKind::None)
    // The group names to choose from and the chosen one (-1 none).
    TARNIK_POSTED(QStringList, group_names)
    TARNIK_PROPERTY(int, group_choice, -1)
    // The user is typing a new group's name.
    TARNIK_PROPERTY(bool, adding_group, false)
    TARNIK_PROPERTY(QString, new_group_name)
    TARNIK_PROPERTY(QString, notes)
    TARNIK_PROPERTY(QString, extra_args)
    TARNIK_PROPERTY(QString, address)
    TARNIK_POSTED(QString, stored_address)
    TARNIK_PROPERTY(QString, game_port)
    TARNIK_PROPERTY(QString, query_port)
    // What the store knows of the server's password.
    TARNIK_POSTED(tarnik::ui::password_state_enum::PasswordState, password_state,
                  tarnik::ui::password_state_enum::PasswordState::None)
    // A password being typed; never filled from the store.
    TARNIK_PROPERTY(QString, new_password)
    // The typed password shows in clear; hidden at every opening and never
    // sent anywhere.
    TARNIK_PROPERTY(bool, show_password, false)
    TARNIK_PROPERTY(bool, store_password, false)
    TARNIK_PROPERTY(bool, clear_password, false)
    TARNIK_PROPERTY(bool, ask_every_time, false)
    // The address-change policy.
    TARNIK_PROPERTY(tarnik::ui::address_changes_enum::AddressChanges, address_changes,
                    tarnik::ui::address_changes_enum::AddressChanges::Ask)
    TARNIK_PROPERTY(tarnik::ui::dayz_build_enum::DayzBuild, build,
                    tarnik::ui::dayz_build_enum::DayzBuild::Stable)
    TARNIK_PROPERTY(QString, reboot_time)
    TARNIK_PROPERTY(QString, reboot_interval)
    TARNIK_PROPERTY(bool, show_countdown, false)
    // The last wipe as the user types it, and what the form opened with.
    TARNIK_PROPERTY(QString, wipe_date_text)
    TARNIK_POSTED(QString, loaded_wipe_date)
    // Days the WIPE tag still shows; -1 none.
    TARNIK_POSTED(int, wipe_days_left, -1)
    // Save found the wipe date neither blank nor a day; editing the date
    // takes the mark away.
    TARNIK_PROPERTY(bool, wipe_date_invalid, false)
    // "dd/mm/yyyy" or "mm/dd/yyyy": the order of three typed numbers.
    TARNIK_POSTED(QString, date_format_hint, QStringLiteral("dd/mm/yyyy"))
    TARNIK_PROPERTY(tarnik::ui::mod_fix_override_enum::ModFixOverride, fix_mods_choice,
                    tarnik::ui::mod_fix_override_enum::ModFixOverride::Default)
    TARNIK_PROPERTY(tarnik::ui::launch_when_ready_enum::LaunchWhenReady, auto_launch_choice,
                    tarnik::ui::launch_when_ready_enum::LaunchWhenReady::Default)
    TARNIK_POSTED(QStringList, player_names)
    TARNIK_PROPERTY(int, name_index, 0)
    TARNIK_POSTED(QString, account_default_name)
    TARNIK_POSTED(bool, account_present, false)
    // The advanced section (overlay, reboot warning, profile folder) is open.
    TARNIK_PROPERTY(bool, advanced_open, false)
    // Empty means the account's (or its group's) folder.
    TARNIK_PROPERTY(QString, profile_folder)
    TARNIK_POSTED(QString, account_profile_folder)
    // The last chosen folder was refused (the top folder, home or above it,
    // not a folder); the form shows why until another choice.
    TARNIK_PROPERTY(bool, profile_folder_refused, false)
    // Another saved server has this address and game port.
    TARNIK_POSTED(bool, address_taken, false)
    // Why the last save failed.
    TARNIK_POSTED(tarnik::ui::save_error_enum::SaveError, save_error,
                  tarnik::ui::save_error_enum::SaveError::None)

public:
    explicit ServerPanelsExtraBridge(QObject* parent = nullptr) : QObject(parent) {}

    void set_actions(std::shared_ptr<EditFormActions> actions) { actions_ = std::move(actions); }

    Q_INVOKABLE void save_edit() {
        if (actions_)
            actions_->save_edit(*this);
    }
    Q_INVOKABLE void choose_server_profile_folder() {
        if (actions_)
            actions_->choose_server_profile_folder();
    }
    Q_INVOKABLE void edit_overlay() {
        if (actions_)
            actions_->edit_overlay();
    }

private:
    std::shared_ptr<EditFormActions> actions_;
};

} // namespace tarnik::ui
