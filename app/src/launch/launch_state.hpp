#pragma once
// What the program keeps of a launch while it runs: its last status, the
// answers its mod fix waits for, its stop, the offline profile it started
// and the fix's tasks. One record, so that the launch's own code owns it
// rather than fields spread through the list's state.

#include "rt/src/cancel.hpp"
#include "rt/src/channel.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tarnik::launch {
// A mod fix's tasks (launch/src/fix_tasks.hpp).
struct FixTasks;
} // namespace tarnik::launch

namespace tarnik::app {

// The running launch as the program keeps it and the launch pipeline
// reports it.
struct LaunchStatus {
    std::string text;
    // The saved server's id; for an offline profile minus the profile's id
    // (ids below 1 taken as 1), so never 0 or positive.
    std::int64_t target_id = 0;
    // 0 none, 1 checking mods, 2 downloading mods, 3 starting DayZ, 4 DayZ
    // running, 5 clearing caches, 6 waiting for the user's answer, 7 waiting
    // for Steam, 8 waiting for the user to sign in to Steam.
    std::int32_t phase = 0;
    std::uint32_t counters[4] = {0, 0, 0, 0};
    // Whole seconds waited so far for Steam's window, in phase 7.
    std::uint32_t wait_seconds = 0;
    bool operator==(const LaunchStatus&) const = default;
};

// The offline profile a status is of (minus its target id), or 0 for a
// server's launch: the window shows an offline outcome only on that
// profile's page.
constexpr std::int64_t offline_profile_of(const LaunchStatus& status) {
    return status.target_id < 0 && status.target_id > INT64_MIN ? -status.target_id : 0;
}

// The offline profile that was launched last.
struct LaunchedProfile {
    std::string name;
    std::int64_t id = 0;
    bool overlay = false;
};

struct LaunchState {
    LaunchStatus launch_status;
    // Where the fix bar's answers go while a mod fix can ask (a launch's or
    // the Mods screen's download).
    std::optional<rt::Sender<std::uint8_t>> launch_answers;
    std::optional<rt::CancelToken> launch_token;
    std::optional<LaunchedProfile> launched_profile;
    std::shared_ptr<launch::FixTasks> fix_bar;
    // When DayZ last started running, Unix seconds.
    std::int64_t game_started_at = 0;
};

// A launch runs, or a mod fix can still ask: another launch or fix waits.
inline bool launch_busy(const LaunchState& s) {
    return s.launch_status.phase > 0 || s.launch_answers.has_value();
}

// What a new status changed, for whoever shows the launch.
struct LaunchStatusChange {
    // DayZ began or stopped running.
    bool game_running_changed = false;
    // The launch ended after it had run: nothing may answer its fix any more.
    bool ended = false;
};

// Takes the launch's new status; `now_s` is the wall clock in Unix seconds,
// kept as the game's start when DayZ begins running.
LaunchStatusChange take_launch_status(LaunchState& s, LaunchStatus status, std::int64_t now_s);

// Takes the fix's new tasks; true when the fix has failed just now, so that
// its tasks open as after Details. A record that says no fix runs any more
// frees the fix's answers.
bool take_fix_tasks(LaunchState& s, std::shared_ptr<launch::FixTasks> tasks);

// Hands the fix bar's answer (a FixBarAction) to the fix that waits for it;
// an answer out of range, or with no fix asking, is dropped.
void answer_fix(const LaunchState& s, std::int32_t answer);

// Stops the running launch, if there is one.
void cancel_launch(const LaunchState& s);

} // namespace tarnik::app
