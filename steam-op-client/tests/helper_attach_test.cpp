// Attaching to Steam as DayZ, the missing library, and the watchdog.

#include "steam-op-client/testing/harness.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tarnik::steam_op;
using namespace tarnik::steam_op::testing;

TEST(Attach, FailuresByInitResultEndWithStatus4AndNoShutdown) {
    HelperFixture f;
    struct Case {
        int init;
        ErrorCode code;
    };
    for (auto c : {Case{2, ErrorCode::SteamNotRunning}, Case{3, ErrorCode::AttachFailed},
                   Case{1, ErrorCode::AttachFailed}}) {
        SCOPED_TRACE(c.init);
        // The three cases share one fixture, so the call record is deleted first; otherwise the
        // second case would count two InitFlat calls.
        std::filesystem::remove(f.root / "calls.txt");
        f.scenario({{"init", {{"result", c.init}, {"message", "Valve says no"}}}});
        Outcome out = f.run(req::Dlc{{221100}});
        ASSERT_EQ(out.events.size(), 1u);
        EXPECT_EQ(out.events[0], Event(ev::Error{c.code, "Valve says no"}));
        EXPECT_EQ(out.status(), 4);
        auto* failed = std::get_if<sc::end::Failed>(&out.end);
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->code, c.code);
        EXPECT_EQ(failed->message, "Valve says no");
        EXPECT_EQ(f.calls_of("InitFlat").size(), 1u);
        EXPECT_TRUE(f.calls_of("ManualDispatch_Init").empty());
        EXPECT_TRUE(f.calls_of("Shutdown").empty()) << "nothing to shut down";
    }
}

TEST(Attach, AttachesAsDayzWithoutTheCallersSteamVariables) {
    HelperFixture f;
    // As if tarnik-client had been started by Steam.
    ::setenv("SteamAppId", "999", 1);
    ::setenv("SteamOverlayGameId", "999", 1);
    ::setenv("SteamClientLaunch", "1", 1);
    f.client->home = f.root / "flatpak-home";
    // The variables are unset straight after the run, before an ASSERT can leave the test early
    // and let them leak into later tests.
    Outcome out = f.run(req::Appdir{221100});
    ::unsetenv("SteamAppId");
    ::unsetenv("SteamOverlayGameId");
    ::unsetenv("SteamClientLaunch");
    EXPECT_EQ(out.words(), (std::vector<std::string>{"attached", "appdir", "done"}));
    auto init = f.calls_of("InitFlat");
    ASSERT_EQ(init.size(), 1u);
    // The caller's 999 gives way to 221100, and a dash marks a variable the helper didn't get.
    EXPECT_EQ(init[0], "InitFlat SteamAppId=221100 SteamGameId=221100 SteamOverlayGameId=- "
                       "SteamClientLaunch=- HOME=" +
                           (f.root / "flatpak-home").string());
    EXPECT_EQ(f.calls_of("ManualDispatch_Init").size(), 1u);
    EXPECT_EQ(f.calls_of("Shutdown").size(), 1u) << "detaches after the last event";
}

TEST(Attach, WithoutValvesLibraryTheLoaderEndsTheStartWith127) {
    HelperFixture f;
    f.remove_library();
    Outcome out = f.run(req::Dlc{{221100}});
    ASSERT_FALSE(out.start_error) << "the start itself succeeds";
    EXPECT_TRUE(out.events.empty());
    ASSERT_TRUE(out.exit);
    EXPECT_EQ(out.exit->kind, sc::HelperExit::Kind::LibraryMissing);
    auto* failed = std::get_if<sc::end::Failed>(&out.end);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->code, ErrorCode::LibraryMissing);
    EXPECT_EQ(failed->message, "the Steam library couldn't be loaded");
}

TEST(Watchdog, ABlockedSteamCallEndsTheHelperWithStatus1) {
    HelperFixture f;
    // The blocked call holds the clock 45 s past the last poll.
    f.scenario({{"block", {{"call", "GetItemState"}, {"advance_ms", 45000}}}});
    // The error names the 40 s limit, not the 45 s that passed.
    Outcome out = f.run(req::State{{1, 2}});
    ASSERT_EQ(out.events.size(), 2u);
    EXPECT_EQ(out.events[1],
              Event(ev::Error{ErrorCode::NoAnswer, "a Steam call blocked for 40 s"}));
    EXPECT_EQ(out.status(), 1);
    EXPECT_TRUE(f.wait_for_log("watchdog: a Steam call blocked for 40 s; exiting"));
    auto* failed = std::get_if<sc::end::Failed>(&out.end);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->code, ErrorCode::NoAnswer);
}
