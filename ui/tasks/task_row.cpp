/*
 * Keeps a copy of one task from a list, found by its id. A new list, a new id or a change signal
 * from the list leads to follow(), which searches again and announces the task only if the copy
 * differs.
 */
#include "ui/tasks/task_row.hpp"

namespace tarnik::ui {

void TaskRow::set_tasks(RecordModel* tasks) {
    if (tasks_ == tasks)
        return;
    // Otherwise the old list would go on calling follow(). The QPointer is null once that list is
    // destroyed.
    if (tasks_)
        disconnect(tasks_, nullptr, this, nullptr);
    tasks_ = tasks;
    if (tasks) {
        // Every change of the list may change, add or take away the row.
        const auto again = [this] { follow(); };
        connect(tasks, &QAbstractItemModel::dataChanged, this, again);
        connect(tasks, &QAbstractItemModel::rowsInserted, this, again);
        connect(tasks, &QAbstractItemModel::rowsRemoved, this, again);
        connect(tasks, &QAbstractItemModel::rowsMoved, this, again);
        connect(tasks, &QAbstractItemModel::modelReset, this, again);
    }
    emit tasks_changed();
    follow();
}

void TaskRow::set_task_id(int id) {
    if (task_id_ == id)
        return;
    task_id_ = id;
    emit task_id_changed();
    follow();
}

void TaskRow::follow() {
    // Stays a default Task when there is no list, no TaskModel or no such id.
    Task found;
    if (auto* model = dynamic_cast<const TaskModel*>(tasks_.data()))
        for (const TaskView& t : model->records())
            if (t.id == task_id_) {
                found = Task(t);
                break;
            }
    if (found == task_)
        return;
    task_ = found;
    emit task_changed();
}

} // namespace tarnik::ui
