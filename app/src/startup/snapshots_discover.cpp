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
        panels->post_open_panel(ui::DiscoverPanel::None);
}

namespace {

// The popups a scene opens as the screen's controls would, at the place
// the control stands in a window of that width. The add-to-list popup is
// the service's own to open.
void open_discover_menu(ui::MainWindow& main, const std::string& scene, double width) {
    auto* discover = main.global<ui::DiscoverBridge>();
    if (!discover)
        return;
    struct Place {
        const char* scene;
        ui::DiscoverMenu menu;
        double x;
        double y;
    };
    const Place places[] = {
        {"filters", ui::DiscoverMenu::Filters, 380, 104},
        {"sort", ui::DiscoverMenu::Sort, width - 560, 104},
        {"menu", ui::DiscoverMenu::RowMenu, 420, 220},
        {"setgroup", ui::DiscoverMenu::SetGroup, width - 330, 420},
        {"yours", ui::DiscoverMenu::YourListings, width - 316, 104},
    };
    for (const Place& p : places)
        if (scene == p.scene) {
            discover->set_menu_x(p.x);
            discover->set_menu_y(p.y);
            discover->set_open_menu(p.menu);
        }
}

} // namespace

bool discover_snapshot_token(SnapshotRunner& r, ui::MainWindow& main, const std::string& token) {
    // `discover` alone is the demo directory as it stands; `discover:<scene>`
    // one of its scenes.
    if (token != "discover" && (token.size() <= 9 || token.rfind("discover:", 0) != 0))
        return false;
    main.go_to_page(static_cast<int>(ui::Page::Discover));
    QQuickWindow* w = main.window();
    const std::string scene = token.size() > 9 ? token.substr(9) : std::string("list");
    if (r.discover.show) {
        r.discover.show(scene, static_cast<float>(w->width()), static_cast<float>(w->height()));
        r.discover_shown = true;
        // What the screen keeps of its own: the narrow window's details.
        if (auto* discover = main.global<ui::DiscoverBridge>(); discover && scene == "drawer")
            discover->set_details_open(true);
    }
    open_discover_menu(main, scene, w->width());
    return true;
}

} // namespace tarnik::app
