#include "app/src/process/snapshot_list.hpp"
#include "app/src/startup/snapshot_runner.hpp"
#include "ui/bridge/list_bridge.hpp"
#include "ui/bridge/overlay_bridge.hpp"
#include "ui/shell/main_window.hpp"

#include <string>
#include <string_view>
#include <vector>

// The overlay editor's part of a snapshot run. A picture with an `overlay`
// token opens the editor at its reset, through the list and the real
// overlay service, for everywhere or (`overlay:server`) for the selected
// saved server, so its layout has loaded before the tokens: `overlay:four`
// adds overlays up to four, `overlay:flash` runs a test flash and
// `overlay:unsaved` types into the template, each through the global's
// callbacks as the screen's controls would; `overlay:fields`,
// `overlay:targets` and `overlay:colour` open the field popup, the "For"
// list and the custom colour row, the screen's own state, which the next
// reset closes.

namespace tarnik::app {

namespace {

bool overlay_snapshot_wanted(const std::string& state, std::string_view token) {
    for (const auto& t : snapshot_tokens(state))
        if (t == token)
            return true;
    return false;
}

bool overlay_snapshot_any(const std::string& state) {
    for (const auto& t : snapshot_tokens(state))
        if (t == "overlay" || t.rfind("overlay:", 0) == 0)
            return true;
    return false;
}

} // namespace

std::vector<std::string_view> overlay_snapshot_names() {
    return {"overlay",         "overlay:server", "overlay:four",  "overlay:fields",
            "overlay:targets", "overlay:colour", "overlay:flash", "overlay:unsaved"};
}

void overlay_snapshot_reset(SnapshotRunner& r, ui::MainWindow& main) {
    auto* overlay = main.global<ui::OverlayBridge>();
    if (!overlay)
        return;
    overlay->set_fields_open(false);
    overlay->set_open_menu(ui::OverlayMenu::None);
    overlay->set_custom_colour_for(ui::ColourSlot::None);
    overlay->set_custom_colour_text({});
    if (r.index >= r.entries.size())
        return;
    const std::string& state = r.entries[r.index].detail;
    if (!overlay_snapshot_any(state))
        return;
    auto* list = main.global<ui::ListBridge>();
    if (!r.demos.overlay_editor)
        return;
    if (overlay_snapshot_wanted(state, "overlay:server") && list && list->has_selected_row())
        r.demos.overlay_editor(2, list->selected_row().server_id);
    else
        r.demos.overlay_editor(0, 0);
}

bool overlay_snapshot_token(SnapshotRunner&, ui::MainWindow& main, const std::string& token) {
    if (token != "overlay" && token.rfind("overlay:", 0) != 0)
        return false;
    auto* overlay = main.global<ui::OverlayBridge>();
    if (!overlay)
        return true;
    if (token == "overlay:four") {
        for (int n = overlay->overlays_model()->rowCount(); n < 4; ++n)
            overlay->add_overlay();
    } else if (token == "overlay:fields") {
        overlay->set_fields_open(true);
    } else if (token == "overlay:targets") {
        overlay->set_open_menu(ui::OverlayMenu::Targets);
    } else if (token == "overlay:colour") {
        overlay->set_custom_colour_for(ui::ColourSlot::Text);
        overlay->set_custom_colour_text(QStringLiteral("#3A7BD5"));
    } else if (token == "overlay:flash") {
        overlay->test_flash();
    } else if (token == "overlay:unsaved") {
        overlay->set_template(overlay->selected_template() + QStringLiteral(" · {map} {pings}"));
    }
    // `overlay` and `overlay:server` were opened at the reset.
    return true;
}

} // namespace tarnik::app
