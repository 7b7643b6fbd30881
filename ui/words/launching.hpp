#pragma once
// Launching: the progress line of a running launch and the title and
// explanation of one that ended without DayZ running.

#include "ui/bridge/enums/launch_enums.hpp"
#include "ui/words/catalogue_base.hpp"
#include "ui/words/records.hpp"

#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

// The launch's task: its step is the LaunchPhase, done and total the mods
// of its download.
QString launching_progress(const Task& launch);
QString launching_failure_title(int kind);
QString launching_failure_detail(int kind, const QString& detail);

class Launching : public tarnik::ui::CatalogueBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Launching(QQmlEngine* engine) : CatalogueBase(engine) {}
    static Launching* create(QQmlEngine* engine, QJSEngine*) { return new Launching(engine); }

    Q_INVOKABLE QString launching_progress(const tarnik::ui::Task& launch) const;
    Q_INVOKABLE QString launching_failure_title(tarnik::ui::launch_end_enum::LaunchEnd kind) const;
    Q_INVOKABLE QString launching_failure_detail(tarnik::ui::launch_end_enum::LaunchEnd kind,
                                                 const QString& detail) const;
};

} // namespace tarnik::ui
