// The accounts service on a real store: following Steam's signed-in
// account, the account menu, switching accounts by restarting a stand-in
// Steam, the player names, the profile folder and the Steam-state relay.

#include "app/src/accounts/identity.hpp"
#include "app/src/accounts/service.hpp"
#include "app/src/accounts/steam_relay.hpp"
#include "app/src/list_inbox/send_command.hpp"
#include "app/tests/log_capture.hpp"
#include "app/tests/support/service_windows.hpp"
#include "app/tests/test_support.hpp"
#include "db/src/accounts.hpp"
#include "db/src/identity.hpp"
#include "db/tests/support.hpp"
#include "steam-install/testing/support.hpp"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sys/stat.h>
#include <thread>

using namespace tarnik;
using namespace tarnik::app;
using namespace tarnik::app::test;
using steam_install::LoginUser;
using steam_install::SteamStatus;

namespace {

namespace fs = std::filesystem;

struct RecordingAccountsWindow final : AccountsWindow {
    std::vector<std::vector<AccountMenuRow>> menus;
    std::vector<SwitchPanel> panels;
    int added = 0;
    int refused = 0;
    std::vector<db::IdentityScreenData> identities;

    void account_menu(std::vector<AccountMenuRow> rows) override {
        menus.push_back(std::move(rows));
    }
    void switch_panel(SwitchPanel p) override { panels.push_back(std::move(p)); }
    void name_added() override { ++added; }
    void name_refused() override { ++refused; }
    void identity_screen(db::IdentityScreenData d) override { identities.push_back(std::move(d)); }
};

LoginUser user(std::uint64_t id, std::string login, std::string persona) {
    LoginUser u;
    u.steam_id = id;
    u.account_name = std::move(login);
    u.persona_name = std::move(persona);
    return u;
}

SteamStatus status(bool running, std::optional<std::uint64_t> signed_in,
                   std::vector<LoginUser> users) {
    SteamStatus s;
    s.known = true;
    s.running = running;
    s.signed_in = signed_in.has_value();
    s.steam_id = signed_in.value_or(0);
    s.accounts = std::move(users);
    if (signed_in)
        s.login = steam_install::SteamLogin::signed_in(*signed_in);
    else if (running)
        s.login = steam_install::SteamLogin::needs_sign_in(std::nullopt);
    return s;
}

constexpr std::uint64_t ada_id = 76561198000000101;
constexpr std::uint64_t bo_id = 76561198000000102;

class AccountsTest : public ::testing::Test {
protected:
    steam_install::testing::TempDir dir;
    db::DatabaseService db = db::test::open_service(dir / "client.db");
    // Tasks run here, to their end, when the test says so.
    boost::asio::io_context tasks;
    std::pair<rt::Sender<AccountsCommand>, rt::Receiver<AccountsCommand>> own =
        rt::channel<AccountsCommand>();
    std::pair<rt::Sender<ListCommand>, rt::Receiver<ListCommand>> list = rt::channel<ListCommand>();
    std::pair<rt::Sender<steam_install::SteamNotice>, rt::Receiver<steam_install::SteamNotice>>
        notices = rt::channel<steam_install::SteamNotice>();
    std::shared_ptr<WaitingPostQueue> queue = std::make_shared<WaitingPostQueue>();
    std::shared_ptr<RecordingAccountsWindow> window = std::make_shared<RecordingAccountsWindow>();
    std::shared_ptr<RecordingAppWindow> app = std::make_shared<RecordingAppWindow>();
    std::shared_ptr<steam_install::testing::ScriptedClock> clock =
        std::make_shared<steam_install::testing::ScriptedClock>(1'750'000'000'000);
    // Steam's status as the watcher would publish it.
    steam_install::SteamStatusSender steam = steam_install::steam_status_channel();
    // Whether mods download or wait, as the mods service's snapshot says.
    std::atomic<bool> mods_busy{false};
    // The active account's watch, which the service writes at a switch.
    SharedWatchWriter<AccountValue> account_watch =
        std::make_shared<const rt::WatchSender<AccountValue>>(AccountValue());
    rt::WatchReceiver<AccountValue> account_seen = account_watch->subscribe();
    AccountsState state = make_state();

