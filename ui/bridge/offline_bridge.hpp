#pragma once
// OfflineBridge: the Offline screen's global. The offline profiles service
// posts the profile list, the open profile's page, the mod picker, the
// panels and the Workshop ID field's state; the list service posts the
// running offline launch. Each callback sends one command to the offline
// profiles service. The window shell shows the screen's panels from
// `open_panel`.

#include "ui/bridge/enums/launch_enums.hpp"
#include "ui/bridge/enums/offline_enums.hpp"
#include "ui/bridge/launch_value_model.hpp"
#include "ui/bridge/offline_values.hpp"
#include "ui/bridge/typed_property.hpp"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tarnik::ui {

TARNIK_RECORD_FIELDS(ProfileListRowView, TARNIK_PROFILE_LIST_ROW_FIELDS, nullptr)
TARNIK_RECORD_FIELDS(ProfileModRowView, TARNIK_PROFILE_MOD_ROW_FIELDS, nullptr)
TARNIK_RECORD_FIELDS(PickerModRowView, TARNIK_PICKER_MOD_ROW_FIELDS, &Record::workshop_id)

using ProfileListRowModel = TypedRecordModel<ProfileListRowView>;
using ProfileModRowModel = TypedRecordModel<ProfileModRowView>;
using PickerModRowModel = TypedRecordModel<PickerModRowView>;

// What the Offline screen's callbacks do: each sends one command to the
// offline profiles service. Rows are positions in the models last posted;
// a profile is named by its stored id, which the global keeps for each row
// of the list (a row's own `id` is narrowed to 32 bits for QML).
class OfflineActions {
public:
    virtual ~OfflineActions() = default;
    virtual void add_local_folder() = 0;
    virtual void add_workshop_mod(const QString& text) = 0;
    virtual void open_mod_picker() = 0;
    virtual void auto_order() = 0;
    virtual void cancel_launch() = 0;
    virtual void choose_profile_folder(ProfileFolderChoice choice) = 0;
    virtual void delete_profile() = 0;
    virtual void duplicate_profile() = 0;
    virtual void edit_overlay() = 0;
    virtual void import_profile() = 0;
    virtual void launch_profile() = 0;
    virtual void move_mod(int from, int to) = 0;
    virtual void new_profile() = 0;
    virtual void open_profile_folder() = 0;
    virtual void add_picked_mods() = 0;
    virtual void picker_search_changed(const QString& text) = 0;
    virtual void toggle_picked_mod(int index) = 0;
    virtual void remove_mod(int index) = 0;
    virtual void save_profile() = 0;
    virtual void search_changed(const QString& text) = 0;
    virtual void select_profile(std::int64_t id) = 0;
    virtual void set_auto_launch(AutoLaunchChoice choice) = 0;
    virtual void set_branch(GameBranch branch) = 0;
    virtual void set_diagnostics(bool on) = 0;
    virtual void set_extra_args(const QString& text) = 0;
    virtual void set_fix_mods(FixModsChoice choice) = 0;
    virtual void set_kind(ProfileKind kind) = 0;
    virtual void set_parent_modpack(int index) = 0;
    virtual void set_name(const QString& text) = 0;
    virtual void set_player_name(int choice) = 0;
    virtual void set_overlay(bool on) = 0;
    virtual void share_profile() = 0;
    virtual void share_variant(ShareMode mode) = 0;
    virtual void toggle_favourite(std::int64_t id) = 0;
    virtual void confirm_import() = 0;
};

class OfflineBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // The account's player name, the player-name choice's "Default" entry.
    TARNIK_POSTED(QString, default_player_name)
    // The Workshop ID field's text holds no Workshop ID or link.
    TARNIK_POSTED(bool, workshop_id_error, false)
    // The field's text; the service empties it after adding a mod.
    TARNIK_PROPERTY(QString, workshop_id_text)
    TARNIK_POSTED(tarnik::ui::auto_launch_choice_enum::AutoLaunchChoice, auto_launch_choice,
                  tarnik::ui::auto_launch_choice_enum::AutoLaunchChoice::Default)
    TARNIK_POSTED(tarnik::ui::game_branch_enum::GameBranch, branch,
                  tarnik::ui::game_branch_enum::GameBranch::Retail)
    // Every stored profile, whatever the search.
    TARNIK_POSTED(int, profile_count, 0)
    TARNIK_POSTED(bool, diagnostics, false)
    // The open profile has changes that aren't stored.
    TARNIK_POSTED(bool, unsaved, false)
    // Posted only: the field sends each edit through set_extra_args (whose
    // name a writable property's setter would take), which keeps it here too.
    TARNIK_POSTED(QString, extra_args)
    // The open profile's last launch's end, with its detail text.
    TARNIK_POSTED(tarnik::ui::launch_end_enum::LaunchEnd, launch_outcome,
                  tarnik::ui::launch_end_enum::LaunchEnd::None)
    TARNIK_POSTED(QString, launch_outcome_detail)
    TARNIK_POSTED(tarnik::ui::fix_mods_choice_enum::FixModsChoice, fix_mods_choice,
                  tarnik::ui::fix_mods_choice_enum::FixModsChoice::Default)
    // The DayZ profile folder the open profile uses: its own, else the account's.
    TARNIK_POSTED(QString, profile_folder)
    // The account's DayZ profile folder, which the folder menu offers even
    // while the profile has one of its own.
    TARNIK_POSTED(QString, account_profile_folder)
    TARNIK_POSTED(bool, has_profile, false)
    TARNIK_POSTED(tarnik::ui::profile_kind_enum::ProfileKind, kind,
                  tarnik::ui::profile_kind_enum::ProfileKind::Standalone)
    // A variant's modpack's place in modpack_names; -1 when it follows none.
    TARNIK_POSTED(int, parent_index, -1)
    TARNIK_POSTED(QString, parent_name)
    // The modpacks a variant can follow.
    TARNIK_POSTED(QStringList, modpack_names)
    // The open profile's mods in load order, a variant's modpack's first.
    Q_PROPERTY(tarnik::ui::RecordModel* profile_mods READ profile_mods_model CONSTANT)
    // The field's text; set_name keeps each edit here as it sends it.
    TARNIK_PROPERTY(QString, profile_name)
    // 0 the account's default name, k the k-th of player_names.
    TARNIK_POSTED(int, player_name_index, 0)
    TARNIK_POSTED(QStringList, player_names)
    TARNIK_POSTED(bool, overlay_on, false)
    TARNIK_POSTED(bool, own_profile_folder, false)
    TARNIK_PROPERTY(tarnik::ui::offline_panel_enum::OfflinePanel, open_panel,
                    tarnik::ui::offline_panel_enum::OfflinePanel::None)
    TARNIK_PROPERTY(QString, picker_search)
    // Ticked picker rows among all of them, not only those the search shows.
    TARNIK_POSTED(int, picker_chosen_count, 0)
    Q_PROPERTY(tarnik::ui::RecordModel* picker_rows READ picker_rows_model CONSTANT)
    Q_PROPERTY(tarnik::ui::RecordModel* profile_rows READ profile_rows_model CONSTANT)
    // The local "%H:%M" of the last finished save; empty on a never-stored profile.
    TARNIK_POSTED(QString, saved_at)
    // The profile list's search field; the service never writes it.
    TARNIK_PROPERTY(QString, search_text)
    TARNIK_PROPERTY(tarnik::ui::share_mode_enum::ShareMode, share_mode,
                    tarnik::ui::share_mode_enum::ShareMode::WithModpack)
    // The running offline launch, whichever profile it is; its end
    // (launch_outcome) shows only on the page of the profile launched.
    TARNIK_POSTED(tarnik::ui::launch_phase_enum::LaunchPhase, launch_phase,
                  tarnik::ui::launch_phase_enum::LaunchPhase::None)
    // The screen's open choice menu and where it was asked for, in the
    // screen's own coordinates.
    TARNIK_PROPERTY(tarnik::ui::offline_menu_enum::OfflineMenu, menu_kind,
                    tarnik::ui::offline_menu_enum::OfflineMenu::None)
    TARNIK_PROPERTY(double, menu_x, 0)
    TARNIK_PROPERTY(double, menu_y, 0)
    // A profile file waiting for confirm_import: its first profile's name
    // and what it would pass to DayZ.
    TARNIK_POSTED(QString, import_name)
    Q_PROPERTY(tarnik::ui::RecordModel* import_values READ import_values_model CONSTANT)

