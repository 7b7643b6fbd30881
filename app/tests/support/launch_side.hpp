#pragma once
// The launch service beside a test's list: its state driven on the test's
// thread, its queued commands handled when the test pumps it, and each new
// value of its watch sent to the list's channel as the list's subscription
// sends it in the program. The launch's tasks run on the test's executor.

#include "app/src/launch/launch_state.hpp"
#include "app/src/list_inbox/command.hpp"
#include "app/src/services/settings_in_force.hpp"
#include "app/src/services/shared_services.hpp"
#include "rt/src/channel.hpp"
#include "rt/src/runtime.hpp"

#include <cstddef>
#include <limits>
#include <memory>

namespace tarnik::app {
struct LaunchLink;
}

namespace tarnik::app::test {

class LaunchSide {
public:
    LaunchSide(rt::Sender<ListCommand> list, rt::Executor executor);
    ~LaunchSide();
    LaunchSide(const LaunchSide&) = delete;
    LaunchSide& operator=(const LaunchSide&) = delete;

    // The list's way to the service (ListState::launch_link).
    std::shared_ptr<LaunchLink> link() const;

    // Handles up to `most` of the commands queued for the service now;
    // how many it handled.
    std::size_t pump(std::size_t most = std::numeric_limits<std::size_t>::max());

    // The service's own record of the launch, and its watch's value.
    const LaunchState& launch() const;
    LaunchView view() const;

    // The services a launch runs with, once they were handed over; a test
    // may change them before the next pump.
    SharedServices& services();
    // Publishes the services and the settings in force as start-up does
    // (the launch reads both from their watches as a launch starts).
    void hand_over(SharedServices services, SettingsValue settings = nullptr);

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

} // namespace tarnik::app::test