    // A stand-in "steam" first on PATH that appends each call's arguments
    // to a file, one line per call.
    fs::path calls = dir / "steam-calls";
    test::ScopedEnv path{"PATH", (dir / "bin").string() + ":" + std::getenv("PATH")};
    test::ScopedEnv home{"HOME", (dir / "home").string()};

    AccountsState make_state() {
        AccountsStateInit init;
        init.window = AccountsPosts(queue, window, nullptr);
        init.app_window = AppPosts(queue, app, nullptr);
        init.self_sender = own.first;
        init.list_sender = list.first;
        init.account_watch = account_watch;
        init.task_executor = tasks.get_executor();
        init.profiles_base = dir / "data/Profiles";
        init.backup_folder = dir / "data/steam-backups";
        init.watch_sender = steam_install::steam_status_channel();
        init.watch_requests = std::move(notices.second);
        auto s = make_accounts_state(std::move(init));
        // The test publishes Steam's state itself; no watcher runs.
        s.watch_sender.reset();
        s.watch = steam.subscribe();
        s.clock = clock;
        // DayZ is looked for in a process table of the test's own.
        s.game_proc = dir / "proc";
        s.mods_busy = [this] { return mods_busy.load(); };
        return s;
    }

    void SetUp() override {
        steam_install::testing::write_file(dir / "bin/steam", "#!/bin/sh\necho \"[$*]\" >> '" +
                                                                  calls.string() + "'\n");
        ::chmod((dir / "bin/steam").c_str(), 0755);
        steam_install::testing::write_file(dir / "home/.steam/registry.vdf",
                                           "\"Registry\"\n{\n\t\"AutoLoginUser\"\t\t\"ada\"\n}\n");
        SteamInstall install;
        install.root = dir / "steam";
        install.home = dir / "home";
        state.install = install;
    }

    void TearDown() override {
        if (db)
            db::test::run(db::stop_database_service(db));
    }

    void dispatch(AccountsCommand c) { accounts_dispatch(state, std::move(c)); }

    // Runs every task started so far to its end, then hands what they
    // answered back to the service, until nothing is left.
    void settle() {
        for (;;) {
            tasks.restart();
            tasks.run();
            auto next = own.second.try_receive();
            if (!next)
                break;
            dispatch(std::move(*next));
        }
        queue->run_pending();
    }

    std::string steam_calls() { return steam_install::testing::read_file(calls); }
    // Steam is started without waiting for it, so its record of a call
    // lands some time after the restart has moved on: wait for `lines`
    // calls (the bound only keeps a broken run from hanging).
    std::string wait_for_calls(std::size_t lines) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            auto text = steam_calls();
            if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= lines ||
                std::chrono::steady_clock::now() > give_up)
                return text;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    std::string registry() {
        return steam_install::testing::read_file(dir / "home/.steam/registry.vdf");
    }

    void update(SteamStatus s, bool dayz = false) {
        dispatch(accounts_cmd::SteamUpdate{std::move(s), dayz});
    }

    std::vector<ListCommand> list_commands() { return take_list_commands(list.second); }

    db::SteamAccount stored_active() {
        auto all = db::test::run(db::load_steam_accounts(db));
        return all->front();
    }

    void advance(std::chrono::seconds by) { db::test::run(clock->sleep_until(clock->now() + by)); }
};

TEST(AccountMenu, RowsMarkTheCurrentAccount) {
    const std::vector<LoginUser> users{user(ada_id, "ada", "ßimon"), user(bo_id, "bo", "")};
    db::SteamAccount active;
    active.steam_id = ada_id;

    // Steam not running: the active account's row is current and last used.
    auto rows = account_menu_rows(status(false, std::nullopt, users), active);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0].current && rows[0].last_used);
    EXPECT_FALSE(rows[1].current || rows[1].last_used);
    EXPECT_EQ(rows[0].initial, "SS");
    EXPECT_EQ(rows[1].initial, "");
    EXPECT_EQ(rows[0].steam_id, std::to_string(ada_id));

    // Signed in as another account: only that one.
    rows = account_menu_rows(status(true, bo_id, users), active);
    EXPECT_FALSE(rows[0].current);
    EXPECT_TRUE(rows[1].current);
    EXPECT_FALSE(rows[1].last_used);
}

