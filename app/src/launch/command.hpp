#pragma once
// The message type of the launch service: what the list asks of it (the
// launches it builds the input of, Update mods, the Mods screen's
// download, the fix bar's answers, Cancel), and what the launch's own tasks
// report (its statuses, the fix's tasks). What it tells in return is its
// watch (app/src/services/launch_view.hpp) and its news (news.hpp). The services, the settings and
// the account a launch runs with come from the start-up's watches.

#include "app/src/launch/launch_state.hpp"
#include "launch/src/mod_fix.hpp"
#include "launch/src/offline.hpp"
#include "launch/src/pipeline.hpp"
#include "rt/src/channel.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tarnik::launch {
struct FixTasks;
}

namespace tarnik::app {

namespace to_launch {
// A server's launch (a saved one, or one joined once under the id 0); the
// service gives it the account's part and the profiles folders.
struct LaunchServer {
    launch::LaunchInput input;
};
struct LaunchOffline {
    launch::OfflineLaunchInput input;
};
// The Mods screen's download through the mod fix, with nothing to launch.
struct FixDownload {
    std::vector<launch::ModFixEntry> entries;
};
// Update mods on a saved server: its mods that need a download, through the
// mod fix with the server's name in the fix bar.
struct UpdateMods {
    std::int64_t server_id = 0;
    std::string name;
};
// The fix bar's answer.
struct Answer {
    ui::FixBarAction answer = ui::FixBarAction::Cancel;
};
struct Cancel {};
} // namespace to_launch

namespace launch_cmd {
// The running launch's new status.
struct Status {
    launch::LaunchStatus status;
};
// The fix's new tasks.
struct FixBar {
    std::shared_ptr<launch::FixTasks> tasks;
};
} // namespace launch_cmd

using LaunchCommand = std::variant<to_launch::LaunchServer, to_launch::LaunchOffline,
                                   to_launch::FixDownload, to_launch::UpdateMods, to_launch::Answer,
                                   to_launch::Cancel, launch_cmd::Status, launch_cmd::FixBar>;

// The list's way to the launch service, apart from the list's state so that
// the state's many readers needn't see the launch's messages.
struct LaunchLink {
    rt::Sender<LaunchCommand> sender;
};

} // namespace tarnik::app
