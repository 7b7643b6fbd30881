#pragma once
// What the launch shows of itself, the value of its watch
// (SharedWatches::launch): its status, the offline profile it started, the
// fix bar and whether a start may go. The launch service writes it; the
// list, the Discord presence and the overlay follow it.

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

// The running launch as the program keeps it and the launch pipeline
// reports it.
struct LaunchStatus {
    std::string text;
    // The saved server's id; for an offline profile minus the profile's id
    // (ids below 1 taken as 1), so never 0 or positive.
    std::int64_t target_id = 0;
    ui::LaunchPhase phase = ui::LaunchPhase::None;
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
    bool operator==(const LaunchedProfile&) const = default;
};

// What a start refused by the launch service was, for the list's notice.
enum class LaunchStart : std::uint8_t { Launch, LaunchLocal, ModsScreenDownload, UpdateMods };

// What the launch service shows of its launch, the value of its watch: the
// list follows it, posts the status and the fix bar, and refuses a second
// launch early on it.
struct LaunchView {
    LaunchStatus launch_status;
    std::optional<LaunchedProfile> launched_profile;
    std::shared_ptr<const launch::FixTasks> fix_bar;
    // A mod fix can still ask (a launch's, or the Mods screen's download).
    bool fix_can_ask = false;
    // How many starts (launches and downloads) the service has taken,
    // refused ones too: while the list has sent more, one is on its way.
    std::uint64_t starts_taken = 0;
    bool operator==(const LaunchView&) const = default;
};

// A launch runs, or a mod fix can still ask, as the view shows it.
inline bool launch_busy(const LaunchView& v) {
    return v.launch_status.phase != ui::LaunchPhase::None || v.fix_can_ask;
}

} // namespace tarnik::app
