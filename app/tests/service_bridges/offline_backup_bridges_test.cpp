// The Offline and Backup screens' globals: every callback sends its
// service's command, and every post lands in the global's typed values and
// models, the panel number last.

#include "app/src/backup/bridge/backup_window_bridge.hpp"
#include "app/src/offline/bridge/offline_window_bridge.hpp"
#include "ui/bridge/backup_bridge.hpp"
#include "ui/bridge/offline_bridge.hpp"
#include "ui/bridge/tasks_bridge.hpp"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <fmt/format.h>

#include <functional>
#include <string>
#include <vector>

using namespace tarnik;
using namespace tarnik::app;

namespace {

// A command as one line: "act number second" or "text act text".
std::string line(const OfflineCommand& c) {
    // Turning a command into text lets one string comparison check its kind, act and arguments,
    // and makes a mismatch readable in the test's output.
    if (const auto* p = std::get_if<offline_cmd::Plain>(&c))
        return fmt::format("{} {} {}", static_cast<int>(p->act), p->number, p->second);
    if (const auto* t = std::get_if<offline_cmd::Text>(&c))
        return fmt::format("text {} {}", static_cast<int>(t->act), t->text);
    // Neither `plain` nor `text` builds this string, so a command of another kind fails the
    // comparison instead of passing unnoticed.
    return "other";
}

// Expected values go through `line` as well, so both sides share one format. The zero defaults
// matter: a callback without arguments must send 0 and 0, or its line differs.
std::string plain(offline_cmd::Act act, std::int64_t number = 0, std::int32_t second = 0) {
    return line(offline_cmd::Plain{act, number, second});
}

std::string text(offline_cmd::TextAct act, const std::string& t) {
    return line(offline_cmd::Text{act, t});
}

TEST(OfflineGlobal, EveryCallbackSendsItsCommand) {
    ui::OfflineBridge global;
    auto [tx, rx] = rt::channel<OfflineCommand>();
    auto side = connect_offline_bridge(&global, tx);
    using A = offline_cmd::Act;
    using T = offline_cmd::TextAct;
    // Choices travel as their enum number and switches as 0 or 1: ChooseFolder gives 1,
    // AutoLaunchChoice::Off gives 2, set_overlay(false) gives 0. Reordering one of those enums
    // therefore changes what is sent. Text goes through untouched, so " ?id=9 " keeps its blanks
    // and the name keeps its accented letter.
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { global.add_local_folder(); }, plain(A::AddLocalFolder)},
        {[&] { global.add_workshop_mod(QStringLiteral(" ?id=9 ")); },
         text(T::AddWorkshopMod, " ?id=9 ")},
        {[&] { global.open_mod_picker(); }, plain(A::OpenModPicker)},
        {[&] { global.auto_order(); }, plain(A::AutoOrderMods)},
        {[&] { global.cancel_launch(); }, plain(A::CancelLaunch)},
        {[&] { global.choose_profile_folder(ui::ProfileFolderChoice::ChooseFolder); },
         plain(A::ChooseProfileFolder, 1)},
        {[&] { global.delete_profile(); }, plain(A::DeleteProfile)},
        {[&] { global.duplicate_profile(); }, plain(A::DuplicateProfile)},
        {[&] { global.edit_overlay(); }, plain(A::EditOverlay)},
        {[&] { global.import_profile(); }, plain(A::ImportProfile)},
        {[&] { global.launch_profile(); }, plain(A::LaunchProfile)},
        {[&] { global.move_mod(3, 10); }, plain(A::MoveMod, 3, 10)},
        {[&] { global.new_profile(); }, plain(A::NewProfile)},
        {[&] { global.open_profile_folder(); }, plain(A::OpenProfileFolder)},
        {[&] { global.add_picked_mods(); }, plain(A::AddPickedMods)},
        {[&] { global.picker_search_changed(QStringLiteral("cf")); }, text(T::SearchPicker, "cf")},
        {[&] { global.toggle_picked_mod(2); }, plain(A::TogglePickedMod, 2)},
        {[&] { global.remove_mod(4); }, plain(A::RemoveMod, 4)},
        {[&] { global.save_profile(); }, plain(A::SaveProfile)},
        {[&] { global.search_changed(QStringLiteral("Nam")); }, text(T::SearchProfiles, "Nam")},
        {[&] { global.set_auto_launch(ui::AutoLaunchChoice::Off); }, plain(A::SetAutoLaunch, 2)},
        {[&] { global.set_branch(ui::GameBranch::Experimental); }, plain(A::SetBranch, 1)},
        {[&] { global.set_diagnostics(true); }, plain(A::SetDiagnostics, 1)},
        {[&] { global.set_extra_args(QStringLiteral("-doLogs")); },
         text(T::SetExtraArgs, "-doLogs")},
        {[&] { global.set_fix_mods(ui::FixModsChoice::Skip); }, plain(A::SetFixMods, 3)},
        {[&] { global.set_kind(ui::ProfileKind::Variant); }, plain(A::SetKind, 2)},
        {[&] { global.set_parent_modpack(1); }, plain(A::SetParentModpack, 1)},
        {[&] { global.set_name(QStringLiteral("Zoë's")); }, text(T::SetName, "Zoë's")},
        {[&] { global.set_player_name(3); }, plain(A::SetPlayerName, 3)},
        {[&] { global.set_overlay(false); }, plain(A::SetOverlay, 0)},
        {[&] { global.share_profile(); }, plain(A::ShareProfile)},
        {[&] { global.share_variant(ui::ShareMode::Standalone); }, plain(A::ShareVariant, 1)},
        {[&] { global.confirm_import(); }, plain(A::ConfirmImport)},
    };
    // Nothing has been marked as unsaved here, so new_profile sends at once instead of asking
    // about discarding first.
    for (const auto& [call, expected] : cases) {
        call();
        auto sent = rx.try_receive();
        // The assertion has to stop the test here, because the next line dereferences the received
        // command.
        ASSERT_TRUE(sent) << expected;
        EXPECT_EQ(line(*sent), expected);
        // One callback, one command. A second one would be taken out here and reported against its
        // own case, not mistaken for the next callback's.
        EXPECT_FALSE(rx.try_receive()) << expected;
    }
}

