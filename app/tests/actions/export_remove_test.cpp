// Sharing and exporting a saved server, and removing one.
#include "app/src/list/remove.hpp"
#include "app/src/list/rows.hpp"
#include "app/src/share/read_share.hpp"
#include "app/tests/actions/fixture.hpp"
#include "db/src/passwords.hpp"
#include "rt/tests/support/harness.hpp"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>

namespace tarnik::app::test {
namespace {

// A file that can't be opened gives an empty text, so a missing export shows up as a failed
// read_share_text or find in the test that called this.
std::string file_text(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

using ShareTest = ActionsTest;

// Without a stored password there is nothing to ask, so the link is copied without a ShareAnswer.
// The link holds address, ports and version, but not the server's name.
TEST_F(ShareTest, ShareLinkWithoutAStoredPasswordCopiesAtOnce) {
    auto s = saved("198.51.100.7", 2302, 2303, "My Server");
    show_all();
    open_row_dialog(state, ui::RowAction::ShareLink, 0);
    pump();
    EXPECT_TRUE(window->row_dialogs.empty()) << "no question without a stored password";
    EXPECT_EQ(window->clipboard,
              std::vector<std::string>{
                  "tnk://server?ip=198.51.100.7&gamePort=2302&queryPort=2303&version=Retail"});
    ASSERT_EQ(window->notices.size(), 1u);
    EXPECT_EQ(window->notices[0].first, OutcomeKind::Copied);
    (void)s;
}

// The second value of PendingDialog selects the way out, true for a file and false for a link on
// the clipboard; the value in ShareAnswer says whether the password is wanted. The file is read
// back with the application's own reader, so this also shows that an export can be imported again.
TEST_F(ShareTest, ExportWritesTheFileAtTheChosenPlace) {
    auto s = saved("198.51.100.7", 2302, std::nullopt, "My Server");
    state.rows.front().server.query_port.reset(); // no query port of its own
    state.rows.front().group_name = "Friends";
    const auto target = dir / "out.tnk";
    dialogs->save_answer = target;
    state.pending_dialog = PendingDialog{s.id, true};
    request(dialog::ShareAnswer{true});
    pump();
    // The proposed name is made of server name, address, game port and local file ending, with the
    // moment of the export between the last two; the pattern leaves that open because it changes
    // with each run.
    EXPECT_TRUE(std::regex_match(
        dialogs->proposed,
        std::regex(R"(My Server_198\.51\.100\.7_2302_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.tnk)")))
        << dialogs->proposed;
    auto back = share::read_share_text(file_text(target));
    ASSERT_TRUE(back.ok()) << back.error().debug();
    EXPECT_EQ(back->query_port, 2303) << "the game port + 1";
    EXPECT_EQ(back->group_name, "Friends");
    EXPECT_EQ(back->name, "My Server");
    EXPECT_FALSE(back->password) << "nothing stored, nothing exported";
    // A missing website is written as null, so the key is in the file either way.
    EXPECT_NE(file_text(target).find("\"websiteUrl\": null"), std::string::npos);
    ASSERT_EQ(window->notices.size(), 1u);
    EXPECT_EQ(window->notices[0],
              (std::pair<OutcomeKind, std::string>{OutcomeKind::Exported, "My Server"}));

    // A cancelled save dialog writes nothing and says nothing.
    std::filesystem::remove(target);
    // No answer is what a cancelled dialog gives. The file from the first export was removed, so
    // one that exists now would have to be new.
    dialogs->save_answer.reset();
    request(dialog::ShareAnswer{false});
    EXPECT_FALSE(next_command(std::chrono::milliseconds(100)));
    EXPECT_FALSE(std::filesystem::exists(target));
}

// The row's state and the keyring can disagree. Sharing then goes on without the password instead
// of failing, and the notice has to say so, because the user had asked for it to be included.
TEST_F(ShareTest, AStoredPasswordThatIsGoneIsSharedWithoutIt) {
    auto s = saved("198.51.100.7", 2302);
    // The store says "stored" but no keyring holds it.
    state.rows.front().server.password_state = db::PasswordState::Stored;
    state.pending_dialog = PendingDialog{s.id, false};
    request(dialog::ShareAnswer{true});
    pump();
    ASSERT_EQ(window->clipboard.size(), 1u);
    EXPECT_EQ(window->clipboard[0].find("password"), std::string::npos);
    EXPECT_EQ(window->notices.back().first, OutcomeKind::CopiedWithoutPassword);
}

// The window reports whether the clipboard took the text, and the notice depends on that. Nothing
// can be awaited here, so the test gives an unwanted command 300 ms to appear.
TEST_F(ShareTest, ALinkTheClipboardRefusedIsNotAnnounced) {
    auto s = saved("198.51.100.7", 2302);
    window->clipboard_takes = false;
    state.pending_dialog = PendingDialog{s.id, false};
    request(dialog::ShareAnswer{false});
    EXPECT_FALSE(next_command(std::chrono::milliseconds(300)));
    EXPECT_TRUE(window->notices.empty()) << "nothing was copied, so nothing says so";
}

TEST_F(ShareTest, ExportsSayWhatTheFileHoldsAndAFailedWriteSaysSo) {
    auto s = saved("198.51.100.7", 2302, 2303, "My Server");
    // Asked with the password, but no keyring gives one.
    state.rows.front().server.password_state = db::PasswordState::Stored;
    state.pending_dialog = PendingDialog{s.id, true};
    const auto target = dir / "out.tnk";
    dialogs->save_answer = target;
    request(dialog::ShareAnswer{true});
    pump();
    ASSERT_EQ(window->notices.size(), 1u);
    EXPECT_EQ(window->notices[0], (std::pair<OutcomeKind, std::string>{
                                      OutcomeKind::ExportedWithoutPassword, "My Server"}));
    // Without a password inside, the file gets the ordinary 0644; the keyring test below expects
    // owner-only rights for one that holds it.
    EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0644));

