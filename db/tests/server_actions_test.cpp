// Click actions and the Settings page's values with their defaults.

#include "db/src/server_actions.hpp"
#include "db/tests/servers_fixture.hpp"

#include <limits>

namespace tarnik::db::test {
namespace {

// Each text has to match in full. A capital letter, a trailing space, a missing underscore and an
// empty text all give nullopt. The recognised texts are also sent back through to_text, so the two
// functions have to stay inverses of each other.
TEST(ServerActionTest, TextsMatchWholeAndCaseSensitively) {
    const std::pair<std::string_view, std::optional<ServerAction>> cases[] = {
        {"launch", ServerAction::Launch},
        {"refresh", ServerAction::Refresh},
        {"update_mods", ServerAction::UpdateMods},
        {"edit", ServerAction::Edit},
        {"nothing", ServerAction::Nothing},
        {"Launch", std::nullopt},
        {"launch ", std::nullopt},
        {"updatemods", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, action] : cases) {
        EXPECT_EQ(server_action_from_text(text), action) << text;
        if (action) {
            EXPECT_EQ(to_text(*action), text);
        }
    }
    // Numbers follow the order of the actions from zero: 2 is update_mods and 4, nothing, is the
    // last. Numbers on either side of the range give nullopt and aren't clamped.
    EXPECT_EQ(server_action_text_for_number(2), "update_mods");
    EXPECT_EQ(server_action_text_for_number(4), "nothing");
    EXPECT_EQ(server_action_text_for_number(5), std::nullopt);
    EXPECT_EQ(server_action_text_for_number(-1), std::nullopt);
}

TEST(SettingsChoicesTest, ResolutionModFixAndLogLevel) {
    // Presets count from 1, so 1366 by 768 is 2 and 3840 by 2160 is 6, the length of the label
    // list. Choice 0 covers both an absent resolution and one that is no preset, such as 1280 by
    // 1024.
    EXPECT_EQ(resolution_choice_of(Resolution{1366, 768}), 2u);
    EXPECT_EQ(resolution_choice_of(Resolution{3840, 2160}), 6u);
    EXPECT_EQ(resolution_choice_of(Resolution{1280, 1024}), 0u);
    EXPECT_EQ(resolution_choice_of(std::nullopt), 0u);
    EXPECT_EQ(resolution_preset_labels().front(), "1280 \u00d7 720");
    EXPECT_EQ(resolution_preset_labels().size(), 6u);
    // The label is built from the numbers given, preset or not; only an absent resolution falls
    // back to a fixed text.
    EXPECT_EQ(screen_resolution_label(Resolution{2560, 1080}), "2560 \u00d7 1080");
    EXPECT_EQ(screen_resolution_label(std::nullopt), "1920 \u00d7 1080");

    // The stored number isn't the choice: stored 1 and an absent value are choice 0, while stored
    // 0 is choice 1. Only 2 maps to itself.
    EXPECT_EQ(mod_fix_choice_of(std::nullopt), 0u);
    EXPECT_EQ(mod_fix_choice_of(1), 0u);
    EXPECT_EQ(mod_fix_choice_of(0), 1u);
    EXPECT_EQ(mod_fix_choice_of(2), 2u);

    EXPECT_EQ(log_level_choice_of("Verbose"), 0u);
    EXPECT_EQ(log_level_choice_of("Critical"), 5u);
    // Unknown texts fall back to 3, the place of Warning. The match minds letter case, so "debug"
    // lands here although "Debug" is choice 1.
    EXPECT_EQ(log_level_choice_of("debug"), 3u);
    EXPECT_EQ(log_level_choice_of(""), 3u);
}

// Error and Critical hold only when user_set is true; false and absent both turn them into
// Warning. Verbose and Information hold whatever the flag says, and an unknown or missing text is
// Warning even with the flag set.
TEST(SettingsPageValuesTest, EffectiveLogLevel) {
    struct Case {
        std::optional<std::string> stored;
        std::optional<bool> user_set;
        const char* level;
    };
    const Case cases[] = {
        {std::nullopt, true, "Warning"}, {"Error", std::nullopt, "Warning"},
        {"Error", false, "Warning"},     {"Error", true, "Error"},
        {"Critical", true, "Critical"},  {"debug", false, "Warning"},
        {"debug", true, "Warning"},      {"Verbose", false, "Verbose"},
        {"Verbose", true, "Verbose"},    {"Information", std::nullopt, "Information"},
        {"Warning ", true, "Warning"},
    };
    for (const auto& c : cases) {
        AppSettings app;
        app.log_level = c.stored;
        app.log_level_user_set = c.user_set;
        EXPECT_EQ(effective_log_level(app), c.level)
            << c.stored.value_or("(none)") << " user set " << c.user_set.value_or(false);
    }
}

TEST(SettingsPageValuesTest, AccountValuesOverrideGlobalOnesFieldByField) {
    Settings s;
    s.mouse_setting.global.double_click = "edit";
    s.mouse_setting.global.middle_click = "Launch"; // not a stored text: the default shows
    // An account row with no values in it must not hide the global ones, so the double click below
    // still comes from the global "edit".
    s.mouse_setting.accounts[7] = MouseSettings{};
    s.launch_option_setting.global.no_splash = true;
    s.launch_option_setting.global.resolution = Resolution{1920, 1080};
    // A stored false is a value of its own and beats the global true; only an absent field falls
    // through.
    s.launch_option_setting.accounts[7].no_splash = false;
    s.launch_option_setting.accounts[7].resolution = Resolution{1366, 768};
    s.launch_option_setting.accounts[7].extra_args = "-world=empty";
    s.mod_fix_setting.global.behaviour = 0;
    s.mod_fix_setting.accounts[7].behaviour = 2;
    s.mod_backup_setting.global.clean_days = 30;
    s.mod_backup_setting.accounts[7].clean_days = 1; // the page shows the global row only
    s.app_setting.refresh_interval_s = 120;
    s.app_setting.close_to_tray = true;

    auto account = settings_page_values(settings_page_data(s, 7, "Warning"));
    // The number of "edit", taken from the global row.
    EXPECT_EQ(account.double_click, 3);
    EXPECT_EQ(account.middle_click, 1);
    EXPECT_FALSE(account.no_splash);
    EXPECT_EQ(account.resolution_choice, 2);
    EXPECT_EQ(account.extra_args, "-world=empty");
    EXPECT_EQ(account.mod_fix_choice, 2);
    EXPECT_EQ(account.backup_days, "30");
    EXPECT_EQ(account.refresh_interval, "120");
    EXPECT_TRUE(account.close_to_tray);
    EXPECT_EQ(account.log_level_choice, 3);

    // Without an account only the global rows count, so account 7's arguments vanish and stored
    // behaviour 0 shows as choice 1. The log level choice comes from the level passed in.
    auto global = settings_page_values(settings_page_data(s, std::nullopt, "Debug"));
    EXPECT_TRUE(global.no_splash);
    EXPECT_EQ(global.resolution_choice, 4);
    EXPECT_EQ(global.extra_args, "");
    EXPECT_EQ(global.mod_fix_choice, 1);
    EXPECT_EQ(global.log_level_choice, 1);
}

TEST(SettingsPageValuesTest, NumbersOutsideThe32BitRangeShowTheirDefault) {
    SettingsPageData d;
    // Plain truncation to 32 bits would give 0 here, so the expected 1 shows that the default was
    // taken.
    d.launch_options.global.no_pause_mode = std::int64_t{1} << 40;
    d.resolution_choice = std::numeric_limits<std::uint64_t>::max();
    // One more than the largest signed 32-bit number, 2147483647.
    d.log_level_choice = std::uint64_t{1} << 31;
    d.app.refresh_concurrency = -3; // decimal texts keep their sign
    auto v = settings_page_values(d);
    EXPECT_EQ(v.no_pause_mode, 1);
    EXPECT_EQ(v.resolution_choice, 0);
    EXPECT_EQ(v.log_level_choice, 0);
    EXPECT_EQ(v.refresh_concurrency, "-3");
}

using SettingsPageStoreTest = ServersStoreTest;

TEST_F(SettingsPageStoreTest, FreshDatabaseShowsTheDefaults) {
    auto settings = run(load_settings(db));
    ASSERT_TRUE(settings.ok()) << settings.error().display();
    auto v = settings_page_values(settings_page_data(*settings, std::nullopt, "Information"));

    // The struct's own initial values are the expected defaults. Only the label list and the level
    // passed in, Information as choice 2, have to be filled in.
    SettingsPageValues expected;
    expected.resolution_list = resolution_preset_labels();
    expected.log_level_choice = 2;
    EXPECT_EQ(v, expected);
    // The defaults spelled out, as the screen shows them.
    EXPECT_FALSE(v.no_pause || v.no_splash || v.no_benchmark || v.launch_after_mod_fix);
    // The comparison above would still pass if an initial value and the stored default changed
    // together; these literal checks would not.
    EXPECT_TRUE(v.backups_enabled && v.clean_old_backups && v.mod_update_notices && v.overlay);
    EXPECT_FALSE(v.register_tnk_file || v.register_tnk_protocol);
    EXPECT_FALSE(v.discord_presence || v.discord_show_playing || v.discord_show_server);
    EXPECT_FALSE(v.force_window || v.script_debug || v.start_with_session || v.close_to_tray);
    EXPECT_EQ(v.no_pause_mode, 1);
    EXPECT_EQ(v.refresh_interval, "30");
    EXPECT_EQ(v.refresh_concurrency, "10");
    EXPECT_EQ(v.mod_check_interval, "5");
    EXPECT_EQ(v.backup_days, "7");
    EXPECT_EQ(v.double_click, static_cast<int>(ServerAction::Launch));
    EXPECT_EQ(v.middle_click, static_cast<int>(ServerAction::Refresh));
}

} // namespace
} // namespace tarnik::db::test
