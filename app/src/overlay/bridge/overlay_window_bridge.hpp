#pragma once
// The overlay service's side of OverlayBridge: its posts written into the
// global's typed values and models, and the global's callbacks sent to it
// as commands.

#include "app/src/overlay/command.hpp"
#include "app/src/overlay/window.hpp"
#include "rt/src/channel.hpp"

#include <memory>

namespace tarnik::ui {
class OverlayBridge;
} // namespace tarnik::ui

namespace tarnik::app::overlay {

// Connects the global to the service. The service's start is answered
// with the window's words for day and night.
std::shared_ptr<OverlayWindow> connect_overlay_bridge(ui::OverlayBridge* global,
                                                      rt::Sender<OverlayCommand> to);

} // namespace tarnik::app::overlay
