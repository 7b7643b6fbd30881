#include "app/src/startup/snapshot_runner.hpp"
#include "ui/bridge/mods_bridge.hpp"
#include "ui/shell/main_window.hpp"

#include <QQuickWindow>

// The Mods screen's part of a snapshot run: its page, and its demo states
// (`mods:<state>`), which its own service shows.

namespace tarnik::app {

void mods_snapshot_reset(SnapshotRunner&, ui::MainWindow& main) {
    if (auto* mods = main.global<ui::ModsBridge>()) {
        mods->set_open_menu(ui::ModsMenu::None);
        mods->set_open_panel(ui::ModsPanel::None);
    }
}

bool mods_snapshot_token(SnapshotRunner& r, ui::MainWindow& main, const std::string& token) {
    if (token == "mods") {
        main.go_to_page(static_cast<int>(ui::Page::Mods));
        return true;
    }
    if (token.size() <= 4 || token.rfind("mods:", 0) != 0)
        return false;
    main.go_to_page(static_cast<int>(ui::Page::Mods));
    if (token.substr(5) == "downloading")
        snapshot_show_scene(r, "bar-mods");
    if (r.mods.show) {
        QQuickWindow* w = main.window();
        r.mods.show(token.substr(5), static_cast<float>(w->width()),
                    static_cast<float>(w->height()));
        r.mods_shown = true;
    }
    return true;
}

} // namespace tarnik::app
