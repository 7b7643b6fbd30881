// Typed settings: loading every table in one snapshot, saving one setting
// at a time, the list views' choices and the resolving rule.

#include "db/src/dropped_settings.hpp"
#include "db/src/settings.hpp"
#include "db/src/settings_save.hpp"
#include "db/src/settings_views.hpp"
#include "db/tests/log_capture.hpp"
#include "db/tests/store_fixture.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tarnik::db {
namespace {

using test::run;
using namespace setting;

// Helpers over the store fixture that save and load through the service and report failures
// themselves, so a test can state just the values it expects.
class SettingsStore : public test::StoreTest {
protected:
    // After a failed load the test goes on with empty settings, so later comparisons fail as well
    // instead of reading a missing value. gtest evaluates the streamed text only on failure, so
    // error() isn't touched on success.
    Settings load() {
        auto r = run(load_settings(db));
        EXPECT_TRUE(r) << r.error().display();
        return r ? *r : Settings{};
    }
    // The ASSERT leaves this helper only: the failure is recorded, but the calling test goes on to
    // its next line.
    void save(std::optional<std::int64_t> account, SettingChange change) {
        auto r = run(save_setting(db, account, std::move(change)));
        ASSERT_TRUE(r) << r.error().display();
    }
    // The opposite of save: success is the failure here. It then answers a default DbError so the
    // caller still has something to compare.
    DbError refused_save(std::optional<std::int64_t> account, SettingChange change) {
        auto r = run(save_setting(db, account, std::move(change)));
        EXPECT_FALSE(r);
        return r ? DbError{} : r.error();
    }
};

TEST_F(SettingsStore, NewDatabaseLoadsEverySettingAbsent) {
    EXPECT_EQ(load(), Settings{});
}

// Every alternative, saved once, lands in its own column and row: the
// account's row for per-account settings, the global row for the others.
class EveryAlternative : public SettingsStore,
                         public ::testing::WithParamInterface<bool /*with account*/> {};

// Saves a long list of single changes and then compares the whole of the loaded settings with a
// hand-built value. A change that lands in the wrong column, wipes an earlier one or makes an
// extra account row shows up as a difference.
TEST_P(EveryAlternative, LandsInItsOwnColumnAndRow) {
    const std::optional<std::int64_t> acct =
        GetParam() ? std::optional<std::int64_t>(account(76561198000000001)) : std::nullopt;
    // A new alternative needs an entry here and its value in the matching row below. The values
    // must pass the tables' checks, since save expects success.
    const std::vector<SettingChange> changes = {
        NoSplash{true},
        NoPause{false},
        NoPauseMode{1},
        NoBenchmark{true},
        ScriptDebug{false},
        ForceWindow{true},
        LaunchResolution{Resolution{1920, 1080}},
        ExtraArgs{"-nosound -world=empty"},
        ModFixBehaviour{2},
        ModFixAutoLaunch{true},
        DoubleClick{"edit"},
        MiddleClick{"refresh"},
        RefreshIntervalS{120},
        RefreshConcurrency{16},
        ModCheckIntervalMin{45},
        LogLevel{"Debug"},
        LogLevelUserSet{true},
        RegisterTnkFile{false},
        RegisterTnkProtocol{true},
        StartWithWindows{false},
        CloseToTray{true},
        CheckForUpdates{false},
        UpdateTrack{"beta"},
        FirstSetupDone{true},
        TourDone{false},
        TrayNoteShown{true},
        CrashDismissedAt{1700000000123},
        FundingNoticeShown{false},
        ModCheckAt{1700000000456},
        ThemeMode{"light"},
        AccentName{"teal"},
        Language{"de"},
        UseSystemLanguage{false},
        Locale{"fr"},
        UseSystemLocale{true},
        Clock24h{false},
        NavLabels{true},
        ModBackupEnabled{true},
        ModBackupDirectory{"/home/p/backups"},
        ModBackupAutoClean{false},
        ModBackupCleanDays{14},
        DiscordEnabled{true},
        DiscordShowPlaying{false},
        DiscordShowServer{true},
        NoticeModUpdates{false},
        NoticeOverlay{true},
    };
    for (const auto& c : changes)
        save(acct, c);

    Settings want;
    // Puts the expected row where the save should have put it: under the account in the run with
    // one, in the global row otherwise. The other place stays empty in the expected value, so a
    // save to both would fail.
    auto put = [&](auto& per_account, auto row) {
        if (acct)
            per_account.accounts[*acct] = row;
        else
            per_account.global = row;
    };
    put(want.launch_option_setting,
        LaunchOptionSettings{true, false, 1, true, false, true, Resolution{1920, 1080},
                             "-nosound -world=empty"});
    put(want.mod_fix_setting, ModFixSettings{2, true});
    put(want.mouse_setting, MouseSettings{"edit", "refresh"});
    // The values go by the struct's field order, not by the order of the changes: showing the
    // server (true) comes before showing what is played (false).
    put(want.discord_account_setting, DiscordAccountSettings{true, true, false});
    put(want.account_notice_setting, AccountNoticeSettings{false, true});
    // These settings have a single row and no account, so both runs expect the same. The order is
    // again the struct's: 45 stands before 16, though the list above saves 16 first.
    want.app_setting =
        AppSettings{120,  45,     16,    false, "Debug",       false, true,          true, false,
                    true, "beta", false, true,  1700000000123, false, 1700000000456, true};
    want.appearance_setting =
        AppearanceSettings{"light", "teal", "de", false, "fr", true, false, true};
    // Backup settings always go to the global row, whatever the account.
    want.mod_backup_setting.global = ModBackupSettings{true, "/home/p/backups", false, 14};
    EXPECT_EQ(load(), want);
}

// Runs the test with false and with true; the names tell the two runs apart in the output.
INSTANTIATE_TEST_SUITE_P(Settings, EveryAlternative, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Account" : "Global"; });

TEST_F(SettingsStore, AccountRowIsMadeWithOtherSettingsUnsetAndThenReused) {
    auto a = account(1);
    save(a, NoSplash{true});
    EXPECT_EQ(
        count("SELECT count(*) FROM launch_option_setting WHERE account_id = " + std::to_string(a)),
        1);
    // quote turns NULL into the text NULL. Without it, joining a NULL with || would make the whole
    // answer NULL and hide which column was set.
    EXPECT_EQ(value("SELECT quote(no_pause) || quote(resolution_width) || quote(extra_args) "
                    "FROM launch_option_setting WHERE account_id = " +
                    std::to_string(a)),
              "NULLNULLNULL");
    // The second save must find the row the first one made. A second row would raise the count to
    // 2, and a replaced one would lose no_splash.
    save(a, ExtraArgs{"-window"});
    EXPECT_EQ(
        count("SELECT count(*) FROM launch_option_setting WHERE account_id = " + std::to_string(a)),
        1);
    auto s = load();
    EXPECT_EQ(s.launch_option_setting.accounts.at(a).no_splash, true);
    EXPECT_EQ(s.launch_option_setting.accounts.at(a).extra_args, "-window");
    // The global row is untouched.
    EXPECT_EQ(s.launch_option_setting.global, LaunchOptionSettings{});
}

TEST_F(SettingsStore, AbsentValuesStoreNull) {
    save(std::nullopt, LaunchResolution{Resolution{1280, 720}});
    save(std::nullopt, LogLevel{"Warning"});
    // Real values were saved first, so the NULLs must come from these saves. One absent resolution
    // clears both of its columns.
    save(std::nullopt, LaunchResolution{std::nullopt});
    save(std::nullopt, LogLevel{std::nullopt});
    EXPECT_EQ(value("SELECT quote(resolution_width) || quote(resolution_height) FROM "
                    "launch_option_setting WHERE account_id IS NULL"),
              "NULLNULL");
    EXPECT_EQ(value("SELECT quote(log_level) FROM app_setting WHERE id = 1"), "NULL");
}

TEST_F(SettingsStore, RefusedValuesChangeNothing) {
    // A value outside the column's range, with the row already there and
    // with the row missing (the row made for the update is rolled back too).
    save(std::nullopt, RefreshIntervalS{300});
    // 300 is accepted and 20 is not. The refusal comes from the table's own check, so the error
    // carries SQLite's text, and the earlier 300 must survive.
    auto e = refused_save(std::nullopt, RefreshIntervalS{20});
    EXPECT_EQ(e.kind, DbError::Kind::Sqlite);
    EXPECT_NE(e.display().find("CHECK constraint failed"), std::string::npos) << e.display();
    EXPECT_EQ(load().app_setting.refresh_interval_s, 300);

    // With the row gone, saving has to make it before updating it. The count of 0 shows that the
    // making is undone along with the refused update.
    sql("DELETE FROM app_setting");
    refused_save(std::nullopt, RefreshIntervalS{20});
    EXPECT_EQ(count("SELECT count(*) FROM app_setting"), 0);

    // The returned errors aren't needed: refused_save already fails the test if a save goes
    // through.
    refused_save(std::nullopt, LaunchResolution{Resolution{319, 200}});
    refused_save(std::nullopt, DoubleClick{"explode"});

    // An account that does not exist: the foreign key refuses, and no row
    // is left behind.
    e = refused_save(4242, NoSplash{true});
    EXPECT_NE(e.display().find("FOREIGN KEY constraint failed"), std::string::npos) << e.display();
    EXPECT_EQ(count("SELECT count(*) FROM launch_option_setting WHERE account_id = 4242"), 0);
}

TEST_F(SettingsStore, ResolvingGoesFieldByFieldFromAccountToGlobal) {
    auto a = account(1);
    auto b = account(2);
    save(std::nullopt, NoSplash{true});
    save(std::nullopt, ForceWindow{true});
    save(a, ForceWindow{false}); // a's row: no_splash NULL, force_window 0
    save(std::nullopt, LaunchResolution{Resolution{1920, 1080}});
    // A half-set pair is no resolution at all.
    sql("UPDATE launch_option_setting SET resolution_width = 2560 WHERE account_id = " +
        std::to_string(a));

    auto s = load();
    const auto& launch = s.launch_option_setting;
    // The account's row exists but its no_splash is NULL, so that one field comes from the global
    // row.
    EXPECT_EQ(launch.resolve(a, &LaunchOptionSettings::no_splash), true);
    // A stored false is a value and not an absence, so the account's false wins over the global
    // true.
    EXPECT_EQ(launch.resolve(a, &LaunchOptionSettings::force_window), false);
    EXPECT_EQ(launch.resolve(b, &LaunchOptionSettings::force_window), true); // b has no row
    EXPECT_EQ(launch.resolve(std::nullopt, &LaunchOptionSettings::force_window), true);
    EXPECT_EQ(launch.accounts.at(a).resolution, std::nullopt);
    // The account has a width of 2560 and no height, which loads as no resolution. The global pair
    // is then taken whole as 1920 by 1080; width and height are never mixed into 2560 by 1080.
    EXPECT_EQ(launch.resolve(a, &LaunchOptionSettings::resolution), (Resolution{1920, 1080}));
    // Set in neither row, so the answer stays absent: resolving adds no default of its own.
    EXPECT_EQ(launch.resolve(a, &LaunchOptionSettings::extra_args), std::nullopt);
}

TEST_F(SettingsStore, TextThatIsNotUtf8FailsTheWholeLoad) {
    // In UTF-8 the byte c3 must be followed by a continuation byte, and 28 isn't one. The cast
    // keeps the bytes as they are and marks them as text.
    sql("UPDATE launch_option_setting SET extra_args = CAST(x'c328' AS TEXT) "
        "WHERE account_id IS NULL");
    // Calls load_settings directly because the load helper would record the expected failure as an
    // error of the test.
    auto r = run(load_settings(db));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, DbError::Kind::Sqlite);
}

TEST_F(SettingsStore, FlagsReadAnyNonZeroAsTrue) {
    // The tables keep flags to 0 and 1; a file changed by other means may
    // not, and reads such a value as set.
    sql("PRAGMA ignore_check_constraints = ON");
    sql("UPDATE launch_option_setting SET no_splash = 7 WHERE account_id IS NULL");
    sql("PRAGMA ignore_check_constraints = OFF");
    EXPECT_EQ(load().launch_option_setting.global.no_splash, true);
}

// The list screens' choices.

ServersViewChoices full_servers_view(std::int64_t group, std::int64_t server) {
    // Fills every field, so a column that is forgotten or swapped shows in a round trip. The chips
    // hold true, false and absent, the three states a chip can have.
    ServersViewChoices v;
    v.sort = "ping";
    v.descending = true;
    v.cards = false;
    v.chips = {true, false, true, std::nullopt, false, true};
    v.hide_full = true;
    v.hide_passworded = false;
    v.map = "chernarusplus";
    v.perspective = "first";
    v.max_ping = 120;
    v.group_id = group;
    v.selected_server = server;
    return v;
}

TEST_F(SettingsStore, ServersViewRoundTripsPerAccount) {
    auto a = account(1);
    // The group and the server must exist before the view names them; ids that match no row are
    // stored as NULL, as the stale case below shows.
    sql("INSERT INTO server_group (id, name, created_at) VALUES (3, 'Friends', 0);"
        "INSERT INTO server (id, address, game_port, created_at) VALUES (9, '203.0.113.5', 2302, "
        "0)");
    auto mine = full_servers_view(3, 9);
    ASSERT_TRUE(run(save_servers_view(db, a, mine)));
    ServersViewChoices global;
    global.sort = "name";
    ASSERT_TRUE(run(save_servers_view(db, std::nullopt, global)));

    auto s = load();
    EXPECT_EQ(s.servers_view.accounts.at(a), mine);
    EXPECT_EQ(s.servers_view.global, global);
    // Ties the positions of the chips to the named columns: pve 1, pvp 0, zones 1, weekend NULL,
    // roleplay 0, wipe 1. A round trip alone wouldn't notice two columns swapped in both the
    // saving and the loading.
    EXPECT_EQ(value("SELECT quote(chip_pve) || quote(chip_pvp) || quote(chip_zones) || "
                    "quote(chip_weekend) || quote(chip_roleplay) || quote(chip_wipe) "
                    "FROM servers_view WHERE account_id = " +
                    std::to_string(a)),
              "101NULL01");

    // A save replaces the row whole: what the record leaves out falls back.
    ServersViewChoices less;
    less.cards = true;
    ASSERT_TRUE(run(save_servers_view(db, a, less)));
    s = load();
    EXPECT_EQ(s.servers_view.accounts.at(a), less);
    // The account's "ping" went with the replaced row, so sorting now falls back to the global
    // "name".
    EXPECT_EQ(s.servers_view.resolve(a, &ServersViewChoices::sort), "name");
    EXPECT_EQ(s.servers_view.global, global); // the global row is left alone
}

TEST_F(SettingsStore, StaleGroupAndServerAreStoredAsNull) {
    auto a = account(1);
    // Neither group 12 nor server 77 exists. The save still succeeds, since a choice that has gone
    // stale is no reason to lose the others.
    ASSERT_TRUE(run(save_servers_view(db, a, full_servers_view(12, 77))));
    EXPECT_EQ(value("SELECT quote(group_id) || quote(selected_server) FROM servers_view"),
              "NULLNULL");
}

TEST_F(SettingsStore, RefusedViewKeepsTheEarlierRow) {
    auto a = account(1);
    // A good row comes first, because replacing it might delete before it inserts: the refused
    // save must bring the old row back.
    ASSERT_TRUE(run(save_mods_view(db, a, ModsViewChoices{"size", true, 3})));
    auto r = run(save_mods_view(db, a, ModsViewChoices{"name", false, 7}));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, DbError::Kind::Sqlite);
    EXPECT_EQ(load().mods_view.accounts.at(a), (ModsViewChoices{"size", true, 3}));

