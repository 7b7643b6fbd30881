#include "app/src/launch/launch_state.hpp"
#include "app/src/list/dialog_requests.hpp"
#include "app/src/list/search.hpp"
#include "app/src/startup/snapshot_runner.hpp"
#include "ui/bridge/enums/launch_enums.hpp"
#include "ui/bridge/join_panel_bridge.hpp"
#include "ui/bridge/list_bridge.hpp"
#include "ui/bridge/server_panels_bridge.hpp"
#include "ui/bridge/status_bar_bridge.hpp"
#include "ui/shell/main_window.hpp"

#include <QQuickWindow>

// The Servers screen's part of a snapshot run: its menus, panels and bars,
// and the list service's scenes.

namespace tarnik::app {

namespace {

void open_menu(ui::MainWindow& main, ui::ListMenu menu, double x, double y) {
    if (auto* list = main.global<ui::ListBridge>()) {
        list->set_menu_x(x);
        list->set_menu_y(y);
        list->set_open_menu(menu);
    }
}

// The join panel at a stage ('1' the form to '4' nothing found), with an
// example address; nothing is looked up.
void show_join_stage(ui::MainWindow& main, char stage) {
    auto* join = main.global<ui::JoinPanelBridge>();
    if (!join)
        return;
    const QString address = QStringLiteral("192.0.2.44:2302");
    join->open_join_panel();
    join->set_join_address(address);
    join->post_join_lookup_address(address);
    if (stage == '2') {
        join->post_join_state(ui::JoinState::LookingUp);
    } else if (stage == '3') {
        std::vector<ui::FoundServerView> rows(3);
        const char* names[] = {"Namalsk Hardcore | 1PP", "Namalsk Hardcore | Test",
                               "Namalsk Hardcore | Events"};
        for (std::size_t i = 0; i < rows.size(); ++i) {
            rows[i].name = names[i];
            rows[i].map = "Namalsk";
            rows[i].players = std::to_string(40 - 12 * int(i)) + "/60";
            rows[i].version = "1.28";
            rows[i].ports =
                std::to_string(2302 + 100 * int(i)) + " · " + std::to_string(27016 + int(i));
        }
        join->join_found().replace(std::move(rows));
        join->set_join_pick(0);
        join->post_join_state(ui::JoinState::Pick);
    } else if (stage == '4') {
        join->post_join_state(ui::JoinState::NothingFound);
    }
}

} // namespace

void servers_snapshot_reset(SnapshotRunner& r, ui::MainWindow& main) {
    const bool previous_cards =
        r.index > 0 && r.entries[r.index - 1].detail.find("cards") != std::string::npos;
    if (auto* list = main.global<ui::ListBridge>()) {
        list->set_open_menu(ui::ListMenu::None);
        list->set_details_open(false);
        list->post_takeover_notice({}); // the takeover-failed scene's own
        list->post_launch_status({});   // the fixbugs state's own
    }
    // Closing the server panels: the panel goes at once so that the next
    // picture never shows the last one's.
    if (auto* panels = main.global<ui::ServerPanelsBridge>())
        panels->set_open_panel(ui::ServerPanel::None);
    if (auto* join = main.global<ui::JoinPanelBridge>())
        join->post_join_state(ui::JoinState::Closed);
    // A bar scene's bar belongs to its own picture.
    if (auto* status = main.global<ui::StatusBarBridge>()) {
        status->fix_mods().replace({});
        status->post_fix_task({});
        status->set_bar_details_open(false);
    }
    if (previous_cards)
        snapshot_send(r, cmd::SetCards{false});
}

bool servers_snapshot_token(SnapshotRunner& r, ui::MainWindow& main, const std::string& token) {
    const double width = main.window()->width();
    if (auto step = edit_form_step(token)) {
        // The panel opens through the list service; the steps wait for it.
        if (!r.await_edit)
            snapshot_show_scene(r, "edit");
        r.await_edit = true;
        r.form_steps.push_back(*step);
        return true;
    }
    if (token == "edit" || token == "edit-linked") {
        snapshot_show_scene(r, token);
        r.await_edit = true;
        return true;
    }
    if (token.size() > 4 && token.rfind("add:", 0) == 0) {
        // The add panel's lookup of an address, through the list service;
        // the picture shows what it found.
        snapshot_send(r, cmd::Dialog{make_dialog(dialog::LookUpAddress{token.substr(4)})});
        r.shown = [panels = main.global<ui::ServerPanelsBridge>()] {
            return !panels || panels->open_panel() != ui::ServerPanel::AddLookingUp;
        };
        return true;
    }
    if (token == "sort") {
        open_menu(main, ui::ListMenu::Sort, width - 340, 128);
    } else if (token == "filters") {
        open_menu(main, ui::ListMenu::Filters, 380, 128);
    } else if (token == "menu") {
        open_menu(main, ui::ListMenu::RowMenu, 330, 225);
    } else if (token == "cards") {
        snapshot_send(r, cmd::SetCards{true});
    } else if (token == "slide") {
        if (auto* list = main.global<ui::ListBridge>())
            list->set_details_open(true);
    } else if (token == "add") {
        if (auto* panels = main.global<ui::ServerPanelsBridge>()) {
            panels->open_add_entry();
            panels->set_add_address(QStringLiteral("192.0.2.44"));
        }
    } else if (token == "import") {
        if (auto* panels = main.global<ui::ServerPanelsBridge>())
            panels->open_import_entry();
    } else if (token.size() == 6 && token.rfind("join:", 0) == 0) {
        show_join_stage(main, token[5]);
    } else if (token == "outcome") {
        // The import notice, with the selected server's name for its path.
        if (auto* list = main.global<ui::ListBridge>(); list && list->has_selected_row()) {
            auto notice = make_dialog(dialog::ShowNotice{list->selected_row().name.toStdString(),
                                                         ui::OutcomeKind::Imported});
            snapshot_send(r, cmd::Dialog{std::move(notice)});
        }
    } else if (token == "fixbugs") {
        // A launch of the selected server clearing DayZ's caches, as the
        // launch posts it: no text, no counts, the server's id.
        if (auto* list = main.global<ui::ListBridge>()) {
            LaunchStatus status;
            status.phase = ui::LaunchPhase::ClearingCaches;
            if (list->has_selected_row())
                status.target_id = list->selected_row().server_id;
            list->post_launch_status(ui::Task(launch_task(status)));
        }
    } else if (token == "import-failed") {
        snapshot_send(r, cmd::Dialog{make_dialog(dialog::ImportText{"not a link"})});
    } else {
        return false;
    }
    return true;
}

} // namespace tarnik::app
