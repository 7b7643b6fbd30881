// The settings service on a real store: each kind of change with its
// effect in memory, on disk and on the rest of the program; the search;
// the groups; the folders; and the loop's end.

#include "app/tests/settings/fixture.hpp"
#include "rt/tests/support/manual_clock.hpp"

#include "db/src/servers.hpp"
#include "db/src/servers_edit.hpp"
#include "db/src/servers_groups.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>

#include <fstream>
#include <future>
#include <thread>

using namespace tarnik;
using namespace tarnik::app;
using namespace tarnik::app::test;

namespace {

template <class C>
std::vector<C> of_kind(const std::vector<ListCommand>& commands) {
    std::vector<C> out;
    for (const auto& c : commands)
        if (auto* x = command_as<C>(c))
            out.push_back(C(*x));
    return out;
}

TEST_F(SettingsTest, TypedNumbersAreClampedStoredAndPassedOn) {
    load();
    struct Case {
        ui::TextSetting id;
        const char* text;
        std::optional<std::int64_t> stored; // none: nothing stored
        std::int32_t notice;                // 0: none
    };
    const Case cases[] = {
        {ui::TextSetting::RefreshEvery, "10", 30, 14},
        {ui::TextSetting::RefreshEvery, "30", 30, 0},
        {ui::TextSetting::RefreshEvery, "abc", 30, 0},
        {ui::TextSetting::RefreshEvery, "-", 30, 0},
        {ui::TextSetting::ServersAsked, "0", 1, 15},
        {ui::TextSetting::ModCheck, "2000", 1440, 18},
        {ui::TextSetting::CleanDays, "+7", 7, 0},
        {ui::TextSetting::CleanDays, "400", 365, 22},
        {ui::TextSetting::RefreshEvery, "99999999999999999999", 30, 0},
    };
    std::size_t saves = 0;
    for (const auto& c : cases) {
        queue->run_pending();
        window->clamped.clear();
        const std::size_t views = window->views.size();
        const bool number = parse_setting_number(c.text).has_value();
        dispatch(settings_cmd::SetText{c.id, c.text});
        saves += number;
        wait_saved(saves);
        EXPECT_EQ(window->views.size(), views + 1) << static_cast<int>(c.id) << " " << c.text;
        if (c.notice)
            EXPECT_EQ(window->clamped.front(), c.notice) << static_cast<int>(c.id) << " " << c.text;
        else
            EXPECT_TRUE(window->clamped.empty()) << static_cast<int>(c.id) << " " << c.text;
    }
    const auto s = stored_settings();
    EXPECT_EQ(s.app_setting.refresh_interval_s, 30);
    EXPECT_EQ(s.app_setting.refresh_concurrency, 1);
    EXPECT_EQ(s.app_setting.mod_check_interval_min, 1440);
    EXPECT_EQ(s.mod_backup_setting.global.clean_days, 365);

    // The list service refreshes at each stored interval; the mod check and
    // the mods service's backups follow theirs.
    auto intervals = of_kind<cmd::SetRefreshInterval>(list_commands());
    ASSERT_EQ(intervals.size(), 2u);
    EXPECT_EQ(intervals[0].seconds, 30u);
    EXPECT_EQ(hooks->mod_check, (std::vector<std::chrono::seconds>{std::chrono::minutes(1440)}));
    EXPECT_EQ(hooks->backup_refreshes, 2);
    EXPECT_EQ(last_view().refresh_interval, "30");
    EXPECT_EQ(last_view().clean_days, "365");
}

TEST_F(SettingsTest, AClampNoticeClearsItselfLater) {
    load();
    state.clamp_notice_time = std::chrono::milliseconds(0);
    dispatch(settings_cmd::SetText{ui::TextSetting::ServersAsked, "99"});
    // The notice's time is up; the load's own tasks may answer first.
    for (;;) {
        auto next = own.second.receive_blocking();
        ASSERT_TRUE(next.has_value());
        const bool end = std::holds_alternative<settings_cmd::ClampExpired>(*next);
        dispatch(std::move(*next));
        if (end)
            break;
    }
    ASSERT_TRUE(queue->run_until([&] { return window->clamped.size() >= 2; }));
    EXPECT_EQ(window->clamped, (std::vector<std::int32_t>{15, -15 - 100}));
}

// A second clamp of the row starts its notice's 5 s again: the first
// notice's end no longer clears it.
TEST_F(SettingsTest, ASecondClampOfARowShowsItsNoticeForItsOwnFiveSeconds) {
    load();
    auto clock = std::make_shared<rt::testing::ManualClock>();
    state.clock = clock;
    const auto sleeping = [&](std::size_t n) {
        for (int i = 0; i < 5000 && clock->sleepers() < n; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return clock->sleepers() == n;
    };
    // Hands the tasks' commands back until a notice's end has come and
    // gone through the service, then shows what it posted.
    const auto expire = [&] {
        for (;;) {
            auto next = own.second.receive_blocking();
            ASSERT_TRUE(next.has_value());
            const bool end = std::holds_alternative<settings_cmd::ClampExpired>(*next);
            dispatch(std::move(*next));
            if (end)
                break;
        }
        queue->run_pending();
    };
    dispatch(settings_cmd::SetText{ui::TextSetting::ServersAsked, "99"});
    ASSERT_TRUE(sleeping(1));
    clock->advance(std::chrono::seconds(3));
    dispatch(settings_cmd::SetText{ui::TextSetting::ServersAsked, "0"});
    ASSERT_TRUE(sleeping(2));
    clock->advance(std::chrono::seconds(2)); // the first notice's time is up
    expire();
    EXPECT_EQ(window->clamped, (std::vector<std::int32_t>{15, 15}));
    clock->advance(std::chrono::seconds(3)); // and the second's
    expire();
    EXPECT_EQ(window->clamped, (std::vector<std::int32_t>{15, 15, -15 - 100}));
}

TEST_F(SettingsTest, ChoicesStoreWhatTheirIndexMeans) {
    load();
    dispatch(settings_cmd::SetChoice{ui::ChoiceSetting::LogLevel, 7});
    dispatch(settings_cmd::SetChoice{ui::ChoiceSetting::Resolution, 6});
    dispatch(settings_cmd::SetChoice{ui::ChoiceSetting::ModFix, 1});
    dispatch(settings_cmd::SetChoice{ui::ChoiceSetting::DoubleClick, 9});
    dispatch(settings_cmd::SetChoice{ui::ChoiceSetting::MiddleClick, -1});
    dispatch(settings_cmd::SetChoice{ui::ChoiceSetting::NoPauseMode, 0});
    wait_saved(7);
    auto s = stored_settings();
    EXPECT_EQ(s.app_setting.log_level, std::nullopt);
    EXPECT_EQ(s.app_setting.log_level_user_set, true);
    EXPECT_EQ(s.launch_option_setting.global.resolution, (db::Resolution{3840, 2160}));
    EXPECT_EQ(s.mod_fix_setting.global.behaviour, 0);
    EXPECT_EQ(s.mouse_setting.global.double_click, std::nullopt);
    EXPECT_EQ(s.mouse_setting.global.middle_click, "launch");
    EXPECT_EQ(s.launch_option_setting.global.no_pause_mode, 0);
    // The log filter follows the level in force at once.
    EXPECT_EQ(hooks->log_levels.back(), "Warning");
    EXPECT_EQ(last_view().fix_choice, 1);
    EXPECT_EQ(last_view().double_click, 0);

    // Index 0 and an index past the presets both mean no resolution.
    for (int index : {0, 9}) {
        dispatch(settings_cmd::SetChoice{ui::ChoiceSetting::Resolution, 6});
        dispatch(settings_cmd::SetChoice{ui::ChoiceSetting::Resolution, index});
    }
    wait_saved(11);
    EXPECT_EQ(stored_settings().launch_option_setting.global.resolution, std::nullopt);

    // The locale: the system's format, with the clock following it.
    dispatch(settings_cmd::SetFlag{ui::FlagSetting::Clock24h, false});
    dispatch(settings_cmd::SetChoice{ui::ChoiceSetting::Region, 0});
    wait_saved(15);
    s = stored_settings();
    EXPECT_EQ(s.appearance_setting.locale, "en-GB");
    EXPECT_EQ(s.appearance_setting.use_system_locale, true);
    EXPECT_EQ(s.appearance_setting.clock_24h, std::nullopt);

    // The settings in force are published as the choices left them.
    const auto published = newly_published();
    ASSERT_TRUE(published);
    EXPECT_EQ(published->settings.appearance_setting.locale, "en-GB");
    EXPECT_EQ(published->settings.mouse_setting.global.middle_click, "launch");
}

TEST_F(SettingsTest, LocaleAndClockDecideTheDateOrderEverywhere) {
    env["LANG"] = "en_US.UTF-8";
    load();
    EXPECT_EQ(last_view().region_choices.front(), "Use the system's format (en-US)");
    EXPECT_FALSE(last_view().clock_24h);
    EXPECT_TRUE(hooks->month_first.back());

    dispatch(settings_cmd::SetChoice{ui::ChoiceSetting::Region, 1});
    EXPECT_FALSE(hooks->month_first.back());
    EXPECT_TRUE(last_view().clock_24h);
    EXPECT_EQ(last_view().region_choice, 1);

    dispatch(settings_cmd::SetChoice{ui::ChoiceSetting::Region, 2});
    dispatch(settings_cmd::SetFlag{ui::FlagSetting::Clock24h, true});
    EXPECT_TRUE(hooks->month_first.back());
    EXPECT_TRUE(last_view().clock_24h);
    EXPECT_EQ(last_view().region_choice, 2);
}

TEST_F(SettingsTest, FlagsAreStoredInOrderAndSetTheirEffects) {
    load();
    // Two quick toggles of one switch: the store keeps the last.
    dispatch(settings_cmd::SetFlag{ui::FlagSetting::NoSplash, true});
    dispatch(settings_cmd::SetFlag{ui::FlagSetting::NoSplash, false});
    dispatch(settings_cmd::SetFlag{ui::FlagSetting::TnkFile, true});
    dispatch(settings_cmd::SetFlag{ui::FlagSetting::CloseToTray, true});
    dispatch(settings_cmd::SetFlag{ui::FlagSetting::StartAtLogin, true});
    dispatch(settings_cmd::SetFlag{ui::FlagSetting::KeepBackups, false});
    dispatch(settings_cmd::SetFlag{ui::FlagSetting::DiscordServer, true});
    wait_saved(7);
    const auto s = stored_settings();
    EXPECT_EQ(s.launch_option_setting.global.no_splash, false);
    EXPECT_EQ(s.app_setting.register_tnk_file, true);
    EXPECT_EQ(s.app_setting.close_to_tray, true);
    EXPECT_EQ(s.app_setting.start_with_windows, true);
    EXPECT_EQ(s.mod_backup_setting.global.enabled, false);
    EXPECT_EQ(s.discord_account_setting.global.show_server, true);

    EXPECT_EQ(hooks->registrations, (std::vector<std::pair<bool, bool>>{{false, true}}));
    EXPECT_EQ(hooks->close_to_tray, (std::vector<bool>{true}));
    EXPECT_EQ(hooks->start_at_login, (std::vector<bool>{true}));
    EXPECT_EQ(hooks->backup_refreshes, 1);
    const auto published = newly_published();
    ASSERT_TRUE(published);
    EXPECT_EQ(published->settings.discord_account_setting.global.show_server, true);
    EXPECT_TRUE(last_view().tnk_file);
    EXPECT_TRUE(last_view().discord_server);
}

// Only a cast makes a setting outside the enums; it changes nothing and is
// told in the log, never dropped unseen.
TEST_F(SettingsTest, ASettingOutsideTheEnumsIsToldAndChangesNothing) {
    load();
    queue->run_pending();
    (void)newly_published();
    const std::size_t views = window->views.size();
    LogCapture log;
    dispatch(settings_cmd::SetFlag{static_cast<ui::FlagSetting>(ui::flag_setting_count), true});
    dispatch(settings_cmd::SetChoice{static_cast<ui::ChoiceSetting>(-1), 1});
    dispatch(settings_cmd::Action{static_cast<ui::SettingsAction>(99)});
    queue->run_pending();
    EXPECT_EQ(window->views.size(), views);
    EXPECT_FALSE(newly_published());
    EXPECT_TRUE(log.has("a Settings flag the table doesn't know: 19"));
    EXPECT_TRUE(log.has("a Settings choice the table doesn't know: -1"));
    EXPECT_TRUE(log.has("a Settings action the table doesn't know: 99"));
}

TEST_F(SettingsTest, AnAccountsFirstChangeCopiesTheGlobalGroup) {
    auto account = add_account(76561198000000001, "Ada");
    ASSERT_TRUE(account);
    ASSERT_TRUE(
        db::test::run(db::save_setting(db, std::nullopt, db::setting::NoSplash{true})).ok());
    ASSERT_TRUE(
        db::test::run(db::save_setting(db, std::nullopt, db::setting::ExtraArgs{"-dx"})).ok());
    load(account);

    dispatch(settings_cmd::SetFlag{ui::FlagSetting::NoPause, true});
    const auto& group = state.settings.launch_option_setting.accounts.at(account->id);
    EXPECT_EQ(group.no_pause, true);
    EXPECT_EQ(group.no_splash, true);
    EXPECT_EQ(group.extra_args, "-dx");
    EXPECT_EQ(state.settings.launch_option_setting.global.no_pause, std::nullopt);
    wait_saved(1);

    // Stored in the account's row; read back, it resolves the same way.
    const auto s = stored_settings();
    EXPECT_EQ(s.launch_option_setting.accounts.at(account->id).no_pause, true);
    EXPECT_EQ(s.launch_option_setting.global.no_pause, std::nullopt);
    EXPECT_EQ(s.launch_option_setting.resolve(account->id, &db::LaunchOptionSettings::no_splash),
              true);
    EXPECT_TRUE(last_view().no_splash && last_view().no_pause);
}

TEST_F(SettingsTest, ChangesBeforeTheFirstLoadAreStoredAfterIt) {
    dispatch(settings_cmd::SetFlag{ui::FlagSetting::NavLabels, false});
    EXPECT_FALSE(last_view().nav_labels);
    EXPECT_EQ(stored_settings().appearance_setting.nav_labels, std::nullopt);

    load();
    wait_saved(1);
    EXPECT_EQ(stored_settings().appearance_setting.nav_labels, false);
    EXPECT_FALSE(last_view().nav_labels);
}

// The settings watch is written at every change, not only when the
// settings are read: a service that starts following it later finds the
// changes made before it came. A switch of the active account reads them
// again, for the new account.
TEST_F(SettingsTest, EveryChangeReachesTheWatchAndASwitchReadsTheSettingsAgain) {
    const auto account = add_account(76561198000000004, "Ada");
    ASSERT_TRUE(account);
    load();
    const auto first = newly_published();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->reads, 1u);
    EXPECT_FALSE(first->account);

    dispatch(settings_cmd::SetFlag{ui::FlagSetting::NoSplash, true});
    dispatch(settings_cmd::SetText{ui::TextSetting::ExtraArgs, "-dx"});
    wait_saved(2);
    auto later = settings_watch->subscribe();
    auto now = later.borrow();
    ASSERT_TRUE(now);
    EXPECT_EQ(now->settings.launch_option_setting.global.no_splash, true);
    EXPECT_EQ(now->settings.launch_option_setting.global.extra_args, "-dx");
    EXPECT_EQ(now->reads, 1u) << "a change is no new read";

    dispatch(settings_cmd::AccountSwitched{account});
    for (int i = 0; i < 50 && state.reads < 2; ++i)
        pump();
    ASSERT_TRUE(later.has_changed());
    now = later.borrow_and_mark_seen();
    EXPECT_EQ(now->reads, 2u);
    ASSERT_TRUE(now->account);
    EXPECT_EQ(now->account->id, account->id);
    EXPECT_EQ(now->settings.launch_option_setting.global.no_splash, true);

    // The same account again reads nothing.
    dispatch(settings_cmd::AccountSwitched{account});
    EXPECT_FALSE(later.has_changed());
}

// A change made just before a switch of the account, or after it while the
// settings are read again, is kept and shown after the switch, however
// late the store takes it. The store's one writer is held, so that the
// change can't reach the file before the read could run; the service's
// tasks run only as the test turns them, and the one reader's queue says
// when a read they sent has been done.
TEST_F(SettingsTest, AChangeBesideASwitchIsKeptAndShownAfterIt) {
    namespace asio = boost::asio;
    const auto ada = add_account(76561198000000004, "Ada");
    const auto bo = add_account(76561198000000005, "Bo");
    ASSERT_TRUE(ada && bo);
    db::test::run(db::stop_database_service(db));
    auto reopened = db::test::run(db::open_database_service(dir / "client.db", 1));
    ASSERT_TRUE(reopened.ok());
    db = std::move(reopened).value();
    asio::io_context tasks;
    auto tasks_kept = asio::make_work_guard(tasks);
    state = make_state(tasks.get_executor());
    load(ada);

    // Turns the tasks and hands the service what they answer until `done`.
    const auto until = [&](auto done) {
        while (!done()) {
            while (auto c = own.second.try_receive())
                dispatch(std::move(*c));
            if (!done() && tasks.run_one_for(std::chrono::seconds(60)) == 0)
                return false;
        }
        return true;
    };
    const auto saves = [&] {
        queue->run_pending();
        return window->saved_times.size();
    };

    const struct {
        const char* what;
        bool change_first;
        bool nav_labels;
        std::optional<db::SteamAccount> to;
    } cases[] = {
        {"changed just before the switch", true, false, bo},
        {"changed while the settings are read again", false, true, ada},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto reads = state.reads;
        const auto saved = saves();
        std::promise<void> entered, release;
        auto hold = [&entered, go = release.get_future().share()](
                        db::Connection&) -> db::DbResult<tarnik::Unit> {
            entered.set_value();
            go.wait();
            return tarnik::Unit{};
        };
        auto held = asio::co_spawn(runtime.executor(), db.write(std::move(hold)), asio::use_future);
        entered.get_future().wait();

        const SettingsCommand change =
            settings_cmd::SetFlag{ui::FlagSetting::NavLabels, c.nav_labels};
        const SettingsCommand to = settings_cmd::AccountSwitched{c.to};
        dispatch(c.change_first ? change : to);
        dispatch(c.change_first ? to : change);
        tasks.poll(); // what the tasks ask of the store is on its way
        auto nothing = [](db::Connection&) -> db::DbResult<tarnik::Unit> { return tarnik::Unit{}; };
        ASSERT_TRUE(db::test::run(db.read(std::move(nothing))).ok());
        release.set_value();
        held.get();

        ASSERT_TRUE(until([&] { return state.reads > reads; }));
        ASSERT_TRUE(state.account);
        EXPECT_EQ(state.account->id, c.to->id);
        EXPECT_EQ(last_view().nav_labels, c.nav_labels);
        const auto in_force = settings_watch->subscribe().borrow();
        ASSERT_TRUE(in_force);
        EXPECT_EQ(in_force->settings.appearance_setting.nav_labels, c.nav_labels);
        ASSERT_TRUE(until([&] { return saves() > saved; }));
        EXPECT_EQ(stored_settings().appearance_setting.nav_labels, c.nav_labels);
    }
    // The save queue ends with the state's sender, on the tasks' context.
    state = {};
    tasks_kept.reset();
    tasks.run();
}

// However quick the switches and however late the reads answer, the
// settings in force are the last account's, and so is the row a change of
// an account's own setting is stored in. The reads answer only as the test
// hands them over, after every switch of a case.
TEST_F(SettingsTest, QuickSwitchesLeaveTheLastAccountsSettingsInForce) {
    const auto ada = add_account(76561198000000004, "Ada");
    const auto bo = add_account(76561198000000005, "Bo");
    ASSERT_TRUE(ada && bo);
    load(ada);
    const auto answered = [&] {
        for (int i = 0; i < 50 && state.reads_unanswered > 0; ++i)
            pump();
        return state.reads_unanswered == 0;
    };
    const auto stored_no_splash = [&](const db::SteamAccount& a) -> std::optional<bool> {
        const auto s = stored_settings();
        const auto it = s.launch_option_setting.accounts.find(a.id);
        return it == s.launch_option_setting.accounts.end() ? std::nullopt : it->second.no_splash;
    };
    const struct {
        const char* what;
        std::vector<std::optional<db::SteamAccount>> switches; // none: the reads answer
        const db::SteamAccount& last;
        const db::SteamAccount& other;
    } cases[] = {
        {"there and back before the first read answered", {bo, ada}, *ada, *bo},
        {"there and back after it answered", {bo, std::nullopt, ada}, *ada, *bo},
        {"there, back and there again", {bo, ada, bo}, *bo, *ada},
    };
    bool no_splash = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& to : c.switches) {
            if (to)
                dispatch(settings_cmd::AccountSwitched{to});
            else
                ASSERT_TRUE(answered());
        }
        ASSERT_TRUE(answered());
        ASSERT_TRUE(state.account);
        EXPECT_EQ(state.account->id, c.last.id);
        const auto in_force = settings_watch->subscribe().borrow();
        ASSERT_TRUE(in_force && in_force->account);
        EXPECT_EQ(in_force->account->id, c.last.id);

