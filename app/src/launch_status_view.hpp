#pragma once
// What the window receives of the running launch (`launch_status` of the
// main window): the list service copies its launch status into it field for
// field, and the launch words and the details panel read it.

#include <cstdint>
#include <limits>
#include <string>

namespace tarnik::app {

struct LaunchStatusView {
    // The detail text that goes with `end_kind` (fills the failure sentences).
    std::string detail;
    // Mods downloaded so far in the launch's download phase.
    std::int32_t downloaded = 0;
    // How the launch ended (1 to 17); 0 while it runs or when none ended.
    std::int32_t end_kind = 0;
    // Percent of the launch's download, 0 to 100.
    std::int32_t percent = 0;
    // The saved server being launched; -1 when none or when the id does not
    // fit in 32 bits.
    std::int32_t server_id = -1;
    // 1 checking mods, 2 downloading mods, 3 starting DayZ, 4 DayZ running,
    // 5 clearing caches, 6 waiting for the user's answer, 7 waiting for
    // Steam, 8 waiting for the user to sign in; any other value: no phase.
    std::int32_t phase = 0;
    // Mods in the launch's download.
    std::int32_t mods_total = 0;
    // Whole seconds the launch has waited so far for Steam's window.
    std::int32_t wait_seconds = 0;
    // The launch is an offline profile's rather than a saved server's.
    bool offline = false;
    bool operator==(const LaunchStatusView&) const = default;
};

// A 64-bit id as the window's 32-bit one: -1 when it does not fit.
constexpr std::int32_t window_id(std::int64_t id) {
    return id >= std::numeric_limits<std::int32_t>::min() &&
                   id <= std::numeric_limits<std::int32_t>::max()
               ? static_cast<std::int32_t>(id)
               : -1;
}

} // namespace tarnik::app
