// The start-up's small text rules: snapshot list lines and state tokens,
// tray menu labels, the check status record and the restart's arguments;
// and the line each of the services that open a web page logs when the
// desktop can't open it.

#include "app/src/discover/state.hpp"
#include "app/src/mods/modcheck.hpp"
#include "app/src/process/relaunch.hpp"
#include "app/src/process/shell_flags.hpp"
#include "app/src/process/snapshot_list.hpp"
#include "app/src/services/modcheck_status.hpp"
#include "app/src/setup/bridge/setup_bridge_side.hpp"
#include "app/tests/log_capture.hpp"
#include "app/tests/support/eventually.hpp"
#include "app/tests/test_support.hpp"
#include "rt/tests/support/harness.hpp"

#include <gtest/gtest.h>

namespace tarnik::app {
namespace {

// Of the thirteen lines only a, c, g and j become jobs, and they keep the order of the text, so a
// dropped line never shifts or ends the rest.
TEST(SnapshotLines, ReadsJobsAndPassesOverBadLines) {
    // The first line ends in CR LF: a carriage return left on the theme would make it "light\r"
    // and lose the light flag that jobs[0] expects.
    const std::string text = "a.png\t1280x800\tlight\r\n"
                             "\n"
                             "   \n"
                             "no tabs here\n"
                             "b.png\t1280 x 800\tdark\n" // blanks around the x
                             "c.png\t+800x+600\tLight\tpage:2, sort\textra\n"
                             "d.png\t70000x600\tdark\n" // width too large
                             "e.png\t640x480\n"         // no theme field
                             "f.png\t640480\tdark\n"    // no x
                             " g.png \t 1x1 \t light \n"
                             "h.png\t0x600\tdark\n"    // no pixels: skipped, said
                             "i.png\t8193x600\tdark\n" // past any screen: likewise
                             "j.png\t8192x8192\tdark\n";
    // Has to exist before the read, since the two warnings are logged while the text is parsed.
    rt::testing::LogCapture log("tarnik::snapshots");
    const auto jobs = read_snapshot_jobs(text);
    // An ASSERT, because the checks below index up to jobs[3] and a shorter result would be read
    // past its end.
    ASSERT_EQ(jobs.size(), 4u);
    // 8192 is the largest side let through; i.png, one pixel wider, is refused.
    EXPECT_EQ(jobs[3], (SnapshotJob{"j.png", 8192, 8192, false, ""}));
    EXPECT_EQ(log.count("warning a snapshot of 0x600 is skipped: each side must be 1 to 8192"), 1u);
    EXPECT_EQ(log.count("warning a snapshot of 8193x600 is skipped"), 1u);
    EXPECT_EQ(jobs[0], (SnapshotJob{"a.png", 1280, 800, true, ""}));
    // "Light" with a capital isn't light, so the job comes out dark. Plus signs in the size are
    // accepted, the fifth field is ignored, and the state stays one string for snapshot_tokens to
    // split.
    EXPECT_EQ(jobs[1], (SnapshotJob{"c.png", 800, 600, false, "page:2, sort"}));
    EXPECT_EQ(jobs[2], (SnapshotJob{"g.png", 1, 1, true, ""}));
}

TEST(SnapshotLines, TokensAndLimits) {
    // Splitting at the commas gives five pieces; two are empty once trimmed and are dropped.
    EXPECT_EQ(snapshot_tokens(" page:2 ,, sort,  ,cards "),
              (std::vector<std::string>{"page:2", "sort", "cards"}));
    EXPECT_TRUE(snapshot_tokens("").empty());

    struct Case {
        const char* state;
        int ms;
    };
    // Only "add:" followed by an address gets 60 seconds; a bare "add" keeps the usual 20.
    for (const Case& c :
         {Case{"sort", 20000}, Case{"add", 20000}, Case{"add:192.0.2.1", 60000},
          Case{"page:1", 20000}, Case{"discover:cards", 20000}, Case{"page:abc", 20000}})
        EXPECT_EQ(snapshot_settle_limit(c.state).count(), c.ms) << c.state;

    EXPECT_EQ(snapshot_page_token("page:3"), 3);
    // A sign is parsed and no range is checked here, so a caller can receive a negative page.
    EXPECT_EQ(snapshot_page_token("page:-1"), -1);
    EXPECT_EQ(snapshot_page_token("page:+7"), 7);
    EXPECT_EQ(snapshot_page_token("page:"), std::nullopt);
    EXPECT_EQ(snapshot_page_token("page:abc"), std::nullopt);
    EXPECT_EQ(snapshot_page_token("page:3x"), std::nullopt);
    // Too large for a 32-bit int: the result is no page, not a wrapped number.
    EXPECT_EQ(snapshot_page_token("page:99999999999"), std::nullopt);
}

TEST(TrayLabels, UnderscoresDoubledFirstTabShown) {
    // GTK-style menu labels read a single underscore as the mark of an access key; a doubled one
    // is drawn as one underscore.
    EXPECT_EQ(tray_menu_label("a_b"), "a__b");
    EXPECT_EQ(tray_menu_label("Join\tDayZ\tnow"), "Join \u00B7 DayZ\tnow");
    EXPECT_EQ(tray_menu_label(""), "");
    // With nothing after the tab, the tab goes and no dot is left dangling.
    EXPECT_EQ(tray_menu_label("Check for mod updates now\t"), "Check for mod updates now");
}

TEST(TrayLabels, CloseToTrayNeedsATray) {
    set_tray_present(false);
    set_close_to_tray(true);
    EXPECT_FALSE(close_to_tray());
    set_tray_present(true);
    set_close_to_tray(true);
    EXPECT_TRUE(close_to_tray());
    // Both flags outlive this test, so they are put back to off for the tests that follow in the
    // same process.
    set_close_to_tray(false);
    set_tray_present(false);
}

TEST(ModCheckStatus, FirstThreeAndMore) {
    // There are always three slots, padded with empty strings; the number is what didn't fit, so
    // five names leave 5 - 3 = 2.
    EXPECT_EQ(first_three_and_more({"a", "b"}), (FirstThree{{"a", "b", ""}, 0}));
    EXPECT_EQ(first_three_and_more({"1", "2", "3", "4", "5"}), (FirstThree{{"1", "2", "3"}, 2}));
}

TEST(ModCheckStatus, CountsAndDays) {
    test::ScopedEnv tz("TZ", "UTC");
    // The C library may keep the zone it read earlier until tzset, and the clock times below hold
    // only in UTC.
    tzset();
    // 2026-03-05 10:00 UTC
    const std::time_t now = 1772704800;
    const std::int64_t now_ms = static_cast<std::int64_t>(now) * 1000;

    ModCheckOutcome o;
    o.found = {"a", "b"};
    o.checked = 5'000'000'000ULL;
    o.checked_at_ms = now_ms - 3'600'000;
    auto r = mod_check_status(o, now);
    // The count stops at the largest 32-bit int; cutting 5,000,000,000 to 32 bits would show
    // 705,032,704.
    EXPECT_EQ(r.installed_count, 2147483647);
    EXPECT_EQ(r.unlisted, o.found);
    EXPECT_EQ(r.check_date_text, "5 Mar");
    EXPECT_EQ(r.check_time_text, "09:00");
    EXPECT_EQ(r.check_day, 0);

    // 23:59 the day before is "yesterday", though only ten hours ago.
    o.checked_at_ms = now_ms - 10 * 3'600'000 - 60'000;
    r = mod_check_status(o, now);
    EXPECT_EQ(r.check_time_text, "23:59");
    EXPECT_EQ(r.check_day, 1);

    o.checked_at_ms = now_ms + 86'400'000; // tomorrow
    // 0 is today and 1 yesterday; 2 covers other days, a future one included.
    EXPECT_EQ(mod_check_status(o, now).check_day, 2);

    o.checked_at_ms = INT64_MAX; // beyond any calendar
    r = mod_check_status(o, now);
    EXPECT_EQ(r.check_date_text, "");
    EXPECT_EQ(r.check_time_text, "");
    EXPECT_EQ(r.check_day, 2);
}

TEST(Relaunch, ReplacesTheWaitWithThisProcess) {
    // The old flag goes together with its value, the other arguments keep their order, and the new
    // pair is added last.
    EXPECT_EQ(relaunch_arguments({"--data", "/d", "--wait-pid", "12", "--light"}, 99),
              (std::vector<std::string>{"--data", "/d", "--light", "--wait-pid", "99"}));
    // A flag with no value after it is dropped too, without reading past the end of the list.
    EXPECT_EQ(relaunch_arguments({"--wait-pid"}, 5), (std::vector<std::string>{"--wait-pid", "5"}));
}

// A page the desktop can't open is logged under its opener's own target
// and in its own words, not under Discover's.
TEST(LinkOpeners, EachLogsItsOwnFailure) {
    test::TempDir bin;
    test::write_file(bin / "xdg-open", "#!/bin/sh\nexit 3\n");
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    test::ScopedEnv path("PATH", bin.path().string() + ":/usr/bin:/bin");
    auto [setup_tx, setup_rx] = rt::channel<SetupCommand>();
    SetupActionsBridge setup(setup_tx);
    const struct {
        const char* opener;
        std::function<void()> open;
        std::string line;
    } cases[] = {
        {"a Discover link", [] { default_discover_hooks().open_link("example.com/rules"); },
         "warning tarnik::discover: a link couldn't be opened: "},
        {"the first run's Get Steam", [&setup] { setup.open_steam_page(); },
         "warning tarnik::setup: Steam's page couldn't be opened: "},
        {"the mods check's Steam site",
         [] { default_modcheck_hooks().open_url(std::string(steam_download_page)); },
         "warning tarnik::modcheck: Steam's site couldn't be opened: "},
    };
    for (const auto& c : cases) {
        // A new capture for each opener keeps earlier failures out of the count below.
        test::LogCapture log;
        c.open();
        // Polled, because the exit code is known only once the started process has ended.
        EXPECT_TRUE(test::eventually_within([&] {
            return log.has(c.line + "xdg-open ended with exit code 3");
        })) << c.opener
            << ":\n"
            << log.text();
        // Counts the words under any target, so a second report of the same failure from another
        // opener's target would fail here.
        EXPECT_EQ(log.count("couldn't be opened"), 1u) << c.opener << ":\n" << log.text();
    }
}

} // namespace
} // namespace tarnik::app
