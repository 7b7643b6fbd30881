// Importing links, pasted texts and .tnk files into a real store, and the
// already-saved outcome.
#include "a2s/tests/support/harness.hpp"
#include "app/src/list/add.hpp"
#include "app/src/list/edit.hpp"
#include "app/src/list/import.hpp"
#include "app/src/share/link.hpp"
#include "app/src/share/server_file.hpp"
#include "app/tests/actions/fixture.hpp"

#include "rt/src/unique_fd.hpp"

#include <fcntl.h>
#include <fstream>
#include <future>
#include <sys/stat.h>

namespace tarnik::app::test {
namespace {

void write_text(const std::filesystem::path& file, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the whole text is in the file
    // before the caller reads it.
    std::ofstream(file, std::ios::binary) << text;
}

class ImportTest : public ActionsTest {
protected:
    // Imports a text and carries the adding task's report back.
    void import_and_report(const std::string& text) {
        // pump() records a failure when no command comes back, so a test whose import is refused
        // or dropped calls request() alone.
        request(dialog::ImportText{text});
        pump();
    }
};

TEST_F(ImportTest, AServerThatCantBeStoredClosesThePanelWithAFailureToast) {
    AddServerRequest request;
    request.address = "198.51.100.7";
    request.game_port = 2302;
    request.query_port = 2303;
    request.group_id = 424242; // no such group
    start_add_server_task(state, std::move(request), std::nullopt, false);
    // The failure reaches the window as a post, not as a command in the channel, so the test runs
    // posts until the toast shows instead of pumping.
    EXPECT_TRUE(posts_until([&] { return !window->toasts.empty(); }));
    ASSERT_FALSE(window->toasts.empty());
    EXPECT_EQ(window->toasts.front().first,
              static_cast<std::int32_t>(ui::ToastKind::ServerNotSaved));
    ASSERT_FALSE(window->panels.empty());
    EXPECT_EQ(window->panels.back(), ServerPanel::None);
    EXPECT_TRUE(all_stored().empty());
}

TEST_F(ImportTest, ALinkAddsTheServerSelectsAndAnnouncesIt) {
    import_and_report(
        "tnk://server?ip=198.51.100.7&gamePort=2302&queryPort=2310&version=Experimental");
    auto servers = all_stored();
    ASSERT_EQ(servers.size(), 1u);
    EXPECT_EQ(servers[0].address, "198.51.100.7");
    EXPECT_EQ(servers[0].game_port, 2302);
    EXPECT_EQ(servers[0].query_port, 2310);
    // The link's version=Experimental is stored as branch 1; the round trip below has Internal for
    // branch 2.
    EXPECT_EQ(servers[0].branch, 1);
    // The link has no name, so the server is stored with an empty one and the notice below carries
    // an empty text too.
    EXPECT_EQ(servers[0].name, "");
    ASSERT_EQ(state.rows.size(), 1u);
    EXPECT_EQ(state.selected_server, servers[0].id);
    EXPECT_EQ(window->panels.back(), ServerPanel::None);
    ASSERT_EQ(window->notices.size(), 1u);
    EXPECT_EQ(window->notices[0], (std::pair<OutcomeKind, std::string>{OutcomeKind::Imported, ""}));
}

TEST_F(ImportTest, ASharedLinkRoundTripsThroughShareAndImport) {
    auto original = saved("Play.Example.org", 2402, 27016, "Friends");
    {
        // The store and the list's row each hold a copy of the server. Both get branch 2, or they
        // would disagree about what is shared.
        auto edit = server_edit_from(original);
        edit.branch = 2;
        ASSERT_TRUE(db::test::run(db::update_server(db, edit)).ok());
        state.rows.front().server.branch = 2;
    }
    // Share link puts the link on the clipboard ...
    dispatch(cmd::Dialog{make_dialog(dialog::ShareAnswer{false})}); // no pending server: no share
    EXPECT_TRUE(window->clipboard.empty());
    // Set by hand in place of opening the dialog: the answer itself names no server, and the
    // pending dialog's id says which one it is about.
    state.pending_dialog = PendingDialog{original.id, false};
    request(dialog::ShareAnswer{false});
    pump(); // the notice
    ASSERT_EQ(window->clipboard.size(), 1u);
    EXPECT_EQ(window->clipboard[0], "tnk://server?ip=Play.Example.org&gamePort=2402&queryPort=27016"
                                    "&version=Internal");

    // ... and another player's list, without the server, imports it.
    ASSERT_TRUE(db::test::run(db::remove_server(db, original.id)).ok());
    // The server has to leave the rows as well as the store, so that neither copy can make the
    // import below count as already saved.
    remove_row(state, original.id);
    import_and_report(window->clipboard[0]);
    auto servers = all_stored();
    ASSERT_EQ(servers.size(), 1u);
    EXPECT_EQ(servers[0].address, "Play.Example.org");
    EXPECT_EQ(servers[0].game_port, 2402);
    EXPECT_EQ(servers[0].query_port, 27016);
    EXPECT_EQ(servers[0].branch, 2);
}

TEST_F(ImportTest, AnAlreadySavedServerIsShownNotAddedAndItsQueryPortFollows) {
    auto existing = saved("play.example.org", 2302, 2303);
    // Host and game port match the saved server apart from case, while the query port moves from
    // 2303 to 2400. The match therefore updates the saved server, in the store and in the row, and
    // adds no second one.
    import_and_report("tnk://server?ip=PLAY.example.ORG&gamePort=2302&queryPort=2400");
    EXPECT_EQ(all_stored().size(), 1u) << "the address differs only in case";
    EXPECT_EQ(stored(existing.id)->query_port, 2400);
    EXPECT_EQ(state.rows.front().server.query_port, 2400);
    ASSERT_EQ(window->already.size(), 1u);
    // The view is given the new query port when the import changed it, and 0 when it was the same
    // already, as in the second import below.
    EXPECT_EQ(window->already[0].port, 2400);
    EXPECT_EQ(window->already[0].address_line, "play.example.org:2302");

    import_and_report("tnk://server?ip=play.example.org&gamePort=2302&queryPort=2400");
    ASSERT_EQ(window->already.size(), 2u);
    EXPECT_EQ(window->already[1].port, 0) << "the query port did not change this time";

    // "Show it" selects the saved server and closes the view.
    state.selected_server.reset();
    // The true result is the actions' request to publish the list again, here after the selection
    // changed.
    EXPECT_TRUE(request(dialog::ShowSavedServer{}));
    EXPECT_EQ(state.selected_server, existing.id);
    EXPECT_EQ(window->panels.back(), ServerPanel::None);
}

TEST_F(ImportTest, AFileBringsItsScheduleAndBranchAndPassword) {
    share::ShareRecord record;
    record.ip_address = "203.0.113.9";
    // The spaces around the name are there to be trimmed: both the stored name and the notice read
    // "Night Owls".
    record.name = "  Night Owls ";
    record.game_port = 2402;
    record.query_port = 2403;
    record.password = "open sesame";
    record.branch = 1;
    record.reboot_interval_minutes = 0;
    record.reboot_base_time_local = "04:00";
    record.show_reboot_as_countdown = true;
    import_and_report(share::build_server_file(record, true));
    auto servers = all_stored();
    ASSERT_EQ(servers.size(), 1u);
    const auto& s = servers[0];
    EXPECT_EQ(s.name, "Night Owls");
    EXPECT_EQ(s.branch, 1);
    EXPECT_FALSE(s.reboot_interval_minutes) << "an interval of 0 is no interval";
    // The base time and the countdown choice are kept even though the interval of 0 was dropped.
    EXPECT_EQ(s.reboot_base_time_local, "04:00");
    EXPECT_TRUE(s.reboot_show_countdown);
    // Stored in the keyring, or "ask" when no keyring can hold it.
    EXPECT_TRUE(s.password_state == db::PasswordState::Stored ||
                s.password_state == db::PasswordState::Ask);
    ASSERT_EQ(window->notices.size(), 1u);
    EXPECT_EQ(window->notices[0].second, "Night Owls");
}

TEST_F(ImportTest, RefusedTextsChangeNothingAndLogOnlyTheReason) {
    a2s::testing::LogCapture log("tarnik::list::dialogs");
    // Each text is paired with the reason the log must give. The first one also carries a password
    // value, which the last check of this test looks for in the captured log.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"tnk://server?ip=1.2.3.4&gamePort=0&password=c2VjcmV0", "BadAddress"},
        {"tnk://launch?ip=1.2.3.4&gamePort=2302", "UnknownAction"},
        {"hello there", "NotRecognised"},
        {R"({"type":"Backup","data":{}})", R"(NotAServer("Backup"))"},
    };
    for (const auto& [text, why] : cases) {
        // Emptied for each case, so that the comparison below proves this text alone opened
        // exactly one panel.
        window->panels.clear();
        request(dialog::ImportText{text});
        EXPECT_EQ(window->panels, std::vector<ServerPanel>{ServerPanel::ImportFailed}) << text;
        EXPECT_EQ(log.count("an import wasn't a server link or file why=" + why), 1u) << text;
    }
    // No refused text may have started an adding task; one wait after the loop covers all four
    // cases.
    EXPECT_FALSE(next_command(std::chrono::milliseconds(50)));
    EXPECT_TRUE(all_stored().empty());
    EXPECT_EQ(log.count("c2VjcmV0"), 0u);
}

TEST_F(ImportTest, OtherKindsOfShareGoWhereTheyBelong) {
    request(dialog::ImportText{R"({"token":"abc"})"});
    // A token object isn't a server, yet it isn't a failed import either: the view closes, where
    // the refused texts above get ImportFailed.
    EXPECT_EQ(window->panels.back(), ServerPanel::None);
    ASSERT_EQ(window->toasts.size(), 1u);
    EXPECT_EQ(window->toasts[0].first, 20);
    EXPECT_EQ(window->pages, std::vector<ui::Page>{ui::Page::About});

    // An offline profile's file is news the offline profiles service reads.
    rt::NewsSender<OfflineProfileFileGiven> files;
    // Followed before the import, so the receiver is already in place when the text is sent.
    auto offline_rx = files.follow();
    state.offline_files = files;
    window->pages.clear();
    request(dialog::ImportText{R"({"name":"profile"})"});
    EXPECT_EQ(window->pages, std::vector<ui::Page>{ui::Page::Offline});
    EXPECT_TRUE(all_stored().empty());
    // Read without waiting: the news has to be sent while the request is handled, not by a later
    // task.
    auto read = offline_rx.try_receive();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->text, R"({"name":"profile"})");
}

