// The stop signals' own rules, each in a process of its own (a death
// test): a first stop that nothing acts on ends the process three seconds
// later by the signal's default action; an orderly end under way is never
// cut short by that rule, but a second stop still ends it at once.

#include "app/src/startup/stop_signals.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace tarnik::app {
namespace {

using namespace std::chrono_literals;

// Waits until the handler has seen the stop.
void wait_for_stop() {
    while (!stop_asked())
        std::this_thread::sleep_for(1ms);
}

TEST(StopSignals, AStopNothingActsOnEndsTheProcessAndAnOrderlyEndIsNotCutShort) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Nothing acts on it: the default action, a few seconds on.
    EXPECT_EXIT(
        {
            catch_stop_signals();
            ::kill(::getpid(), SIGTERM);
            std::this_thread::sleep_for(60s);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "the start didn't act on it within 3 s");
    // Acted on: the orderly end takes as long as it takes.
    EXPECT_EXIT(
        {
            catch_stop_signals();
            ::kill(::getpid(), SIGHUP);
            wait_for_stop();
            ending_in_order();
            std::this_thread::sleep_for(4s);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // A second stop ends it at once, an orderly end or not.
    EXPECT_EXIT(
        {
            catch_stop_signals();
            ::kill(::getpid(), SIGINT);
            wait_for_stop();
            ending_in_order();
            ::kill(::getpid(), SIGTERM);
            std::this_thread::sleep_for(60s);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "a second stop came");
    // While the event loop runs, it is the loop's to act on.
    EXPECT_EXIT(
        {
            catch_stop_signals();
            event_loop_runs(true);
            ::kill(::getpid(), SIGTERM);
            wait_for_stop();
            std::this_thread::sleep_for(4s);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tarnik::app
