// The Backup page and its three panels in the real main window, off screen:
// what each shows from the bridge's posts and the calls its buttons and keys
// send, the passphrase going nowhere but its one call.

#include "recorded_actions.hpp"
#include "shell_support.hpp"

#include "ui/bridge/backup_bridge.hpp"
#include "ui/bridge/tasks_bridge.hpp"
#include "ui/src/ui_module.hpp"
#include "ui/words/app_global.hpp"

#include <QTest>
#include <gtest/gtest.h>

#include <string>

using namespace tarnik::ui;

namespace {

// Drives the Backup page in a real main window: values are posted to the bridge or a panel state
// is set, the window is settled and drawn, then item texts, visibility and the recorded calls are
// compared. GoogleTest builds a new fixture for each test, so nothing in it carries over, but
// steps within one test share the bridge's state and the call record, and their order matters.
// SetUp must open the window first, because the window pointer, the recorder and the bridge are
// all reached through it. Panels are opened by setting the bridge's state, not by the page's
// buttons, whose calls are only recorded.
class BackupPage : public ::testing::Test {
protected:
    void SetUp() override {
        // The expectations compare whole English sentences, so the language is fixed before the
        // window is built.
        install_translations(QLocale(QLocale::English));
        main = open_main_window(1280, 800);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // window without checking it again.
        ASSERT_TRUE(main);
        w = main->window();
        calls = RecordedActions::install(main->engine());
        backup = main->global<BackupBridge>();
        backup->post_account_name(QStringLiteral("Night Owl"));
        main->go_to_page(static_cast<int>(Page::Backup));
        sync();
        // Drops whatever was recorded while the window opened and the page changed, so that the
        // first take in a test holds only what the test itself caused.
        calls->take();
    }
    // Grabbing the window makes the scene render now; settling before it lets posted changes reach
    // the items, and settling after it handles what the drawing itself set off.
    void sync() {
        settle();
        (void)w->grabWindow();
        settle();
    }
    QQuickItem* at(const std::string& name) { return find_quietly(w->contentItem(), name.c_str()); }
    QString text_of(const std::string& name) {
        QQuickItem* item = at(name);
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    }
    QString part(int row, const char* what) {
        QQuickItem* r = at("import_part_" + std::to_string(row));
        if (!r)
            r = at("export_part_" + std::to_string(row));
        QQuickItem* item = r ? find_quietly(r, what) : nullptr;
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    }
    // False both for an item that doesn't exist and for one that is hidden, so a test passes
    // whether the page unloads a part or only hides it.
    bool shown(const std::string& name) {
        QQuickItem* item = at(name);
        return item && item->isVisible();
    }
    void press(Qt::Key k) {
        key(w, k);
        sync();
    }
    // The click gives the field the keyboard, then each character goes as its own key press. The
    // field isn't cleared first, so a second call adds to what is there: "seven c" and then "h"
    // make eight characters.
    void type(const std::string& field, const char* text) {
        click(w, at(field));
        for (const char* c = text; *c; ++c)
            QTest::keyClick(w, *c);
        sync();
    }
    // Passing through Idle closes a panel that is still open from an earlier step. Without it,
    // setting the same state twice would be no change, and a panel that had already sent its call
    // would not start afresh.
    void open(BackupState state) {
        backup->set_panel_state(BackupState::Idle);
        sync();
        backup->set_panel_state(state);
        sync();
    }

