#pragma once
// ServerPanelsExtraBridge: the edit panel's form, one property per editable
// field of the saved server.

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

class ServerPanelsExtraBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The form as the list service fills it when the panel opens; the user
    // changes it and `save_edit` reads it back.
    Q_PROPERTY(QString header_name MEMBER header_name_ NOTIFY header_name_changed)
    Q_PROPERTY(QString header_address MEMBER header_address_ NOTIFY header_address_changed)
    Q_PROPERTY(QString name MEMBER name_ NOTIFY name_changed)
    // 0 the user's own name, 1 the server's live name, 2 the Discover listing.
    Q_PROPERTY(int name_choice MEMBER name_choice_ NOTIFY name_choice_changed)
    Q_PROPERTY(bool discover_name_offered MEMBER discover_name_offered_ NOTIFY
                   discover_name_offered_changed)
    Q_PROPERTY(int kind MEMBER kind_ NOTIFY kind_changed)
    // The group names to choose from and the chosen one (-1 none).
    Q_PROPERTY(QVariantList group_names MEMBER group_names_ NOTIFY group_names_changed)
    Q_PROPERTY(int group_index MEMBER group_index_ NOTIFY group_index_changed)
    // The user is typing a new group's name.
    Q_PROPERTY(bool adding_group MEMBER adding_group_ NOTIFY adding_group_changed)
    Q_PROPERTY(QString new_group_name MEMBER new_group_name_ NOTIFY new_group_name_changed)
    Q_PROPERTY(QString notes MEMBER notes_ NOTIFY notes_changed)
    Q_PROPERTY(QString extra_args MEMBER extra_args_ NOTIFY extra_args_changed)
    Q_PROPERTY(QString address MEMBER address_ NOTIFY address_changed)
    Q_PROPERTY(QString stored_address MEMBER stored_address_ NOTIFY stored_address_changed)
    Q_PROPERTY(QString game_port MEMBER game_port_ NOTIFY game_port_changed)
    Q_PROPERTY(QString query_port MEMBER query_port_ NOTIFY query_port_changed)
    // The stored password state: 0 none, 1 stored, 2 ask, 3 needed.
    Q_PROPERTY(int password_state MEMBER password_state_ NOTIFY password_state_changed)
    // A password being typed; never filled from the store.
    Q_PROPERTY(QString new_password MEMBER new_password_ NOTIFY new_password_changed)
    Q_PROPERTY(bool store_password MEMBER store_password_ NOTIFY store_password_changed)
    Q_PROPERTY(bool clear_password MEMBER clear_password_ NOTIFY clear_password_changed)
    Q_PROPERTY(bool ask_every_time MEMBER ask_every_time_ NOTIFY ask_every_time_changed)
    // The address-change policy as its stored number (Follow, Ask, Off).
    Q_PROPERTY(int address_changes MEMBER address_changes_ NOTIFY address_changes_changed)
    Q_PROPERTY(int build MEMBER build_ NOTIFY build_changed)
    Q_PROPERTY(QString reboot_time MEMBER reboot_time_ NOTIFY reboot_time_changed)
    Q_PROPERTY(QString reboot_interval MEMBER reboot_interval_ NOTIFY reboot_interval_changed)
    Q_PROPERTY(bool show_countdown MEMBER show_countdown_ NOTIFY show_countdown_changed)
    // The last wipe as the user types it, and what the form opened with.
    Q_PROPERTY(QString wipe_date MEMBER wipe_date_ NOTIFY wipe_date_changed)
    Q_PROPERTY(QString loaded_wipe_date MEMBER loaded_wipe_date_ NOTIFY loaded_wipe_date_changed)
    // Days the WIPE tag still shows; -1 none.
    Q_PROPERTY(int wipe_days_left MEMBER wipe_days_left_ NOTIFY wipe_days_left_changed)
    // The wipe date is neither blank nor a day.
    Q_PROPERTY(bool wipe_date_invalid MEMBER wipe_date_invalid_ NOTIFY wipe_date_invalid_changed)
    // "dd/mm/yyyy" or "mm/dd/yyyy": the order of three typed numbers.
    Q_PROPERTY(QString date_format_hint MEMBER date_format_hint_ NOTIFY date_format_hint_changed)
    Q_PROPERTY(int fix_mods_choice MEMBER fix_mods_choice_ NOTIFY fix_mods_choice_changed)
    Q_PROPERTY(int auto_launch_choice MEMBER auto_launch_choice_ NOTIFY auto_launch_choice_changed)
    Q_PROPERTY(QVariantList player_names MEMBER player_names_ NOTIFY player_names_changed)
    Q_PROPERTY(int name_index MEMBER name_index_ NOTIFY name_index_changed)
    Q_PROPERTY(QString account_default_name MEMBER account_default_name_ NOTIFY
                   account_default_name_changed)
    Q_PROPERTY(bool account_present MEMBER account_present_ NOTIFY account_present_changed)
    // The advanced section (overlay, reboot warning, profile folder) is open.
    Q_PROPERTY(bool advanced_open MEMBER advanced_open_ NOTIFY advanced_open_changed)
    // Empty means the account's (or its group's) folder.
    Q_PROPERTY(QString profile_folder MEMBER profile_folder_ NOTIFY profile_folder_changed)
    Q_PROPERTY(QString account_profile_folder MEMBER account_profile_folder_ NOTIFY
                   account_profile_folder_changed)
    // Nonzero when another saved server has this address and game port.
    Q_PROPERTY(int address_taken MEMBER address_taken_ NOTIFY address_taken_changed)
    // The last save's error: 0 none, 1 address taken, 2 anything else.
    Q_PROPERTY(int save_error MEMBER save_error_ NOTIFY save_error_changed)

