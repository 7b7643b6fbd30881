#pragma once
// The launch service's interface callbacks: the fix bar's presses
// (SteamBridge) and the status bar's answer to the wait for Steam
// (StatusBarBridge), each sent to the launch service as the fix's answer,
// never waiting. A service that has ended drops them silently.

#include "app/src/launch/command.hpp"
#include "rt/src/channel.hpp"

namespace tarnik::ui {
class MainWindow;
}

namespace tarnik::app {

// Gives the fix bar's and the status bar's globals their callbacks. On the
// interface thread, once the window exists; installing again replaces them.
void install_launch_actions(ui::MainWindow& window, const rt::Sender<LaunchCommand>& launch);

} // namespace tarnik::app