public:
    explicit OfflineBridge(QObject* parent = nullptr);
    ~OfflineBridge() override;

    // Sends the callbacks to `actions`; without any they do nothing.
    void set_actions(std::shared_ptr<OfflineActions> actions) { actions_ = std::move(actions); }

    ProfileListRowModel& profile_rows() { return *profile_rows_; }
    ProfileModRowModel& profile_mods() { return *profile_mods_; }
    PickerModRowModel& picker_rows() { return *picker_rows_; }
    LaunchValueRowModel& import_values() { return *import_values_; }
    RecordModel* profile_rows_model() const { return profile_rows_; }
    RecordModel* profile_mods_model() const { return profile_mods_; }
    RecordModel* picker_rows_model() const { return picker_rows_; }
    RecordModel* import_values_model() const { return import_values_; }

    // The stored id of each row of profile_rows (0 for a head row), posted
    // with the rows.
    void set_profile_row_ids(std::vector<std::int64_t> ids) { row_ids_ = std::move(ids); }
    // The open profile's stored id; 0 while none, or one never stored, is open.
    void set_open_profile_id(std::int64_t id);
    // A status of the running offline launch, of the profile `profile_id`.
    void post_launch(LaunchPhase phase, LaunchEnd end, const QString& detail,
                     std::int64_t profile_id);

    Q_INVOKABLE void add_local_folder();
    Q_INVOKABLE void add_workshop_mod(const QString& text);
    Q_INVOKABLE void open_mod_picker();
    Q_INVOKABLE void auto_order();
    Q_INVOKABLE void cancel_launch();
    Q_INVOKABLE void
    choose_profile_folder(tarnik::ui::profile_folder_choice_enum::ProfileFolderChoice choice);
    Q_INVOKABLE void delete_profile();
    Q_INVOKABLE void duplicate_profile();
    Q_INVOKABLE void edit_overlay();
    Q_INVOKABLE void import_profile();
    Q_INVOKABLE void launch_profile();
    Q_INVOKABLE void move_mod(int from, int to);
    Q_INVOKABLE void new_profile();
    Q_INVOKABLE void open_profile_folder();
    Q_INVOKABLE void add_picked_mods();
    Q_INVOKABLE void picker_search_changed(const QString& text);
    Q_INVOKABLE void toggle_picked_mod(int index);
    Q_INVOKABLE void remove_mod(int index);
    Q_INVOKABLE void save_profile();
    Q_INVOKABLE void search_changed(const QString& text);
    // Opens the profile of a row of profile_rows; while the open profile has
    // unsaved changes the Discard panel asks first (as it does for New profile).
    Q_INVOKABLE void select_profile(int row);
    Q_INVOKABLE void set_auto_launch(tarnik::ui::auto_launch_choice_enum::AutoLaunchChoice choice);
    Q_INVOKABLE void set_branch(tarnik::ui::game_branch_enum::GameBranch branch);
    Q_INVOKABLE void set_diagnostics(bool on);
    Q_INVOKABLE void set_extra_args(const QString& text);
    Q_INVOKABLE void set_fix_mods(tarnik::ui::fix_mods_choice_enum::FixModsChoice choice);
    Q_INVOKABLE void set_kind(tarnik::ui::profile_kind_enum::ProfileKind kind);
    Q_INVOKABLE void set_parent_modpack(int index);
    Q_INVOKABLE void set_name(const QString& text);
    Q_INVOKABLE void set_player_name(int choice);
    Q_INVOKABLE void set_overlay(bool on);
    Q_INVOKABLE void share_profile();
    Q_INVOKABLE void share_variant(tarnik::ui::share_mode_enum::ShareMode mode);
    // Stars or unstars the profile of a row of profile_rows.
    Q_INVOKABLE void toggle_favourite(int row);
    // The Discard panel's "Discard": the profile or new profile it was opened
    // for is opened, the unsaved changes dropped.
    Q_INVOKABLE void discard_changes();
    // Stores the profile file shown in the import review.
    Q_INVOKABLE void confirm_import();

signals:
    // The share panel's file chooser closed without a place: the panel
    // stays, and its Save may go again.
    void share_place_not_chosen();

private:
    // The row's stored id; 0 past the list's end and for a head row.
    std::int64_t row_id(int row) const;
    // Asks before dropping unsaved changes: true when the Discard panel opened.
    bool ask_before_leaving(std::optional<std::int64_t> open);
    // Another profile (0: a new one) was asked for; until its page comes,
    // the page shown is the one being left.
    void opening(std::int64_t id);
    bool page_is_current() const;
    void show_launch_end();

    std::shared_ptr<OfflineActions> actions_;
    std::vector<std::int64_t> row_ids_;
    std::int64_t open_id_ = 0;
    // The profile asked for whose page hasn't come yet.
    std::optional<std::int64_t> opening_;
    // What Discard does: open this stored profile, or a new one when empty.
    std::optional<std::int64_t> pending_open_;
    bool discard_pending_ = false;
    // The running or last offline launch's end, and whose it is.
    LaunchEnd launched_end_ = LaunchEnd::None;
    QString launched_detail_;
    std::int64_t launched_id_ = 0;
    ProfileListRowModel* profile_rows_;
    ProfileModRowModel* profile_mods_;
    PickerModRowModel* picker_rows_;
    LaunchValueRowModel* import_values_;
};

} // namespace tarnik::ui
