/*
 * Checks how start arguments become a StartOptions, how an oversized window is brought into range,
 * and how a start waits for another process to end. Parsing reports no errors: a bad value leaves
 * its field empty and unknown arguments are skipped. The waiting test uses real processes, with
 * time bounds far from the limits so that a slow machine doesn't fail it.
 */
#include "app/src/process/start_options.hpp"

#include <gtest/gtest.h>

#include <atomic>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

using namespace tarnik::app;

namespace {
StartOptions parse(std::vector<std::string> args) {
    return parse_start_options(args);
}
} // namespace

TEST(StartOptions, ReadsEveryOption) {
    auto o = parse({"--data", "rel/dir", "--seed", "+12", "--tray", "--size", "800x600", "--bench",
                    "b.json", "--light", "--wait-pid", "42", "--snapshots", "s.txt"});
    EXPECT_EQ(o.data_folder, std::filesystem::path("rel/dir"));
    EXPECT_EQ(o.seed, 12u);
    EXPECT_TRUE(o.tray);
    EXPECT_EQ(o.size, (std::pair<std::uint32_t, std::uint32_t>{800, 600}));
    EXPECT_EQ(o.bench_report, "b.json");
    EXPECT_TRUE(o.light);
    EXPECT_EQ(o.wait_pid, 42u);
    EXPECT_EQ(o.snapshot_list, std::filesystem::path("s.txt"));
}

TEST(StartOptions, BadOrMissingValuesLeaveTheFieldEmpty) {
    EXPECT_FALSE(parse({"--data"}).data_folder) << "last argument without a value";
    // The second --data has no value and clears the "a" read before it, rather than leaving it in
    // force.
    EXPECT_FALSE(parse({"--data", "a", "--data"}).data_folder) << "the last occurrence decides";
    EXPECT_EQ(parse({"--data", "a", "--data", "b"}).data_folder, std::filesystem::path("b"));
    auto s = parse({"--seed", "--tray"});
    EXPECT_FALSE(s.seed) << "--tray is taken as the seed's value";
    EXPECT_FALSE(s.tray);
    // 18446744073709551616 is 2^64, one more than a 64-bit seed can hold; the value one lower is
    // accepted below.
    for (const char* bad : {"-1", "1e3", "", "+", "-", "18446744073709551616", " 1"})
        EXPECT_FALSE(parse({"--seed", bad}).seed) << bad;
    EXPECT_EQ(parse({"--seed", "18446744073709551615"}).seed, 18446744073709551615ull);
    // 4294967296 is 2^32, just past the 32-bit pid. Zero is a value like any other here and
    // differs from an empty field.
    EXPECT_FALSE(parse({"--wait-pid", "4294967296"}).wait_pid);
    EXPECT_EQ(parse({"--wait-pid", "0"}).wait_pid, 0u);
    for (const char* bad : {"800X600", "800x", "x600", "1920x1080x2", "800", "-1x5"})
        EXPECT_FALSE(parse({"--size", bad}).size) << bad;
}

TEST(StartOptions, OnlyExactOptionNamesCount) {
    auto o = parse({"-tray", "--Tray", "--tray=1", "--overlay-child", "tnk://server?ip=1.2.3.4",
                    "\xff\xfe not utf-8"});
    EXPECT_EQ(o, StartOptions{});
}

TEST(StartOptions, OverlayChildOnlyAsTheFirstArgument) {
    std::vector<std::string> child{"--overlay-child", "--data", "x"};
    std::vector<std::string> windowed{"--data", "x", "--overlay-child"};
    EXPECT_TRUE(is_overlay_child(child));
    EXPECT_FALSE(is_overlay_child(windowed));
    // The parser skips a late --overlay-child, so the options before it still count.
    EXPECT_EQ(parse_start_options(windowed).data_folder, std::filesystem::path("x"));
    EXPECT_FALSE(is_overlay_child(std::vector<std::string>{"--tray", "--overlay-child"}));
}

// Each side must fit 16 bits: 65535 stays, while 65536 is replaced by the default for that side
// (1366 wide, 768 high), not cut down to 65535.
TEST(StartOptions, OversizedWindowDimensionsFallBackEachOnItsOwn) {
    EXPECT_EQ(clamp_window_size({70000, 100}),
              (std::pair<std::uint16_t, std::uint16_t>{1366, 100}));
    EXPECT_EQ(clamp_window_size({800, 65536}), (std::pair<std::uint16_t, std::uint16_t>{800, 768}));
    EXPECT_EQ(clamp_window_size({65535, 600}),
              (std::pair<std::uint16_t, std::uint16_t>{65535, 600}));
}

TEST(WaitForProcessEnd, ReturnsWhenTheProcessIsGoneOrTheLimitPasses) {
    auto t0 = std::chrono::steady_clock::now();
    wait_for_process_end(0); // /proc/0 doesn't exist
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(20))
        << "waited for a process that doesn't exist";

    // A child that ends while we wait, once the wait has begun: reaped by a
    // helper so that /proc/<pid> goes. The wait must last until then, and
    // end then rather than at its limit.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    // The child must close its own copy of the write end, or its read would never see the end of
    // the pipe. It leaves by _exit so that the copied test program runs no exit handlers.
    pid_t child = ::fork();
    if (child == 0) {
        ::close(go[1]);
        char byte;
        [[maybe_unused]] auto n = ::read(go[0], &byte, 1);
        ::_exit(0);
    }
    ::close(go[0]);
    std::thread reaper([child] { ::waitpid(child, nullptr, 0); });
    std::atomic<bool> released{false};
    std::thread ender([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Set before the pipe is closed: the child can't end until the close, so a wait that
        // returns with this still false returned too early.
        released = true;
        ::close(go[1]); // the child reads the end of the pipe and exits
    });
    t0 = std::chrono::steady_clock::now();
    wait_for_process_end(static_cast<std::uint32_t>(child), std::chrono::milliseconds(10),
                         std::chrono::seconds(600));
    EXPECT_TRUE(released) << "the wait returned while the process still ran";
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(300))
        << "the wait ran to its limit";
    // Both threads must be joined before they go out of scope, since destroying a joinable
    // std::thread ends the program. The checks above are EXPECTs, which don't return early and
    // skip this.
    ender.join();
    reaper.join();

    // This process never ends during the test: the (shortened) limit applies.
    t0 = std::chrono::steady_clock::now();
    wait_for_process_end(static_cast<std::uint32_t>(::getpid()), std::chrono::milliseconds(20),
                         std::chrono::seconds(1));
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));

    // A stop asked of the start ends the wait at once.
    t0 = std::chrono::steady_clock::now();
    // The process waited for is this one and the limit is 600 seconds, so only the callback can
    // end the wait in under 300.
    wait_for_process_end(static_cast<std::uint32_t>(::getpid()), std::chrono::milliseconds(20),
                         std::chrono::seconds(600), [] { return true; });
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(300))
        << "the wait ran to its limit";
}
