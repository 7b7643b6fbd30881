#pragma once
// The offline profiles service's side of OfflineBridge: its posts written
// into the global's typed values and models, and the global's callbacks
// sent to it as commands.

#include "app/src/offline/command.hpp"
#include "app/src/offline/window.hpp"
#include "rt/src/channel.hpp"

#include <memory>

namespace tarnik::ui {
class OfflineBridge;
}

namespace tarnik::app {

// Connects the global to the service: its callbacks send on `offline`, and
// the returned window side (kept alive by the caller as long as the window;
// it does nothing once the global has gone) takes the service's posts.
std::shared_ptr<OfflineWindow> connect_offline_bridge(ui::OfflineBridge* global,
                                                      rt::Sender<OfflineCommand> offline);

} // namespace tarnik::app
