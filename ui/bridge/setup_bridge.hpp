#pragma once
// SetupBridge: what the first-run setup service shows (the first-run
// flow's formats, name and PC check, the funding notice, the start of the
// tour) and the actions that reach it. The service writes through post_*;
// the screens write only their own values and call the actions.

#include "ui/bridge/enums/settings_enums.hpp"
#include "ui/bridge/enums/setup_enums.hpp"
#include "ui/bridge/record_model.hpp"
#include "ui/bridge/typed_property.hpp"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarnik::ui {

class SetupActions {
public:
    virtual ~SetupActions() = default;
    virtual void set_date_format(RegionChoice choice) = 0;
    virtual void run_pc_check() = 0;
    virtual void finish(const QString& player_name, FinishChoice choice, bool show_tour) = 0;
    // Opens Steam's download page in the desktop's browser.
    virtual void open_steam_page() = 0;
};

class SetupBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(tarnik::ui::RecordModel* check_lines READ check_lines CONSTANT)

    TARNIK_POSTED(bool, first_run_open, false)
    TARNIK_POSTED(QStringList, format_choices, QStringList())
    TARNIK_POSTED(tarnik::ui::region_choice_enum::RegionChoice, chosen_format,
                  tarnik::ui::region_choice_enum::RegionChoice::System)
    TARNIK_POSTED(QString, format_sample, QString())
    // The flow's own values: its step and the tour switch, which the
    // opening resets, and the name, which the field writes.
    TARNIK_PROPERTY(tarnik::ui::first_run_step_enum::FirstRunStep, step,
                    tarnik::ui::first_run_step_enum::FirstRunStep::Welcome)
    TARNIK_PROPERTY(bool, show_tour, true)
    TARNIK_PROPERTY(QString, player_name, QString())
    TARNIK_POSTED(bool, name_taken_over, false)
    TARNIK_POSTED(int, other_name_count, 0)
    // No Steam account is known yet: the name typed waits for the one that
    // signs in while the program runs (it has nowhere else to be kept).
    TARNIK_POSTED(bool, name_waits, false)
    TARNIK_POSTED(bool, check_running, false)
    TARNIK_POSTED(bool, needs_attention, false)
    TARNIK_POSTED(bool, steam_missing, false)

public:
    explicit SetupBridge(QObject* parent = nullptr) : QObject(parent) {}

    void set_actions(std::shared_ptr<SetupActions> actions) { actions_ = std::move(actions); }

    RecordModel* check_lines() { return &check_lines_; }
    TypedRecordModel<CheckLine>& check_line_rows() { return check_lines_; }

    Q_INVOKABLE void set_date_format(tarnik::ui::region_choice_enum::RegionChoice choice) {
        if (actions_)
            actions_->set_date_format(choice);
    }
    Q_INVOKABLE void run_pc_check() {
        if (actions_)
            actions_->run_pc_check();
    }
    Q_INVOKABLE void finish(const QString& player_name,
                            tarnik::ui::finish_choice_enum::FinishChoice choice, bool show_tour) {
        if (actions_)
            actions_->finish(player_name, choice, show_tour);
    }
    Q_INVOKABLE void open_steam_page() {
        if (actions_)
            actions_->open_steam_page();
    }

private:
    std::shared_ptr<SetupActions> actions_;
    TypedRecordModel<CheckLine> check_lines_;
};

} // namespace tarnik::ui
