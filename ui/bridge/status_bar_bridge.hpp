#pragma once
// StatusBarBridge: the status bar of mod downloads and mod fixes: the fix's
// task and the tasks of its mods, whether its details are open, and the
// answer to the Steam-wait question. Whether the task list shows and how
// high it is follow from these here, in one place.

#include "ui/bridge/record_model.hpp"
#include "ui/bridge/record_values.hpp"
#include "ui/bridge/typed_property.hpp"
#include "ui/servers/fix_bar_rules.hpp"
#include "ui/words/bar.hpp"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarnik::ui {

class StatusBarActions {
public:
    virtual ~StatusBarActions() = default;
    // The answer to the Steam-wait question, sent to the list service.
    virtual void steam_wait_choice(FixBarAction choice) = 0;
};

class StatusBarBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The user's wish to see the fix's task list: Details flips it, and the
    // list service's posts set it.
    TARNIK_PROPERTY(bool, bar_details_open, false)
    // The fix (a task of kind ModFix); its phase is None while none runs.
    TARNIK_POSTED(tarnik::ui::Task, fix_task)
    // The fix's mods in the list service's order, each a task of kind
    // ModDownload (TaskView roles, `record` the whole task).
    Q_PROPERTY(tarnik::ui::RecordModel* fix_mods READ fix_mods_model CONSTANT)
    Q_PROPERTY(bool details_shown READ details_shown NOTIFY layout_changed)
    Q_PROPERTY(double tray_height READ tray_height NOTIFY layout_changed)

public:
    explicit StatusBarBridge(QObject* parent = nullptr)
        : QObject(parent), fix_mods_(new TaskModel(this)) {
        connect(this, &StatusBarBridge::fix_task_changed, this, &StatusBarBridge::layout_changed);
        connect(this, &StatusBarBridge::bar_details_open_changed, this,
                &StatusBarBridge::layout_changed);
        connect(fix_mods_, &RecordModel::count_changed, this, &StatusBarBridge::layout_changed);
    }

    void set_actions(std::shared_ptr<StatusBarActions> actions) { actions_ = std::move(actions); }

    TaskModel& fix_mods() { return *fix_mods_; }
    RecordModel* fix_mods_model() const { return fix_mods_; }

    FixBarLayout layout() const {
        return fix_bar_layout(fix_bar_state_of(fix_task()), task_short_of_space(fix_task()),
                              fix_mods_->count(), bar_details_open());
    }
    bool details_shown() const { return layout().details_shown; }
    double tray_height() const { return layout().tray_height; }

    Q_INVOKABLE void steam_wait_choice(tarnik::ui::fix_bar_action_enum::FixBarAction choice) {
        if (actions_)
            actions_->steam_wait_choice(choice);
    }

signals:
    void layout_changed();

private:
    TaskModel* fix_mods_;
    std::shared_ptr<StatusBarActions> actions_;
};

} // namespace tarnik::ui
