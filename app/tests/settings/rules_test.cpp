// The settings service's pure rules: typed numbers, the system's locale,
// the formats in force and their sample, and the group names.

#include "app/src/prefs/list_prefs.hpp"
#include "app/src/settings/hooks.hpp"
#include "app/src/settings/region.hpp"
#include "app/src/settings/setting_ids.hpp"
#include "app/src/settings/tasks.hpp"
#include "app/src/settings/view.hpp"
#include "app/tests/log_capture.hpp"
#include "app/tests/test_support.hpp"

#include <gtest/gtest.h>

#include <map>

using namespace tarnik;
using namespace tarnik::app;

namespace {

// Spaces around the number and one leading sign are accepted, anything else makes the whole text
// invalid. The limits are tested on both sides: 9223372036854775807 is the largest 64-bit value
// and one more gives no number, not a wrapped or clamped one.
TEST(SettingNumber, OnlyASignedDecimalIn64BitsIsANumber) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> value;
    };
    const Case cases[] = {
        {"10", 10},
        {"  +7 ", 7},
        {"-5", -5},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"+-5", std::nullopt},
        {"--5", std::nullopt},
        {"1e3", std::nullopt},
        {"12 34", std::nullopt},
        {"abc", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_setting_number(c.text), c.value) << '"' << c.text << '"';
}

