#include "app/src/offline/state.hpp"
#include "app/src/startup/snapshot_runner.hpp"
#include "rt/src/numbers.hpp"
#include "ui/bridge/backup_bridge.hpp"
#include "ui/bridge/offline_bridge.hpp"
#include "ui/shell/main_window.hpp"
#include "ui/words/app_global.hpp"

#include <fmt/format.h>

#include <cmath>
#include <limits>

// The Offline and Backup screens' parts of a snapshot run: their panels,
// menus and the offline launch's status cleared before each picture, their
// services' demo states (`offline:<state>`, `backup:<state>`) shown on their
// pages, and the Offline screen's own states over them: a choice menu
// (`offline:menu:<kind>`), a launch's phase or end (`offline:launch:<phase>`,
// `offline:outcome:<end>`, posted as the list service posts an offline
// launch's status) and its panels (`offline:discard`, `offline:delete`,
// `offline:delete-modpack`); and the Backup screen's refusals and notices
// (`backup:refused:<kind>`, `backup:notice:<kind>`).

namespace tarnik::app {

namespace {

bool service_token(ui::MainWindow& main, const std::string& token, std::string_view prefix,
                   ui::Page page, const std::function<void(std::string)>& show) {
    if (token.size() <= prefix.size() || token.rfind(prefix, 0) != 0)
        return false;
    main.go_to_page(static_cast<int>(page));
    if (show)
        show(token.substr(prefix.size()));
    return true;
}

// The number after `prefix` in `rest`, when `rest` starts with it.
std::optional<std::int64_t> number_after(std::string_view rest, std::string_view prefix) {
    if (!rest.starts_with(prefix))
        return std::nullopt;
    return rt::parse_signed_i64(rest.substr(prefix.size()));
}

// The Offline screen's own states; false for the service's.
bool screen_state(SnapshotRunner& r, ui::MainWindow& main, std::string_view state) {
    auto* offline = main.global<ui::OfflineBridge>();
    auto show = [&](const char* demo) {
        if (r.demos.offline)
            r.demos.offline(demo);
    };
    if (auto kind = number_after(state, "menu:")) {
        const auto menu = static_cast<ui::OfflineMenu>(std::clamp<std::int64_t>(*kind, 0, 3));
        show(menu == ui::OfflineMenu::Modpack ? "variant" : "list");
        // No place of its own: the menu opens under its field.
        offline->set_menu_x(std::numeric_limits<double>::quiet_NaN());
        offline->set_menu_y(std::numeric_limits<double>::quiet_NaN());
        offline->set_menu_kind(menu);
        return true;
    }
    const auto phase = number_after(state, "launch:");
    const auto end = number_after(state, "outcome:");
    if (phase || end) {
        show("list");
        snapshot_show_scene(r, fmt::format("offline-{}:{}:{}", phase ? "launch" : "outcome",
                                           offline_demo_open_profile, phase ? *phase : *end));
        return true;
    }
    if (state == "discard" || state == "delete" || state == "delete-modpack") {
        show(state == "discard" ? "unsaved" : state == "delete" ? "list" : "modpack");
        offline->set_open_panel(state == "discard" ? ui::OfflinePanel::Discard
                                                   : ui::OfflinePanel::Delete);
        return true;
    }
    return false;
}

} // namespace

void offline_snapshot_reset(SnapshotRunner&, ui::MainWindow& main) {
    if (auto* offline = main.global<ui::OfflineBridge>()) {
        offline->set_open_panel(ui::OfflinePanel::None);
        offline->set_menu_kind(ui::OfflineMenu::None);
        offline->post_launch(ui::LaunchPhase::None, ui::LaunchEnd::None, QString(), 0);
    }
}

bool offline_snapshot_token(SnapshotRunner& r, ui::MainWindow& main, const std::string& token) {
    constexpr std::string_view prefix = "offline:";
    if (token.rfind(prefix, 0) == 0) {
        main.go_to_page(static_cast<int>(ui::Page::Offline));
        if (screen_state(r, main, std::string_view(token).substr(prefix.size())))
            return true;
    }
    return service_token(main, token, prefix, ui::Page::Offline, r.demos.offline);
}

void backup_snapshot_reset(SnapshotRunner&, ui::MainWindow& main) {
    if (auto* backup = main.global<ui::BackupBridge>())
        backup->set_panel_state(ui::BackupState::Idle);
    if (auto* app = main.global<ui::App>())
        app->post_toast_kind(ui::ToastKind::None);
}

bool backup_snapshot_token(SnapshotRunner& r, ui::MainWindow& main, const std::string& token) {
    constexpr std::string_view prefix = "backup:";
    if (token.rfind(prefix, 0) == 0) {
        const std::string_view state = std::string_view(token).substr(prefix.size());
        // A refusal of each kind, as the service posts it.
        if (auto kind = number_after(state, "refused:")) {
            main.go_to_page(static_cast<int>(ui::Page::Backup));
            auto* backup = main.global<ui::BackupBridge>();
            backup->post_import_file_name(QStringLiteral("night-owl-setup-2026-12-19.tnk"));
            backup->post_refusal_kind(static_cast<ui::SetupRefusalKind>(
                std::clamp<std::int64_t>(*kind, 0, std::numeric_limits<std::int32_t>::max())));
            backup->post_refused_version(QStringLiteral("5.1.0"));
            backup->set_panel_state(ui::BackupState::ImportFailed);
            return true;
        }
        // The page's bar with a notice of each kind.
        if (auto kind = number_after(state, "notice:")) {
            main.go_to_page(static_cast<int>(ui::Page::Backup));
            auto* app = main.global<ui::App>();
            app->post_toast_text(QStringLiteral("night-owl-setup-2026-12-19.tnk"));
            app->post_toast_kind(static_cast<ui::ToastKind>(
                std::clamp<std::int64_t>(*kind, 0, std::numeric_limits<std::int32_t>::max())));
            return true;
        }
    }
    return service_token(main, token, prefix, ui::Page::Backup, r.demos.backup);
}

} // namespace tarnik::app
