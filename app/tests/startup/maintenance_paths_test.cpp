// The Maintenance page as a user works it in the whole program, on the
// seeded data: the measured space, the seeded crash, the rows for support,
// and the clean-up, Fix Bugs and move dialogs through to their ends.

#include "app/tests/startup/user_path_driver.hpp"
#include "app/tests/startup/user_path_run.hpp"

#include "ui/bridge/maintenance_bridge.hpp"
#include "ui/shell/shell.hpp"
#include "ui/words/app_global.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tarnik::app::test {

namespace {

ui::MaintenanceBridge& maintenance_paths_bridge(const Screen& s) {
    return *s.global<ui::MaintenanceBridge>();
}

QString maintenance_paths_clipboard() {
    return QGuiApplication::clipboard()->text();
}

ui::ToastKind maintenance_paths_toast(const Screen& s) {
    return s.global<ui::App>()->toast_kind();
}

std::vector<Step> maintenance_paths_steps(const std::string& scenario) {
    if (scenario != "maintenance")
        return {};
    // What the status bar said the files use before the clean-up.
    auto files_before = std::make_shared<QString>();
    // The argument is the folder the move is told to use.
    return {
        loaded(),
        chooser_answers_the_argument(),
        {"page 7 opens", [](const Screen&) { return true; },
         [](const Screen& s) { s.global<ui::Shell>()->go_to_page(ui::Page::Maintenance); }},
        {"the page has measured what can be freed, and shows the seeded crash with DayZ's error "
         "and the mod it names, the log folder, the Install ID and the files' folder; Copy the "
         "error is clicked",
         [](const Screen& s) {
             const auto& m = maintenance_paths_bridge(s);
             const QString cause = shown_text(s, {"crash_card_slot", "crash_cause"});
             return m.storage_state() == ui::StorageState::Freeable &&
                    !shown_text(s, {"freeable_total"}).isEmpty() &&
                    m.crash_error().contains(QStringLiteral("NULL pointer to instance")) &&
                    !m.crash_mod().isEmpty() && cause.contains(m.crash_mod()) &&
                    !m.log_folder().isEmpty() && shown_item(s, {"logs_folder_box"}) &&
                    !shown_text(s, {"install_id_text"}).isEmpty() &&
                    m.data_folder() ==
                        QString::fromStdString(
                            (std::filesystem::path(argument()).parent_path() / "data").string()) &&
                    !shown_text(s, {"files_use_text"}).isEmpty() &&
                    shown_item(s, {"crash_card_slot", "copy_error_button"});
         },
         [](const Screen& s) {
             click(s, {"crash_card_slot", "copy_error_button"});
         }},
        {"DayZ's error is on the clipboard; Copy latest log is clicked",
         [](const Screen& s) {
             return maintenance_paths_toast(s) == ui::ToastKind::ErrorCopied &&
                    maintenance_paths_clipboard().contains(
                        QStringLiteral("NULL pointer to instance"));
         },
         [](const Screen& s) { click(s, {"copy_log_button"}); }},
        {"the latest log is on the clipboard for support; Clean up… is clicked",
         [](const Screen& s) {
             return maintenance_paths_toast(s) == ui::ToastKind::LogCopied &&
                    maintenance_paths_clipboard().contains(
                        QStringLiteral("Tarnik Client 4.0 starting"));
         },
         [files_before](const Screen& s) {
             *files_before = shown_text(s, {"files_use_text"});
             click(s, {"clean_up_button"});
         }},
        {"the clean-up panel lists what it frees; Free is clicked",
         [](const Screen& s) {
             return maintenance_paths_bridge(s).clean_panel_open() &&
                    !maintenance_paths_bridge(s).clean_rows().records().empty() &&
                    shown_item(s, {"layer_CleanPanel", "free_button"});
         },
         [](const Screen& s) {
             click(s, {"layer_CleanPanel", "free_button"});
         }},
        {"the panel closes, the bar says what was freed and what the files use now, and the "
         "page says all is clean; Fix Bugs… is clicked",
         [files_before](const Screen& s) {
             const QString files = shown_text(s, {"files_use_text"});
             return !maintenance_paths_bridge(s).clean_panel_open() &&
                    maintenance_paths_toast(s) == ui::ToastKind::SpaceFreed &&
                    shown_text(s, {"maintenance_notice_text"})
                        .startsWith(QStringLiteral("Freed")) &&
                    !files.isEmpty() && files != *files_before &&
                    shown_item(s, {"all_clean_line"}) && shown_item(s, {"fix_bugs_button"});
         },
         [](const Screen& s) { click(s, {"fix_bugs_button"}); }},
        {"the Fix Bugs panel says what it deletes; Clear caches is clicked",
         [](const Screen& s) {
             return s.panels().open_panel() == ui::ServerPanel::ClearCaches &&
                    shown_item(s, {"layer_MaintPanel", "cache_profiles_row"}) &&
                    shown_item(s, {"layer_MaintPanel", "clear_caches_button"});
         },
         [](const Screen& s) {
             click(s, {"layer_MaintPanel", "clear_caches_button"});
         }},
        {"the panel closes and the page's bar says the seeded folders held no caches; Change… "
         "is clicked",
         [](const Screen& s) {
             return s.panels().open_panel() == ui::ServerPanel::None &&
                    shown_text(s, {"maintenance_notice_text"}) ==
                        QStringLiteral("DayZ had no caches to clear") &&
                    shown_item(s, {"change_folder_button"});
         },
         [](const Screen& s) { click(s, {"change_folder_button"}); }},
        {"the move panel names the place chosen in the desktop's folder chooser; Move and "
         "restart is clicked",
         [](const Screen& s) {
             return maintenance_paths_bridge(s).move_state() == ui::MoveState::Confirm &&
                    shown_item(s, {"layer_MovePanel", "move_start_button"});
         },
         [](const Screen& s) {
             click(s, {"layer_MovePanel", "move_start_button"});
             // The program ends itself once the files are moved.
             report_and_stay("ok");
         }},
        {"a move that stops ends the run, for the test to say why",
         [](const Screen& s) {
             return maintenance_paths_bridge(s).move_state() == ui::MoveState::StoppedOrFailed;
         },
         [](const Screen&) { QCoreApplication::quit(); }}};
}

const UserPathTable maintenance_paths_table(maintenance_paths_steps);

// Under --seed the Maintenance page shows the seeded space, crash and rows;
// the clean-up frees the stale mod backups, Fix Bugs clears the caches of
// the seeded profiles, and Change… moves the files to the folder the
// desktop's chooser gave and starts the program anew on it.
TEST(PortalPaths, TheMaintenancePageFreesSpaceClearsCachesAndMovesTheSeededFiles) {
    if (!std::getenv("TARNIK_TEST_KEYRING"))
        GTEST_SKIP() << "needs a private bus for the folder chooser: run it through "
                        "db/tests/with_keyring.sh";
    namespace fs = std::filesystem;
    ProgramRun run;
    run.extra_args = {"--seed", "12"};
    // The restart after the move is a stand-in that writes down how it was
    // started.
    const fs::path restarted = run.dir / "restarted";
    write_file(run.dir / "restart.sh",
               "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + restarted.string() + "'\n");
    ::chmod((run.dir / "restart.sh").c_str(), 0700);
    run.extra_env["APPIMAGE"] = (run.dir / "restart.sh").string();
    const fs::path chosen = run.dir / "elsewhere";
    fs::create_directories(chosen);
    run.drive("maintenance", chosen.string());

    // The seeded backups are gone; the files are in the new place, which
    // the restart names.
    const fs::path moved = chosen / "data";
    EXPECT_TRUE(fs::exists(moved / "client.db"));
    EXPECT_EQ(count_rows(moved / "client.db", "SELECT count(*) FROM mod_backup"), 0);
    EXPECT_EQ(count_rows(moved / "client.db", "SELECT count(*) FROM offline_profile"), 4);
    const std::string args = read_file(restarted);
    EXPECT_NE(args.find("--data\n" + moved.string() + "\n"), std::string::npos) << args;
    EXPECT_NE(args.find("--wait-pid\n"), std::string::npos) << args;
}

} // namespace

} // namespace tarnik::app::test
