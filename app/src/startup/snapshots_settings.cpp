#include "app/src/startup/snapshot_runner.hpp"
#include "rt/src/numbers.hpp"
#include "ui/bridge/server_list_bridge.hpp"
#include "ui/bridge/settings_bridge.hpp"
#include "ui/shell/main_window.hpp"

#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <optional>

// The Settings screen's part of a snapshot run: its page and the states
// `settings:<state>` of its own values (the search, a section, an open
// choice menu, a clamped number, a group being renamed, a desktop without a
// tray, a saved change, the backups off, a failed measurement). Each token
// shows the page and then only sets SettingsBridge, as the screen's own
// controls or the service's posts would; what the settings service answers
// (a search) comes back through it, and the next picture's reset puts back
// what a state posted in the service's place.

namespace tarnik::app {

namespace {

using ui::SettingsBridge;
using ui::SettingsChoice;
using ui::SettingsSection;

QQuickItem* find_named(QQuickItem* item, const QString& name) {
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = find_named(child, name))
            return found;
    return nullptr;
}

// Opens a row's choice menu where a click on its field would: 4 px under
// the field, once the jump has brought the row's section to the top. Before
// the page has its rows, the place the fields take at the page's layout:
// right of the section list and the rows' 280 px titles, `below_top` under
// the header.
void open_choice(SettingsBridge& settings, ui::MainWindow& main, SettingsSection section,
                 SettingsChoice menu, const char* row, const char* field, double below_top) {
    settings.set_section_request(section);
    QQuickItem* root = main.window()->contentItem();
    QQuickItem* in_row =
        find_named(find_named(root, QString::fromLatin1(row)), QString::fromLatin1(field));
    if (in_row) {
        const QPointF at = in_row->mapToScene(QPointF(0, 0));
        settings.set_menu_x(at.x());
        settings.set_menu_y(at.y() + 28 + 4);
    } else {
        auto* shell = main.global<ui::ServerListBridge>();
        const double rail = shell ? shell->rail_width() : 176;
        const double width = main.window()->width();
        const double content = std::min(width - rail - 240, 960.0);
        const double left = rail + 200 + ((width - rail - 200) - (content + 40)) / 2 + 20;
        settings.set_menu_x(left + 296);
        settings.set_menu_y(40 + 44 + below_top);
    }
    settings.set_choice_menu(menu);
}

// What a state changed of the service's values, to put back before the next
// picture: the service posts them only when they change.
struct Changed {
    std::optional<bool> no_tray;
    std::optional<bool> backups_enabled;
    std::optional<QString> backup_space;
    std::optional<QString> last_saved;
};

Changed& changed() {
    static Changed c;
    return c;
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
    Changed& c = changed();
    if (c.no_tray)
        settings->post_no_tray(*c.no_tray);
    if (c.backups_enabled)
        settings->post_backups_enabled(*c.backups_enabled);
    if (c.backup_space)
        settings->post_backup_space(*c.backup_space);
    if (c.last_saved)
        settings->post_last_saved_time(*c.last_saved);
    c = Changed{};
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
        open_choice(*settings, main, SettingsSection::Launching, SettingsChoice::Resolution,
                    "row_9", "choice_resolution", 430);
    } else if (state == "menu:double-click") {
        open_choice(*settings, main, SettingsSection::ServerList, SettingsChoice::DoubleClick,
                    "row_16", "choice_double_click", 190);
    } else if (state == "menu:middle-click") {
        open_choice(*settings, main, SettingsSection::ServerList, SettingsChoice::MiddleClick,
                    "row_17", "choice_middle_click", 242);
    } else if (state == "menu:locale") {
        open_choice(*settings, main, SettingsSection::Region, SettingsChoice::Locale, "row_25",
                    "choice_field", 84);
    } else if (state == "menu:log-level") {
        open_choice(*settings, main, SettingsSection::Diagnostics, SettingsChoice::LogLevel,
                    "row_41", "choice_field", 300);
    } else if (state == "no-tray") {
        changed().no_tray = settings->no_tray();
        settings->post_no_tray(true);
        settings->set_section_request(SettingsSection::DesktopAndStartup);
    } else if (state == "saved") {
        changed().last_saved = settings->last_saved_time();
        settings->post_last_saved_time(QStringLiteral("14:05"));
        settings->set_section_request(SettingsSection::Diagnostics);
    } else if (state == "backups-off") {
        changed().backups_enabled = settings->backups_enabled();
        settings->post_backups_enabled(false);
        settings->set_section_request(SettingsSection::ModsAndStorage);
    } else if (state == "measure-failed") {
        changed().backup_space = settings->backup_space();
        settings->post_backup_space(QString());
        settings->set_section_request(SettingsSection::ModsAndStorage);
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