    // Group 0 and server 0 match no row and would just be stored as NULL, so the perspective is
    // what gets this view refused.
    auto bad = full_servers_view(0, 0);
    bad.perspective = "sideways";
    ASSERT_FALSE(run(save_servers_view(db, a, bad)));
    ASSERT_FALSE(run(save_mods_view(db, 999, ModsViewChoices{"name", false, 1})));
    // The account's first row alone is left; the refused save for account 999 added none.
    EXPECT_EQ(count("SELECT count(*) FROM mods_view"), 1);
}

TEST_F(SettingsStore, ModsViewForNoAccountReplacesOnlyTheGlobalRow) {
    auto a = account(1);
    ASSERT_TRUE(run(save_mods_view(db, a, ModsViewChoices{"status", false, 2})));
    ASSERT_TRUE(run(save_mods_view(db, std::nullopt, ModsViewChoices{"size", true, 1})));
    // SQLite treats NULLs as distinct in a unique index, so a second save for no account could add
    // a row beside the first. The count of 2 at the end, one global and one for the account, rules
    // that out.
    ASSERT_TRUE(run(save_mods_view(db, std::nullopt, ModsViewChoices{"servers", std::nullopt, 0})));
    auto s = load();
    EXPECT_EQ(s.mods_view.global, (ModsViewChoices{"servers", std::nullopt, 0}));
    EXPECT_EQ(s.mods_view.accounts.at(a), (ModsViewChoices{"status", false, 2}));
    EXPECT_EQ(count("SELECT count(*) FROM mods_view"), 2);
}

