// The list's view and launch preferences from the typed settings.

#include "app/src/prefs/list_prefs.hpp"

#include <gtest/gtest.h>

#include <functional>

using namespace tarnik;
using namespace tarnik::app;

namespace {

// Both tables below ask for this account's preferences, so a case can fill its row, the global row
// or both.
constexpr std::int64_t account = 7;

// Each case changes empty settings, builds the view for the account and checks the result. A
// usable value in the account's row wins, then one in the global row, then the built-in default.
TEST(ListViewPrefs, EffectiveValuesFollowTheAccountThenTheGlobalRow) {
    struct Case {
        const char* name;
        std::function<void(db::Settings&)> arrange;
        std::function<void(const ListView&)> check;
    };
    const Case cases[] = {
        {"nothing stored", [](db::Settings&) {},
         [](const ListView& v) {
             EXPECT_EQ(v.sort, sort_name);
             EXPECT_FALSE(v.max_ping_on);
             EXPECT_EQ(v.perspective, 0);
         }},
        {"an account sort differing in case falls back to the global one",
         [](db::Settings& s) {
             // Sort texts are matched with their case, so "Players" counts as no sort at all and
             // the global "ping" is used. The next case has nothing usable in the global row
             // either and ends at sort_name.
             s.servers_view.accounts[account].sort = "Players";
             s.servers_view.global.sort = "ping";
         },
         [](const ListView& v) { EXPECT_EQ(v.sort, sort_ping); }},
        {"no usable sort anywhere gives name",
         [](db::Settings& s) { s.servers_view.accounts[account].sort = "MAP"; },
         [](const ListView& v) { EXPECT_EQ(v.sort, sort_name); }},
        {"the account's sort wins",
         [](db::Settings& s) {
             s.servers_view.accounts[account].sort = "next-reboot";
             s.servers_view.global.sort = "ping";
         },
         [](const ListView& v) { EXPECT_EQ(v.sort, sort_next_reboot); }},
        {"max ping 0 is off", [](db::Settings& s) { s.servers_view.global.max_ping = 0; },
         [](const ListView& v) {
             // Off also leaves the figure at 0, so a reader of max_ping doesn't find a stale
             // limit.
             EXPECT_FALSE(v.max_ping_on);
             EXPECT_EQ(v.max_ping, 0u);
         }},
        {"max ping below 0 is off", [](db::Settings& s) { s.servers_view.global.max_ping = -5; },
         [](const ListView& v) { EXPECT_FALSE(v.max_ping_on); }},
        {"max ping 4294967296 is off",
         [](db::Settings& s) { s.servers_view.global.max_ping = 4294967296; },
         [](const ListView& v) {
             // 4294967296 is 2^32, one more than an unsigned 32-bit number holds. It turns the
             // limit off and isn't cut down to the largest value that fits.
             EXPECT_FALSE(v.max_ping_on);
             EXPECT_EQ(v.max_ping, 0u);
         }},
        {"max ping 4294967295 is on",
         [](db::Settings& s) { s.servers_view.global.max_ping = 4294967295; },
         [](const ListView& v) {
             // The largest 32-bit value is still a real limit, which puts the edge exactly between
             // this case and the one above.
             EXPECT_TRUE(v.max_ping_on);
             EXPECT_EQ(v.max_ping, 4294967295u);
         }},
        {"perspective first", [](db::Settings& s) { s.servers_view.global.perspective = "first"; },
         [](const ListView& v) { EXPECT_EQ(v.perspective, 1); }},
        {"perspective in another case is any",
         [](db::Settings& s) { s.servers_view.global.perspective = "Third"; },
         [](const ListView& v) { EXPECT_EQ(v.perspective, 0); }},
        {"perspective with more letters is any",
         [](db::Settings& s) { s.servers_view.global.perspective = "thirdperson"; },
         [](const ListView& v) { EXPECT_EQ(v.perspective, 0); }},
        {"an unset account chip takes the global one",
         [](db::Settings& s) {
             // Chips are resolved one position at a time. Chip 1 comes from the global row because
             // the account leaves it unset, chip 2 comes from the account, and the other four are
             // unset in both and end up false.
             s.servers_view.global.chips[1] = true;
             s.servers_view.accounts[account].chips[2] = true;
         },
         [](const ListView& v) {
             EXPECT_EQ(v.chips, (std::array<bool, 6>{false, true, true, false, false, false}));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh settings for each case, so that no row from an earlier one remains.
        db::Settings s;
        c.arrange(s);
        c.check(build_list_view(s, account));
    }
}

// Writes a view to a row and reads it back, which finds a field that only one of the two
// directions handles. A new stored field of ListView belongs here with a value other than its
// default, or its loss would go unnoticed.
TEST(ListViewPrefs, AStoredRowReadsBackAsTheSameView) {
    ListView v;
    v.sort = sort_hours_played;
    v.descending = true;
    v.cards = true;
    v.chips = {true, false, false, false, false, true};
    v.hide_full = true;
    v.map_filter = "Livonia";
    v.perspective = 2;
    v.max_ping_on = true;
    v.max_ping = 90;
    v.group_filter = 3;
    v.search = "not stored";
    db::Settings s;
    // The selected server, 41, is passed beside the view and isn't set in v.
    s.servers_view.global = list_view_row(v, 41);
    // Without an account only the global row, the one just written, can supply the values.
    auto back = build_list_view(s, std::nullopt);
    EXPECT_EQ(back.selected_server, 41);
    // v has no selected server and its search text isn't kept in the row, so both are evened out
    // before the whole views are compared.
    back.selected_server.reset();
    v.search.clear();
    EXPECT_EQ(back, v);
}

// Works like the view's table, but several stored numbers differ from the ones the preferences
// use, so the cases pin down each mapping.
TEST(LaunchPrefs, EachFieldFollowsItsOwnColumn) {
    struct Case {
        const char* name;
        std::function<void(db::Settings&)> arrange;
        std::function<void(const LaunchPrefs&)> check;
    };
    const Case cases[] = {
        {"defaults", [](db::Settings&) {},
         [](const LaunchPrefs& p) {
             // 2 is also what no-pause switched off gives, so with nothing stored it counts as
             // off.
             EXPECT_EQ(p.options.no_pause_mode, 2);
             // Stored behaviours 0 and 1 change places on the way in, while 2 stays 2. The default
             // choice 0 therefore matches a stored 1, not a stored 0.
             EXPECT_EQ(p.mod_fix_choice, 0);
             EXPECT_EQ(p.double_click, click_launch);
             EXPECT_EQ(p.middle_click, click_refresh);
         }},
        {"an account without force_window takes the global one",
         [](db::Settings& s) {
             // The account has a row of its own, but it sets only no_splash. The fallback works
             // field by field, so that row doesn't hide the global force_window.
             s.launch_option_setting.global.force_window = true;
             s.launch_option_setting.accounts[account].no_splash = true;
         },
         [](const LaunchPrefs& p) {
             EXPECT_TRUE(p.options.window);
             EXPECT_TRUE(p.options.no_splash);
         }},
        {"behaviour 0 gives 1", [](db::Settings& s) { s.mod_fix_setting.global.behaviour = 0; },
         [](const LaunchPrefs& p) { EXPECT_EQ(p.mod_fix_choice, 1); }},
        {"behaviour 1 gives 0", [](db::Settings& s) { s.mod_fix_setting.global.behaviour = 1; },
         [](const LaunchPrefs& p) { EXPECT_EQ(p.mod_fix_choice, 0); }},
        {"behaviour 2 gives 2", [](db::Settings& s) { s.mod_fix_setting.global.behaviour = 2; },
         [](const LaunchPrefs& p) { EXPECT_EQ(p.mod_fix_choice, 2); }},
        {"no-pause on without a mode gives 1",
         [](db::Settings& s) { s.launch_option_setting.global.no_pause = true; },
         [](const LaunchPrefs& p) { EXPECT_EQ(p.options.no_pause_mode, 1); }},
        {"no-pause on with mode 0 gives 0",
         [](db::Settings& s) {
             // A stored mode 0 has to stay apart from no mode: with no-pause on, 0 gives 0 while
             // an absent mode gives 1.
             s.launch_option_setting.global.no_pause = true;
             s.launch_option_setting.global.no_pause_mode = 0;
         },
         [](const LaunchPrefs& p) { EXPECT_EQ(p.options.no_pause_mode, 0); }},
        {"no-pause off gives 2 whatever the mode",
         [](db::Settings& s) {
             // The switch is looked at before the mode, so the stored 0 has no effect.
             s.launch_option_setting.global.no_pause = false;
             s.launch_option_setting.global.no_pause_mode = 0;
         },
         [](const LaunchPrefs& p) { EXPECT_EQ(p.options.no_pause_mode, 2); }},
        {"click actions by their texts, unknown ones by default",
         [](db::Settings& s) {
             s.mouse_setting.accounts[account].double_click = "edit";
             s.mouse_setting.global.middle_click = "nothing";
         },
         [](const LaunchPrefs& p) {
             // One action comes from the account and the other from the global row. Case matters
             // here too: "Edit" in the next case is unknown and leaves click_launch.
             EXPECT_EQ(p.double_click, click_edit);
             EXPECT_EQ(p.middle_click, click_nothing);
         }},
        {"an unknown click text keeps the default",
         [](db::Settings& s) { s.mouse_setting.global.double_click = "Edit"; },
         [](const LaunchPrefs& p) { EXPECT_EQ(p.double_click, click_launch); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db::Settings s;
        c.arrange(s);
        c.check(build_launch_prefs(s, account));
    }
}

} // namespace
