#pragma once
// TasksBridge: the window's one list of long tasks that run one of a kind
// at a time (an update's download, a data-folder move or measurement, a
// setup's export or import, a Discover sync). Each service posts its task
// into `tasks` through its window side; a screen shows its own task's row
// through a TaskRow bound to it and a TaskLine that draws it. Such a task's
// id is its kind, so each kind has one row at most.

#include "ui/bridge/record_model.hpp"
#include "seam/src/task_record.hpp"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <algorithm>
#include <vector>

namespace tarnik::ui {

// The id a task of a kind that runs one at a time has in TasksBridge.tasks.
constexpr std::int32_t task_id_of(TaskKind kind) {
    return static_cast<std::int32_t>(kind);
}

class TasksBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Every task under way, each a row keyed by its id (TaskView roles,
    // `record` the whole task).
    Q_PROPERTY(tarnik::ui::RecordModel* tasks READ tasks_model CONSTANT)

public:
    explicit TasksBridge(QObject* parent = nullptr)
        : QObject(parent), tasks_(new TaskModel(this)) {}

    TaskModel& tasks() { return *tasks_; }
    RecordModel* tasks_model() const { return tasks_; }

    // Puts the task in its row (by its id), or adds it at the end; a task
    // whose phase is None has ended and its row goes.
    void post_task(TaskView task) {
        std::vector<TaskView> next = tasks_->records();
        const auto same = [&](const TaskView& t) { return t.id == task.id; };
        auto at = std::find_if(next.begin(), next.end(), same);
        if (task.phase == TaskPhase::None) {
            if (at == next.end())
                return;
            next.erase(at);
        } else if (at != next.end()) {
            *at = std::move(task);
        } else {
            next.push_back(std::move(task));
        }
        tasks_->replace(std::move(next));
    }

private:
    TaskModel* tasks_;
};

} // namespace tarnik::ui
