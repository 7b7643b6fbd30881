// The Discord presence against a stand-in Discord: a UNIX socket server in a
// folder of the test's own, which answers every frame and keeps what it was
// sent.

#include "app/src/discord/presence.hpp"
#include "rt/src/runtime.hpp"

#include "app/tests/support/discord_stand_in.hpp"
#include "app/tests/support/eventually.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tarnik::app::discord {
namespace {

using test::listen_at;
using test::StandInDiscord;

using namespace std::chrono_literals;
using json = nlohmann::json;

template <class F>
bool eventually(F f, std::chrono::milliseconds limit = 20s) {
    return test::eventually_within(std::move(f), limit);
}

struct Folder {
    Folder() {
        // mkdtemp writes the name it chose over the X's, so this must be an array of our own and
        // not a pointer to a literal.
        char name[] = "/tmp/tarnik-discord-XXXXXX";
        path = ::mkdtemp(name);
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

PresenceBrowsing browsing(std::string details) {
    return {std::move(details), "Browsing servers", "Tarnik"};
}

class DiscordPresence : public ::testing::Test {
protected:
    // The retry is short so that a test sees a reconnection soon. The folders' order matters: the
    // tests rely on `first` being tried before `second`.
    PresenceOptions options(std::chrono::milliseconds retry = 100ms) {
        PresenceOptions o;
        o.client_id = "42";
        o.retry = retry;
        o.io_limit = 1000ms;
        o.folders = {first.path, second.path};
        return o;
    }
    // Declared before the runtime, so they are destroyed after it: the folders are still there
    // while the runtime shuts down.
    Folder first, second;
    rt::Runtime runtime{2};
};

// The number is the outer loop and the folder the inner one: first/0, second/0, then first/1. The
// socket in the second folder is therefore met at the second try, and the one numbered 1 in the
// first folder is never connected to.
TEST_F(DiscordPresence, TriesEveryFolderWithEachNumberInTurn) {
    StandInDiscord later(first.path / "discord-ipc-1");
    StandInDiscord sooner(second.path / "discord-ipc-0");
    auto tx = start_discord_presence(runtime, options());
    tx.send(browsing("In Tarnik"));
    ASSERT_TRUE(eventually([&] { return sooner.activities().size() == 1; }));
    EXPECT_EQ(later.connections(), 0);
    const auto frames = sooner.frames();
    // The first frame is the handshake, with opcode 0; the activity follows as the second.
    EXPECT_EQ(frames[0].opcode, 0u);
    EXPECT_EQ(frames[0].payload, (json{{"v", 1}, {"client_id", "42"}}));
    // The presence runs inside the test's process, so the process id it reports is this one.
    EXPECT_EQ(frames[1].payload["args"]["pid"], ::getpid());
    EXPECT_EQ(frames[1].payload["args"]["activity"]["assets"]["small_image"], "tarnik_icon");
}

TEST_F(DiscordPresence, ShowsTheNewestStateAndCountsNoncesPerConnection) {
    auto tx = start_discord_presence(runtime, options(200ms));
    // Three states while Discord is closed: it sees only the third.
    tx.send(browsing("one"));
    tx.send(browsing("two"));
    std::this_thread::sleep_for(50ms);
    tx.send(browsing("three"));
    StandInDiscord discord(first.path / "discord-ipc-0");
    ASSERT_TRUE(eventually([&] { return discord.activities().size() == 1; }));
    // Longer than the 200 ms retry, so an older state sent late, or the same one sent twice, would
    // show up as a second activity.
    std::this_thread::sleep_for(300ms);
    ASSERT_EQ(discord.activities().size(), 1u);
    EXPECT_EQ(discord.activities()[0]["args"]["activity"]["details"], "three");
    EXPECT_EQ(discord.activities()[0]["nonce"], "1");

    // 11 characters and 200 more make 211, which must arrive cut to 128.
    PresencePlaying playing{"Playing on " + std::string(200, 'x'), "1.2.3.4:2302 | 5 players",
                            "Server", "DayZ", 1'750'000'000};
    tx.send(playing);
    ASSERT_TRUE(eventually([&] { return discord.activities().size() == 2; }));
    const auto second_one = discord.activities()[1];
    EXPECT_EQ(second_one["nonce"], "2");
    const auto& activity = second_one["args"]["activity"];
    EXPECT_EQ(activity["details"].get<std::string>().size(), 128u);
    EXPECT_EQ(activity["timestamps"]["start"], 1'750'000'000);
    EXPECT_EQ(activity["assets"], (json{{"large_image", "tarnik_logo"},
                                        {"large_text", "Server"},
                                        {"small_image", "dayz_icon"},
                                        {"small_text", "DayZ"}}));

    // Discord goes and comes back: the newest state again, from nonce 1.
    discord.drop_client();
    tx.send(PresenceClear{});
    ASSERT_TRUE(
        eventually([&] { return discord.connections() == 2 && discord.activities().size() == 3; }));
    EXPECT_EQ(discord.activities()[2]["nonce"], "1");
    EXPECT_TRUE(discord.activities()[2]["args"]["activity"].is_null());
}

TEST_F(DiscordPresence, AnOversizedReplyEndsTheConnection) {
    StandInDiscord discord(first.path / "discord-ipc-0");
    // One byte more than 1 MiB (1048577).
    discord.reply_size = (1u << 20) + 1;
    auto tx = start_discord_presence(runtime, options(100ms));
    tx.send(browsing("a"));
    // The handshake's reply is too long: the connection ends and is made again.
    ASSERT_TRUE(eventually([&] { return discord.connections() >= 2; }));
    // From here the replies are short again, so one of the next connections gets past the
    // handshake and delivers the state sent before. Nothing is sent anew for it.
    discord.reply_size = 2;
    ASSERT_TRUE(eventually([&] { return discord.activities().size() >= 1; }));
}

TEST_F(DiscordPresence, PassesOverAnotherUsersSocket) {
    // Only root may change to another user's id, which the child below does to own its socket.
    if (::getuid() != 0)
        GTEST_SKIP() << "making another user's socket takes root";
    // Another user's Discord socket in a shared folder, and ours later.
    // The forked child makes only system calls: the path is made before.
    const auto theirs = first.path / "discord-ipc-0";
    // The child reports through this pipe that its socket is there.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t other = ::fork();
    if (other == 0) {
        ::chmod(first.path.c_str(), 0777);
        // The group goes first: once the user id is given up, the process may no longer change its
        // group.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            _exit(1);
        // Made after the change of user, so the socket file belongs to user 65534 and not to the
        // one running the test.
        const int fd = listen_at(theirs);
        [[maybe_unused]] auto n = ::write(ready[1], "x", 1);
        for (;;) {
            const int c = ::accept(fd, nullptr, nullptr);
            if (c >= 0) [[maybe_unused]]
                auto w = ::write(ready[1], "c", 1);
        }
    }
    char c = 0;
    // Waits until the other socket is listening; otherwise the presence might search before it
    // exists and the test would prove nothing.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    // The other user's socket sits at the first place searched and ours at the eighth (number 3,
    // second folder), so the search must go on past a socket that exists but isn't ours.
    StandInDiscord ours(second.path / "discord-ipc-3");
    auto tx = start_discord_presence(runtime, options());
    tx.send(browsing("mine"));
    ASSERT_TRUE(eventually([&] { return ours.activities().size() == 1; }));
    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(DiscordFrames, AreLittleEndianWithTheirLength) {
    const auto f = encode_ipc_frame(1, json{{"a", 1}});
    // Two 4-byte numbers, the opcode and the payload's length, and then the 7 bytes of {"a":1}.
    ASSERT_EQ(f.size(), 8u + 7u);
    // The length 8 is given because the header holds zero bytes, at the first of which a plain C
    // string would end.
    EXPECT_EQ(f.substr(0, 8), std::string("\x01\0\0\0\x07\0\0\0", 8));
    EXPECT_EQ(f.substr(8), R"({"a":1})");
    // The nonce 3 goes out as a string and the process id 9 as a number. Clearing keeps the
    // "activity" key with a null value instead of leaving it out.
    EXPECT_EQ(build_set_activity(PresenceClear{}, 3, 9),
              (json{{"cmd", "SET_ACTIVITY"},
                    {"args", {{"pid", 9}, {"activity", nullptr}}},
                    {"nonce", "3"}}));
}

} // namespace
} // namespace tarnik::app::discord