TEST_F(ImportTest, ImportsBeforeStartUpAreDropped) {
    // A list without services stands for one that hasn't started. all_stored() still works, as it
    // asks the fixture's own database.
    state.services.reset();
    request(dialog::ImportText{"tnk://server?ip=1.2.3.4&gamePort=2302"});
    EXPECT_FALSE(next_command(std::chrono::milliseconds(50)));
    EXPECT_TRUE(all_stored().empty());
}

TEST_F(ImportTest, OpeningATnkFileImportsItsText) {
    const auto file = dir / "server.tnk";
    {
        // The block closes the stream, and so writes the text out, before the file is opened for
        // the import.
        std::ofstream out(file);
        out << "tnk://server?ip=1.2.3.4&gamePort=2302";
    }
    dialogs->open_answer = file;
    request(dialog::OpenTnkFile{});
    pump(); // the file's text as ImportText
    pump(); // the adding task's report
    EXPECT_EQ(all_stored().size(), 1u);

    // Cancelled: nothing comes back.
    dialogs->open_answer.reset();
    request(dialog::OpenTnkFile{});
    EXPECT_FALSE(next_command(std::chrono::milliseconds(100)));
}

TEST(ShareFileRead, ReadsOnlyARegularFileWithinItsBounds) {
    db::test::TempDir dir;
    const auto good = dir / "good.tnk";
    write_text(good, "tnk://server?ip=1.2.3.4&gamePort=2302");
    const auto big = dir / "big.tnk";
    // One byte over the limit, the smallest size that must be refused.
    write_text(big, std::string(share::max_share_file_bytes + 1, ' '));
    const auto slow = dir / "slow.tnk"; // more than one read's worth
    // 200 * 1024 is 204800 bytes, far below 5 MiB, so only the time limit can refuse this file.
    write_text(slow, std::string(200 * 1024, ' '));
    // The link leads to the good file, so its refusal can come only from its being a link and not
    // from what it points to.
    std::filesystem::create_symlink(good, dir / "link.tnk");
    std::filesystem::create_directory(dir / "folder.tnk");

    EXPECT_EQ(read_share_file(good).value(), "tnk://server?ip=1.2.3.4&gamePort=2302");
    struct Refused {
        std::filesystem::path file;
        std::chrono::milliseconds limit;
        std::string error;
    };
    // The limit of -1 ms has passed before the read begins, which makes the timeout certain
    // however fast the machine is. The last message is the system's own text for a file that
    // doesn't exist.
    const std::vector<Refused> cases = {
        {big, std::chrono::seconds(10), "the file is larger than 5 MiB"},
        {dir / "link.tnk", std::chrono::seconds(10), "the file is a link"},
        {dir / "folder.tnk", std::chrono::seconds(10), "it isn't a regular file"},
        {slow, std::chrono::milliseconds(-1), "the file took too long to read"},
        {dir / "missing.tnk", std::chrono::seconds(10), "No such file or directory"},
    };
    for (const auto& c : cases) {
        auto r = read_share_file(c.file, c.limit);
        ASSERT_FALSE(r.ok()) << c.file;
        EXPECT_EQ(r.error(), c.error) << c.file;
    }
}

TEST(ShareFileRead, AFifoIsRefusedWithoutWaitingForAWriter) {
    db::test::TempDir dir;
    const auto fifo = dir / "server.tnk";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A thread of its own is needed because opening a FIFO for reading normally blocks until a
    // writer opens it. The future's destructor waits for that thread, so a stuck reader would hang
    // the test on leaving it.
    auto reading = std::async(std::launch::async, [&] { return read_share_file(fifo); });
    // Nothing ever writes to the FIFO: a reader that waits for one would
    // wait for ever. The bound only keeps a broken reader from hanging here.
    if (reading.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << "the read waits for a writer";
        // Opening the write end lets a blocked reader go on, and O_NONBLOCK keeps this open from
        // blocking when there is no reader. The writer is destroyed before the future, so the
        // reader meets the end of the file and its thread can finish.
        rt::UniqueFd writer(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
        return;
    }
    auto r = reading.get();
    ASSERT_FALSE(r.ok());
    // The same refusal as for a folder: the file's kind decides, whatever its name ends in.
    EXPECT_EQ(r.error(), "it isn't a regular file");
}

} // namespace
} // namespace tarnik::app::test
