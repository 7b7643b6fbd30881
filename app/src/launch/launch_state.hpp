#pragma once
// What the program keeps of a launch while it runs: its last status, the
// answers its mod fix waits for, its stop, the offline profile it started
// and the fix's tasks. One record, so that the launch's own code owns it
// rather than fields spread through the list's state.

#include "app/src/services/launch_view.hpp"
#include "rt/src/cancel.hpp"
#include "rt/src/channel.hpp"
#include "ui/bridge/enums/launch_enums.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tarnik::launch {
// A mod fix's tasks (launch/src/fix_tasks.hpp).
struct FixTasks;
} // namespace tarnik::launch

namespace tarnik::app {

struct LaunchState {
    LaunchStatus launch_status;
    // Where the fix bar's answers go while a mod fix can ask (a launch's or
    // the Mods screen's download).
    std::optional<rt::Sender<std::uint8_t>> launch_answers;
    std::optional<rt::CancelToken> launch_token;
    std::optional<LaunchedProfile> launched_profile;
    std::shared_ptr<launch::FixTasks> fix_bar;
    // Starts taken, refused ones too (LaunchView::starts_taken).
    std::uint64_t starts_taken = 0;
};

// The launch's record as its watch shows it.
LaunchView launch_view_of(const LaunchState& s);

// A launch runs, or a mod fix can still ask: another launch or fix waits.
inline bool launch_busy(const LaunchState& s) {
    return s.launch_status.phase != ui::LaunchPhase::None || s.launch_answers.has_value();
}

// What a new status changed, for the launch and for whoever shows it.
struct LaunchStatusChange {
    // DayZ began or stopped running.
    bool game_running_changed = false;
    // The launch ended after it had run: nothing may answer its fix any more.
    bool ended = false;
};

// What going from status `before` to `now` changed.
LaunchStatusChange launch_status_change(const LaunchStatus& before, const LaunchStatus& now);

// Takes the launch's new status; a launch that ended frees its fix's answers.
LaunchStatusChange take_launch_status(LaunchState& s, LaunchStatus status);

// Whether the fix failed in `now` and hadn't in `before` (either may be none).
bool fix_failed_now(const launch::FixTasks* before, const launch::FixTasks* now);

// Takes the fix's new tasks; true when the fix has failed just now, so that
// its tasks open as after Details. A record that says no fix runs any more
// frees the fix's answers.
bool take_fix_tasks(LaunchState& s, std::shared_ptr<launch::FixTasks> tasks);

// Hands the fix bar's answer (a FixBarAction) to the fix that waits for it;
// an answer out of range, or with no fix asking, is dropped.
void answer_fix(const LaunchState& s, ui::FixBarAction answer);

// Stops the running launch, if there is one.
void cancel_launch(const LaunchState& s);

} // namespace tarnik::app