        no_splash = !no_splash;
        const auto other_before = stored_no_splash(c.other);
        queue->run_pending();
        const auto saved = window->saved_times.size();
        dispatch(settings_cmd::SetFlag{ui::FlagSetting::NoSplash, no_splash});
        wait_saved(saved + 1);
        EXPECT_EQ(stored_no_splash(c.last), no_splash);
        EXPECT_EQ(stored_no_splash(c.other), other_before);
        EXPECT_EQ(settings_watch->subscribe().borrow()->settings.launch_option_setting.resolve(
                      c.last.id, &db::LaunchOptionSettings::no_splash),
                  no_splash);
        EXPECT_EQ(last_view().no_splash, no_splash);
    }
}

TEST_F(SettingsTest, ResetLaunchClearsTheSwitchesAndKeepsTheExtraArguments) {
    load();
    dispatch(settings_cmd::SetFlag{ui::FlagSetting::NoSplash, true});
    dispatch(settings_cmd::SetChoice{ui::ChoiceSetting::Resolution, 4});
    dispatch(settings_cmd::SetText{ui::TextSetting::ExtraArgs, "  -world=empty  "});
    wait_saved(3);
    EXPECT_EQ(stored_settings().launch_option_setting.global.extra_args, "-world=empty");

    dispatch(settings_cmd::Action{ui::SettingsAction::ResetLaunch});
    wait_saved(10);
    const auto s = stored_settings().launch_option_setting.global;
    EXPECT_EQ(s.no_splash, std::nullopt);
    EXPECT_EQ(s.resolution, std::nullopt);
    EXPECT_EQ(s.extra_args, "-world=empty");
    EXPECT_EQ(last_view().resolution_choice, 0);

    // Blanks clear the extra arguments.
    dispatch(settings_cmd::SetText{ui::TextSetting::ExtraArgs, "   "});
    wait_saved(11);
    EXPECT_EQ(stored_settings().launch_option_setting.global.extra_args, std::nullopt);
}