// A profile list of a head row, a profile whose id is past 32 bits and
// one of id 7.
void post_three_rows(OfflineWindow& side) {
    ui::ProfileListRowView head;
    head.section = static_cast<std::int32_t>(ui::ProfileSection::OthersHead);
    ui::ProfileListRowView big;
    big.name = "Big";
    ui::ProfileListRowView seven;
    seven.name = "Seven";
    seven.id = 7;
    // The ids run parallel to the rows, with 0 standing for the head. 2147483653 is 6 above the
    // largest signed 32 bit number, so an id squeezed through such an integer on its way to a
    // command would come out changed. The big row's own id is left unset, which means the right
    // value can come only from this list.
    side.profile_list({head, big, seven}, {0, 2147483653LL, 7}, 2);
}

// Takes everything queued without waiting, so the bridge must have sent its command by the time
// the callback returns. Emptying the queue also lets each later check see only what was sent after
// it.
std::vector<std::string> drain(rt::Receiver<OfflineCommand>& rx) {
    std::vector<std::string> out;
    while (auto c = rx.try_receive())
        out.push_back(line(*c));
    return out;
}

TEST(OfflineGlobal, RowsNameTheirProfilesByTheStoredId) {
    ui::OfflineBridge global;
    auto [tx, rx] = rt::channel<OfflineCommand>();
    auto side = connect_offline_bridge(&global, tx);
    post_three_rows(*side);
    using A = offline_cmd::Act;
    // Callbacks pass a row's position, and the bridge looks up the stored id: row 1 becomes
    // 2147483653 and row 2 becomes 7.
    global.select_profile(1);
    global.toggle_favourite(1);
    global.toggle_favourite(2);
    // A head row and rows past the list's end name no profile.
    global.select_profile(0);
    global.toggle_favourite(0);
    // With three rows, 3 is the first position past the end and -1 lies before the start. Both
    // must be turned away before the id list is indexed, and the comparison below proves that no
    // command came of them.
    global.select_profile(3);
    global.select_profile(-1);
    EXPECT_EQ(drain(rx), (std::vector<std::string>{plain(A::OpenProfile, 2147483653LL),
                                                   plain(A::ToggleFavourite, 2147483653LL),
                                                   plain(A::ToggleFavourite, 7)}));
}

