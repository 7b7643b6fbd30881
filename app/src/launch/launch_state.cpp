#include "app/src/launch/launch_state.hpp"

#include "launch/src/fix_tasks.hpp"
#include "ui/bridge/enums/launch_enums.hpp"

namespace tarnik::app {

namespace {

// The launch's phase while DayZ runs.
constexpr std::int32_t game_running_phase = 4;

bool fix_failed(const launch::FixTasks* t) {
    return t && t->fix.phase == ui::TaskPhase::Ended && t->fix.outcome == ui::TaskOutcome::Failed;
}

} // namespace

LaunchStatusChange take_launch_status(LaunchState& s, LaunchStatus status, std::int64_t now_s) {
    LaunchStatusChange change;
    const auto old_phase = s.launch_status.phase;
    const bool was_running = old_phase >= 1;
    s.launch_status = std::move(status);
    const auto new_phase = s.launch_status.phase;
    if ((old_phase == game_running_phase) != (new_phase == game_running_phase)) {
        if (new_phase == game_running_phase)
            s.game_started_at = now_s;
        change.game_running_changed = true;
    }
    if (new_phase == 0 && was_running) {
        s.launch_answers.reset();
        change.ended = true;
    }
    return change;
}

bool take_fix_tasks(LaunchState& s, std::shared_ptr<launch::FixTasks> tasks) {
    if (!tasks)
        return false;
    // No fix runs any more: nothing may answer it, and a launch or another
    // fix may start.
    if (tasks->fix.phase == ui::TaskPhase::None)
        s.launch_answers.reset();
    const bool failed_before = fix_failed(s.fix_bar.get());
    s.fix_bar = std::move(tasks);
    return fix_failed(s.fix_bar.get()) && !failed_before;
}

void answer_fix(const LaunchState& s, std::int32_t answer) {
    constexpr auto last = static_cast<std::int32_t>(ui::FixBarAction::Dismiss);
    if (s.launch_answers && answer >= 0 && answer <= last)
        s.launch_answers->send(static_cast<std::uint8_t>(answer));
}

void cancel_launch(const LaunchState& s) {
    if (s.launch_token)
        s.launch_token->cancel();
}

} // namespace tarnik::app
