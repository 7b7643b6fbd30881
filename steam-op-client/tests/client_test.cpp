// The helper client: the request line, starting helpers one at a time with
// their environment, routing what a helper writes, cancel lines, reading
// every exit status, and the launch's DLC query. Small shell programs stand
// in for the helper where a test needs it to misbehave.

#include "steam-op-client/src/dlc_query.hpp"
#include "steam-op-client/src/helper_path.hpp"
#include "steam-op-client/testing/harness.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/steady_timer.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

using namespace tarnik::steam_op;
using namespace tarnik::steam_op::testing;
namespace asio = boost::asio;
namespace fs = std::filesystem;

namespace {

// Makes a shell program and points the client at it.
fs::path fake_helper(HelperFixture& f, const std::string& body) {
    // Each call overwrites the same file, so one fixture can run several bodies in turn. f.helper
    // still names the copied program; only the client's path changes.
    fs::path p = f.root / "helper" / "fake-helper";
    std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(p, fs::perms::owner_all);
    f.client->helper = p;
    return p;
}

std::string read_file(const fs::path& p) {
    // A file that can't be opened reads as an empty string, so it shows up as a failed comparison
    // and not as an error.
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool has_line(const HelperFixture& f, const std::string& line) {
    // The whole record must match, op word included, and there is no waiting. For a record that
    // may still be on its way, use wait_for_log first.
    for (const auto& l : f.log_lines())
        if (l == line)
            return true;
    return false;
}

// Sends two cancel lines, closes the input and tries a third, giving the three results in that
// order together with the operation's end.
asio::awaitable<std::pair<std::vector<std::string>, sc::OpEnd>>
send_cancels(std::shared_ptr<sc::SteamOpClient> client) {
    std::vector<std::string> sends;
    // Requests are built before the co_await: g++ 12 cannot keep a braced
    // list's array in a coroutine frame.
    Request request = req::Download{{{100000001, std::nullopt}}};
    auto started = co_await sc::start_steam_op(client, std::move(request));
    sc::SteamOp op = std::move(*started);
    auto a = co_await sc::send_cancel_line(op, Control{Control::Kind::CancelItem, 100000001});
    sends.push_back(a ? "ok" : a.error());
    auto b = co_await sc::send_cancel_line(op, Control{Control::Kind::Cancel, 0});
    sends.push_back(b ? "ok" : b.error());
    sc::close_stdin(op);
    auto c = co_await sc::send_cancel_line(op, Control{Control::Kind::Cancel, 0});
    sends.push_back(c ? "ok" : c.error());
    auto finished = co_await sc::finish(std::move(op));
    co_return std::make_pair(sends, sc::op_end(finished));
}

// Returns how many permits were free while the first helper was running, so that the caller can
// check that it was none.
asio::awaitable<std::size_t> two_in_a_row(std::shared_ptr<sc::SteamOpClient> client) {
    std::size_t held = 0;
    {
        Request request = req::Dlc{{1}};
        auto first = co_await sc::start_steam_op(client, std::move(request));
        held = client->lock.available();
        // Dropped here: its input closes and it ends in its own time.
    }
    Request request = req::Dlc{{1}};
    // Goes ahead once the first helper's waiter has released the permit, although nobody holds
    // that operation any more.
    auto second = co_await sc::start_steam_op(client, std::move(request));
    // The fake helper reads its input to the end before it exits. finish closes the input only
    // after the exit has come, so without this line the two would wait for each other.
    sc::close_stdin(*second);
    co_await sc::finish(std::move(*second));
    co_return held;
}

// Runs the query against a timer and returns whichever ends first, cancelling the other. An empty
// result stands both for the limit running out and for a query that had no answer.
asio::awaitable<std::optional<std::vector<DlcInfo>>>
query_within(std::shared_ptr<sc::SteamOpClient> client, std::chrono::milliseconds ms) {
    using namespace asio::experimental::awaitable_operators;
    asio::steady_timer limit(co_await asio::this_coro::executor, ms);
    std::vector<std::uint32_t> apps{3000001};
    auto r = co_await (sc::launch_helper_operation(client, std::move(apps)) ||
                       limit.async_wait(asio::use_awaitable));
    if (r.index() == 0)
        co_return std::get<0>(r);
    co_return std::nullopt;
}

} // namespace

TEST(RequestLine, IsCompactWithKeysInAscendingOrder) {
    using sc::request_line;
    // The whole text is compared, since key order and the lack of spaces are part of the check.
    // The second item has no expected value, and its key is left out instead of being written as
    // null.
    EXPECT_EQ(
        *request_line(req::Download{{{100000001, 1700000000}, {100000002, std::nullopt}}}),
        R"({"items":[{"expect":1700000000,"id":100000001},{"id":100000002}],"op":"download","v":1})");
    EXPECT_EQ(*request_line(req::Dlc{{1000001, 1000002}}),
              R"({"apps":[1000001,1000002],"op":"dlc","v":1})");
    EXPECT_EQ(*request_line(req::Unsubscribe{{5}}), R"({"items":[5],"op":"unsubscribe","v":1})");
    // The largest 64-bit number must keep all its digits; passed through a double it would become
    // 18446744073709551616.
    EXPECT_EQ(*request_line(req::State{{18446744073709551615ull}}),
              R"({"items":[18446744073709551615],"op":"state","v":1})");
    EXPECT_EQ(*request_line(req::Appdir{221100}), R"({"app":221100,"op":"appdir","v":1})");
    // The quote inside the identity must come out escaped, or it would end the JSON string early.
    EXPECT_EQ(*request_line(req::Authticket{"a\"b"}),
              R"({"identity":"a\"b","op":"authticket","v":1})");
}

