#pragma once
// StatusBarBridge: the status bar of mod downloads and mod fixes: the fix's
// record and the rows of its mods, whether its details are open, and the
// answer to the Steam-wait question. Whether the task list shows and how
// high it is follow from these here, in one place.

#include "ui/bridge/record_model.hpp"
#include "ui/bridge/record_values.hpp"
#include "ui/bridge/typed_property.hpp"
#include "ui/servers/fix_bar_rules.hpp"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarnik::ui {

class StatusBarActions {
public:
    virtual ~StatusBarActions() = default;
    // The answer to the Steam-wait question (0 to 4), sent to the list service.
    virtual void steam_wait_choice(int choice) = 0;
};

class StatusBarBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The user's wish to see the fix's task list: Details flips it, and the
    // list service's posts set it.
    TARNIK_PROPERTY(bool, bar_details_open, false)
    TARNIK_POSTED(tarnik::ui::StatusBar, status_bar)
    // The fix's mods in the list service's order (DownloadRowView roles).
    Q_PROPERTY(tarnik::ui::RecordModel* download_rows READ download_rows_model CONSTANT)
    Q_PROPERTY(bool details_shown READ details_shown NOTIFY layout_changed)
    Q_PROPERTY(double tray_height READ tray_height NOTIFY layout_changed)

public:
    explicit StatusBarBridge(QObject* parent = nullptr)
        : QObject(parent), download_rows_(new DownloadRowModel(this)) {
        connect(this, &StatusBarBridge::status_bar_changed, this, &StatusBarBridge::layout_changed);
        connect(this, &StatusBarBridge::bar_details_open_changed, this,
                &StatusBarBridge::layout_changed);
        connect(download_rows_, &RecordModel::count_changed, this,
                &StatusBarBridge::layout_changed);
    }

    void set_actions(std::shared_ptr<StatusBarActions> actions) { actions_ = std::move(actions); }

    DownloadRowModel& download_rows() { return *download_rows_; }
    RecordModel* download_rows_model() const { return download_rows_; }

    FixBarLayout layout() const {
        return fix_bar_layout(status_bar().phase, status_bar().short_of_space,
                              download_rows_->count(), bar_details_open());
    }
    bool details_shown() const { return layout().details_shown; }
    double tray_height() const { return layout().tray_height; }

    Q_INVOKABLE void steam_wait_choice(int choice) {
        if (actions_)
            actions_->steam_wait_choice(choice);
    }

signals:
    void layout_changed();

private:
    DownloadRowModel* download_rows_;
    std::shared_ptr<StatusBarActions> actions_;
};

} // namespace tarnik::ui