public:
    explicit ServerPanelsExtraBridge(QObject* parent = nullptr) : QObject(parent) {}

signals:
    void header_name_changed();
    void header_address_changed();
    void name_changed();
    void name_choice_changed();
    void discover_name_offered_changed();
    void kind_changed();
    void group_names_changed();
    void group_index_changed();
    void adding_group_changed();
    void new_group_name_changed();
    void notes_changed();
    void extra_args_changed();
    void address_changed();
    void stored_address_changed();
    void game_port_changed();
    void query_port_changed();
    void password_state_changed();
    void new_password_changed();
    void store_password_changed();
    void clear_password_changed();
    void ask_every_time_changed();
    void address_changes_changed();
    void build_changed();
    void reboot_time_changed();
    void reboot_interval_changed();
    void show_countdown_changed();
    void wipe_date_changed();
    void loaded_wipe_date_changed();
    void wipe_days_left_changed();
    void wipe_date_invalid_changed();
    void date_format_hint_changed();
    void fix_mods_choice_changed();
    void auto_launch_choice_changed();
    void player_names_changed();
    void name_index_changed();
    void account_default_name_changed();
    void account_present_changed();
    void advanced_open_changed();
    void profile_folder_changed();
    void account_profile_folder_changed();
    void address_taken_changed();
    void save_error_changed();

    void save_edit();
    void choose_server_profile_folder();
    void edit_overlay();

private:
    QString header_name_;
    QString header_address_;
    QString name_;
    int name_choice_ = 0;
    bool discover_name_offered_ = false;
    int kind_ = 0;
    QVariantList group_names_;
    int group_index_ = -1;
    bool adding_group_ = false;
    QString new_group_name_;
    QString notes_;
    QString extra_args_;
    QString address_;
    QString stored_address_;
    QString game_port_;
    QString query_port_;
    int password_state_ = 0;
    QString new_password_;
    bool store_password_ = false;
    bool clear_password_ = false;
    bool ask_every_time_ = false;
    int address_changes_ = 1;
    int build_ = 0;
    QString reboot_time_;
    QString reboot_interval_;
    bool show_countdown_ = false;
    QString wipe_date_;
    QString loaded_wipe_date_;
    int wipe_days_left_ = -1;
    bool wipe_date_invalid_ = false;
    QString date_format_hint_;
    int fix_mods_choice_ = 0;
    int auto_launch_choice_ = 0;
    QVariantList player_names_;
    int name_index_ = 0;
    QString account_default_name_;
    bool account_present_ = false;
    bool advanced_open_ = false;
    QString profile_folder_;
    QString account_profile_folder_;
    int address_taken_ = 0;
    int save_error_ = 0;
};

} // namespace tarnik::ui
