#pragma once
// The list service's interface callbacks: the Servers screen's (ListBridge),
// its panels' (ServerPanelsBridge, ServerPanelsExtraBridge), the join and
// cache panels' and the status bar's. Each builds one ListCommand from the
// callback's arguments and sends it on the list service's sender, never
// waiting. When the service has ended, the screen's and the server panels'
// callbacks log "the list service has stopped"; the status bar's, the join
// panel's and the cache panel's drop the command silently.

#include "app/src/list/command.hpp"
#include "rt/src/channel.hpp"

namespace tarnik::ui {
class MainWindow;
}

namespace tarnik::app {

// Gives each of the window's list globals its callbacks. On the interface
// thread, once the window exists; installing again replaces them.
void install_list_actions(ui::MainWindow& window, const rt::Sender<ListCommand>& list);

} // namespace tarnik::app
