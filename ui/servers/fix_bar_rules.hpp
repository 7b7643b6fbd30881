#pragma once
// What the mod-fix bar, its task list, the outcome notice, the sort menu and
// the join panel's answer list show, decided in one place: the bar's height and whether its task
// list shows, which of its parts and buttons stand in the row for a record, the outcome notice's
// words and look, and where the sort menu opens. The QML parts bind to these values and only draw
// them; tests call the functions without a window.

#include "ui/bridge/enums/launch_enums.hpp"
#include "ui/bridge/enums/servers_enums.hpp"
#include "ui/bridge/record_values.hpp"
#include "ui/words/catalogue_base.hpp"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

// Where the bar stands: the shell places it from `bar_height`.
struct FixBarLayout {
    FixBarState state = FixBarState::None;
    // The task list shows: the user asked for it, the bar isn't waiting for
    // Steam and the fix has at least one task.
    bool details_shown = false;
    double tray_height = 0;
    double bar_height = 0;
    bool operator==(const FixBarLayout&) const = default;
};

FixBarLayout fix_bar_layout(FixBarState state, bool short_of_space, int row_count,
                            bool details_open);

// The parts of the bar's main row for one record, in the row's order.
class FixBarParts {
    Q_GADGET
    QML_VALUE_TYPE(fixBarParts)
    // "refresh" while fixing, "tick" when ready, else "warn".
    Q_PROPERTY(QString icon MEMBER icon)
    // The kind's colour: none of the three is the accent.
    Q_PROPERTY(bool success MEMBER success)
    Q_PROPERTY(bool failure MEMBER failure)
    Q_PROPERTY(bool warning MEMBER warning)
    // The first line is drawn in the kind's colour rather than the text's.
    Q_PROPERTY(bool tinted_title MEMBER tinted_title)
    Q_PROPERTY(bool progress MEMBER progress)
    // The whole fix's percent, 0 to 100.
    Q_PROPERTY(int percent MEMBER percent)
    Q_PROPERTY(bool total_size MEMBER total_size)
    Q_PROPERTY(bool launch MEMBER launch)
    Q_PROPERTY(bool retry MEMBER retry)
    Q_PROPERTY(bool start_steam MEMBER start_steam)
    Q_PROPERTY(bool skip MEMBER skip)
    Q_PROPERTY(bool details MEMBER details)
    Q_PROPERTY(bool cancel MEMBER cancel)
    // The cancel button says "Cancel all": the fix has several mods.
    Q_PROPERTY(bool cancel_all MEMBER cancel_all)
    Q_PROPERTY(bool close MEMBER close)
    // The free-space warning above the row.
    Q_PROPERTY(bool space_strip MEMBER space_strip)
    Q_PROPERTY(QString space_text MEMBER space_text)
    // The size of the whole fix, in words ("1.6 GB").
    Q_PROPERTY(QString total_text MEMBER total_text)

public:
    QString icon;
    bool success = false;
    bool failure = false;
    bool warning = false;
    bool tinted_title = false;
    bool progress = false;
    int percent = 0;
    bool total_size = false;
    bool launch = false;
    bool retry = false;
    bool start_steam = false;
    bool skip = false;
    bool details = false;
    bool cancel = false;
    bool cancel_all = false;
    bool close = false;
    bool space_strip = false;
    QString space_text;
    QString total_text;
    bool operator==(const FixBarParts&) const = default;
};

// The parts for a fix's task (of kind ModFix).
FixBarParts fix_bar_parts(const Task& fix);

// The outcome notice for a kind; an empty text shows nothing.
class OutcomeView {
    Q_GADGET
    QML_VALUE_TYPE(outcomeView)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString icon MEMBER icon)
    // Amber with "warn" rather than green with "tick".
    Q_PROPERTY(bool warning MEMBER warning)
    // The file's path follows the words.
    Q_PROPERTY(bool show_path MEMBER show_path)

public:
    QString text;
    QString icon;
    bool warning = false;
    bool show_path = false;
    bool operator==(const OutcomeView&) const = default;
};

OutcomeView outcome_view(OutcomeKind kind, const QString& path);

// The width of every line of the task list in a bar `bar_width` wide.
double task_line_width(double bar_width);

// The join panel's heading over `count` answers at `address`.
QString join_answers_heading(int count, const QString& address);

// QML's way to the functions above; it follows the language like a catalogue.
class FixBarRules : public tarnik::ui::CatalogueBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit FixBarRules(QQmlEngine* engine) : CatalogueBase(engine) {}
    static FixBarRules* create(QQmlEngine* engine, QJSEngine*) { return new FixBarRules(engine); }

    Q_INVOKABLE tarnik::ui::FixBarParts parts(const tarnik::ui::Task& fix) const;
    Q_INVOKABLE tarnik::ui::OutcomeView outcome(tarnik::ui::outcome_kind_enum::OutcomeKind kind,
                                                const QString& path) const;
    Q_INVOKABLE double task_line_width(double bar_width) const {
        return tarnik::ui::task_line_width(bar_width);
    }
    Q_INVOKABLE QString join_answers_heading(int count, const QString& address) const {
        depend_on_language();
        return tarnik::ui::join_answers_heading(count, address);
    }
};

} // namespace tarnik::ui
