#pragma once
// The list service's interface callbacks: each handler builds one
// ListCommand from the callback's arguments and sends it on its own clone of
// the list service's sender, never waiting. When the service has ended, the
// main window's and the server panels' callbacks log "the list service has
// stopped"; the status bar's, the join panel's and the cache panel's drop
// the command silently.

#include "app/src/list/command.hpp"
#include "rt/src/channel.hpp"

namespace tarnik::ui {
class MainWindow;
}

namespace tarnik::app {

// On the interface thread, once the window exists; installing again
// replaces the earlier handlers.
void install_list_callbacks(ui::MainWindow& window, const rt::Sender<ListCommand>& list);

} // namespace tarnik::app