TEST(Start, ARequestThatCannotBeWrittenStartsNothing) {
    HelperFixture f;
    // A lone 0xff byte isn't valid UTF-8, so this identity can't be written as JSON text.
    Outcome out = f.run(req::Authticket{"\xff"});
    ASSERT_TRUE(out.start_error);
    EXPECT_EQ(out.start_error->kind, sc::SteamOpError::Kind::Encode);
    EXPECT_EQ(out.start_error->display().rfind("couldn't write the request: ", 0), 0u);
    // One free permit is the idle state, so the refused request hasn't left the lock taken.
    EXPECT_EQ(f.client->lock.available(), 1u);
    EXPECT_TRUE(f.calls().empty());
}

TEST(Start, AMissingOrRelativeHelperFailsAndFreesTheLock) {
    HelperFixture f;
    // Just the program goes and its folder stays, so the start fails with the system's own "No
    // such file or directory".
    fs::remove(f.helper);
    Outcome out = f.run(req::Dlc{{1}});
    ASSERT_TRUE(out.start_error);
    EXPECT_EQ(out.start_error->display(),
              "couldn't start the Steam operation: No such file or directory");
    // If the failed start kept the permit, the second run below would wait for it until await
    // gives up after 60 seconds.
    EXPECT_EQ(f.client->lock.available(), 1u);

    // Never found through the working folder.
    f.client->helper = "helper/tarnik-steam-op";
    Outcome relative = f.run(req::Dlc{{1}});
    ASSERT_TRUE(relative.start_error);
    EXPECT_EQ(relative.start_error->kind, sc::SteamOpError::Kind::Start);
    EXPECT_EQ(f.client->lock.available(), 1u);
}

TEST(Start, TheHelperLivesInTheHelperFolderBesideTheProgram) {
    auto found = sc::helper_program_path();
    ASSERT_TRUE(found) << found.error();
    const fs::path& p = *found;
    EXPECT_TRUE(p.is_absolute());
    EXPECT_EQ(p.filename(), "tarnik-steam-op");
    EXPECT_EQ(p.parent_path().filename(), "helper");
    // The expected folder is read from the same link that helper_program_path uses by default, so
    // the check holds wherever the test program was built.
    EXPECT_EQ(p.parent_path().parent_path(), fs::read_symlink("/proc/self/exe").parent_path());
}

