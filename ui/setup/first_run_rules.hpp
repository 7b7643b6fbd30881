#pragma once
// What the first-run flow decides: each step's icon, title and body, when
// Continue and Return move on, what Return on the last step chooses, and the
// player name's limit and the line under its field. QML only shows these.

#include "ui/bridge/enums/setup_enums.hpp"
#include "ui/words/catalogue_base.hpp"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

// The player name's length as the store counts it, and whether it fits.
int first_run_name_chars(const QString& name);
bool first_run_name_fits(const QString& name);

QString first_run_icon(FirstRunStep step, bool needs_attention);
QString first_run_title(FirstRunStep step, bool checking, bool needs_attention,
                        const QString& player_name);
QString first_run_body(FirstRunStep step, bool needs_attention);
// Continue (and Return on steps 0 to 2) moves on: not past a name that
// doesn't fit, nor while the check runs.
bool first_run_can_continue(FirstRunStep step, bool checking, const QString& player_name);
// What Return on the last step chooses.
FinishChoice first_run_return_choice(bool needs_attention);
// The line under the name field: the error when the name is too long, else
// the hint (naming what came across from the earlier setup).
QString first_run_name_line(const QString& player_name, bool taken_over, int other_names);
// Under the hint while no Steam account is known: the name is kept for the
// account that signs in while the program runs.
QString first_run_name_waits_line();
QString first_run_get_steam_title();
// The icon of a line of the PC check.
QString first_run_check_icon(CheckKind kind, CheckState state);

class FirstRunRules : public tarnik::ui::CatalogueBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit FirstRunRules(QQmlEngine* engine) : CatalogueBase(engine) {}
    static FirstRunRules* create(QQmlEngine* engine, QJSEngine*) {
        return new FirstRunRules(engine);
    }

    Q_INVOKABLE bool name_fits(const QString& name) const { return first_run_name_fits(name); }
    Q_INVOKABLE QString icon(tarnik::ui::first_run_step_enum::FirstRunStep step,
                             bool needs_attention) const {
        return first_run_icon(step, needs_attention);
    }
    Q_INVOKABLE QString title(tarnik::ui::first_run_step_enum::FirstRunStep step, bool checking,
                              bool needs_attention, const QString& player_name) const;
    Q_INVOKABLE QString body(tarnik::ui::first_run_step_enum::FirstRunStep step,
                             bool needs_attention) const;
    Q_INVOKABLE bool can_continue(tarnik::ui::first_run_step_enum::FirstRunStep step, bool checking,
                                  const QString& player_name) const {
        return first_run_can_continue(step, checking, player_name);
    }
    Q_INVOKABLE tarnik::ui::finish_choice_enum::FinishChoice
    return_choice(bool needs_attention) const {
        return first_run_return_choice(needs_attention);
    }
    Q_INVOKABLE QString name_line(const QString& player_name, bool taken_over,
                                  int other_names) const;
    Q_INVOKABLE QString name_waits_line() const;
    Q_INVOKABLE QString get_steam_title() const;
    Q_INVOKABLE QString check_icon(tarnik::ui::check_kind_enum::CheckKind kind,
                                   tarnik::ui::check_state_enum::CheckState state) const {
        return first_run_check_icon(kind, state);
    }
};

} // namespace tarnik::ui