    // A folder that isn't there: a failure toast and no notice.
    dialogs->save_answer = dir / "missing" / "out.tnk";
    request(dialog::ShareAnswer{false});
    // The failure reaches the window as a post and not as a command, so pump would wait for
    // something that doesn't come. The one notice counted below is still that of the first export.
    EXPECT_TRUE(posts_until([&] { return !window->toasts.empty(); }));
    EXPECT_EQ(window->toasts.front().first, static_cast<std::int32_t>(ui::ToastKind::ExportFailed));
    EXPECT_EQ(window->notices.size(), 1u);
}

TEST_F(ShareTest, KeyringExportWithThePasswordIsForTheUserAlone) {
    // Only inside db/tests/with_keyring.sh, whose private keyring holds it.
    if (!std::getenv("TARNIK_TEST_KEYRING"))
        GTEST_SKIP() << "needs a private Secret Service: run it through db/tests/with_keyring.sh";
    // Every line at every level, to show that neither the link nor the
    // password reaches the log.
    rt::testing::LogCapture dialogs_log("tarnik::list::dialogs");
    rt::testing::LogCapture passwords_log("tarnik_db::passwords");
    rt::testing::LogCapture service_log("tarnik_db::service");
    auto s = saved("198.51.100.7", 2302, 2303, "My Server");
    ASSERT_TRUE(db::test::run(db::remember_server_password(db, s.id, "hunter2")).ok());
    state.rows.front().server.password_state = db::PasswordState::Stored;
    state.pending_dialog = PendingDialog{s.id, true};
    const auto target = dir / "secret.tnk";
    dialogs->save_answer = target;
    request(dialog::ShareAnswer{true});
    pump();
    ASSERT_EQ(window->notices.size(), 1u);
    EXPECT_EQ(window->notices[0].first, OutcomeKind::Exported);
    auto back = share::read_share_text(file_text(target));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->password, "hunter2");
    // Read and write for the owner and nothing for anyone else, because the file now holds the
    // password in a readable form.
    EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // The link with the password, on the clipboard only.
    state.pending_dialog = PendingDialog{s.id, false};
    request(dialog::ShareAnswer{true});
    pump();
    ASSERT_EQ(window->clipboard.size(), 1u);
    EXPECT_NE(window->clipboard[0].find("password="), std::string::npos);
    EXPECT_EQ(window->notices.back().first, OutcomeKind::CopiedWithPassword);
    // The link carries the password in encoded form, so a search for the plain text alone would
    // miss it. The encoded text is given without padding and is found whether or not padding
    // follows.
    for (const auto* log : {&dialogs_log, &passwords_log, &service_log})
        for (const std::string& line : log->lines()) {
            EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
            EXPECT_EQ(line.find("tnk://"), std::string::npos) << line;
            EXPECT_EQ(line.find("aHVudGVyMg"), std::string::npos) << line; // base64 of it
        }
}

