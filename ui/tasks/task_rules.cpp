/*
 * Works out what a task line shows from the task alone, without keeping anything.
 * task_line_parts() gathers the state words, size, percent and flags in one value, so the line
 * draws them from the same moment.
 */
#include "ui/tasks/task_rules.hpp"

#include "rt/src/text.hpp"
#include "ui/words/bar.hpp"
#include "ui/words/translate.hpp"

#include <algorithm>

namespace tarnik::ui {

QString task_state_words(const Task& task) {
    switch (static_cast<TaskKind>(task.kind)) {
    case TaskKind::ModDownload:
    default:
        return bar_download_state(task);
    }
}

TaskLineParts task_line_parts(const Task& task) {
    TaskLineParts p;
    p.status = task_state_words(task);
    p.size = QString::fromStdString(format_byte_size(known_bytes(task.bytes_total)));
    // Negative counts are raised to 0 before the cast, because -1 would turn into a huge unsigned
    // number. The other kinds bring a percent of their own, held to 0 to 100, so 120 fills the bar
    // and no more.
    p.percent = static_cast<TaskKind>(task.kind) == TaskKind::ModScan
                    ? task_percent(static_cast<std::uint64_t>(std::max(task.done, 0)),
                                   static_cast<std::uint64_t>(std::max(task.total, 0)))
                    : std::clamp(task.percent, 0, 100);
    const auto phase = static_cast<TaskPhase>(task.phase);
    const auto outcome = static_cast<TaskOutcome>(task.outcome);
    const bool ended = phase == TaskPhase::Ended;
    // A cancelled task counts as not started even once it has ended, which hides its bar.
    p.started = (phase == TaskPhase::Working || phase == TaskPhase::Finishing ||
                 phase == TaskPhase::Waiting || ended) &&
                outcome != TaskOutcome::Cancelled;
    p.done = ended && outcome == TaskOutcome::Done;
    p.failed = ended && outcome == TaskOutcome::Failed;
    return p;
}

QString task_amount(const Task& task, const QString& words) {
    // Either amount below 0 is unknown, and half a phrase would mislead.
    if (task.bytes_done < 0 || task.bytes_total < 0)
        return QString();
    return fill_placeholders(
        words,
        {QString::fromStdString(format_byte_size(known_bytes(task.bytes_done))),
         QString::fromStdString(format_byte_size(known_bytes(task.bytes_total)))},
        1);
}

Task working_task(TaskKind kind, int percent) {
    TaskView t;
    t.kind = kind;
    t.phase = TaskPhase::Working;
    t.percent = percent;
    return Task(t);
}

} // namespace tarnik::ui