TEST_F(AccountsTest, TheActiveAccountFollowsSteamsSignIn) {
    state.db = db;
    const std::vector<LoginUser> users{user(ada_id, "ada", "Ada")};
    update(status(true, ada_id, users));
    // The account's watch shows the new account before the service takes it.
    tasks.restart();
    tasks.run();
    ASSERT_TRUE(account_seen.has_changed());
    const auto published = account_seen.borrow_and_mark_seen();
    ASSERT_TRUE(published);
    EXPECT_EQ(published->display_name, "Ada");
    EXPECT_TRUE(list_commands().empty());
    EXPECT_FALSE(state.active.has_value());
    settle();
    ASSERT_TRUE(state.active.has_value());
    EXPECT_EQ(state.active->steam_id, ada_id);
    EXPECT_TRUE(stored_active().is_active);

    // The same snapshot again posts nothing; DayZ starting alone posts it all.
    const std::size_t menus = window->menus.size();
    update(status(true, ada_id, users));
    queue->run_pending();
    EXPECT_EQ(window->menus.size(), menus);
    update(status(true, ada_id, users), true);
    queue->run_pending();
    EXPECT_EQ(window->menus.size(), menus + 1);
    EXPECT_TRUE(app->steam.back().dayz);
    EXPECT_EQ(app->steam.back().account, "Ada");
}

TEST_F(AccountsTest, ASignInIsActedOnOnceAndAnUnlistedAccountKeepsItsName) {
    state.db = db;
    // Not a Steam ID the store can keep: the activation fails, and the
    // next snapshot with the same account tries nothing again.
    const std::uint64_t too_big = (std::uint64_t{1} << 63) + 5;
    LogCapture log;
    update(status(true, too_big, {}));
    settle();
    update(status(true, too_big, {user(7, "x", "X")}));
    settle();
    EXPECT_EQ(log.count("the active account couldn't change: "), 1u);

    // A stored account signed in without a row in Steam's list keeps its name.
    ASSERT_TRUE(db::test::run(db::activate_steam_account(db, bo_id, "Bo")).ok());
    ASSERT_TRUE(db::test::run(db::activate_steam_account(db, ada_id, "Ada")).ok());
    update(status(true, bo_id, {}));
    settle();
    EXPECT_EQ(stored_active().steam_id, bo_id);
    EXPECT_EQ(stored_active().display_name, "Bo");
}

TEST_F(AccountsTest, ChoosingAnAccountOpensTheConfirmation) {
    update(status(true, ada_id, {user(ada_id, "ada", "Ada"), user(bo_id, "bo", "Bo")}));
    dispatch(accounts_cmd::ChooseAccount{std::numeric_limits<std::uint64_t>::max()});
    dispatch(accounts_cmd::ChooseAccount{2});
    queue->run_pending();
    EXPECT_TRUE(window->panels.empty());
    dispatch(accounts_cmd::ChooseAccount{0});
    dispatch(accounts_cmd::ChooseAccount{1});
    queue->run_pending();
    ASSERT_EQ(window->panels.size(), 2u);
    EXPECT_EQ(window->panels[1],
              (SwitchPanel{ui::SwitchState::Switching, "Bo", std::to_string(bo_id), "", ""}));
    EXPECT_EQ(state.pending->account_name, "bo");
}

TEST_F(AccountsTest, ASwitchWithSteamClosedWritesTheNameAndStartsSteam) {
    // A login name with a backslash and a double quote is written escaped.
    const auto odd = user(bo_id, R"(b\o"b)", "Bo");
    update(status(false, std::nullopt, {user(ada_id, "ada", "Ada"), odd}));
    dispatch(accounts_cmd::ChooseAccount{1});
    dispatch(accounts_cmd::ConfirmSwitch{});
    settle();
    EXPECT_EQ(wait_for_calls(1), "[]\n"); // no "-shutdown": Steam wasn't running
    EXPECT_NE(registry().find("\t\"AutoLoginUser\"\t\t\"b\\\\o\\\"b\"\n"), std::string::npos)
        << registry();
    EXPECT_EQ(app->switching, (std::vector<std::string>{"Bo"}));
    EXPECT_FALSE(state.restart_running);

    // Steam signs in as Bo: the switch is over.
    update(status(true, bo_id, {user(ada_id, "ada", "Ada"), odd}));
    queue->run_pending();
    EXPECT_FALSE(state.switching.has_value());
    EXPECT_EQ(app->switching.back(), "");
}