TEST(OfflineGlobal, UnsavedChangesAreDroppedOnlyAfterDiscard) {
    ui::OfflineBridge global;
    auto [tx, rx] = rt::channel<OfflineCommand>();
    auto side = connect_offline_bridge(&global, tx);
    post_three_rows(*side);
    using A = offline_cmd::Act;
    OfflinePage page;
    // Profile 7 is the open page and also row 2 of the list, which the reselection further down
    // depends on.
    page.id = 7;
    page.name = "Seven";
    side->page(page);
    // Nothing unsaved: no question.
    global.select_profile(1);
    EXPECT_EQ(drain(rx), std::vector<std::string>{plain(A::OpenProfile, 2147483653LL)});

    // From here on, an action that would leave the page is held back: the bridge opens the Discard
    // panel and sends nothing until the answer comes.
    side->unsaved(true);
    global.new_profile();
    EXPECT_EQ(global.open_panel(), ui::OfflinePanel::Discard);
    EXPECT_TRUE(drain(rx).empty());
    // "Keep editing" closes the panel; a late Discard then does nothing.
    global.set_open_panel(ui::OfflinePanel::None);
    // Closing the panel must also drop the held action. Otherwise this call would send the
    // NewProfile that the user had just turned down.
    global.discard_changes();
    EXPECT_TRUE(drain(rx).empty());
    global.select_profile(2);
    EXPECT_EQ(global.open_panel(), ui::OfflinePanel::Discard);
    EXPECT_TRUE(drain(rx).empty()) << "reopening the open profile would drop its changes too";
    // Confirming sends the held action and closes the panel. Row 2 was the one selected, so what
    // goes out is OpenProfile with id 7.
    global.discard_changes();
    EXPECT_EQ(global.open_panel(), ui::OfflinePanel::None);
    EXPECT_EQ(drain(rx), std::vector<std::string>{plain(A::OpenProfile, 7)});
    global.discard_changes();
    EXPECT_TRUE(drain(rx).empty()) << "one Discard, one profile opened";

    // Exactly one NewProfile must come out of these two calls, with nothing left over from the
    // OpenProfile sent before.
    global.new_profile();
    global.discard_changes();
    EXPECT_EQ(drain(rx), std::vector<std::string>{plain(A::NewProfile)});
}

TEST(OfflineGlobal, TwoWayFieldsKeepWhatTheirCallbacksSend) {
    ui::OfflineBridge global;
    auto [tx, rx] = rt::channel<OfflineCommand>();
    auto side = connect_offline_bridge(&global, tx);
    // These four callbacks do two jobs: they store the text in the global, so the field shows what
    // was typed, and they send it on. The count of 4 at the end checks that storing a value
    // doesn't send it a second time.
    global.set_name(QStringLiteral("Renamed"));
    global.set_extra_args(QStringLiteral("-doLogs"));
    global.search_changed(QStringLiteral("nam"));
    global.picker_search_changed(QStringLiteral("cf"));
    EXPECT_EQ(global.profile_name(), QStringLiteral("Renamed"));
    EXPECT_EQ(global.extra_args(), QStringLiteral("-doLogs"));
    EXPECT_EQ(global.search_text(), QStringLiteral("nam"));
    EXPECT_EQ(global.picker_search(), QStringLiteral("cf"));
    EXPECT_EQ(drain(rx).size(), 4u);
}

