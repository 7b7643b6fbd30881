#include "app/src/startup/snapshot_runner.hpp"
#include "ui/bridge/funding_bridge.hpp"
#include "ui/shell/main_window.hpp"

// The first-run setup's part of a snapshot run: the funding notice it
// raises.

namespace tarnik::app {

void setup_snapshot_reset(SnapshotRunner&, ui::MainWindow& main) {
    if (auto* funding = main.global<ui::FundingBridge>())
        funding->post_funding_notice_shown(false);
}

bool setup_snapshot_token(SnapshotRunner&, ui::MainWindow& main, const std::string& token) {
    if (token != "funding")
        return false;
    if (auto* funding = main.global<ui::FundingBridge>())
        funding->post_funding_notice_shown(true);
    return true;
}

} // namespace tarnik::app
