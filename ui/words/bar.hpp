#pragma once
// Bar: the status bar's download and mod-fix lines and the download rows'
// state words.

#include "ui/words/catalogue_base.hpp"
#include "ui/words/records.hpp"

#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

QString bar_download_status(const StatusBarFields& bar);
QString bar_mod_fix_status(const StatusBarFields& bar);
QString bar_download_state(int state, int reason);
QString bar_failure_reason(int reason);

// The mod-fix record's derived sizes, from its phase, whether its details are
// open and how many task rows it has. The fix bar itself is laid out by
// fix_bar_layout (ui/servers/fix_bar_rules.hpp), whose height also makes room
// for the free-space strip and keeps a finished or failed fix's task list
// open; these are the record's own figures.
bool bar_fix_shown(int phase);
bool bar_running_details(int phase, bool details_open);
bool bar_tasks_open(int phase, bool details_open, int task_rows);
double bar_tasks_height(int phase, bool details_open, int task_rows);
double bar_fix_height(int phase, bool details_open, int task_rows);

class Bar : public CatalogueBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Bar(QQmlEngine* engine) : CatalogueBase(engine) {}
    static Bar* create(QQmlEngine* engine, QJSEngine*) { return new Bar(engine); }

    Q_INVOKABLE QString bar_download_status(const tarnik::ui::StatusBar& bar) const;
    Q_INVOKABLE QString bar_mod_fix_status(const tarnik::ui::StatusBar& bar) const;
    Q_INVOKABLE QString bar_download_state(double state, double reason) const;
    Q_INVOKABLE QString bar_failure_reason(double reason) const;
};

} // namespace tarnik::ui
