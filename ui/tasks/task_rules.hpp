#pragma once
// What a task line (TaskLine.qml) shows for a task: its state in words, its
// size, whether its progress shows, and whether it ended done or failed.
// Decided here, for every kind of task; the line only draws it.

#include "ui/bridge/record_values.hpp"
#include "ui/words/catalogue_base.hpp"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

class TaskLineParts {
    Q_GADGET
    QML_VALUE_TYPE(taskLineParts)
    // The task's state in words ("Downloading", "Failed: Steam refused it").
    Q_PROPERTY(QString status MEMBER status)
    // Its size in words; empty when unknown.
    Q_PROPERTY(QString size MEMBER size)
    // How full its bar is, 0 to 100: a scan's share of its items, any other
    // task's percent.
    Q_PROPERTY(int percent MEMBER percent)
    // Its progress bar and percent show: it has started and wasn't cancelled.
    Q_PROPERTY(bool started MEMBER started)
    Q_PROPERTY(bool done MEMBER done)
    Q_PROPERTY(bool failed MEMBER failed)

public:
    QString status;
    QString size;
    int percent = 0;
    bool started = false;
    bool done = false;
    bool failed = false;
    bool operator==(const TaskLineParts&) const = default;
};

// A task's state in words, in its kind's terms. A kind whose tasks show as
// lines gives its own words here; the others read as one mod's download.
QString task_state_words(const Task& task);

TaskLineParts task_line_parts(const Task& task);

// How much of the task is done, in the words of the part that shows it:
// `words` is that part's translation of "{} of {}", filled with the bytes
// done and the bytes in all ("12 MB of 38 MB"). Empty while either is
// unknown.
QString task_amount(const Task& task, const QString& words);

Task working_task(TaskKind kind, int percent);

// QML's way to the rules above; it follows the language like a catalogue.
class TaskRules : public tarnik::ui::CatalogueBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit TaskRules(QQmlEngine* engine) : CatalogueBase(engine) {}
    static TaskRules* create(QQmlEngine* engine, QJSEngine*) { return new TaskRules(engine); }

    Q_INVOKABLE tarnik::ui::TaskLineParts line(const tarnik::ui::Task& task) const {
        depend_on_language();
        return task_line_parts(task);
    }
    Q_INVOKABLE QString amount(const tarnik::ui::Task& task, const QString& words) const {
        depend_on_language();
        return task_amount(task, words);
    }
    // The task is under way: a line that shows a running task goes once it
    // has ended or its row has gone.
    Q_INVOKABLE bool running(const tarnik::ui::Task& task) const { return task_running(task); }
    // A task at work, `percent` done, for a row that carries only its
    // percent (a mod's download in the Mods list and its inspector).
    Q_INVOKABLE tarnik::ui::Task working(tarnik::ui::task_kind_enum::TaskKind kind,
                                         int percent) const {
        return working_task(kind, percent);
    }
};

} // namespace tarnik::ui
