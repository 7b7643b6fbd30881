#pragma once
// Bar: the status bar's download and mod-fix lines and the download rows'
// state words. The fix is a task of kind ModFix, each of its mods one of
// kind ModDownload (seam/src/task_record.hpp).

#include "ui/bridge/enums/launch_enums.hpp"
#include "ui/bridge/record_values.hpp"
#include "ui/words/catalogue_base.hpp"

#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

// What the bar shows for a fix's task: None while no fix runs, Fixing while
// it works, Ready or Failed once it ended (and awaits the user's answer),
// WaitingForSteam while it waits.
FixBarState fix_bar_state_of(const Task& fix);

// The bar's two lines for a fix's task.
QString bar_download_status(const Task& fix);
QString bar_mod_fix_status(const Task& fix);
// One mod's state in words (a ModDownload task), and why a mod failed (a
// FixFailure).
QString bar_download_state(const Task& mod);
QString bar_failure_reason(int reason);

// The mod-fix record's derived sizes, from its state, whether its details are
// open and how many task rows it has. The fix bar itself is laid out by
// fix_bar_layout (ui/servers/fix_bar_rules.hpp), whose height also makes room
// for the free-space strip and keeps a finished or failed fix's task list
// open; these are the record's own figures.
bool bar_fix_shown(FixBarState state);
bool bar_running_details(FixBarState state, bool details_open);
bool bar_tasks_open(FixBarState state, bool details_open, int task_rows);
double bar_tasks_height(FixBarState state, bool details_open, int task_rows);
double bar_fix_height(FixBarState state, bool details_open, int task_rows);

class Bar : public tarnik::ui::CatalogueBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Bar(QQmlEngine* engine) : CatalogueBase(engine) {}
    static Bar* create(QQmlEngine* engine, QJSEngine*) { return new Bar(engine); }

    Q_INVOKABLE QString bar_download_status(const tarnik::ui::Task& fix) const;
    Q_INVOKABLE QString bar_mod_fix_status(const tarnik::ui::Task& fix) const;
};

} // namespace tarnik::ui