// When the running program's own path can't be had there is no helper:
// never one in the working folder. Every operation is refused with why.
TEST(Start, WithoutTheProgramsOwnPathThereIsNoHelperAndEachOperationSaysWhy) {
    HelperFixture f;
    // The link points nowhere, which is enough: its text is what counts, and that text is a
    // relative path.
    fs::create_symlink("tarnik-client", f.root / "relative-exe");
    const struct {
        fs::path link;
        std::string why;
    } cases[] = {
        {f.root / "no-exe", "the running program's path couldn't be read from " +
                                (f.root / "no-exe").string() + ": No such file or directory"},
        {f.root / "relative-exe", "the running program's path isn't absolute: tarnik-client"},
    };
    for (const auto& c : cases) {
        auto found = sc::helper_program_path(c.link);
        ASSERT_FALSE(found) << c.link << " gave " << found->string();
        EXPECT_EQ(found.error(), c.why);
        // The failed Result itself goes into the client. Making the client still works, and the
        // reason comes out when an operation is started.
        f.client = std::make_shared<sc::SteamOpClient>(std::move(found));
        Outcome out = f.run(req::Dlc{{1}});
        ASSERT_TRUE(out.start_error);
        EXPECT_EQ(out.start_error->display(), "couldn't start the Steam operation: " + c.why);
        EXPECT_EQ(f.client->lock.available(), 1u);
    }
    EXPECT_TRUE(f.calls().empty());
}

TEST(Start, TheHelperGetsOurEnvironmentWithoutSteamsGameVariables) {
    HelperFixture f;
    // The environment goes to a file and not to standard output, where each line would be taken
    // for helper output and logged.
    fake_helper(f, "env > \"" + (f.root / "env.txt").string() + "\"");
    const std::map<std::string, std::string> steam = {{"SteamAppId", "1"},
                                                      {"SteamGameId", "2"},
                                                      {"SteamOverlayGameId", "3"},
                                                      {"SteamClientLaunch", "4"}};
    // Set in the test's own process, because the helper's environment is derived from ours.
    for (const auto& [k, v] : steam)
        ::setenv(k.c_str(), v.c_str(), 1);
    ::setenv("TARNIK_KEPT", "yes", 1);
    auto env_of = [&](std::optional<fs::path> home) {
        f.client->home = std::move(home);
        // run returns after the helper has exited, so env.txt is complete when it is read; the
        // next run overwrites it.
        f.run(req::Dlc{{1}});
        std::map<std::string, std::string> env;
        std::istringstream in(read_file(f.root / "env.txt"));
        // Cut at the first equals sign, so A=b=c gives the name A and the value b=c. Lines without
        // one, such as the rest of a value that spans lines, are passed over.
        for (std::string line; std::getline(in, line);)
            if (auto eq = line.find('='); eq != std::string::npos)
                env[line.substr(0, eq)] = line.substr(eq + 1);
        return env;
    };
    auto native = env_of(std::nullopt);
    auto flatpak = env_of(f.root / "flatpak-home");
    // Both environments have been captured by now, so the variables can go before anything is
    // checked and don't reach later tests.
    for (const auto& [k, v] : steam)
        ::unsetenv(k.c_str());
    for (const auto& [k, v] : steam) {
        EXPECT_FALSE(native.count(k)) << k;
        EXPECT_FALSE(flatpak.count(k)) << k;
    }
    EXPECT_EQ(native["TARNIK_KEPT"], "yes");
    // Without a home set in the client, our own HOME is passed on unchanged.
    EXPECT_EQ(native["HOME"], std::getenv("HOME"));
    EXPECT_EQ(flatpak["HOME"], (f.root / "flatpak-home").string());
}

