#include "app/src/startup/snapshot_runner.hpp"
#include "ui/bridge/discover_bridge.hpp"
#include "ui/bridge/discover_panels_bridge.hpp"
#include "ui/shell/main_window.hpp"

#include <QQuickWindow>

// The Discover screen's part of a snapshot run: its page, and its demo
// states (`discover:<state>`), which its own service shows on a fixed clock.

namespace tarnik::app {

void discover_snapshot_reset(SnapshotRunner&, ui::MainWindow& main) {
    if (auto* discover = main.global<ui::DiscoverBridge>()) {
        discover->set_open_menu(ui::DiscoverMenu::None);
        discover->set_details_open(false);
    }
    if (auto* panels = main.global<ui::DiscoverPanelsBridge>())
        panels->set_open_panel(ui::DiscoverPanel::None);
}

bool discover_snapshot_token(SnapshotRunner& r, ui::MainWindow& main, const std::string& token) {
    // `discover` alone is the demo directory as it stands; `discover:<scene>`
    // one of its scenes.
    if (token != "discover" && (token.size() <= 9 || token.rfind("discover:", 0) != 0))
        return false;
    main.go_to_page(static_cast<int>(ui::Page::Discover));
    if (r.discover.show) {
        QQuickWindow* w = main.window();
        const std::string scene = token.size() > 9 ? token.substr(9) : std::string("list");
        r.discover.show(scene, static_cast<float>(w->width()), static_cast<float>(w->height()));
        r.discover_shown = true;
        // What the screen keeps of its own: the narrow window's details, and
        // the row menu (over the selected listing, once its entries come).
        if (auto* discover = main.global<ui::DiscoverBridge>()) {
            if (scene == "drawer")
                discover->set_details_open(true);
            if (scene == "menu") {
                discover->set_menu_x(w->width() / 2.0);
                discover->set_menu_y(200);
                discover->set_open_menu(ui::DiscoverMenu::RowMenu);
            }
        }
    }
    return true;
}

} // namespace tarnik::app