// Three servers, all shown, in the order they were saved, so that servers[i] starts out as row i.
// That order decides which neighbour is selected after a removal. confirm sets the pending server
// itself and so skips the question.
class RemoveTest : public ActionsTest {
protected:
    std::vector<db::SavedServer> servers;
    void SetUp() override {
        for (int i = 0; i < 3; ++i)
            servers.push_back(saved("10.0.0." + std::to_string(i + 1), 2302));
        show_all();
    }
    void confirm(std::int64_t id) {
        state.pending_dialog = PendingDialog{id, false};
        request(dialog::ConfirmRemove{});
        pump();
    }
};

TEST_F(RemoveTest, RemovesFromStoreAndListAndSelectsTheNextShown) {
    // The selection moves to the server after the removed one, here from the second to the third.
    // When there is none after it, the one before is taken, and an empty list has no selection.
    state.selected_server = servers[1].id;
    confirm(servers[1].id);
    EXPECT_FALSE(stored(servers[1].id));
    EXPECT_EQ(all_stored().size(), 2u);
    EXPECT_EQ(state.rows.size(), 2u);
    EXPECT_EQ(state.selected_server, servers[2].id);

    // The last one shown: the one before it.
    confirm(servers[2].id);
    EXPECT_EQ(state.selected_server, servers[0].id);
    // The only one: nothing.
    confirm(servers[0].id);
    EXPECT_FALSE(state.selected_server);
    EXPECT_TRUE(state.rows.empty());
}

TEST_F(RemoveTest, HiddenSelectedServerFallsBackToTheFirstAndOthersKeepTheirSelection) {
    // visible holds positions in rows, not server IDs. The selected server isn't among them, so it
    // has no neighbour to pass the selection to, and the first one shown gets it.
    state.visible = {0, 2}; // the middle one is filtered away
    state.selected_server = servers[1].id;
    confirm(servers[1].id);
    EXPECT_EQ(state.selected_server, servers[0].id);

    state.selected_server = servers[0].id;
    // After the first removal the rows are the first and third server. Removing the one that isn't
    // selected must leave the selection alone.
    confirm(servers[2].id);
    EXPECT_EQ(state.selected_server, servers[0].id);
}

// Goes through the real question, which sets the pending server that ConfirmRemove acts on. Both
// confirmations are sent before the first result is pumped; a second removal would show as another
// command within the 100 ms.
TEST_F(RemoveTest, ConfirmingTwiceRemovesOnceAndAskingFirstRemovesNothing) {
    open_row_dialog(state, ui::RowAction::Remove, 0);
    flush();
    ASSERT_EQ(window->row_dialogs.size(), 1u);
    EXPECT_EQ(window->row_dialogs[0].first, ServerPanel::RemoveQuestion);
    EXPECT_EQ(all_stored().size(), 3u) << "asking removes nothing";
    request(dialog::ConfirmRemove{});
    request(dialog::ConfirmRemove{});
    pump();
    EXPECT_FALSE(next_command(std::chrono::milliseconds(100)));
    EXPECT_EQ(all_stored().size(), 2u);
    EXPECT_EQ(state.rows.size(), 2u);
}

