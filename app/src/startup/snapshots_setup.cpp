/*
 * Turns a snapshot run's tokens for the first-run flow and the funding notice into posts on
 * SetupBridge and FundingBridge. setup_snapshot_token splits the tokens: first_run_token takes
 * those with the first-run prefix, opens the flow with example values, then moves to the wanted
 * step. setup_snapshot_reset hides both again, so that one picture's notice or flow does not stay
 * for the next.
 */
#include "app/src/setup/bridge/setup_bridge_side.hpp"
#include "app/src/startup/snapshot_runner.hpp"
#include "ui/bridge/funding_bridge.hpp"
#include "ui/bridge/setup_bridge.hpp"
#include "ui/shell/main_window.hpp"

#include <QPointer>

// The first-run setup's part of a snapshot run: the funding notice it
// raises, and the first-run flow's steps (`first-run:welcome`, `name`,
// `name-long`, `checking`, `checked`, `start`, `start-nosteam`), posted as
// the setup service posts them.

namespace tarnik::app {

namespace {

// One flag drives the whole result: true gives a signed-in Steam, DayZ with a version and folder,
// and 14 mods; false gives Steam not running and DayZ missing. The mods row stays Found either
// way, with a count of 0 in the second case.
std::vector<CheckRow> snapshot_check_rows(bool steam_found) {
    CheckRow steam;
    steam.kind = ui::CheckKind::Steam;
    steam.state = steam_found ? ui::CheckState::Found : ui::CheckState::Missing;
    steam.steam_state = steam_found ? ui::SteamCheck::SignedIn : ui::SteamCheck::NotRunning;
    steam.value = steam_found ? "Ada" : "";
    CheckRow dayz;
    dayz.kind = ui::CheckKind::Dayz;
    dayz.state = steam_found ? ui::CheckState::Found : ui::CheckState::Missing;
    dayz.value = steam_found ? "1.26.159040" : "";
    dayz.folder = steam_found ? "/home/ada/.steam/steam/steamapps/common/DayZ" : "";
    CheckRow mods;
    mods.kind = ui::CheckKind::WorkshopMods;
    mods.state = ui::CheckState::Found;
    mods.count = steam_found ? 14 : 0;
    return {steam, dayz, mods};
}

bool first_run_token(ui::MainWindow& main, std::string_view state) {
    auto* setup = main.global<ui::SetupBridge>();
    if (!setup)
        return false;
    SetupWindowBridge side{{QPointer<ui::SetupBridge>(setup), {}, {}, {}}};
    FirstRunOpening opening;
    opening.format_choices = {"System (English, United Kingdom)", "English (United Kingdom)",
                              "English (United States)"};
    opening.format_sample = "19/12/2026 14:05 · 12,345.6";
    opening.player_name = "Night Owl";
    opening.name_taken_over = true;
    opening.other_name_count = 2;
    side.first_run_opens(opening);
    // Rows with a kind and otherwise default values, for a check still under way. The kinds are
    // cast from 0 to 3, so this rests on the numbering of CheckKind.
    auto placeholders = [] {
        std::vector<CheckRow> rows(4);
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i].kind = static_cast<ui::CheckKind>(i);
        return rows;
    };
    if (state == "welcome") {
        setup->set_step(ui::FirstRunStep::Welcome);
    } else if (state == "name") {
        setup->set_step(ui::FirstRunStep::Name);
    } else if (state == "name-long") {
        // Replaces the shorter name given in the opening, so it has to follow first_run_opens.
        setup->set_player_name(QStringLiteral("Night Owl of the Northern Woods"));
        setup->set_step(ui::FirstRunStep::Name);
    } else if (state == "checking") {
        side.check_running(placeholders());
        setup->set_step(ui::FirstRunStep::Check);
    } else if (state == "checked") {
        side.check_result(snapshot_check_rows(true), false, false);
        setup->set_step(ui::FirstRunStep::Check);
    } else if (state == "start") {
        side.check_result(snapshot_check_rows(true), false, false);
        setup->set_step(ui::FirstRunStep::Start);
    } else if (state == "start-nosteam") {
        side.check_result(snapshot_check_rows(false), true, true);
        setup->set_step(ui::FirstRunStep::Start);
    } else {
        // The flow was opened before the state was looked at, so an unknown state closes it again
        // before the token is refused.
        side.first_run_closed();
        return false;
    }
    return true;
}

} // namespace

void setup_snapshot_reset(SnapshotRunner&, ui::MainWindow& main) {
    if (auto* funding = main.global<ui::FundingBridge>())
        funding->post_funding_notice_shown(false);
    if (auto* setup = main.global<ui::SetupBridge>())
        setup->post_first_run_open(false);
}

bool setup_snapshot_token(SnapshotRunner&, ui::MainWindow& main, const std::string& token) {
    // The prefix is 10 characters long, so "first-run:name" hands on "name".
    if (token.starts_with("first-run:"))
        return first_run_token(main, std::string_view(token).substr(10));
    if (token != "funding")
        return false;
    if (auto* funding = main.global<ui::FundingBridge>())
        funding->post_funding_notice_shown(true);
    // The token counts as taken even when the funding bridge is absent, unlike a first-run token,
    // which is refused without its bridge.
    return true;
}

} // namespace tarnik::app
