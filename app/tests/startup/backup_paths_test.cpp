// The Offline page's panels and the Backup page as a new user works them in
// the whole program: the buttons are clicked where they are shown, the
// desktop's file chooser is the portal stand-in on the private bus.

#include "app/tests/startup/user_path_driver.hpp"
#include "app/tests/startup/user_path_run.hpp"

#include "db/src/passwords.hpp"
#include "db/src/service.hpp"
#include "rt/tests/support/harness.hpp"
#include "ui/shell/shell.hpp"
#include "ui/words/app_global.hpp"

#include <gtest/gtest.h>

namespace tarnik::app::test {

namespace {

// The row of the profile list named `name`, or -1.
int backup_paths_profile_row(const Screen& s, const std::string& name) {
    // The index is a position in the rows as they stand now. Saving, importing and deleting change
    // the list, so the steps look a row up by name right before they use it.
    const auto& rows = s.offline().profile_rows().records();
    // The whole name must match: "Demo Modpack" doesn't find "Demo Modpack + Vehicles". Of several
    // rows with one name the first wins.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].name == name)
            return static_cast<int>(i);
    // The steps use this also as a plain test of absence, as when the deleted modpack has to be
    // gone from the list.
    return -1;
}

// The names of a profile's mods in the order of the model's records, so that comparing the result
// with a list checks the order and that nothing else is there, not only that the names occur.
std::vector<std::string> backup_paths_names(const ui::ProfileModRowModel& model) {
    std::vector<std::string> out;
    for (const auto& m : model.records())
        out.push_back(m.name);
    return out;
}

// The page's bar says `start`….
bool backup_paths_notice_starts(const Screen& s, const char* start) {
    // Only the start is compared, for a text whose rest depends on the run. A step that must tell
    // two notices with the same start apart has to compare the whole text instead.
    return shown_text(s, {"backup_notice", "toast_line_text"}).startsWith(QString::fromUtf8(start));
}

// The steps that drive one scenario, chosen by the name a test passes to drive(). A step is a
// text, a condition on the screen and, except for a scenario's last, an action. The condition
// describes what the step before it led to, and the action prepares the next one, so the steps
// can't be reordered on their own.
std::vector<Step> backup_paths_steps(const std::string& scenario) {
    if (scenario == "offline-panels") {
        // The argument is a folder for the shared files.
        const std::string folder = argument();
        // The program writes this file and the next one during the run, so the steps take their
        // existence as proof of a save.
        const std::string with_modpack = folder + "/with-modpack.tnk";
        const std::string alone = folder + "/alone.tnk";
        // This one is input: the test writes it before the program starts.
        const std::string huge_name = folder + "/huge-name.tnk";
        // The steps outlive this call, so their lambdas capture the paths by value. A reference to
        // one of the local strings would dangle by the time a step runs.
        return {
            loaded(),
            chooser_answers_the_argument(),
            {"page 5 opens", [](const Screen&) { return true; },
             [](const Screen& s) { s.global<ui::Shell>()->go_to_page(ui::Page::Offline); }},
            {"it lists the demo profiles; New profile is pressed",
             [](const Screen& s) { return s.offline().profile_count() >= 4; },
             [](const Screen& s) { s.offline().new_profile(); }},
            {"the new profile is open and empty; Add installed… is clicked",
             [](const Screen& s) {
                 // The mods must be empty here, because a later step compares the profile's whole
                 // list with just the two mods picked.
                 return s.offline().profile_name() == QStringLiteral("New profile") &&
                        s.offline().profile_mods().records().empty() &&
                        shown_item(s, {"add_installed_button"});
             },
             [](const Screen& s) { click(s, {"add_installed_button"}); }},
            {"the picker lists the installed mods by name, none chosen; the first and the third "
             "are clicked",
             [](const Screen& s) {
                 // The size is checked before the rows are read: with fewer than six rows the
                 // condition is false and nothing past the end is touched.
                 const auto& rows = s.offline().picker_rows().records();
                 return s.offline().open_panel() == ui::OfflinePanel::ModPicker &&
                        rows.size() == 6 && rows[0].name == "Community Framework" &&
                        rows[1].name == "Community Online Tools" &&
                        rows[2].name == "Dabs Framework" &&
                        s.offline().picker_chosen_count() == 0 &&
                        shown_item(s, {"layer_PickPanel", "picker_row_2"});
             },
             [](const Screen& s) {
                 // Rows count from 0, so these are Community Framework and Dabs Framework.
                 // Community Online Tools between them stays unchosen, which shows that single
                 // rows are picked and not a range.
                 click(s, {"layer_PickPanel", "picker_row_0"});
                 click(s, {"layer_PickPanel", "picker_row_2"});
             }},
            {"two are chosen; Add is clicked",
             [](const Screen& s) {
                 return s.offline().picker_chosen_count() == 2 &&
                        shown_item(s, {"layer_PickPanel", "picker_add_button"});
             },
             [](const Screen& s) {
                 click(s, {"layer_PickPanel", "picker_add_button"});
             }},
            {"the picker closes with the two mods in the open profile; it is saved",
             [](const Screen& s) {
                 // The list is compared as a whole: exactly the two clicked rows, in the picker's
                 // order, without the mod between them.
                 return s.offline().open_panel() == ui::OfflinePanel::None &&
                        backup_paths_names(s.offline().profile_mods()) ==
                            std::vector<std::string>{"Community Framework", "Dabs Framework"};
             },
             [](const Screen& s) { s.offline().save_profile(); }},
            {"it is saved and listed; the variant is opened",
             [](const Screen& s) {
                 // Both rows have to be there: the new profile shows that the save reached the
                 // list, and the variant's row is needed by the action below, which would
                 // otherwise pass -1 on.
                 return !s.offline().unsaved() && backup_paths_profile_row(s, "New profile") >= 0 &&
                        backup_paths_profile_row(s, "Demo Modpack + Vehicles") >= 0;
             },
             [](const Screen& s) {
                 s.offline().select_profile(backup_paths_profile_row(s, "Demo Modpack + Vehicles"));
             }},
            {"the variant's page shows; its Share is clicked",
             [](const Screen& s) {
                 // The header's buttons act on the open profile, so the name and kind are checked
                 // first. Otherwise the click could land while the page still shows the profile
                 // saved before.
                 return s.offline().profile_name() == QStringLiteral("Demo Modpack + Vehicles") &&
                        s.offline().kind() == ui::ProfileKind::Variant &&
                        shown_item(s, {"profile_header", "share_button"});
             },
             [with_modpack](const Screen& s) {
                 // The chooser's answer is set before the clicks that lead to it, so it is in
                 // place when the panel's Save asks for a file.
                 g_chooser->then(0, file_uri(with_modpack));
                 click(s, {"profile_header", "share_button"});
             }},
            {"the share panel offers both ways; with the modpack is chosen and saved",
             [](const Screen& s) {
                 // The item is looked for inside the share panel's own layer, so that what is
                 // found is the panel's choice and not something on the page below.
                 return s.offline().open_panel() == ui::OfflinePanel::Share &&
                        shown_item(s, {"layer_SharePanelOff", "share_with_modpack"});
             },
             [](const Screen& s) {
                 // The way is chosen before Save, as the save goes by the choice made in the
                 // panel. Here that gives a file holding the modpack with the variant in it.
                 click(s, {"layer_SharePanelOff", "share_with_modpack"});
                 click(s, {"layer_SharePanelOff", "share_save_button"});
             }},
            {"that file is written and the window says so; Share is clicked again",
             [with_modpack](const Screen& s) {
                 // The panel must have closed, the window must have told of the save and the file
                 // must be on disk. The toast alone wouldn't show that it was written to the
                 // chosen place.
                 return s.offline().open_panel() == ui::OfflinePanel::None &&
                        s.global<ui::App>()->toast_kind() == ui::ToastKind::ShareFileSaved &&
                        std::filesystem::exists(with_modpack);
             },
             [alone](const Screen& s) {
                 // A new answer for the second save, which otherwise wouldn't go to its own file.
                 // The test compares the two files afterwards, so both have to remain.
                 g_chooser->then(0, file_uri(alone));
                 click(s, {"profile_header", "share_button"});
             }},
            {"the panel again; the variant alone is chosen and saved",
             [](const Screen& s) {
                 return s.offline().open_panel() == ui::OfflinePanel::Share &&
                        shown_item(s, {"layer_SharePanelOff", "share_standalone"});
             },
             [](const Screen& s) {
                 click(s, {"layer_SharePanelOff", "share_standalone"});
                 click(s, {"layer_SharePanelOff", "share_save_button"});
             }},
            {"the second file is written; the modpack is opened",
             [alone](const Screen& s) {
                 // The toast's kind is the same as after the first save and could still be that
                 // one. It is the existence of this second file that tells the two saves apart.
                 return s.offline().open_panel() == ui::OfflinePanel::None &&
                        s.global<ui::App>()->toast_kind() == ui::ToastKind::ShareFileSaved &&
                        std::filesystem::exists(alone);
             },
             [](const Screen& s) {
                 // The variant begins with the same words, but the lookup wants the whole name and
                 // so gives the modpack's own row.
                 s.offline().select_profile(backup_paths_profile_row(s, "Demo Modpack"));
             }},
            {"the modpack's page shows; its Delete is clicked",
             [](const Screen& s) {
                 // The kind matters as much as the name: the next steps are about deleting a
                 // modpack that has variants.
                 return s.offline().profile_name() == QStringLiteral("Demo Modpack") &&
                        s.offline().kind() == ui::ProfileKind::Modpack &&
                        shown_item(s, {"profile_header", "delete_button"});
             },
             [](const Screen& s) {
                 click(s, {"profile_header", "delete_button"});
             }},
            {"the delete panel says what becomes of the variants; Delete is clicked",
             [](const Screen& s) {
                 // The warning must be shown before Delete is clicked. What it promises is checked
                 // in the database by the test, which expects the variants there without a parent.
                 return s.offline().open_panel() == ui::OfflinePanel::Delete &&
                        shown_text(s, {"layer_DeletePanelOff", "delete_body"})
                            .contains(QStringLiteral("variants become standalone")) &&
                        shown_item(s, {"layer_DeletePanelOff", "delete_button"});
             },
             [](const Screen& s) {
                 click(s, {"layer_DeletePanelOff", "delete_button"});
             }},
            {"the panel closes and the modpack is gone from the list; Import… is clicked for a "
             "file whose profile's name is megabytes long",
             [](const Screen& s) {
                 // One row must be gone and the other must still be there. Checking only the first
                 // would also pass if deleting the modpack took its variants along.
                 return s.offline().open_panel() == ui::OfflinePanel::None &&
                        backup_paths_profile_row(s, "Demo Modpack") < 0 &&
                        backup_paths_profile_row(s, "Demo Modpack + Vehicles") >= 0 &&
                        shown_item(s, {"import_profile_button"});
             },
             [huge_name](const Screen& s) {
                 // Import… has no panel of its own in between: this click leads straight to the
                 // chooser, so the answer has to be set just before it.
                 g_chooser->then(0, file_uri(huge_name));
                 click(s, {"import_profile_button"});
             }},
            {"it is stored and shown with its name cut as the store keeps a text from outside",
             [](const Screen& s) {
                 // The file's name has 4,900,000 letters and exactly 1024 of them must be left, on
                 // the page and in the list alike. A longer name, or one ending in an ellipsis,
                 // fails here.
                 return s.offline().profile_name() == QString(1024, QLatin1Char('N')) &&
                        backup_paths_profile_row(s, std::string(1024, 'N')) >= 0;
             }}};
    }
    if (scenario == "backup-export") {
        // Page 6 is opened only once both saved servers are in the list, since the export panel's
        // count of two is checked next.
        return {loaded(),
                chooser_answers_the_argument(),
                {"page 6 opens", [](const Screen& s) { return s.list().saved_count() == 2; },
                 [](const Screen& s) { s.global<ui::Shell>()->go_to_page(ui::Page::Backup); }},
                clicking("its Export to file… is clicked", {"backup_export_button"}),
                {"the export panel counts the servers with the passwords' tick off; Save is "
                 "clicked",
                 [](const Screen& s) {
                     // With the passwords' tick off there must be no passphrase field to see, but
                     // Save must be offered all the same: an export without passwords needs no
                     // passphrase.
                     return s.backup().panel_state() == ui::BackupState::Export &&
                            s.backup().server_count() == 2 && !s.backup().include_secrets() &&
                            !shown_item(s, {"layer_ExportPanel", "export_passphrase"}) &&
                            shown_item(s, {"layer_ExportPanel", "export_save_button"});
                 },
                 [](const Screen& s) {
                     click(s, {"layer_ExportPanel", "export_save_button"});
                 }},
                {"the file is written and the page's bar says where", [](const Screen& s) {
                     // The argument is the path of the file itself here, not a folder as in the
                     // scenario above.
                     return s.backup().panel_state() == ui::BackupState::Idle &&
                            std::filesystem::exists(argument()) &&
                            backup_paths_notice_starts(s, "Exported to");
                 }}};
    }
    if (scenario == "no-portal") {
        // No file-chooser portal on the desktop: Qt's own dialog chooses
        // instead. The argument is a folder for the file and the local mod.
        const std::string folder = argument();
        // The file is first written by the export and then chosen again for the import, so the
        // later steps depend on the earlier ones having saved it.
        const std::string file = folder + "/qt-setup.tnk";
        const std::string mod = folder + "/@LocalMod";
        return {loaded(),
                {"page 6 opens", [](const Screen& s) { return s.list().saved_count() == 2; },
                 [](const Screen& s) { s.global<ui::Shell>()->go_to_page(ui::Page::Backup); }},
                clicking("its Export to file… is clicked", {"backup_export_button"}),
                clicking("the export panel's Save is clicked",
                         {"layer_ExportPanel", "export_save_button"}),
                {"Qt's save dialog shows over the export panel, which stays; it is cancelled",
                 [](const Screen& s) {
                     // The panel has to stay in its Export state while the dialog is open, because
                     // a cancelled dialog must lead back to it.
                     return shown_qt_file_dialog() &&
                            s.backup().panel_state() == ui::BackupState::Export;
                 },
                 [](const Screen&) { answer_qt_file_dialog(""); }},
                {"nothing was saved: the panel stays, and its Save goes again",
                 [](const Screen& s) {
                     // Cancelling must also undo the panel's "sent" mark, or it would still look
                     // as if a save were under way. The panel is tested for null before its
                     // property is read.
                     QQuickItem* panel = shown_item(s, {"layer_ExportPanel", "export_panel"});
                     return !shown_qt_file_dialog() &&
                            s.backup().panel_state() == ui::BackupState::Export && panel &&
                            !panel->property("sent").toBool() &&
                            shown_item(s, {"layer_ExportPanel", "export_save_button"});
                 },
                 [](const Screen& s) {
                     click(s, {"layer_ExportPanel", "export_save_button"});
                 }},
                {"the save dialog again, proposing the setup's name; a place is chosen",
                 [](const Screen&) {
                     // The accept mode tells a save dialog from an open one. The list is checked
                     // for being empty before constFirst(), which needs at least one element.
                     QFileDialog* d = shown_qt_file_dialog();
                     return d && d->acceptMode() == QFileDialog::AcceptSave &&
                            !d->selectedFiles().isEmpty() &&
                            d->selectedFiles().constFirst().endsWith(QStringLiteral(".tnk"));
                 },
                 [file](const Screen&) { answer_qt_file_dialog(file); }},
                {"the file is written and the page's bar says where; Import from file… is clicked",
                 [file](const Screen& s) {
                     // The state has to be Idle now, where the cancelled dialog left it at Export:
                     // only a save that went through closes the panel.
                     return s.backup().panel_state() == ui::BackupState::Idle &&
                            std::filesystem::exists(file) &&
                            backup_paths_notice_starts(s, "Exported to");
                 },
                 [](const Screen& s) { click(s, {"backup_import_button"}); }},
                {"Qt's open dialog shows; the file is chosen",
                 [](const Screen&) {
                     // ExistingFile lets the user choose one file that is there, and the accept
                     // mode makes sure this isn't the save dialog once more.
                     QFileDialog* d = shown_qt_file_dialog();
                     return d && d->acceptMode() == QFileDialog::AcceptOpen &&
                            d->fileMode() == QFileDialog::ExistingFile;
                 },
                 [file](const Screen&) { answer_qt_file_dialog(file); }},
                {"the preview counts what the file brings; it is closed; page 5 opens",
                 [](const Screen& s) {
                     // The two servers are those the export wrote a few steps before, so this also
                     // shows that the file reads back.
                     return s.backup().panel_state() == ui::BackupState::ImportPreview &&
                            s.backup().import_server_count() == 2;
                 },
                 [](const Screen& s) {
                     // The preview is closed without importing, so the run's own servers stay as
                     // they were while it goes on to page 5.
                     s.backup().set_panel_state(ui::BackupState::Idle);
                     s.global<ui::Shell>()->go_to_page(ui::Page::Offline);
                 }},
                {"page 5 shows; New profile is pressed", [](const Screen&) { return true; },
                 [](const Screen& s) { s.offline().new_profile(); }},
                {"the new profile is open; Add a local folder… is clicked",
                 [](const Screen& s) {
                     return s.offline().profile_name() == QStringLiteral("New profile") &&
                            shown_item(s, {"add_folder_button"});
                 },
                 [](const Screen& s) { click(s, {"add_folder_button"}); }},
                {"Qt's folder dialog shows; the mod's folder is chosen",
                 [](const Screen&) {
                     // Directory mode is what sets this dialog apart from the two for files: a
                     // folder is chosen as a whole.
                     QFileDialog* d = shown_qt_file_dialog();
                     return d && d->fileMode() == QFileDialog::Directory;
                 },
                 [mod](const Screen&) { answer_qt_file_dialog(mod); }},
                {"the folder is one of the profile's mods", [](const Screen& s) {
                     // The mod goes by the last part of its path: ".../chosen/@LocalMod" is listed
                     // as "@LocalMod". The whole list is compared, so the folder must have been
                     // added exactly once.
                     return backup_paths_names(s.offline().profile_mods()) ==
                            std::vector<std::string>{"@LocalMod"};
                 }}};
    }
    if (scenario == "backup-import") {
        // The first file chosen is the argument's name with ".txt", which
        // isn't a setup file; the next is the argument.
        return {loaded(),
                chooser_answers_the_argument(),
                {"page 6 opens", [](const Screen&) { return true; },
                 [](const Screen& s) {
                     // The refused file's answer is set already here, before Import from file… is
                     // clicked in the next step.
                     g_chooser->then(0, file_uri(argument() + ".txt"));
                     s.global<ui::Shell>()->go_to_page(ui::Page::Backup);
                 }},
                clicking("its Import from file… is clicked", {"backup_import_button"}),
                {"the failure panel says why the file was refused; Choose another file… is clicked",
                 [](const Screen& s) {
                     // Both the kind of refusal and a shown reason are wanted: the kind proves
                     // that the right cause was found, the text that the user gets to read one.
                     return s.backup().panel_state() == ui::BackupState::ImportFailed &&
                            s.backup().refusal_kind() == ui::SetupRefusalKind::NotSetupFile &&
                            !shown_text(s, {"layer_ImportFailPanel", "refusal_reason"}).isEmpty() &&
                            shown_item(s, {"layer_ImportFailPanel", "refusal_choose_button"});
                 },
                 [](const Screen& s) {
                     click(s, {"layer_ImportFailPanel", "refusal_choose_button"});
                 }},
                {"the preview counts what the file brings, no passwords and no passphrase asked; "
                 "Import is clicked",
                 [](const Screen& s) {
                     // The file was exported without passwords, so the count of secrets is 0 and
                     // no passphrase may be asked. Import must be offered nevertheless.
                     return s.backup().panel_state() == ui::BackupState::ImportPreview &&
                            s.backup().import_server_count() == 2 &&
                            s.backup().import_secret_count() == 0 &&
                            !shown_item(s, {"layer_ImportPanel2", "import_passphrase"}) &&
                            shown_item(s, {"layer_ImportPanel2", "import_setup_button"});
                 },
                 [](const Screen& s) {
                     click(s, {"layer_ImportPanel2", "import_setup_button"});
                 }},
                {"the servers are listed and the page's bar says what came; the same file is "
                 "chosen again",
                 [](const Screen& s) {
                     // The data folder had no such servers before, so two in the list are the two
                     // just imported. The import button must be shown again for the second round.
                     return s.backup().panel_state() == ui::BackupState::Idle &&
                            s.list().saved_count() == 2 &&
                            backup_paths_notice_starts(s, "Imported") &&
                            shown_item(s, {"backup_import_button"});
                 },
                 [](const Screen& s) { click(s, {"backup_import_button"}); }},
                {"its preview marks every part as here already; Import is clicked",
                 [](const Screen& s) {
                     // The first number is what the file holds and the second how much of it is
                     // here already. For the servers that is 2 and 2; the parts checked with this
                     // text hold one thing each, the offline profile and the overlay layout.
                     const char* here = "1 · 1 already here, kept as they are";
                     return s.backup().panel_state() == ui::BackupState::ImportPreview &&
                            shown_text(s, {"layer_ImportPanel2", "import_part_0", "part_count"}) ==
                                QStringLiteral("2 · 2 already saved, kept as they are") &&
                            shown_text(s, {"layer_ImportPanel2", "import_part_2", "part_count"}) ==
                                QString::fromUtf8(here) &&
                            shown_text(s, {"layer_ImportPanel2", "import_part_3", "part_count"}) ==
                                QString::fromUtf8(here) &&
                            shown_item(s, {"layer_ImportPanel2", "import_setup_button"});
                 },
                 [](const Screen& s) {
                     click(s, {"layer_ImportPanel2", "import_setup_button"});
                 }},
                {"nothing more came, as the preview said", [](const Screen& s) {
                     // The whole text is compared, not its start: the first import's notice also
                     // began with "Imported" and could still be showing. Only the zeros prove that
                     // the second import ran and added nothing.
                     return s.backup().panel_state() == ui::BackupState::Idle &&
                            shown_text(s, {"backup_notice", "toast_line_text"}) ==
                                QStringLiteral("Imported: 0 servers, 0 names, 0 offline profiles, "
                                               "0 overlay layouts");
                 }}};
    }
    // A name that isn't one of the scenarios above gives no steps.
    return {};
}

// Nothing in the tests calls backup_paths_steps directly. This object hands the function over
// while the program's statics are set up, and drive() then names a scenario by its string.
const UserPathTable backup_paths_table(backup_paths_steps);

// Under --seed, on page 5: a new profile gets two of the demo's installed
// mods through the picker and is saved; the demo variant is shared with its
// modpack and alone; the demo modpack is deleted, its variants kept.
TEST(PortalPaths, OnTheOfflinePageInstalledModsArePickedAVariantSharedBothWaysAndAModpackDeleted) {
    if (!std::getenv("TARNIK_TEST_KEYRING"))
        GTEST_SKIP() << "needs a private bus for the file chooser: run it through "
                        "db/tests/with_keyring.sh";
    ProgramRun run;
    run.extra_args = {"--seed", "12"};
    const auto shared = run.dir / "shared";
    // The folder and the huge file must be there before the program starts, as the steps only
    // click and choose.
    std::filesystem::create_directories(shared);
    // A name of 4.9 MiB, inside the file's 5 MiB: it froze the window.
    write_file(shared / "huge-name.tnk",
               R"({"type":"Offline","data":{"name":")" + std::string(4'900'000, 'N') + R"("}})");
    // The name has to match a string in backup_paths_steps, and the folder is what argument()
    // gives there.
    run.drive("offline-panels", shared.string());

    const auto db = run.data / "client.db";
    // Added in the picker's order, by name.
    EXPECT_EQ(count_rows(db, "SELECT m.workshop_id FROM offline_profile_mod m JOIN "
                             "offline_profile p ON p.id = m.profile_id WHERE p.name = "
                             "'New profile' ORDER BY m.sort_order"),
              1559212036);
    // Together with the check above this fixes the order: both ids are there and the first is
    // known, so 2545327648 comes second.
    EXPECT_EQ(count_rows(db, "SELECT count(*) FROM offline_profile_mod m JOIN offline_profile p "
                             "ON p.id = m.profile_id WHERE p.name = 'New profile' AND "
                             "m.workshop_id IN (1559212036, 2545327648)"),
              2);
    EXPECT_EQ(count_rows(db, "SELECT count(*) FROM offline_profile WHERE name = 'Demo Modpack'"),
              0);
    // The blank before the % leaves out a profile named just 'Demo Modpack'. A missing parent is
    // what makes a variant standalone, so one deleted with its modpack or still tied to it would
    // lower the count.
    EXPECT_EQ(count_rows(db, "SELECT count(*) FROM offline_profile WHERE name LIKE "
                             "'Demo Modpack %' AND parent_template_id IS NULL"),
              2)
        << "the variants stay, standalone";
    // The cut must hold in the stored row too, not only in the name the page shows.
    EXPECT_EQ(count_rows(db, "SELECT length(name) FROM offline_profile WHERE name LIKE 'NNNN%'"),
              1024);

    // With the modpack: the modpack's file with the variant as its child;
    // alone: the variant with the modpack's mods and its own, no child.
    const auto with = read_file(shared / "with-modpack.tnk");
    // The two files come from the same variant, and differ only in the way chosen in the share
    // panel.
    const auto alone = read_file(shared / "alone.tnk");
    EXPECT_NE(with.find("\"children\""), std::string::npos) << with;
    EXPECT_NE(with.find("\"Demo Modpack\""), std::string::npos) << with;
    // The key must be missing altogether: even an empty list of children would fail here.
    EXPECT_EQ(alone.find("\"children\""), std::string::npos) << alone;
    EXPECT_NE(alone.find("\"Demo Modpack + Vehicles\""), std::string::npos) << alone;
}

// A setup exported from page 6 without its passwords, into a second data
// folder through the page's buttons: a file that isn't a setup file is
// refused first, saying why; the preview asks no passphrase; the servers
// come, the kept password doesn't. Chosen again, the preview says that all
// of it is here already, and the import brings nothing more.
TEST(PortalPaths, ASetupExportedFromPageSixWithoutPasswordsImportsAfterItsPreview) {
    if (!std::getenv("TARNIK_TEST_KEYRING"))
        GTEST_SKIP() << "needs a private Secret Service: run it through db/tests/with_keyring.sh";
    // Each run has its own data folder, so what the second one holds afterwards can only have come
    // through the exported file.
    ProgramRun one;
    one.past_first_run();
    one.saved("Alpha", 2302);
    one.saved("Beta", 2402);
    // One profile and one overlay item, so that the import has more than servers to bring. The
    // steps expect these as "1 · 1 already here" when the file is chosen again.
    one.store("INSERT INTO offline_profile (name, created_at) VALUES ('Deer Isle run', 1);"
              "INSERT INTO overlay_item (slot, template) VALUES (1, 'Hello {server}')");
    auto& rt = rt::testing::test_runtime();
    {
        // The database is opened here only to store a password, and the service is stopped again
        // before drive() starts the program on the same file.
        auto db = rt::testing::run(rt, db::open_database_service(one.data / "client.db", 1));
        ASSERT_TRUE(db) << db.error().display();
        // The id is given by the database, so it is looked up by name. The second run looks it up
        // anew, since its ids needn't be the same.
        const auto id =
            count_rows(one.data / "client.db", "SELECT id FROM server WHERE name = 'Alpha'");
        // Alpha gets a password so that the later checks have something to miss: without it the
        // file and the second run would be free of passwords whatever the export did.
        auto kept = rt::testing::run(rt, db::remember_server_password(*db, id, "hunter2"));
        // Two things are checked: that the call succeeded, and that the result it carries is
        // empty.
        EXPECT_TRUE(kept && !*kept);
        rt::testing::run(rt, db::stop_database_service(std::move(*db)));
    }
    const auto file = one.dir / "plain-setup.tnk";
    one.drive("backup-export", file.string());
    // The tick for passwords was off, so the password's text must not appear anywhere in the file.
    EXPECT_EQ(read_file(file).find("hunter2"), std::string::npos);

    ProgramRun two;
    two.past_first_run();
    // This must be the argument plus ".txt", the name the scenario gives to the chooser first:
    // "plain-setup.tnk.txt" beside "plain-setup.tnk".
    write_file(file.string() + ".txt", "not a setup file\n");
    two.drive("backup-import", file.string());
    EXPECT_EQ(two.count("1"), 2);
    // The file was imported twice. Had the second round stored its parts again, this count and the
    // next would be 2.
    EXPECT_EQ(count_rows(two.data / "client.db", "SELECT count(*) FROM offline_profile"), 1);
    EXPECT_EQ(count_rows(two.data / "client.db", "SELECT count(*) FROM overlay_item"), 1);
    auto db = rt::testing::run(rt, db::open_database_service(two.data / "client.db", 1));
    ASSERT_TRUE(db) << db.error().display();
    const auto id =
        count_rows(two.data / "client.db", "SELECT id FROM server WHERE name = 'Alpha'");
    // The load itself has to succeed and yield an empty password. A failed load therefore isn't
    // mistaken for a server without one.
    auto found = rt::testing::run(rt, db::load_server_password(*db, id));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->password, "") << "no password travels without a passphrase";
    rt::testing::run(rt, db::stop_database_service(std::move(*db)));
}

// Without the desktop's file-chooser portal (a plain X session) Qt's own
// dialog chooses: the export's place (a dialog closed without one leaves the
// export panel open, as nothing was saved), the file to import and a folder.
TEST(UserPaths, WithoutThePortalQtsOwnDialogChoosesFilesAndFolders) {
    // No check for the private bus here: this run is meant to go without a bus, so it doesn't need
    // the script that provides one.
    ProgramRun run;
    run.past_first_run();
    run.saved("Alpha", 2302);
    run.saved("Beta", 2402);
    // No session bus at all, so no portal to find.
    run.extra_env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + (run.dir / "no-bus").string();
    const auto folder = run.dir / "chosen";
    // The mod's folder must exist before the run, because the folder dialog is answered with its
    // path. The call creates "chosen" along with it, where the export is saved.
    std::filesystem::create_directories(folder / "@LocalMod");
    run.drive("no-portal", folder.string());
    // The log line shows that the program itself took the fallback, besides the steps having seen
    // the dialogs.
    EXPECT_NE(run.logs().find("Qt's own file dialog is shown"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(folder / "qt-setup.tnk"));
}

} // namespace

} // namespace tarnik::app::test
