#pragma once
// MaintenanceBridge: the Maintenance screen's global. The maintenance
// service posts the storage card, the last session, the folders, the
// Install ID and the move of the data folder; each callback sends one
// command to it. The window shell shows the clean-up and move dialogs from
// it and tells it when the Maintenance page is shown.

#include "ui/bridge/enums/maintenance_enums.hpp"
#include "ui/bridge/maintenance_records.hpp"
#include "ui/bridge/record_model.hpp"
#include "ui/bridge/typed_property.hpp"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarnik::ui {

TARNIK_RECORD_FIELDS(CleanRowRecord, TARNIK_CLEAN_ROW_FIELDS, &Record::kind)
using CleanRowModel = TypedRecordModel<CleanRowRecord>;

// What the screen's callbacks do: each sends one command to the
// maintenance service.
class MaintenanceActions {
public:
    virtual ~MaintenanceActions() = default;
    // Each time the Maintenance page becomes visible.
    virtual void maintenance_shown() = 0;
    // Opens the log folder (the inspector's "Open log").
    virtual void open_log() = 0;
    virtual void measure_storage() = 0;
    virtual void free_space() = 0;
    virtual void open_crash_report() = 0;
    virtual void copy_crash_error() = 0;
    virtual void open_crash_folder() = 0;
    virtual void open_log_folder() = 0;
    virtual void copy_latest_log() = 0;
    virtual void save_support_file() = 0;
    virtual void copy_install_id() = 0;
    virtual void open_data_folder() = 0;
    // "Change…" and the move panel's "Choose another place".
    virtual void move_data_folder() = 0;
    virtual void move_files() = 0;
    virtual void stop_move() = 0;
};

class MaintenanceBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The clean-up panel is open; "Clean up…" opens it, the end of freeing
    // closes it.
    TARNIK_PROPERTY(bool, clean_panel_open, false)
    TARNIK_POSTED(bool, freeing, false)
    // The move of the data folder; its panel shows while it isn't None.
    TARNIK_POSTED(tarnik::ui::move_state_enum::MoveState, move_state,
                  tarnik::ui::move_state_enum::MoveState::None)
    TARNIK_POSTED(QString, new_place)
    TARNIK_POSTED(QString, new_place_free)
    TARNIK_POSTED(QString, move_progress)
    TARNIK_POSTED(int, move_percent, 0)
    // "Move and restart" was pressed: it waits for the service's next post.
    TARNIK_POSTED(bool, move_starting, false)
    // The folders and what they hold.
    TARNIK_POSTED(QString, data_folder)
    TARNIK_POSTED(QString, log_folder)
    TARNIK_POSTED(QString, files_disk_text)
    TARNIK_POSTED(QString, files_size_text)
    TARNIK_POSTED(QString, install_id)
    // Copy Install ID is offered once the ID is known.
    Q_PROPERTY(bool install_id_known READ install_id_known NOTIFY install_id_changed)
    // The last DayZ session and its crash.
    TARNIK_POSTED(tarnik::ui::session_state_enum::SessionState, session_state,
                  tarnik::ui::session_state_enum::SessionState::None)
    TARNIK_POSTED(tarnik::ui::session_day_enum::SessionDay, session_day,
                  tarnik::ui::session_day_enum::SessionDay::Today)
    TARNIK_POSTED(QString, session_date)
    TARNIK_POSTED(QString, session_start_time)
    TARNIK_POSTED(QString, session_end_time)
    TARNIK_POSTED(int, session_seconds, 0)
    TARNIK_POSTED(QString, session_server)
    TARNIK_POSTED(QString, crash_error)
    TARNIK_POSTED(QString, crash_mod)
    TARNIK_POSTED(bool, crash_report_exists, false)
    TARNIK_POSTED(bool, crash_dismissed, false)
    // The storage card.
    TARNIK_POSTED(tarnik::ui::storage_state_enum::StorageState, storage_state,
                  tarnik::ui::storage_state_enum::StorageState::NotMeasured)
    TARNIK_POSTED(int, storage_places_done, 0)
    TARNIK_POSTED(QString, storage_total)
    // The window clock's value when the measurement ended.
    TARNIK_POSTED(int, storage_checked_at, 0)
    Q_PROPERTY(tarnik::ui::RecordModel* clean_rows READ clean_rows_model CONSTANT)

public:
    explicit MaintenanceBridge(QObject* parent = nullptr)
        : QObject(parent), clean_rows_(new CleanRowModel(this)) {}

    void set_actions(std::shared_ptr<MaintenanceActions> actions) { actions_ = std::move(actions); }
    bool install_id_known() const { return !install_id().isEmpty(); }
    CleanRowModel& clean_rows() { return *clean_rows_; }

    Q_INVOKABLE void maintenance_shown() {
        if (actions_)
            actions_->maintenance_shown();
    }
    Q_INVOKABLE void open_log() {
        if (actions_)
            actions_->open_log();
    }
    Q_INVOKABLE void measure_storage() {
        if (actions_)
            actions_->measure_storage();
    }
    // Held until the service posts the clean-up's end, so a second press
    // sends nothing.
    Q_INVOKABLE void free_space() {
        if (!actions_ || freeing())
            return;
        post_freeing(true);
        actions_->free_space();
    }
    Q_INVOKABLE void open_crash_report() {
        if (actions_)
            actions_->open_crash_report();
    }
    Q_INVOKABLE void copy_crash_error() {
        if (actions_)
            actions_->copy_crash_error();
    }
    Q_INVOKABLE void open_crash_folder() {
        if (actions_)
            actions_->open_crash_folder();
    }
    Q_INVOKABLE void open_log_folder() {
        if (actions_)
            actions_->open_log_folder();
    }
    Q_INVOKABLE void copy_latest_log() {
        if (actions_)
            actions_->copy_latest_log();
    }
    Q_INVOKABLE void save_support_file() {
        if (actions_)
            actions_->save_support_file();
    }
    Q_INVOKABLE void copy_install_id() {
        if (actions_)
            actions_->copy_install_id();
    }
    Q_INVOKABLE void open_data_folder() {
        if (actions_)
            actions_->open_data_folder();
    }
    Q_INVOKABLE void move_data_folder() {
        if (actions_)
            actions_->move_data_folder();
    }
    // Only from the question, once, until the service answers.
    Q_INVOKABLE void move_files() {
        if (!actions_ || move_state() != MoveState::Confirm || move_starting())
            return;
        post_move_starting(true);
        actions_->move_files();
    }
    // The move panel's Cancel or Close outside a move: the chosen place is
    // dropped. During a move it stops the move instead, and the panel stays.
    Q_INVOKABLE void close_move_panel() {
        if (move_state() == MoveState::Moving)
            stop_move();
        else
            post_move_state(MoveState::None);
    }
    Q_INVOKABLE void stop_move() {
        if (actions_)
            actions_->stop_move();
    }
    // The move panel's "Choose another place": the same as "Change…".
    Q_INVOKABLE void choose_other_place() { move_data_folder(); }

private:
    RecordModel* clean_rows_model() const { return clean_rows_; }

    CleanRowModel* clean_rows_;
    std::shared_ptr<MaintenanceActions> actions_;
};

} // namespace tarnik::ui
