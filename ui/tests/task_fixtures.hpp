#pragma once
// Mod fixes' tasks for the fix bar's tables of cases, which name the bar's
// state by its number.

#include "seam/src/task_record.hpp"
#include "ui/bridge/enums/launch_enums.hpp"

// A mod fix's task in the bar's state `bar_state` (a FixBarState's number):
// the phase and outcome a fix in that state has, the inverse of
// fix_bar_state_of. A number that is no state gives a phase of that number.
inline tarnik::ui::TaskView fix_task_in(int bar_state) {
    using namespace tarnik::ui;
    TaskView t;
    t.kind = TaskKind::ModFix;
    switch (static_cast<FixBarState>(bar_state)) {
    case FixBarState::None:
        break;
    case FixBarState::Fixing:
        t.phase = TaskPhase::Working;
        break;
    case FixBarState::Ready:
        t.phase = TaskPhase::Ended;
        t.outcome = TaskOutcome::Done;
        break;
    case FixBarState::Failed:
        t.phase = TaskPhase::Ended;
        t.outcome = TaskOutcome::Failed;
        break;
    case FixBarState::WaitingForSteam:
        t.phase = TaskPhase::Waiting;
        break;
    default:
        t.phase = static_cast<TaskPhase>(bar_state);
        break;
    }
    return t;
}
