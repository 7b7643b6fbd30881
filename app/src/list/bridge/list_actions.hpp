#pragma once
// The list service's interface callbacks: the Servers screen's (ListBridge),
// its panels' (ServerPanelsBridge, ServerPanelsExtraBridge), the join and
// cache panels'. Each builds one ListCommand from the
// callback's arguments and sends it on the list service's sender, never
// waiting. When the service has ended, the screen's and the server panels'
// callbacks log "the list service has stopped"; the join panel's and the
// cache panel's drop the command silently. The fix bar's and the status
// bar's answers are the launch's (app/src/launch/bridge/).

#include "app/src/list_inbox/command.hpp"
#include "rt/src/channel.hpp"

#include <memory>

namespace tarnik::ui {
class MainWindow;
}

namespace tarnik::app {

// The way to the launch service (app/src/launch/command.hpp).
struct LaunchLink;

// Gives each of the window's list globals its callbacks; the launch line's
// Cancel goes to the launch service (none: dropped). On the interface
// thread, once the window exists; installing again replaces them.
void install_list_actions(ui::MainWindow& window, const rt::Sender<ListCommand>& list,
                          std::shared_ptr<const LaunchLink> launch);

} // namespace tarnik::app
