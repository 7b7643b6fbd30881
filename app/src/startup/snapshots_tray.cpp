#include "app/src/startup/snapshot_runner.hpp"
#include "rt/src/numbers.hpp"
#include "ui/bridge/tray_bridge.hpp"
#include "ui/shell/main_window.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

// The tray's part of a snapshot run: `quit:<n>` shows the question asked
// when the tray's Quit comes while n mods download, over the page shown.

namespace tarnik::app {

void tray_snapshot_reset(SnapshotRunner&, ui::MainWindow& main) {
    if (auto* tray = main.global<ui::TrayBridge>())
        tray->post_downloading_count(0);
}

bool tray_snapshot_token(SnapshotRunner&, ui::MainWindow& main, const std::string& token) {
    constexpr std::string_view prefix = "quit:";
    if (token.rfind(prefix, 0) != 0)
        return false;
    const auto n = rt::parse_signed_i64(std::string_view(token).substr(prefix.size()));
    auto* tray = main.global<ui::TrayBridge>();
    if (tray && n && *n > 0)
        tray->post_downloading_count(
            static_cast<int>(std::min<std::int64_t>(*n, std::numeric_limits<std::int32_t>::max())));
    return true;
}

} // namespace tarnik::app