TEST(OfflineGlobal, ALaunchEndShowsOnlyOnItsProfilesPage) {
    ui::OfflineBridge global;
    auto [tx, rx] = rt::channel<OfflineCommand>();
    auto side = connect_offline_bridge(&global, tx);
    OfflinePage page;
    page.id = 7;
    side->page(page);
    // The last argument is the id of the launched profile. Page 7 is open and the launch belongs
    // to 9, so the outcome stays hidden, while the phase posted next shows whichever profile it
    // belongs to.
    global.post_launch(ui::LaunchPhase::None, ui::LaunchEnd::DayZDidNotStart,
                       QStringLiteral("exit 3"), 9);
    EXPECT_EQ(global.launch_outcome(), ui::LaunchEnd::None) << "another profile's launch";
    global.post_launch(ui::LaunchPhase::WaitingForSteam, ui::LaunchEnd::None, QString(), 9);
    EXPECT_EQ(global.launch_phase(), ui::LaunchPhase::WaitingForSteam) << "the phase shows";
    global.post_launch(ui::LaunchPhase::None, ui::LaunchEnd::DayZDidNotStart,
                       QStringLiteral("exit 3"), 7);
    EXPECT_EQ(global.launch_outcome(), ui::LaunchEnd::DayZDidNotStart);
    EXPECT_EQ(global.launch_outcome_detail(), QStringLiteral("exit 3"));
    // The latest post names profile 7, so page 9 shows no outcome. Its own earlier failure doesn't
    // return either, as later posts have replaced it.
    page.id = 9;
    side->page(page);
    EXPECT_EQ(global.launch_outcome(), ui::LaunchEnd::None);
    EXPECT_EQ(global.launch_outcome_detail(), QString());
    // The outcome was hidden, not deleted: the bridge keeps the last one with its profile's id and
    // decides again at each page change. Clearing it when the page changes would lose it here.
    page.id = 7;
    side->page(page);
    EXPECT_EQ(global.launch_outcome(), ui::LaunchEnd::DayZDidNotStart) << "back on its page";
    side->no_page();
    EXPECT_EQ(global.launch_outcome(), ui::LaunchEnd::None);
}

TEST(OfflineGlobal, PostsLandInTheGlobal) {
    ui::OfflineBridge global;
    auto [tx, rx] = rt::channel<OfflineCommand>();
    auto side = connect_offline_bridge(&global, tx);

    OfflinePage page;
    page.name = "Namalsk + vehicles";
    page.kind = ui::ProfileKind::Variant;
    page.modpack_names = {"Namalsk survival"};
    // An index into modpack_names, so 0 means "Namalsk survival".
    page.parent_index = 0;
    page.mods = {ui::ProfileModRowView{"CF", "9.4 MB", 2, 0, true}};
    page.fix_mods = ui::FixModsChoice::Ask;
    page.profile_folder = "/home/a/Own";
    page.account_profile_folder = "/home/a/DayZ";
    page.never_stored = true;
    // Posted before the page on purpose: the page is marked as never stored, and there must be an
    // old time for it to clear.
    global.post_saved_at(QStringLiteral("12:00"));
    side->page(page);
    EXPECT_TRUE(global.has_profile());
    EXPECT_EQ(global.profile_name(), QStringLiteral("Namalsk + vehicles"));
    EXPECT_EQ(global.kind(), ui::ProfileKind::Variant);
    EXPECT_EQ(global.modpack_names(), QStringList{QStringLiteral("Namalsk survival")});
    EXPECT_EQ(global.fix_mods_choice(), ui::FixModsChoice::Ask);
    EXPECT_EQ(global.account_profile_folder(), QStringLiteral("/home/a/DayZ"));
    // An assertion and not an expectation, because the next line reads element 0.
    ASSERT_EQ(global.profile_mods().records().size(), 1u);
    EXPECT_TRUE(global.profile_mods().records()[0].inherited);
    EXPECT_EQ(global.saved_at(), QString()) << "a profile never stored has no save time";
    side->no_page();
    EXPECT_FALSE(global.has_profile());

    global.set_workshop_id_text(QStringLiteral("junk"));
    // A refusal sets the error and leaves the text, so that it can be corrected. Acceptance clears
    // both, ready for the next id.
    side->workshop_id_refused();
    EXPECT_TRUE(global.workshop_id_error());
    EXPECT_EQ(global.workshop_id_text(), QStringLiteral("junk")) << "kept as typed";
    side->workshop_id_taken();
    EXPECT_FALSE(global.workshop_id_error());
    EXPECT_EQ(global.workshop_id_text(), QString());

    // Old text is put in first, so the check shows that opening the picker empties the search and
    // doesn't merely find it empty.
    global.set_picker_search(QStringLiteral("old"));
    side->picker_opened();
    EXPECT_EQ(global.picker_search(), QString());
    EXPECT_EQ(global.open_panel(), ui::OfflinePanel::ModPicker);
    // The mode is moved off WithModpack first, because opening the share panel has to bring it
    // back to that choice whatever was picked last time.
    global.set_share_mode(ui::ShareMode::Standalone);
    side->share_panel_opened();
    EXPECT_EQ(global.share_mode(), ui::ShareMode::WithModpack);
    EXPECT_EQ(global.open_panel(), ui::OfflinePanel::Share);
    side->import_review(
        "A friend's", {ui::LaunchValueRowView{"A friend's", "-connect=x", "-connect=x", 1, true}});
    EXPECT_EQ(global.open_panel(), ui::OfflinePanel::ImportReview);
    EXPECT_EQ(global.import_name(), QStringLiteral("A friend's"));
    EXPECT_EQ(global.import_values().records().size(), 1u);
    side->panel_closed();
    EXPECT_EQ(global.open_panel(), ui::OfflinePanel::None);
}