TEST_F(AccountsTest, ASwitchAsksARunningSteamToCloseFirst) {
    const std::vector<LoginUser> users{user(ada_id, "ada", "Ada"), user(bo_id, "bo", "Bo")};
    steam.send(status(true, ada_id, users));
    update(status(true, ada_id, users));
    dispatch(accounts_cmd::ChooseAccount{1});
    dispatch(accounts_cmd::ConfirmSwitch{});
    // Steam closes a second later, once it has been asked to.
    clock->at(std::chrono::seconds(1), [&] {
        wait_for_calls(1);
        steam.send(status(false, std::nullopt, users));
    });
    settle();
    EXPECT_EQ(wait_for_calls(2), "[-shutdown]\n[]\n");
    EXPECT_NE(registry().find("\"AutoLoginUser\"\t\t\"bo\""), std::string::npos);
    EXPECT_TRUE(window->panels.size() == 1); // only the confirmation
}

TEST_F(AccountsTest, ASteamThatDoesntCloseFailsTheSwitchAtOnce) {
    const std::vector<LoginUser> users{user(ada_id, "ada", "Ada"), user(bo_id, "bo", "Bo")};
    steam.send(status(true, ada_id, users));
    update(status(true, ada_id, users));
    dispatch(accounts_cmd::ChooseAccount{1});
    LogCapture log;
    dispatch(accounts_cmd::ConfirmSwitch{});
    // A second confirmation while the restart runs starts nothing more.
    dispatch(accounts_cmd::ConfirmSwitch{});
    settle();
    EXPECT_EQ(wait_for_calls(1), "[-shutdown]\n");
    EXPECT_NE(registry().find("\"ada\""), std::string::npos); // unchanged
    EXPECT_TRUE(log.has("the switch couldn't restart Steam: Steam didn't close within a minute"));
    EXPECT_TRUE(log.has("the switch waits: Steam is already restarting"));
    ASSERT_EQ(window->panels.size(), 2u);
    EXPECT_EQ(window->panels[1], (SwitchPanel{ui::SwitchState::Failed, "Bo", std::to_string(bo_id),
                                              "Ada", "Steam didn't close within a minute"}));
    // The switch stays for Try again and Back.
    ASSERT_TRUE(state.switching.has_value());

    // Back: a switch to Ada, who has nobody to go back to.
    steam.send(status(false, std::nullopt, users));
    update(status(false, std::nullopt, users));
    dispatch(accounts_cmd::SwitchBack{});
    settle();
    EXPECT_EQ(state.switching->target.account_name, "ada");
    EXPECT_FALSE(state.switching->from.has_value());
}

TEST_F(AccountsTest, ASwitchWaitsWhileDayzRuns) {
    update(status(false, std::nullopt, {user(bo_id, "bo", "Bo")}), true);
    dispatch(accounts_cmd::ChooseAccount{0});
    LogCapture log;
    dispatch(accounts_cmd::ConfirmSwitch{});
    settle();
    EXPECT_TRUE(log.has("the switch waits: DayZ is running"));
    EXPECT_EQ(steam_calls(), "");
    EXPECT_FALSE(state.switching.has_value());
}