TEST_F(SettingsTest, AccountNameKeepsItsFirst32Characters) {
    auto account = add_account(76561198000000002, "Old");
    ASSERT_TRUE(account);
    load(account);
    // 40 characters of two bytes each: the limit counts characters.
    std::string name;
    for (int i = 0; i < 40; ++i)
        name += "é";
    dispatch(settings_cmd::SetText{ui::TextSetting::AccountName, "  " + name + "  "});
    std::string expected;
    for (int i = 0; i < 32; ++i)
        expected += "é";
    EXPECT_EQ(last_view().account_name, expected);

    dispatch(settings_cmd::SetText{ui::TextSetting::AccountName, "   "});
    EXPECT_EQ(last_view().account_name, expected);
    wait_saved(1);
    auto accounts = db::test::run(db::load_steam_accounts(db));
    ASSERT_TRUE(accounts.ok());
    EXPECT_EQ(accounts->front().display_name, expected);
}

TEST_F(SettingsTest, AFailedSaveIsLoggedAndKeepsTheValueInMemory) {
    load();
    db::test::run(db::stop_database_service(db));
    LogCapture log;
    dispatch(settings_cmd::SetFlag{ui::FlagSetting::Overlay, false});
    EXPECT_FALSE(last_view().overlay_notice);
    // Nothing reports a failed save but the log; look for it a while.
    for (int i = 0; i < 3000 && !log.has("a setting couldn't be saved: "); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(log.has("a setting couldn't be saved: "));
    queue->run_pending();
    EXPECT_TRUE(window->saved_times.empty());
    db = {};
}

TEST_F(SettingsTest, SearchMatchesSectionTitlesAndRowsWhateverTheirCase) {
    dispatch(settings_cmd::IndexRow{"Discord presence Show what you play", 38, 9});
    dispatch(settings_cmd::IndexRow{"Close to tray Keep running", 30, 7});
    dispatch(settings_cmd::IndexRow{"Log detail", 41, 10});

    dispatch(settings_cmd::Search{"  "});
    dispatch(settings_cmd::Search{"DISCORD"});
    dispatch(settings_cmd::Search{"TRAY"});
    dispatch(settings_cmd::Search{"desktop"});
    dispatch(settings_cmd::Search{"nothing like it"});
    queue->run_pending();
    ASSERT_EQ(window->searches.size(), 5u);

    const auto& all = window->searches[0];
    EXPECT_EQ(std::count(all.rows.begin(), all.rows.end(), true), 42);
    EXPECT_EQ(std::count(all.sections.begin(), all.sections.end(), true), 11);

    const auto& discord = window->searches[1];
    EXPECT_TRUE(discord.rows[38] && discord.sections[9]);
    EXPECT_FALSE(discord.rows[30] || discord.sections[7]);

    const auto& tray = window->searches[2];
    EXPECT_TRUE(tray.rows[30] && tray.sections[7]);
    EXPECT_FALSE(tray.rows[38]);

    // Section 7 answers to both of its names.
    EXPECT_TRUE(window->searches[3].rows[30]);

    EXPECT_TRUE(window->searches[4].no_match);
    EXPECT_FALSE(window->searches[1].no_match);
}

TEST_F(SettingsTest, GroupChoicesAndActionsChangeTheStoreAndRepost) {
    auto made = db::test::run(db::create_server_group(db, "Friends"));
    ASSERT_TRUE(made.ok());
    const auto id = *made;
    ASSERT_TRUE(db::test::run(db::set_group_overrides(db, id, std::nullopt, true)).ok());
    load();
    pump(); // the first group rows
    pump(); // the backups folder's size
    queue->run_pending();
    ASSERT_EQ(window->groups.size(), 1u);

    dispatch(
        settings_cmd::SetGroupChoice{ui::GroupSetting::ModFix, static_cast<std::int32_t>(id), 2});
    pump();
    auto groups = db::test::run(db::load_server_groups(db));
    ASSERT_TRUE(groups.ok());
    EXPECT_EQ(groups->front().fix_mods_override, 0);
    EXPECT_EQ(groups->front().auto_launch_override, true);
    queue->run_pending();
    EXPECT_EQ(window->groups.back().front().fix, 2);
    EXPECT_EQ(window->groups.back().front().launch, 1);

    // A rename to blanks writes nothing, yet the list hears of it and the
    // rows come again.
    list_commands();
    dispatch(
        settings_cmd::GroupAction{static_cast<std::int32_t>(id), ui::GroupAction::Rename, "   "});
    pump();
    EXPECT_EQ(of_kind<cmd::ReloadGroups>(list_commands()).size(), 1u);
    queue->run_pending();
    EXPECT_EQ(window->groups.size(), 3u);
    EXPECT_EQ(window->groups.back().front().name, "Friends");

    dispatch(settings_cmd::Action{ui::SettingsAction::NewGroup});
    pump();
    queue->run_pending();
    ASSERT_EQ(window->groups.back().size(), 2u);
    EXPECT_EQ(window->groups.back()[1].name, "New group");

    // A choice for a group that isn't there does nothing at all.
    list_commands();
    db::test::run(group_choice_task(db, ui::GroupSetting::ModFix, 999, 1, own.first, list.first));
    EXPECT_TRUE(list_commands().empty());
    EXPECT_FALSE(own.second.try_receive().has_value());
}

TEST_F(SettingsTest, FoldersFromTheChooser) {
    load();
    pump(); // the group rows
    pump(); // the backups folder's size: none there yet
    queue->run_pending();
    EXPECT_EQ(last_view().backup_space, "");

    // Cancelled: nothing changes.
    const std::size_t views = window->views.size();
    chooser->answer.reset();
    dispatch(settings_cmd::Action{ui::SettingsAction::BackupsChange});
    pump();
    queue->run_pending();
    EXPECT_EQ(window->views.size(), views);
    ASSERT_EQ(chooser->starts.size(), 1u);
    EXPECT_EQ(chooser->starts[0], dir.path()); // the nearest folder that exists

    // A new backups folder is stored and measured.
    const auto picked = dir / "kept";
    std::filesystem::create_directories(picked);
    std::ofstream(picked / "a.bin") << std::string(1500, 'x');
    chooser->answer = picked;
    dispatch(settings_cmd::Action{ui::SettingsAction::BackupsChange});
    pump(); // FolderPicked
    wait_saved(1);
    EXPECT_EQ(stored_settings().mod_backup_setting.global.directory, picked);
    wall_ms += 4000;
    pump(); // BackupSpace
    EXPECT_EQ(last_view().backups_folder, picked.string());
    EXPECT_EQ(last_view().backup_space, "2 kB");
    EXPECT_EQ(last_view().backup_measured_ago_s, 0);

    // A profile folder without an account only shows the view again.
    chooser->answer = dir / "elsewhere";
    const std::size_t before = window->views.size();
    dispatch(settings_cmd::Action{ui::SettingsAction::ProfileChange});
    pump();
    queue->run_pending();
    EXPECT_EQ(window->views.size(), before + 1);
}

TEST_F(SettingsTest, ActionsThatReachOtherParts) {
    auto account = add_account(76561198000000003, "Bo");
    load(account);
    dispatch(settings_cmd::Action{ui::SettingsAction::CopySteamId});
    dispatch(settings_cmd::Action{ui::SettingsAction::ResetLayout});
    dispatch(settings_cmd::Action{ui::SettingsAction::OverlayEdit});
    queue->run_pending();
    EXPECT_EQ(app->clipboard, (std::vector<std::string>{"76561198000000003"}));
    EXPECT_EQ(window->layout_resets, 1);
    // The overlay hears it directly; the list relays nothing.
    auto heard = overlay_heard.try_receive();
    ASSERT_TRUE(heard);
    ASSERT_TRUE(std::holds_alternative<overlay_news::OpenEditor>(*heard));
    EXPECT_EQ(std::get<overlay_news::OpenEditor>(*heard).kind, 0);
    EXPECT_FALSE(overlay_heard.try_receive());

    // The backups folder is made before it is shown.
    dispatch(settings_cmd::Action{ui::SettingsAction::BackupsOpen});
    ASSERT_TRUE(hooks->wait([&] { return !hooks->opened.empty(); }));
    EXPECT_EQ(hooks->opened[0], dir / "backups");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "backups"));
}