// LC_ALL comes before LC_TIME and LC_TIME before LANG, with an empty variable counting as unset.
// The first one set decides alone: LC_ALL=C gives en-GB although LANG names en_US.
TEST(LocaleTag, ComesFromTheFirstSetVariableAndStaysATag) {
    struct Case {
        std::map<std::string, std::string> env;
        const char* tag;
    };
    // For "de_DE@euro" the part from the @ on is cut and the underscore becomes a hyphen, giving
    // de-DE. A value with other characters, such as the one with markup, isn't trimmed to its good
    // part but replaced by en-GB as a whole. Length is limited too: 35 characters pass, 36 fall
    // back.
    const Case cases[] = {
        {{{"LANG", "en_US.UTF-8"}}, "en-US"},
        {{{"LC_ALL", "C"}, {"LANG", "en_US.UTF-8"}}, "en-GB"},
        {{{"LC_ALL", ""}, {"LC_TIME", "de_DE@euro"}, {"LANG", "en_US"}}, "de-DE"},
        {{{"LANG", "POSIX"}}, "en-GB"},
        {{{"LANG", "C.UTF-8"}}, "en-GB"},
        {{}, "en-GB"},
        {{{"LANG", "en_US<b>x</b>"}}, "en-GB"},
        {{{"LANG", "sr_RS.UTF-8@latin"}}, "sr-RS"},
        {{{"LANG", std::string(36, 'a')}}, "en-GB"},
        {{{"LANG", std::string(35, 'a')}}, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
    };
    for (const auto& c : cases) {
        auto env = [&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(detect_locale_tag(env), c.tag);
    }
}

// The two values in RegionFormats are month first and 24-hour clock, in that order. With nothing
// stored both follow the system's tag, here en-US: month first and a 12-hour clock.
TEST(RegionFormats, FollowTheChoiceAndAStoredClock) {
    db::AppearanceSettings unset;
    EXPECT_EQ(formats_in_force(unset, "en-US"), (RegionFormats{true, false}));
    EXPECT_EQ(region_choice_of(unset), 0);

    db::AppearanceSettings us;
    us.use_system_locale = false;
    us.locale = "en-US";
    // A stored clock wins over the locale's own habit: en-US keeps the month first but now shows
    // 24 hours.
    us.clock_24h = true;
    EXPECT_EQ(formats_in_force(us, "en-GB"), (RegionFormats{true, true}));
    EXPECT_EQ(region_choice_of(us), 2);

    // Not following the system and having no locale stored means the British formats, even though
    // the system's tag is en-US.
    db::AppearanceSettings gb;
    gb.use_system_locale = false;
    EXPECT_EQ(formats_in_force(gb, "en-US"), (RegionFormats{false, true}));
    EXPECT_EQ(region_choice_of(gb), 1);

    EXPECT_EQ(region_choices("en-US").front(), "Use the system's format (en-US)");
}

// The sample is written in local time, so the zone is pinned to UTC. Setting TZ isn't enough by
// itself: tzset makes the C library read it again.
TEST(RegionFormats, SampleWritesTheLocalDateAndTimeInEnglish) {
    test::ScopedEnv tz("TZ", "UTC");
    ::tzset();
    const std::int64_t at = 1'709'564'820'000; // 2024-03-04 15:07 UTC
    EXPECT_EQ(region_sample({true, false}, at), "Mar 4, 2024 · 3:07 pm · 12,345.6");
    EXPECT_EQ(region_sample({false, true}, at), "4 Mar 2024 · 15:07 · 12,345.6");
    // Fifteen hours before 15:07 is 00:07 on the same day, which a 12-hour clock has to write as
    // 12:07 am and not as 0:07.
    EXPECT_EQ(region_sample({false, false}, at - 15 * 3600 * 1000),
              "4 Mar 2024 · 12:07 am · 12,345.6");
}

// The plain name is tried first, then the numbers from 2 up, and the first gap is taken: with only
// "New group 2" in use, "New group" is free. Names are compared by exact case, so "new group"
// doesn't block it.
TEST(SettingsGroups, NewGroupTakesTheFirstFreeName) {
    auto groups = [](std::vector<std::string> names) {
        std::vector<db::ServerGroup> out;
        for (auto& n : names) {
            db::ServerGroup g;
            g.id = static_cast<std::int64_t>(out.size() + 1);
            g.name = n;
            out.push_back(std::move(g));
        }
        return out;
    };
    EXPECT_EQ(free_group_name({}), "New group");
    EXPECT_EQ(free_group_name(groups({"New group", "New group 2"})), "New group 3");
    EXPECT_EQ(free_group_name(groups({"New group 2"})), "New group");
    EXPECT_EQ(free_group_name(groups({"new group"})), "New group");
    std::vector<std::string> all{"New group"};
    // Fills every name up to "New group 999". The search ends there, and the empty result means
    // that no name was free.
    for (int i = 2; i <= 999; ++i)
        all.push_back("New group " + std::to_string(i));
    EXPECT_EQ(free_group_name(groups(all)), "");
}

// Choice 0 on the screen stands for no override, so stored values are renumbered. For the mod fix,
// 1 stays 1, 0 becomes 2 and 2 becomes 3; for the launch, unset is 0, true is 1 and false is 2.
TEST(SettingsGroups, RowsCountServersAndNumberTheChoices) {
    std::vector<db::ServerGroup> groups(4);
    for (int i = 0; i < 4; ++i)
        groups[i].id = i + 1;
    groups[0].fix_mods_override = 1;
    groups[1].fix_mods_override = 0;
    groups[1].auto_launch_override = true;
    groups[2].fix_mods_override = 2;
    groups[2].auto_launch_override = false;
    // A stored value outside the known ones shows as 0, the same as no override.
    groups[3].fix_mods_override = 7;
    std::vector<db::SavedServer> servers(3);
    // Both servers belong to group id 2, which is rows[1]. The third has no group and is counted
    // in none.
    servers[0].group_id = 2;
    servers[1].group_id = 2;
    auto rows = settings_group_rows(groups, servers);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ((std::vector<int>{rows[0].fix, rows[1].fix, rows[2].fix, rows[3].fix}),
              (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ((std::vector<int>{rows[0].launch, rows[1].launch, rows[2].launch}),
              (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(rows[1].servers, 2);
    EXPECT_EQ(rows[0].servers, 0);
}

// What the screen shows for a setting never set must be what the list,
// the launch and the start-up apply for it.
TEST(SettingsView, UnsetValuesShowWhatIsApplied) {
    SettingsState state;
    // With no variable set, the locale falls back to its default, so the view doesn't depend on
    // the machine running the test.
    state.env = [](const char*) -> const char* { return nullptr; };
    const auto view = build_settings_view(state, 0);
    const db::Settings none;
    const auto prefs = build_launch_prefs(none, std::nullopt);
    const auto discord = effective_discord_choices(none, std::nullopt);
    EXPECT_EQ(view.no_splash, prefs.options.no_splash);
    EXPECT_EQ(view.no_benchmark, prefs.options.no_benchmark);
    EXPECT_EQ(view.script_debug, prefs.options.script_debug);
    EXPECT_EQ(view.force_window, prefs.options.window);
    // The launch options keep this as a mode and the screen as a switch: mode 2 reads as off,
    // every other mode as on.
    EXPECT_EQ(view.no_pause, prefs.options.no_pause_mode != 2);
    EXPECT_EQ(view.launch_when_ready, prefs.auto_launch);
    EXPECT_EQ(view.fix_choice, static_cast<int>(prefs.mod_fix_choice));
    EXPECT_EQ(view.discord, discord.enabled);
    EXPECT_EQ(view.discord_playing, discord.show_playing);
    EXPECT_EQ(view.discord_server, discord.show_server);
    // The start-up registers the handlers only when they are set.
    EXPECT_FALSE(view.tnk_file || view.tnk_link);
    EXPECT_EQ(view.region_choice, 0);
    // Nothing has been measured yet, so the text is empty and not a size of zero.
    EXPECT_EQ(view.backup_space, "");
    EXPECT_EQ(view.backup_measured_ago_s, 0);
}

// A folder not made yet holds nothing; one that can't be read isn't "0 B".
TEST(BackupSpace, AMissingFolderIsEmptyAndAnUnreadableOneUnmeasured) {
    test::TempDir dir;
    EXPECT_EQ(measure_backup_space(dir / "backups"), std::optional<std::uint64_t>(0));
    test::write_file(dir / "backups/123/a.pbo", std::string(1000, 'x'));
    test::write_file(dir / "backups/124/b/c.bin", std::string(24, 'y'));
    // 1000 bytes one folder down plus 24 bytes two folders down make 1024, so the sum has to cover
    // nested folders.
    EXPECT_EQ(measure_backup_space(dir / "backups"), std::optional<std::uint64_t>(1024));
    // A regular file stands where the parent folder should be, so the path below it can't be read
    // as a folder. That must give no value, unlike the missing folder above, which gave 0.
    test::write_file(dir / "file", "x");
    // Has to be in place before the measurement, or the line logged by it would go unheard.
    test::LogCapture log;
    EXPECT_EQ(measure_backup_space(dir / "file/backups"), std::nullopt);
    EXPECT_TRUE(log.has("the backups folder couldn't be measured: "));
}

} // namespace