std::vector<fs::path> files_of(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST_F(AccountsTest, ASwitchBacksUpRegistryVdfAndChangesOnlyItsAutoLoginLine) {
    const std::vector<LoginUser> users{user(ada_id, "ada", "Ada"), user(bo_id, "bo", "Bo")};
    const std::string before =
        "\"Registry\"\n{\n\t\"HKCU\"\n\t{\n\t\t\"AutoLoginUser\"\t\t\"ada\"\n"
        "\t\t\"RememberPassword\"\t\t\"1\"\n\t}\n}\n";
    steam_install::testing::write_file(dir / "home/.steam/registry.vdf", before);
    // Six older copies: the oldest two go, the new one and four stay.
    const auto backups = dir / "data/steam-backups";
    for (int i = 0; i < 6; ++i)
        steam_install::testing::write_file(
            backups / ("registry.vdf-2026010" + std::to_string(i) + "T000000.000Z"), "old");
    steam.send(status(true, ada_id, users));
    update(status(true, ada_id, users));
    dispatch(accounts_cmd::ChooseAccount{1});
    dispatch(accounts_cmd::ConfirmSwitch{});
    clock->at(std::chrono::seconds(1), [&] {
        wait_for_calls(1);
        steam.send(status(false, std::nullopt, users));
    });
    settle();
    EXPECT_EQ(wait_for_calls(2), "[-shutdown]\n[]\n");
    auto expected = before;
    expected.replace(expected.find("\"ada\""), 5, "\"bo\"");
    EXPECT_EQ(registry(), expected);

    const auto copies = files_of(backups);
    ASSERT_EQ(copies.size(), 5u);
    EXPECT_EQ(copies.front().filename(), "registry.vdf-20260102T000000.000Z");
    const auto& made = copies.back();
    EXPECT_EQ(steam_install::testing::read_file(made), before);
    EXPECT_EQ(fs::status(made).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // Nothing of the account's names in the copy's name.
    EXPECT_EQ(made.filename().string().find("Bo"), std::string::npos);
    EXPECT_FALSE(state.restart_running);
}

TEST_F(AccountsTest, ACopyThatCantBeMadeWritesNothingAndStartsSteamAgain) {
    const std::vector<LoginUser> users{user(ada_id, "ada", "Ada"), user(bo_id, "bo", "Bo")};
    // The backup folder's place is taken by a file.
    steam_install::testing::write_file(dir / "data/steam-backups", "not a folder");
    const auto before = registry();
    steam.send(status(true, ada_id, users));
    update(status(true, ada_id, users));
    dispatch(accounts_cmd::ChooseAccount{1});
    LogCapture log;
    dispatch(accounts_cmd::ConfirmSwitch{});
    clock->at(std::chrono::seconds(1), [&] {
        wait_for_calls(1);
        steam.send(status(false, std::nullopt, users));
    });
    settle();
    // Closed, then started again as it was.
    EXPECT_EQ(wait_for_calls(2), "[-shutdown]\n[]\n");
    EXPECT_EQ(registry(), before);
    ASSERT_EQ(window->panels.size(), 2u);
    EXPECT_EQ(window->panels[1].panel, ui::SwitchState::Failed);
    EXPECT_NE(window->panels[1].reason.find("couldn't be made"), std::string::npos)
        << window->panels[1].reason;
    EXPECT_TRUE(log.has("the switch couldn't restart Steam: the backup folder"));
    EXPECT_TRUE(state.switching.has_value());
}

TEST_F(AccountsTest, DayzStartedBeforeSteamClosesStopsTheSwitch) {
    const std::vector<LoginUser> users{user(ada_id, "ada", "Ada"), user(bo_id, "bo", "Bo")};
    const auto before = registry();
    steam.send(status(true, ada_id, users));
    update(status(true, ada_id, users));
    dispatch(accounts_cmd::ChooseAccount{1});
    dispatch(accounts_cmd::ConfirmSwitch{});
    // DayZ starts between the confirmation and "-shutdown".
    steam_install::testing::FakeProc proc(dir / "proc");
    proc.add({4242, "DayZ_x64.exe", 1, 0, {"C:\\DayZ\\DayZ_x64.exe"}, {}});
    settle();
    EXPECT_EQ(steam_calls(), "");
    EXPECT_EQ(registry(), before);
    EXPECT_FALSE(state.switching.has_value());
    EXPECT_EQ(app->switching, (std::vector<std::string>{"Bo", ""}));
    // The confirmation opens again; its note says DayZ runs.
    ASSERT_EQ(window->panels.size(), 2u);
    EXPECT_EQ(window->panels[1],
              (SwitchPanel{ui::SwitchState::Switching, "Bo", std::to_string(bo_id), "", ""}));
}

TEST_F(AccountsTest, MovingModsRefuseEveryRestart) {
    const std::vector<LoginUser> users{user(ada_id, "ada", "Ada"), user(bo_id, "bo", "Bo")};
    mods_busy = true;
    update(status(true, ada_id, users));
    queue->run_pending();
    EXPECT_EQ(app->mods_busy_posts, (std::vector<bool>{true}));
    LogCapture log;
    dispatch(accounts_cmd::ChooseAccount{1});
    dispatch(accounts_cmd::ConfirmSwitch{});
    dispatch(accounts_cmd::AddAccount{});
    settle();
    EXPECT_TRUE(log.has("the switch waits: mods are downloading"));
    EXPECT_TRUE(log.has("adding an account waits: mods are downloading"));
    EXPECT_EQ(steam_calls(), "");
    EXPECT_FALSE(state.switching.has_value());
    // The confirmation again, and the add's notice.
    ASSERT_EQ(window->panels.size(), 2u);
    EXPECT_EQ(window->panels[1].panel, ui::SwitchState::Switching);
    EXPECT_EQ(app->toasts,
              (std::vector<std::string>{
                  std::to_string(static_cast<int>(ui::ToastKind::RestartRefusedMods)) + " "}));

    // A download queued after the confirmation: the restart stops before
    // "-shutdown" and the add's notice shows.
    mods_busy = false;
    dispatch(accounts_cmd::AddAccount{});
    mods_busy = true;
    settle();
    EXPECT_EQ(steam_calls(), "");
    EXPECT_EQ(app->toasts.size(), 2u);
}

// The account menu's Start Steam says on screen when Steam isn't there or
// doesn't start; a start that works shows nothing.
TEST_F(AccountsTest, StartSteamSaysWhenSteamIsMissingOrDoesntStart) {
    const auto toast = [](ui::ToastKind kind) {
        return std::to_string(static_cast<int>(kind)) + " ";
    };
    dispatch(accounts_cmd::StartSteam{});
    settle();
    EXPECT_EQ(wait_for_calls(1), "[]\n");
    EXPECT_TRUE(app->toasts.empty());

    // Steam's program is gone from the installation and the path.
    std::filesystem::remove(dir / "bin/steam");
    dispatch(accounts_cmd::StartSteam{});
    settle();
    EXPECT_EQ(app->toasts, std::vector<std::string>{toast(ui::ToastKind::SteamNotStarted)});

    state.install.reset();
    dispatch(accounts_cmd::StartSteam{});
    settle();
    EXPECT_EQ(app->toasts, (std::vector<std::string>{toast(ui::ToastKind::SteamNotStarted),
                                                     toast(ui::ToastKind::SteamNotFound)}));
}

TEST_F(AccountsTest, TwoMinutesOfRunningSteamWithoutTheTargetFailTheSwitch) {
    const std::vector<LoginUser> users{user(ada_id, "ada", "Ada"), user(bo_id, "bo", "Bo")};
    update(status(false, std::nullopt, users));
    dispatch(accounts_cmd::ChooseAccount{1});
    dispatch(accounts_cmd::ConfirmSwitch{});
    settle();
    // Time while Steam isn't running doesn't count.
    advance(std::chrono::minutes(5));
    update(status(false, std::nullopt, users));
    update(status(true, std::nullopt, users)); // the wait starts here
    advance(std::chrono::seconds(119));
    update(status(true, ada_id, users));
    queue->run_pending();
    EXPECT_EQ(window->panels.size(), 1u);
    advance(std::chrono::seconds(1));
    update(status(true, std::nullopt, users));
    queue->run_pending();
    ASSERT_EQ(window->panels.size(), 2u);
    EXPECT_EQ(window->panels[1].panel, ui::SwitchState::Failed);
    EXPECT_EQ(window->panels[1].target_name, "Bo");
}

TEST_F(AccountsTest, GoingBackWithoutAKnownAccountOnlyEndsTheSwitch) {
    update(status(false, std::nullopt, {user(bo_id, "bo", "Bo")}));
    dispatch(accounts_cmd::ChooseAccount{0});
    dispatch(accounts_cmd::ConfirmSwitch{});
    settle();
    const auto calls_before = wait_for_calls(1);
    dispatch(accounts_cmd::SwitchBack{});
    settle();
    EXPECT_FALSE(state.switching.has_value());
    EXPECT_EQ(app->switching.back(), "");
    EXPECT_EQ(steam_calls(), calls_before);
}

TEST_F(AccountsTest, TheFourNameEdits) {
    auto account = db::test::run(db::activate_steam_account(db, ada_id, "Ada"));
    ASSERT_TRUE(account.ok());
    state.db = db;
    state.active = *account;

    dispatch(accounts_cmd::AddPlayerName{"  Survivor  "});
    settle();
    EXPECT_EQ(window->added, 1);
    ASSERT_FALSE(window->identities.empty());
    ASSERT_EQ(window->identities.back().names.size(), 1u);
    EXPECT_EQ(window->identities.back().names[0].name, "Survivor");

    // 25 characters is refused; 24 that take 48 bytes are a name.
    std::string long_name;
    for (int i = 0; i < 24; ++i)
        long_name += "é";
    dispatch(accounts_cmd::AddPlayerName{long_name + "é"});
    settle();
    EXPECT_EQ(window->refused, 1);
    dispatch(accounts_cmd::AddPlayerName{long_name});
    settle();
    EXPECT_EQ(window->added, 2);

    dispatch(accounts_cmd::SetDefaultName{"Bob"});
    dispatch(accounts_cmd::MakeDefaultName{"Survivor"});
    settle();
    auto names = db::test::run(db::load_player_names(db));
    EXPECT_EQ(*names, (std::vector<std::string>{"Bob", long_name}));
    EXPECT_EQ(window->identities.back().default_name, "Survivor");

    dispatch(accounts_cmd::DeletePlayerName{"BOB"});
    dispatch(accounts_cmd::SetDefaultName{"   "});
    settle();
    EXPECT_EQ(*db::test::run(db::load_player_names(db)), (std::vector<std::string>{long_name}));
    EXPECT_EQ(window->identities.back().default_name, std::nullopt);
    EXPECT_EQ(app->identities.back(), "Ada");
}

TEST_F(AccountsTest, ProfileFoldersNativeAndFlatpak) {
    db::SteamAccount account;
    account.steam_id = ada_id;
    const auto base = dir / "home/.local/share/tarnik/Profiles";
    // Native: the folder as worked out.
    EXPECT_EQ(account_profile_folder(base, account, state.install),
              base / std::to_string(ada_id) / "Default");
    account.profile_path = "..\\other";
    EXPECT_EQ(account_profile_folder(base, account, state.install), std::nullopt);

    // Flatpak: below our folder it moves into the Flatpak's home; elsewhere
    // it stays (the launch says how to let Steam see it).
    SteamInstall flatpak;
    flatpak.kind = steam_install::SteamInstallKind::Flatpak;
    flatpak.home = dir / "home/.var/app/com.valvesoftware.Steam";
    flatpak.root = flatpak.home / ".local/share/Steam";
    account.profile_path = "Group: Friends";
    EXPECT_EQ(account_profile_folder(base, account, flatpak),
              flatpak.home / ".local/share/tarnik/Profiles" / std::to_string(ada_id) / "Friends");
    account.profile_path = "/mnt/games/profile";
    EXPECT_EQ(account_profile_folder(base, account, flatpak), fs::path("/mnt/games/profile"));
}

TEST_F(AccountsTest, ProfileOwnersOpenTheirEditor) {
    dispatch(accounts_cmd::OpenProfileOwner{0});
    dispatch(accounts_cmd::OpenProfileOwner{-4});
    dispatch(accounts_cmd::OpenProfileOwner{12});
    queue->run_pending();
    EXPECT_EQ(app->pages, (std::vector<ui::Page>{ui::Page::Settings, ui::Page::Settings}));
    auto commands = list_commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(command_as<cmd::EditServer>(commands[0])->server_id, 12);
}

TEST_F(AccountsTest, TheRelayReportsEveryChangeAndLooksForDayz) {
    steam_install::testing::FakeProc proc(dir / "proc");
    proc.add({4242, "DayZ_x64.exe", 1, 0, {"C:\\DayZ\\DayZ_x64.exe"}, {}});
    auto [tx, rx] = rt::channel<AccountsCommand>();
    steam_install::SteamStatusSender watch = steam_install::steam_status_channel();
    auto reader = watch.subscribe();
    // Steam starts at 3 s; the watcher goes at 5 s.
    clock->at(std::chrono::seconds(3), [&] { watch.send(status(true, std::nullopt, {})); });
    clock->at(std::chrono::seconds(5), [&] { watch.close(); });
    boost::asio::co_spawn(tasks, steam_state_relay(std::move(reader), tx, clock, proc.path()),
                          boost::asio::detached);
    tasks.run();
    std::vector<accounts_cmd::SteamUpdate> updates;
    while (auto c = rx.try_receive())
        updates.push_back(std::get<accounts_cmd::SteamUpdate>(std::move(*c)));
    // At 0 s, at 2 s, at 3 s (Steam started), at 5 s; then the watch ended.
    ASSERT_GE(updates.size(), 3u);
    EXPECT_TRUE(updates[0].dayz_running);
    EXPECT_FALSE(updates[0].status.running);
    EXPECT_TRUE(updates.back().status.running);
}

} // namespace
