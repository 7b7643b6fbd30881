#pragma once
// TaskRow: one row of a task list, followed by its id, for a screen that
// shows its own task in its own place:
//
//     TaskRow { id: download; tasks: TasksBridge.tasks; task_id: TaskKind.Update }
//     TaskLine { task: download.task }
//
// `task` is the row's task as it changes, and a task of phase None while
// the list holds no row of that id.

#include "ui/bridge/record_model.hpp"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tarnik::ui {

class TaskRow : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tarnik::ui::RecordModel* tasks READ tasks WRITE set_tasks NOTIFY tasks_changed)
    Q_PROPERTY(int task_id READ task_id WRITE set_task_id NOTIFY task_id_changed)
    Q_PROPERTY(tarnik::ui::Task task READ task NOTIFY task_changed)

public:
    explicit TaskRow(QObject* parent = nullptr) : QObject(parent) {}

    RecordModel* tasks() const { return tasks_; }
    void set_tasks(RecordModel* tasks);
    int task_id() const { return task_id_; }
    void set_task_id(int id);
    Task task() const { return task_; }

signals:
    void tasks_changed();
    void task_id_changed();
    void task_changed();

private:
    void follow();

    QPointer<RecordModel> tasks_;
    int task_id_ = 0;
    Task task_;
};

} // namespace tarnik::ui