TEST_F(SettingsTest, TheProfileFolderFollowsTheAccountsChoice) {
    auto account = add_account(76561198000000004, "Cy");
    ASSERT_TRUE(account);
    account->profile_path = "Group: a/b?";
    load(account);
    EXPECT_EQ(last_view().profile_folder,
              (dir / "Profiles" / "76561198000000004" / "a_b_").string());

    // A choice that climbs out with ".." names no folder: none shows and
    // none opens.
    account->profile_path = "..\\..\\elsewhere";
    load(account);
    EXPECT_EQ(last_view().profile_folder, "");
    dispatch(settings_cmd::Action{ui::SettingsAction::ProfileOpen});
    dispatch(settings_cmd::Action{ui::SettingsAction::BackupsOpen});
    ASSERT_TRUE(hooks->wait([&] { return !hooks->opened.empty(); }));
    EXPECT_EQ(hooks->opened, (std::vector<std::filesystem::path>{dir / "backups"}));
}

TEST_F(SettingsTest, TheLoopEndsWhenToldToStop) {
    auto [tx, rx] = rt::channel<SettingsCommand>();
    rt::CancelToken stop;
    auto done = serve(std::move(rx), stop);
    tx.send(settings_cmd::Search{"x"});
    stop.cancel();
    ASSERT_EQ(done.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    done.get();
}

} // namespace
