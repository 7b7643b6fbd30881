#include "ui/tasks/task_rules.hpp"

#include "rt/src/text.hpp"
#include "ui/words/bar.hpp"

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
    const auto phase = static_cast<TaskPhase>(task.phase);
    const auto outcome = static_cast<TaskOutcome>(task.outcome);
    const bool ended = phase == TaskPhase::Ended;
    p.started = (phase == TaskPhase::Working || phase == TaskPhase::Finishing ||
                 phase == TaskPhase::Waiting || ended) &&
                outcome != TaskOutcome::Cancelled;
    p.done = ended && outcome == TaskOutcome::Done;
    p.failed = ended && outcome == TaskOutcome::Failed;
    return p;
}

} // namespace tarnik::ui
