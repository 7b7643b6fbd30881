/*
 * Keeps the launch record consistent as statuses and fix tasks arrive, and derives from it the
 * view that others see. The take functions replace a stored value and report what changed against
 * the old one, while the comparisons themselves are functions without side effects. The sender in
 * launch_answers ties the parts together: while it is set a fix can be answered, and it is cleared
 * when the launch ends or the fix's phase is None.
 */
#include "app/src/launch/launch_state.hpp"

#include "launch/src/fix_tasks.hpp"
#include "ui/bridge/enums/launch_enums.hpp"

namespace tarnik::app {

namespace {

// The launch's phase while DayZ runs.
constexpr ui::LaunchPhase game_running_phase = ui::LaunchPhase::DayZRunning;

bool fix_failed(const launch::FixTasks* t) {
    return t && t->fix.phase == ui::TaskPhase::Ended && t->fix.outcome == ui::TaskOutcome::Failed;
}

} // namespace

LaunchStatusChange launch_status_change(const LaunchStatus& before, const LaunchStatus& now) {
    LaunchStatusChange change;
    change.game_running_changed =
        (before.phase == game_running_phase) != (now.phase == game_running_phase);
    // Only the step into None counts, so a repeated None reports no second end.
    change.ended = now.phase == ui::LaunchPhase::None && before.phase != ui::LaunchPhase::None;
    return change;
}

LaunchStatusChange take_launch_status(LaunchState& s, LaunchStatus status) {
    // Compared before the move below overwrites the old status.
    const auto change = launch_status_change(s.launch_status, status);
    s.launch_status = std::move(status);
    if (change.ended)
        s.launch_answers.reset();
    return change;
}

LaunchView launch_view_of(const LaunchState& s) {
    LaunchView v;
    v.launch_status = s.launch_status;
    v.launched_profile = s.launched_profile;
    v.fix_bar = s.fix_bar;
    v.fix_can_ask = s.launch_answers.has_value();
    v.starts_taken = s.starts_taken;
    return v;
}

bool take_fix_tasks(LaunchState& s, std::shared_ptr<launch::FixTasks> tasks) {
    if (!tasks)
        return false;
    // No fix runs any more: nothing may answer it, and a launch or another
    // fix may start.
    if (tasks->fix.phase == ui::TaskPhase::None)
        s.launch_answers.reset();
    // The old record is kept alive here so that it can still be compared once the new one has
    // taken its place.
    auto before = std::move(s.fix_bar);
    s.fix_bar = std::move(tasks);
    return fix_failed_now(before.get(), s.fix_bar.get());
}

bool fix_failed_now(const launch::FixTasks* before, const launch::FixTasks* now) {
    // A failed record followed by another failed one gives false, so one failure is reported once.
    return fix_failed(now) && !fix_failed(before);
}

void answer_fix(const LaunchState& s, ui::FixBarAction answer) {
    constexpr auto last = static_cast<std::int32_t>(ui::FixBarAction::Dismiss);
    const auto n = static_cast<std::int32_t>(answer);
    // With Dismiss at 4, answers 0 to 4 pass while -1 or 5 is dropped, which also keeps the cast
    // to eight bits exact.
    if (s.launch_answers && n >= 0 && n <= last)
        s.launch_answers->send(static_cast<std::uint8_t>(n));
}

void cancel_launch(const LaunchState& s) {
    if (s.launch_token)
        s.launch_token->cancel();
}

} // namespace tarnik::app
