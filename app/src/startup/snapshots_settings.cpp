#include "app/src/startup/snapshot_runner.hpp"
#include "rt/src/numbers.hpp"
#include "ui/bridge/server_list_bridge.hpp"
#include "ui/bridge/settings_bridge.hpp"
#include "ui/shell/main_window.hpp"

#include <QQuickWindow>

#include <algorithm>

// The Settings screen's part of a snapshot run: its page and the states
// `settings:<state>` of its own values (the search, a section, an open
// choice menu, a clamped number, a group being renamed). Each token shows
// the page and then only sets SettingsBridge, as the screen's own controls
// would; what the settings service answers (a search) comes back through it.

namespace tarnik::app {

namespace {

using ui::SettingsBridge;
using ui::SettingsChoice;
using ui::SettingsSection;

// Where a menu opened by the row stands: the fields sit right of the page's
// section list and the rows' 280 px titles, the rows the jump brings to the
// top a little below the header.
void open_choice(SettingsBridge& settings, ui::MainWindow& main, SettingsSection section,
                 SettingsChoice menu, double below_top) {
    auto* shell = main.global<ui::ServerListBridge>();
    const double rail = shell ? shell->rail_width() : 176;
    const double width = main.window()->width();
    const double content = std::min(width - rail - 240, 960.0);
    const double left = rail + 200 + ((width - rail - 200) - (content + 40)) / 2 + 20;
    settings.set_section_request(section);
    settings.set_menu_x(left + 296);
    settings.set_menu_y(40 + 44 + below_top);
    settings.set_choice_menu(menu);
}

std::optional<int> section_number(std::string_view text) {
    const auto n = rt::parse_signed_i64(text);
    if (!n || *n < 0 || *n > static_cast<int>(SettingsSection::Diagnostics))
        return std::nullopt;
    return static_cast<int>(*n);
}

} // namespace

void settings_snapshot_reset(SnapshotRunner&, ui::MainWindow& main) {
    auto* settings = main.global<SettingsBridge>();
    if (!settings)
        return;
    settings->set_choice_menu(SettingsChoice::None);
    settings->set_renaming_group(-1);
    settings->post_clamped_row(ui::ClampedRow::None);
    if (!settings->search_text().isEmpty()) {
        settings->set_search_text(QString());
        settings->search(QString());
    }
    // The page keeps its place while others show: back to its top.
    settings->set_section_request(SettingsSection::Account);
}

bool settings_snapshot_token(SnapshotRunner&, ui::MainWindow& main, const std::string& token) {
    constexpr std::string_view prefix = "settings:";
    if (token.rfind(prefix, 0) != 0)
        return false;
    auto* settings = main.global<SettingsBridge>();
    main.go_to_page(static_cast<int>(ui::Page::Settings));
    if (!settings)
        return true;
    const std::string_view state = std::string_view(token).substr(prefix.size());
    if (state == "top") {
        settings->set_section_request(SettingsSection::Account);
    } else if (state.rfind("search:", 0) == 0) {
        const auto text = QString::fromStdString(std::string(state.substr(7)));
        settings->set_search_text(text);
        settings->search(text);
    } else if (state.rfind("section:", 0) == 0) {
        if (auto n = section_number(state.substr(8)))
            settings->set_section_request(static_cast<SettingsSection>(*n));
    } else if (state == "menu:resolution") {
        open_choice(*settings, main, SettingsSection::Launching, SettingsChoice::Resolution, 430);
    } else if (state == "menu:double-click") {
        open_choice(*settings, main, SettingsSection::ServerList, SettingsChoice::DoubleClick, 190);
    } else if (state == "menu:middle-click") {
        open_choice(*settings, main, SettingsSection::ServerList, SettingsChoice::MiddleClick, 242);
    } else if (state == "clamped") {
        settings->set_section_request(SettingsSection::ServerList);
        settings->post_clamped_row(ui::ClampedRow::RefreshEvery);
    } else if (state == "rename") {
        settings->set_section_request(SettingsSection::ServerGroups);
        const auto& groups = settings->group_rows().records();
        if (!groups.empty())
            settings->set_renaming_group(groups.front().group_id);
    }
    return true;
}

} // namespace tarnik::app