TEST_F(RemoveTest, AServerGoneMeanwhileIsLoggedAndTheListKeepsIt) {
    a2s::testing::LogCapture log("tarnik::list::dialogs");
    // Removed from the store only, so the list still shows the server and its removal has to fail.
    ASSERT_TRUE(db::test::run(db::remove_server(db, servers[0].id)).ok());
    state.pending_dialog = PendingDialog{servers[0].id, false};
    request(dialog::ConfirmRemove{});
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // A failed removal sends no command, so its log line is the only sign that the task has ended.
    // The loop waits for the start of the line alone; the check after it wants the reason too, so
    // a different error fails at once instead of running into the time limit.
    while (log.count("the server couldn't be removed: ") == 0 &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(log.count("the server couldn't be removed: no saved server with ID "), 1u);
    EXPECT_FALSE(next_command(std::chrono::milliseconds(20)));
    EXPECT_EQ(state.rows.size(), 3u);
}

} // namespace
} // namespace tarnik::app::test

namespace tarnik::app::test {
namespace {

class ProfileFolderTest : public ActionsTest {
protected:
    // Waits (bounded) for the chooser task's post.
    std::vector<std::string> picked(std::optional<std::filesystem::path> answer) {
        // Emptied first, so that the folder of an earlier call can't be taken for this one's
        // answer. When nothing arrives in 10 seconds the result is empty, and the caller's
        // comparison fails.
        window->folders.clear();
        dialogs->folder_answer = std::move(answer);
        pick_profile_folder(state);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (window->folders.empty() && std::chrono::steady_clock::now() < until) {
            flush();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return window->folders;
    }
};

// The home folder is passed in, so the rule can be tested on a made-up home. Refused are home
// itself, whatever lies above it, and anything that isn't an existing folder with a readable name;
// a folder inside home or beside it is accepted.
TEST_F(ProfileFolderTest, TheTopFolderHomeAndAboveItAndWhatIsNoFolderAreRefused) {
    const auto home = dir / "home" / "user";
    std::filesystem::create_directories(home / "DayZ own");
    std::filesystem::create_directories(dir / "elsewhere");
    // The byte 0xff can't occur in UTF-8, though Linux allows it in a file name. Such a folder
    // exists and is still refused.
    std::filesystem::create_directory(dir / "bad\xff");
    std::ofstream(home / "file.txt") << "x";
    std::filesystem::create_directory_symlink(home, dir / "to-home");
    struct Case {
        std::filesystem::path folder;
        bool refused;
    };
    // Several rows are home under another spelling: with a slash at the end, by way of "..", and
    // through a symbolic link. Comparing the paths as text would let them through, so they have to
    // be resolved first.
    const Case cases[] = {
        {"/", true},
        {home, true},
        {home / "", true},
        {home / "DayZ own" / "..", true},
        {dir / "to-home", true},
        {dir / "home", true},
        {dir.path(), true},
        {home / "file.txt", true},
        {home / "missing", true},
        {dir / "bad\xff", true},
        {home / "DayZ own", false},
        {dir / "elsewhere", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refuses_profile_folder(c.folder, home), c.refused) << c.folder;
}

TEST_F(ProfileFolderTest, AChosenFolderReachesTheFormAndARefusedOneSaysSo) {
    std::filesystem::create_directories(dir / "own");
    // The window records a refusal in the same list as the folders, as "<refused>", so both
    // outcomes can be awaited in the same way.
    EXPECT_EQ(picked(dir / "own"), std::vector<std::string>{(dir / "own").string()});
    EXPECT_EQ(picked(std::filesystem::path("/")), std::vector<std::string>{"<refused>"});
}

} // namespace
} // namespace tarnik::app::test