    std::shared_ptr<MainWindow> main;
    // A plain pointer taken from main, good only as long as main holds the window.
    QQuickWindow* w = nullptr;
    // Calls made on the bridges end up here as text. take hands over what has gathered since the
    // last take and empties the record, so each comparison covers only the steps since the
    // previous one.
    std::shared_ptr<RecordedActions> calls;
    BackupBridge* backup = nullptr;
};

TEST_F(BackupPage, ThePageOffersExportAndImportAndShowsTheNoticeOrTheAccount) {
    click(w, at("backup_export_button"));
    click(w, at("backup_import_button"));
    EXPECT_EQ(calls->take(), (Calls{"prepare_export", "choose_import_file"}));
    EXPECT_EQ(text_of("backup_account_line"), QStringLiteral("Setup of Night Owl"));
    EXPECT_EQ(text_of("backup_passwords_note"),
              QStringLiteral("Server passwords go in a file only under a passphrase you choose."));

    App* app = main->global<App>();
    // Each kind is paired with whether it counts as a failure. The notice shows for all four, the
    // last of which isn't about a setup file; only toast_failed tells them apart.
    const std::pair<ToastKind, bool> kinds[] = {{ToastKind::ExportFailed, true},
                                                {ToastKind::ProfileImportFailed, true},
                                                {ToastKind::Exported, false},
                                                {ToastKind::OverlayNeedsWindowed, false}};
    for (auto [kind, failed] : kinds) {
        app->post_toast_text(QStringLiteral("x.tnk"));
        app->post_toast_kind(kind);
        sync();
        EXPECT_TRUE(shown("backup_notice")) << static_cast<int>(kind);
        EXPECT_FALSE(shown("backup_account_line"));
        EXPECT_EQ(app->toast_failed(), failed);
    }
    // Only the kind is cleared and the text "x.tnk" stays posted, so this shows that the notice
    // hangs on the kind and not on there being a text.
    app->post_toast_kind(ToastKind::None);
    sync();
    EXPECT_FALSE(shown("backup_notice"));
    EXPECT_TRUE(shown("backup_account_line"));

    // A first run without Steam has no account's name yet.
    backup->post_account_name(QString());
    sync();
    EXPECT_FALSE(shown("backup_account_line"));
}

// The panels close as the file is written or taken in; meanwhile the
// bottom bar names the file beside the task's bar, which goes at its end.
TEST_F(BackupPage, TheBottomBarShowsTheSetupFileWhileItsTaskRuns) {
    auto* tasks = main->global<TasksBridge>();
    EXPECT_FALSE(shown("backup_task"));
    // Export and import end the same way, so both run through the same steps. The first round must
    // take its task out again, or the second would start with the line already showing.
    for (BackupState from : {BackupState::Export, BackupState::ImportPreview}) {
        open(from);
        TaskView t;
        t.id = task_id_of(TaskKind::Backup);
        t.kind = TaskKind::Backup;
        t.phase = TaskPhase::Working;
        t.name = "night-owl-setup.tnk";
        // The panel closes before the task is posted, so the line is looked for on the bare page.
        backup->set_panel_state(BackupState::Idle);
        tasks->post_task(t);
        sync();
        EXPECT_TRUE(shown("backup_task")) << static_cast<int>(from);
        EXPECT_EQ(text_of("backup_task_file"), QStringLiteral("night-owl-setup.tnk"));
        QQuickItem* line = at("backup_task_line");
        ASSERT_TRUE(line);
        QQuickItem* bar = find_quietly(line, "bar_only");
        ASSERT_TRUE(bar);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_DOUBLE_EQ(bar->width(), 120);
        EXPECT_FALSE(find_quietly(line, "task_beside")->isVisible()) << "no percent to show";
        EXPECT_TRUE(shown("backup_account_line")) << "whose setup it is still shows";
        // Posting the same id with phase None removes the task from the list, as the count of 0
        // below shows, and the bottom line goes with it.
        t.phase = TaskPhase::None;
        tasks->post_task(t);
        sync();
        EXPECT_FALSE(shown("backup_task"));
        EXPECT_EQ(tasks->tasks().count(), 0);
    }
}

TEST_F(BackupPage, ExportShowsFiveLockedPartsAndSendsOnceWithThePassphrase) {
    backup->post_server_count(12);
    backup->post_player_name_count(0);
    backup->post_offline_profile_count(3);
    backup->post_overlay_item_count(4);
    backup->set_include_secrets(false);
    open(BackupState::Export);
    EXPECT_EQ(text_of("panel_subtitle"), QStringLiteral("Steam account Night Owl"));
    backup->post_account_name(QString());
    sync();
    EXPECT_FALSE(shown("panel_subtitle")) << "no account is named before Steam names one";
    backup->post_account_name(QStringLiteral("Night Owl"));
    sync();
    // One text per row, top to bottom. A count of zero is written as "0", while the fifth row has
    // no count at all and stays empty.
    const char* counts[] = {"12", "0", "3", "4", ""};
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(part(row, "part_count"), QString::fromLatin1(counts[row])) << row;
    click(w, at("export_part_0"));
    EXPECT_TRUE(calls->take().empty()) << "the parts are locked";
    EXPECT_FALSE(shown("export_passphrase"));

    // Without passwords: one save, whatever repeats.
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    click(w, at("export_save_button"));
    // The record holds whether passwords go along and how long the passphrase is, never its text.
    // Two Enters and a click leave a single entry, so the panel ignores repeats once it has sent.
    EXPECT_EQ(calls->take(), Calls{"choose_export_file off 0"});

    // With them: Save waits for 8 characters.
    open(BackupState::Export);
    click(w, at("export_secrets_tick"));
    EXPECT_TRUE(backup->include_secrets());
    ASSERT_TRUE(shown("export_passphrase"));
    // Seven characters with the space, one short of the limit: the button is off, and Enter must
    // respect that too and not go round it.
    type("export_passphrase", "seven c");
    EXPECT_FALSE(at("export_save_button")->isEnabled());
    press(Qt::Key_Return);
    EXPECT_TRUE(calls->take().empty());
    type("export_passphrase", "h");
    EXPECT_TRUE(at("export_save_button")->isEnabled());
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    EXPECT_EQ(calls->take(), Calls{"choose_export_file on 8"});

    // The service refuses it: the next Save goes again.
    backup->post_passphrase_problem(PassphraseProblem::TooShort);
    sync();
    EXPECT_EQ(text_of("export_passphrase_problem"),
              QStringLiteral("The passphrase needs 8 characters or more."));
    click(w, at("export_save_button"));
    EXPECT_EQ(calls->take(), Calls{"choose_export_file on 8"});

    press(Qt::Key_Escape);
    EXPECT_EQ(backup->panel_state(), BackupState::Idle);
    EXPECT_TRUE(calls->take().empty());
}

// The keyboard in the export panel: Tab goes round the card's controls
// (the focused one wears its ring) and never out of it, and Esc and Enter
// act wherever it stands.
TEST_F(BackupPage, TabStaysInTheExportPanelAndEscAndEnterStillAct) {
    // With passwords off the passphrase field is hidden, which leaves three stops for Tab: the
    // tick, Cancel and Save.
    backup->set_include_secrets(false);
    open(BackupState::Export);
    auto focused = [&] { return w->activeFocusItem(); };
    // Walks up the parents from the item to the card. With no focused item the loop doesn't run
    // and the answer is false, so lost focus counts as having left the panel.
    auto in_card = [&](QQuickItem* item) {
        QQuickItem* card = at("panel_card");
        for (QQuickItem* i = item; i; i = i->parentItem())
            if (i == card)
                return true;
        return false;
    };
    std::vector<QQuickItem*> seen;
    // Before the first Tab the keyboard may be on a control in the card or on the item that
    // catches the panel's keys; both are accepted.
    ASSERT_TRUE(in_card(focused()) || focused() == at("panel_keys"))
        << (focused()
                ? focused()->objectName().toStdString() + " " + focused()->metaObject()->className()
                : "none");
    // Four presses for three stops, so the last one has to come round to the first.
    for (int i = 0; i < 4; ++i) {
        press(Qt::Key_Tab);
        QQuickItem* now = focused();
        ASSERT_TRUE(in_card(now)) << "Tab " << i + 1 << " left the panel: "
                                  << (now ? now->objectName().toStdString() + " " +
                                                now->metaObject()->className()
                                          : "none");
        seen.push_back(now);
    }
    EXPECT_EQ(seen[0], at("export_secrets_tick"));
    EXPECT_EQ(seen[1], at("export_cancel_button"));
    EXPECT_EQ(seen[2], at("export_save_button"));
    EXPECT_EQ(seen[3], seen[0]) << "round from the last to the first: "
                                << seen[3]->objectName().toStdString() << " "
                                << seen[3]->metaObject()->className();
    QQuickItem* ring = find_quietly(at("export_save_button"), "button_focus_ring");
    // The focus is on the tick, the first stop, so one step back must wrap to Save, the last.
    press(Qt::Key_Backtab);
    ASSERT_EQ(focused(), at("export_save_button"));
    ASSERT_TRUE(ring);
    EXPECT_TRUE(ring->isVisible()) << "the focused button shows it";
    press(Qt::Key_Escape);
    EXPECT_EQ(backup->panel_state(), BackupState::Idle);

    open(BackupState::Export);
    press(Qt::Key_Tab);
    press(Qt::Key_Return);
    // Enter was pressed with the focus on the tick. The entry says "off", so Enter saved and
    // didn't flip the tick under it.
    EXPECT_EQ(calls->take(), Calls{"choose_export_file off 0"});
    // Space presses what has the keyboard: the tick, then Cancel.
    open(BackupState::Export);
    press(Qt::Key_Tab);
    press(Qt::Key_Space);
    EXPECT_TRUE(backup->include_secrets());
    press(Qt::Key_Tab);
    // Ticking has added a stop between the tick and Cancel. The keyboard goes to the input inside
    // the field, not to the named field itself, so the inner item is what must be compared.
    ASSERT_EQ(focused(), at("export_passphrase")->findChild<QQuickItem*>("field_input"));
    press(Qt::Key_Escape);
    EXPECT_EQ(backup->panel_state(), BackupState::Idle) << "Esc from the passphrase";
}

TEST_F(BackupPage, ThePreviewSaysWhatTheFileBringsAndSendsTheTickedParts) {
    backup->post_import_file_name(QStringLiteral("night-owl-setup.tnk"));
    backup->post_import_saved_by_version(QStringLiteral("4.0.4"));
    backup->post_import_saved_on(QStringLiteral("19 Dec 2026"));
    struct Case {
        // The same two numbers feed all four counted rows. For player names the second is posted
        // as the new ones, not the known ones, so 12 and 3 read "12 · 3 new" there and "3 already"
        // in the others.
        int servers, known;
        const char* detail;
        const char* here; // the profiles' and the overlay layouts'
    };
    // Some known, none known, all known and an empty file. The part after the dot is left out when
    // nothing is known, except in the player names' row, which says "0 new" as well.
    const Case details[] = {
        {12, 3, "12 · 3 already saved, kept as they are", "12 · 3 already here, kept as they are"},
        {12, 0, "12", "12"},
        {4, 4, "4 · 4 already saved, kept as they are", "4 · 4 already here, kept as they are"},
        {0, 0, "0", "0"}};
    for (const auto& c : details) {
        backup->post_import_server_count(c.servers);
        backup->post_import_server_known_count(c.known);
        backup->post_import_player_name_count(c.servers);
        backup->post_import_player_name_new_count(c.known);
        backup->post_import_offline_profile_count(c.servers);
        backup->post_import_offline_profile_known_count(c.known);
        backup->post_import_overlay_count(c.servers);
        backup->post_import_overlay_known_count(c.known);
        open(BackupState::ImportPreview);
        EXPECT_EQ(part(0, "part_count"), QString::fromUtf8(c.detail));
        EXPECT_EQ(part(1, "part_count"), QStringLiteral("%1 · %2 new").arg(c.servers).arg(c.known));
        EXPECT_EQ(part(2, "part_count"), QString::fromUtf8(c.here));
        EXPECT_EQ(part(3, "part_count"), QString::fromUtf8(c.here));
    }
    EXPECT_EQ(text_of("panel_title"), QStringLiteral("Import night-owl-setup.tnk?"));
    EXPECT_EQ(text_of("panel_subtitle"), QStringLiteral("Saved by Tarnik 4.0.4 on 19 Dec 2026"));

    // No passwords: five rows, the note says so, no passphrase.
    backup->post_import_secret_count(0);
    backup->post_import_choices(default_import_choices());
    open(BackupState::ImportPreview);
    EXPECT_FALSE(shown("import_part_5"));
    EXPECT_FALSE(shown("import_passphrase"));
    EXPECT_TRUE(text_of("import_note").endsWith(QStringLiteral("The file has no passwords.")));
    click(w, at("import_part_4"));
    click(w, at("import_part_0"));
    // Part 4 starts unticked and the others ticked, so these two clicks turn 4 on and 0 off. The
    // sixth entry, the passwords, stays true although its row is hidden.
    EXPECT_EQ(backup->import_choices(), (QList<bool>{false, true, true, true, true, true}));
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    // One letter per part in row order, T for ticked, then the passphrase's length, which is 0
    // here as no field was shown. The second Enter adds nothing.
    EXPECT_EQ(calls->take(), Calls{"import_setup FTTTTT 0"});

    // Four passwords: their row and the passphrase they were saved with.
    backup->post_import_secret_count(4);
    backup->post_import_choices(default_import_choices());
    open(BackupState::ImportPreview);
    EXPECT_TRUE(shown("import_part_5"));
    EXPECT_EQ(part(5, "part_count"), QStringLiteral("4"));
    EXPECT_FALSE(text_of("import_note").contains(QStringLiteral("no passwords")));
    ASSERT_TRUE(shown("import_passphrase"));
    type("import_passphrase", "night owl 1");
    press(Qt::Key_Return);
    // The default choices, with only part 4 off, and the 11 characters of "night owl 1", spaces
    // included.
    EXPECT_EQ(calls->take(), Calls{"import_setup TTTTFT 11"});
    backup->post_passphrase_problem(PassphraseProblem::Wrong);
    sync();
    EXPECT_EQ(text_of("import_passphrase_problem"),
              QStringLiteral("The passphrase doesn't fit; nothing was imported."));
    click(w, at("import_part_5"));
    sync();
    EXPECT_FALSE(shown("import_passphrase")) << "no passwords, no passphrase";
    click(w, at("import_setup_button"));
    // The posted problem has let the panel send again. With the passwords unticked the length is
    // 0, so the passphrase typed before isn't sent along.
    EXPECT_EQ(calls->take(), Calls{"import_setup TTTTFF 0"});

    // The launch values the file brings, a refused one marked.
    LaunchValueRowView args{"Deer Isle", "-nosplash -connect=1.2.3.4", "-connect", 1, true};
    // Nothing is refused in this one, so its mark must stay hidden.
    LaunchValueRowView folder{"", "/home/me/@Mine", "", 3, false};
    backup->import_launch_values().replace({args, folder});
    // The count is the file's total and the list holds just two rows, so the panel says that 3 - 2
    // = 1 more isn't listed.
    backup->post_import_launch_value_count(3);
    open(BackupState::ImportPreview);
    QQuickItem* first = at("launch_value_0");
    ASSERT_TRUE(first);
    EXPECT_EQ(find_quietly(first, "launch_value_text")->property("text").toString(),
              QStringLiteral("Deer Isle: -nosplash -connect=1.2.3.4"));
    EXPECT_EQ(find_quietly(first, "launch_value_refused")->property("text").toString(),
              QStringLiteral("not passed: the launch sets -connect itself"));
    EXPECT_FALSE(find_quietly(at("launch_value_1"), "launch_value_refused")->isVisible());
    EXPECT_EQ(text_of("launch_values_more"), QStringLiteral("and 1 more"));

    for (const char* closer : {"panel_close", "import_setup_cancel_button"}) {
        open(BackupState::ImportPreview);
        click(w, at(closer));
        EXPECT_EQ(backup->panel_state(), BackupState::Idle) << closer;
    }
    // Nothing has been sent since the last take, so neither closing button, nor opening the panel
    // again, makes a call.
    EXPECT_TRUE(calls->take().empty());
}

TEST_F(BackupPage, AFailureSaysWhyAndAsksForAnotherFileOnce) {
    backup->post_import_file_name(QStringLiteral("photo.jpg"));
    struct Case {
        SetupRefusalKind kind;
        const char* version;
        const char* reason;
        bool help;
    };
    // The numbers cast to a kind, 3 and 7, get the same sentence as NotSetupFile but without its
    // help. The version is put in as it stands: an empty one leaves bare brackets, and the braces
    // in "5.1 {}" come out as plain text.
    const Case cases[] = {
        {SetupRefusalKind::NotSetupFile, "", "This isn't a Tarnik setup file.", true},
        {SetupRefusalKind::Damaged, "", "This file is damaged.", false},
        {SetupRefusalKind::Newer, "", "Saved by a newer Tarnik (); update Tarnik first.", false},
        {SetupRefusalKind::Newer, "5.1 {}",
         "Saved by a newer Tarnik (5.1 {}); update Tarnik first.", false},
        {static_cast<SetupRefusalKind>(3), "", "This isn't a Tarnik setup file.", false},
        {SetupRefusalKind::NotWritten, "", "The setup couldn't be imported here; the log says why.",
         false},
        {SetupRefusalKind::TooLarge, "", "This file is larger than a setup file can be (256 MiB).",
         false},
        {SetupRefusalKind::Unreadable, "", "This file couldn't be read; the log says why.", false},
        {static_cast<SetupRefusalKind>(7), "", "This isn't a Tarnik setup file.", false},
    };
    for (const auto& c : cases) {
        // The kind and the version are posted before the panel opens, and the version goes along
        // in every case, though only Newer names it.
        backup->post_refusal_kind(c.kind);
        backup->post_refused_version(QString::fromUtf8(c.version));
        open(BackupState::ImportFailed);
        EXPECT_EQ(text_of("refusal_reason"), QString::fromUtf8(c.reason));
        EXPECT_EQ(shown("refusal_help"), c.help) << static_cast<int>(c.kind);
        EXPECT_EQ(text_of("panel_subtitle"), QStringLiteral("photo.jpg"));
    }
    // Enter closes the panel and asks for another file in one go. The second Enter finds no panel
    // and must not ask again, hence the single entry.
    press(Qt::Key_Return);
    EXPECT_EQ(backup->panel_state(), BackupState::Idle);
    press(Qt::Key_Return);
    EXPECT_EQ(calls->take(), Calls{"choose_import_file"});
    open(BackupState::ImportFailed);
    // Esc closes the panel too, but asks for no file.
    press(Qt::Key_Escape);
    EXPECT_EQ(backup->panel_state(), BackupState::Idle);
    EXPECT_TRUE(calls->take().empty());
}

} // namespace
