/*
 * Connects the window's help bridge, and does no more: no service is spawned here and no receiver
 * is taken.
 */
#include "app/src/help/bridge/help_window_bridge.hpp"
#include "app/src/startup/service_starts.hpp"
#include "app/src/startup/subsystems.hpp"
#include "ui/bridge/help_bridge.hpp"
#include "ui/shell/main_window.hpp"

namespace tarnik::app {

void start_help(StartContext& ctx) {
    help::connect_help_bridge(ctx.main->global<ui::HelpBridge>());
}

} // namespace tarnik::app