TEST(Events, ReachTheOperationAndEverythingElseOnlyTheLog) {
    HelperFixture f;
    // Of the eight lines on standard output two become events: the item whose state is a list, and
    // done. An item whose state is a plain string is reported as unknown, while the extra key in
    // done does no harm. That last line is printed without a line feed, which checks that the end
    // of output completes it, and exit 1 contradicts it on purpose.
    fake_helper(f, R"(read line
echo "[steam-op +0ms] operation state" >&2
echo "hello there   "
echo '[1,2]'
echo '{"event":"sparkle"}'
echo '{"event":5}'
echo '{"event":"item","id":1,"state":"installed"}'
echo '{"event":"ticket","tick'
echo '{"event":"item","id":1,"state":["installed"]}'
printf '{"event":"done","extra":1}'
exit 1)");
    Outcome out = f.run(req::State{{1}});
    ASSERT_EQ(out.events.size(), 2u);
    EXPECT_EQ(
        out.events[0],
        Event(ev::Item{1, {ItemStateWord::Installed}, std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_EQ(out.events[1], Event(ev::Done{}));
    EXPECT_TRUE(std::holds_alternative<sc::end::Done>(out.end))
        << "the last event decides, not the exit status";
    EXPECT_EQ(out.exit->kind, sc::HelperExit::Kind::Failed);
    // This line comes through the stderr task and may be late, so it is waited for. The records
    // checked after it were logged by the stdout task before it closed the event channel, so they
    // are there once run has returned.
    ASSERT_TRUE(f.wait_for_log("[steam-op +0ms] operation state op=state"));
    EXPECT_TRUE(has_line(f, "steam: hello there op=state"));
    EXPECT_TRUE(has_line(f, "steam: [1,2] op=state"));
    EXPECT_TRUE(has_line(
        f, R"(steam operation sent an unknown event sparkle: {"event":"sparkle"} op=state)"));
    // The event's value is a number, so no word is known and nothing stands before the colon.
    EXPECT_TRUE(has_line(f, R"(steam operation sent an unknown event : {"event":5} op=state)"));
    EXPECT_TRUE(has_line(
        f,
        R"(steam operation sent an unknown event item: {"event":"item","id":1,"state":"installed"} op=state)"));
    // This is the cut-off ticket line; it counts as plain text, yet its content must not reach the
    // log.
    EXPECT_TRUE(has_line(f, "steam: <hidden> op=state"));
}

TEST(Events, AnOverlongLineIsSkippedAndReadingGoesOn) {
    HelperFixture f;
    // 17000000 bytes are 222784 more than the bound of 16777216. The bare echo supplies the line
    // feed that ends the long line, so done arrives as a line of its own.
    fake_helper(f, "head -c 17000000 /dev/zero | tr '\\0' x\necho\necho '{\"event\":\"done\"}'");
    Outcome out = f.run(req::Dlc{{1}});
    EXPECT_EQ(out.events, std::vector<Event>{ev::Done{}});
    EXPECT_TRUE(f.wait_for_log("steam operation sent a line of more than 16777216 bytes; skipped"));
}

TEST(Events, CancelLinesAreWrittenUntilInputIsClosed) {
    HelperFixture f;
    fs::path got = f.root / "stdin.txt";
    // cat returns when its input is closed, so stdin.txt is complete before the event is written.
    // If close_stdin left the pipe open, the event would never come and await would time out.
    fake_helper(f, "cat > \"" + got.string() + "\"\necho '{\"event\":\"cancelled\"}'\nexit 5");
    auto [sends, end] = f.await(send_cancels(f.client));
    EXPECT_EQ(sends, (std::vector<std::string>{"ok", "ok", "stdin is closed"}));
    EXPECT_TRUE(std::holds_alternative<sc::end::Cancelled>(end));
    // The request line comes first, then both cancels in the order sent. A cancel of everything
    // carries no id key, and the refused third line leaves no trace.
    EXPECT_EQ(read_file(got),
              *sc::request_line(req::Download{{{100000001, {}}}}) +
                  "\n{\"cmd\":\"cancel\",\"id\":100000001}\n{\"cmd\":\"cancel\"}\n");
}

TEST(Exit, EveryStatusIsReadAndOnlyCountsWithoutALastEvent) {
    HelperFixture f;
    using K = sc::HelperExit::Kind;
    struct Case {
        std::string body;
        std::optional<sc::HelperExit> exit;
        std::string logged;
    };
    // In the last case the shell kills itself. An end by a signal has no exit status, so the exit
    // is empty and logged as None, while the unassigned status 9 is kept as Unknown with its
    // number.
    const std::vector<Case> cases = {
        {"exit 0", sc::HelperExit{K::Done, 0}, "Some(Done)"},
        {"exit 1", sc::HelperExit{K::Failed, 1}, "Some(Failed)"},
        {"exit 2", sc::HelperExit{K::BadRequest, 2}, "Some(BadRequest)"},
        {"exit 3", sc::HelperExit{K::StdoutClosed, 3}, "Some(StdoutClosed)"},
        {"exit 4", sc::HelperExit{K::NotAttached, 4}, "Some(NotAttached)"},
        {"exit 5", sc::HelperExit{K::Cancelled, 5}, "Some(Cancelled)"},
        {"exit 9", sc::HelperExit{K::Unknown, 9}, "Some(Unknown(9))"},
        {"kill -9 $$", std::nullopt, "None"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        fake_helper(f, c.body);
        Outcome out = f.run(req::Dlc{{1}});
        EXPECT_TRUE(out.events.empty());
        EXPECT_EQ(out.exit, c.exit);
        // Even exit 1 and exit 5 give Ended here, because op_end turns a status into a result only
        // when the library is missing.
        auto* ended = std::get_if<sc::end::Ended>(&out.end);
        ASSERT_TRUE(ended);
        EXPECT_EQ(ended->exit, c.exit);
        // Records pile up over the cases, but each case logs a different text, so an earlier one
        // can't satisfy this search.
        EXPECT_TRUE(f.wait_for_log("steam operation exited: " + c.logged + " op=dlc"));
    }
    // With a last event the status is passed over: code and message come from the error line, and
    // exit 4 plays no part in the result.
    fake_helper(f, R"(echo '{"event":"error","code":"steam_not_running","message":"no Steam"}'
exit 4)");
    Outcome failed = f.run(req::Dlc{{1}});
    auto* e = std::get_if<sc::end::Failed>(&failed.end);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->code, ErrorCode::SteamNotRunning);
    EXPECT_EQ(e->message, "no Steam");
}

TEST(Lock, TheNextHelperStartsOnlyAfterTheLastHasExitedEvenIfItsOperationWasDropped) {
    HelperFixture f;
    fs::path order = f.root / "order.txt";
    // The pause between the end of input and the end line gives a helper started too early time to
    // write its own start first. The file would then read start, start, and the comparison below
    // would fail.
    fake_helper(f, "echo start >> \"" + order.string() +
                       "\"\ncat > /dev/null\nsleep 0.2\necho end >> \"" + order.string() + "\"");
    EXPECT_EQ(f.await(two_in_a_row(f.client)), 0u) << "the lock is held while a helper runs";
    EXPECT_EQ(read_file(order), "start\nend\nstart\nend\n");
    // The second operation's exit is delivered after its permit has been released, so this count
    // doesn't depend on timing.
    EXPECT_EQ(f.client->lock.available(), 1u);
}

TEST(DlcQuery, ReturnsTheAnswerAtOnceAndTheHelperEndsInItsOwnTime) {
    HelperFixture f;
    // The scenario names one of the two apps asked for. The other, 221100, must still be in the
    // answer, in the order asked and with both flags false.
    f.scenario({{"apps", {{{"app", 3000001}, {"owned", true}, {"dlc_installed", true}}}}});
    auto answer = f.await(sc::launch_helper_operation(f.client, {3000001, 221100}));
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, (std::vector<DlcInfo>{{3000001, true, true}, {221100, false, false}}));
    // The next operation waits for that helper, which is still finishing.
    Outcome next = f.run(req::Appdir{221100});
    EXPECT_EQ(next.words().back(), "done");
    // The waiter releases the lock before it logs the exit, so the next operation may get ahead of
    // this record; hence the wait.
    EXPECT_TRUE(f.wait_for_log("steam operation exited: Some(Done) op=dlc"));
}

TEST(DlcQuery, AnAbandonedQueryHasNoAnswerAndItsHelperEndsCancelled) {
    HelperFixture f;
    // Steam takes its time to attach; the caller's limit runs out first.
    f.scenario({{"init", {{"delay_real_ms", 1000}}}});
    // Giving up drops the operation and closes the helper's input, which the helper takes as a
    // cancel.
    EXPECT_FALSE(f.await(query_within(f.client, std::chrono::milliseconds(200))));
    EXPECT_TRUE(f.wait_for_log("steam operation exited: Some(Cancelled) op=dlc"));
    // The helper's tasks outlive the operation: its last event and then its exit each find the
    // receiver gone, and both are logged instead of being lost in silence.
    EXPECT_TRUE(f.wait_for_log("steam operation event after the operation was dropped op=dlc"));
    EXPECT_TRUE(f.wait_for_log("steam operation exited after it was dropped op=dlc"));
}