// Two exports run side by side, and an import may run beside them: the
// Backup row stays until the last of them has ended.
TEST(BackupGlobal, TheTaskRowStaysUntilTheLastFileIsDone) {
    ui::BackupBridge global;
    ui::TasksBridge tasks;
    auto [tx, rx] = rt::channel<BackupCommand>();
    auto side = connect_backup_bridge(&global, tx, &tasks);
    // A task with a file name marks a start and one with an empty name marks an end. Both starts
    // share a single row, which takes the newer name.
    side->task(backup_task("a.tnk"));
    side->task(backup_task("b.tnk"));
    ASSERT_EQ(tasks.tasks().count(), 1);
    EXPECT_EQ(tasks.tasks().at(0)->name, "b.tnk");
    // An end doesn't say which file it belongs to, so the bridge has to count: two starts less one
    // end leaves 1 and the row stays. The next end brings the count to 0 and removes it.
    side->task(backup_task({}));
    ASSERT_EQ(tasks.tasks().count(), 1) << "b.tnk is still written";
    side->task(backup_task({}));
    EXPECT_EQ(tasks.tasks().count(), 0);
    // The count must stop at 0. If this end took it to -1, the start of c.tnk would only bring it
    // back to 0 and no row would appear.
    side->task(backup_task({}));
    side->task(backup_task("c.tnk"));
    EXPECT_EQ(tasks.tasks().count(), 1) << "a stray end counts nothing";
}