// Settings the schema steps could not carry are reported once, at the
// opening after the steps, and then forgotten.
TEST(DroppedSettings, ReportedOnceInOrderThenForgotten) {
    test::TempDir dir;
    auto path = dir / "client.db";
    {
        auto db = test::open_service(path);
        auto body = [](Connection& c) -> DbResult<void> {
            // Plants three rows as leftovers for the next opening to find. The account row stands
            // between two without an account, so a report sorted by account would not match the
            // order expected below.
            c.exec("INSERT INTO setting_dropped (account_id, key, value) VALUES "
                   "(NULL, 'Theme:Accent', 'Crimson'), (4, 'Launcher.NoSplash', 'true'), "
                   "(NULL, 'WorkshopDirectoryBehavior', 'per_server')");
            return {};
        };
        ASSERT_TRUE(run(db.write(std::move(body))));
        run(stop_database_service(db));
    }
    {
        // The capture must exist before the service opens, because the report is written during
        // the opening.
        test::LogCapture log;
        auto db = test::open_service(path);
        run(stop_database_service(db));
        // The account is named only for the row that has one. The line with the total comes last,
        // after the single settings.
        EXPECT_EQ(log.messages("tarnik_db::service", "warning"),
                  (std::vector<std::string>{
                      "a setting couldn't be carried into the typed settings and was dropped "
                      "key=Theme:Accent value=Crimson",
                      "a setting couldn't be carried into the typed settings and was dropped "
                      "account=4 key=Launcher.NoSplash value=true",
                      "a setting couldn't be carried into the typed settings and was dropped "
                      "key=WorkshopDirectoryBehavior value=per_server",
                      "typed settings: setting rows dropped by schema step 4 dropped=3",
                  }));
    }
    {
        // The third opening must find the table empty and stay silent, which shows that the second
        // one removed the rows it reported. The result is kept in left so the service can be
        // stopped before the checks.
        test::LogCapture log;
        auto db = test::open_service(path);
        auto left = run(db.read([](Connection& c) -> DbResult<std::int64_t> {
            return c.query_one<std::int64_t>("SELECT count(*) FROM setting_dropped");
        }));
        run(stop_database_service(db));
        ASSERT_TRUE(left);
        EXPECT_EQ(*left, 0);
        EXPECT_TRUE(log.messages("tarnik_db::service", "warning").empty());
    }
}

} // namespace
} // namespace tarnik::db