TEST(BackupGlobal, CallbacksSendTheirCommandsAndPostsOpenThePanels) {
    ui::BackupBridge global;
    auto [tx, rx] = rt::channel<BackupCommand>();
    auto side = connect_backup_bridge(&global, tx);

    global.prepare_export();
    global.choose_export_file(true, QStringLiteral("correct horse"));
    global.choose_import_file();
    // A list of only four ticks: the last two parts go as not ticked; a
    // missing part's tick becomes ticked, and one past the six changes nothing.
    global.post_import_choices({true, true, true, true});
    // PlayerNames is position 1, so its tick goes from true to false. The two casts after it lie
    // just outside the valid positions 0 to 5 and must leave the list as it is, still four long.
    global.toggle_import_choice(ui::ImportPart::PlayerNames);
    global.toggle_import_choice(static_cast<ui::ImportPart>(6));
    global.toggle_import_choice(static_cast<ui::ImportPart>(-1));
    EXPECT_EQ(global.import_choices(), (QList<bool>{true, false, true, true}));
    global.import_setup(QStringLiteral("pass phrase"));
    std::vector<BackupCommand> sent;
    while (auto c = rx.try_receive())
        sent.push_back(std::move(*c));
    // Summarise, Export, ChooseImportFile and Import make four. Posting the choices and toggling
    // them change only the global and send nothing.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_TRUE(std::holds_alternative<backup_cmd::Summarise>(sent[0]));
    const auto& e = std::get<backup_cmd::Export>(sent[1]);
    EXPECT_TRUE(e.passwords);
    EXPECT_EQ(e.passphrase, "correct horse");
    EXPECT_TRUE(std::holds_alternative<backup_cmd::ChooseImportFile>(sent[2]));
    const auto& i = std::get<backup_cmd::Import>(sent[3]);
    // The ticks are matched to the parts by position: servers, names, profiles, overlays, then
    // settings and passwords. The last two are beyond the end of the four-item list and are read
    // as false.
    EXPECT_TRUE(i.parts.servers && !i.parts.names && i.parts.profiles && i.parts.overlays);
    EXPECT_FALSE(i.parts.settings || i.parts.passwords);
    EXPECT_EQ(i.passphrase, "pass phrase");

    // Each panel's values come before its number.
    QSignalSpy panel(&global, &ui::BackupBridge::panel_state_changed);
    bool counts_first = false;
    QObject::connect(&global, &ui::BackupBridge::panel_state_changed, [&] {
        // Evaluated while the signal is being emitted, which is the moment a panel would first
        // read its values. If the number were set before the counts, this would see the old ones
        // and give false.
        counts_first = global.server_count() == 12 && !global.include_secrets();
    });
    // Switched on beforehand so that opening the export panel has something to reset; the lambda
    // above expects it to be off again by the time the signal fires.
    global.set_include_secrets(true);
    side->export_counts(12, 5, 4, 2);
    EXPECT_TRUE(counts_first);
    EXPECT_EQ(global.panel_state(), ui::BackupState::Export);

    // ServerPasswords is position 5 and the list has four entries, so it grows to six: the gap at
    // 4 is filled with false and the toggled part becomes true.
    global.toggle_import_choice(ui::ImportPart::ServerPasswords);
    EXPECT_EQ(global.import_choices(), (QList<bool>{true, false, true, true, false, true}));
    // These are the exact opposite of the ticks expected after the preview, so each of the six
    // must be set anew and none can pass by being left over.
    global.post_import_choices({false, false, false, false, true, false});
    BackupPreviewView preview;
    preview.file_name = "night-owl-setup.tnk";
    preview.servers = 12;
    preview.servers_known = 3;
    preview.secrets = 4;
    preview.launch_values = {ui::LaunchValueRowView{"Alpha", "-connect=x", "-connect=x", 0, true}};
    side->import_preview(preview);
    EXPECT_EQ(global.import_choices(), (QList<bool>{true, true, true, true, false, true}));
    EXPECT_EQ(global.import_server_known_count(), 3);
    EXPECT_EQ(global.import_secret_count(), 4);
    EXPECT_EQ(global.import_launch_values().records().size(), 1u);
    EXPECT_EQ(global.panel_state(), ui::BackupState::ImportPreview);
    // Left set on purpose: the refusal below has to clear it, or an old passphrase message would
    // stay beside an unrelated failure.
    side->passphrase_problem(ui::PassphraseProblem::Wrong);
    EXPECT_EQ(global.passphrase_problem(), ui::PassphraseProblem::Wrong);
    EXPECT_EQ(global.panel_state(), ui::BackupState::ImportPreview) << "the panel stays";

    side->refusal("newer.tnk", ui::SetupRefusalKind::Newer, "4.2.0");
    EXPECT_EQ(global.refusal_kind(), ui::SetupRefusalKind::Newer);
    EXPECT_EQ(global.refused_version(), QStringLiteral("4.2.0"));
    EXPECT_EQ(global.import_file_name(), QStringLiteral("newer.tnk"));
    EXPECT_EQ(global.passphrase_problem(), ui::PassphraseProblem::None);
    EXPECT_EQ(global.panel_state(), ui::BackupState::ImportFailed);
    side->idle();
    EXPECT_EQ(global.panel_state(), ui::BackupState::Idle);
    // Export, ImportPreview, ImportFailed and Idle make four. The passphrase problem adds none,
    // since it leaves the panel where it was.
    EXPECT_EQ(panel.count(), 4);
}

} // namespace
