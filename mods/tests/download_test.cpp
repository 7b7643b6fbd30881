/*
 * Runs download jobs against the Steam helper fixture, whose scenario decides how each item
 * behaves, and checks the outcomes, the events and the log. A test builds a job with job(), which
 * also opens the event channel, then runs it with download() and reads the events afterwards.
 * Waiting for a folder to settle is measured on the fixture's clock, so file times are set
 * relative to that clock and its sleeps can be counted or hooked. The last two tests check the
 * batch percentage and the search for a folder's newest change on their own.
 */
#include "mods/src/download.hpp"
#include "mods/tests/support/service_fixture.hpp"
#include "steam-op-client/testing/harness.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using namespace tarnik;
using namespace tarnik::mods;
using namespace tarnik::mods::testing;
namespace fs = std::filesystem;
namespace dl = tarnik::mods::download_event;
namespace out = tarnik::mods::download_outcome;
using json = nlohmann::json;
using steam_op::ErrorCode;

namespace {

// Sets a file's modification time to `unix_ms`.
void set_mtime(const fs::path& p, std::int64_t unix_ms) {
    // Splits milliseconds into whole seconds and nanoseconds: 1500 becomes 1 s and 500,000,000 ns.
    // Both the access and the modification time are set, and a link is stamped itself instead of
    // its target.
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = unix_ms / 1000;
    times[0].tv_nsec = times[1].tv_nsec = (unix_ms % 1000) * 1'000'000;
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// Takes what is already queued and never waits, so call it after the job has ended or later events
// are missed.
std::vector<DownloadEvent> drain(rt::Receiver<DownloadEvent>& rx) {
    std::vector<DownloadEvent> events;
    while (auto e = rx.try_receive())
        events.push_back(std::move(*e));
    return events;
}

} // namespace

class Download : public ServiceTest {
protected:
    steam_op::testing::HelperFixture helper;
    std::unique_ptr<rt::Receiver<DownloadEvent>> events;

    // Each call opens a new channel and replaces `events`, so the receiver of an earlier job is
    // dropped. Drain it before building the next job if its events matter.
    DownloadJob job(std::vector<std::uint64_t> ids) {
        DownloadJob j;
        for (auto id : ids)
            j.items.push_back({id, std::nullopt});
        j.helper = helper.client;
        j.clock = clock;
        auto [tx, rx] = rt::channel<DownloadEvent>();
        j.events = std::move(tx);
        events = std::make_unique<rt::Receiver<DownloadEvent>>(std::move(rx));
        return j;
    }
    DownloadResult download(DownloadJob j) {
        return run(run_mod_downloads(std::move(j)), std::chrono::seconds(120));
    }

    // A downloaded mod's folder as Steam leaves it: one file, written `age`
    // before the clock's now.
    fs::path written_folder(std::uint64_t id, std::chrono::milliseconds age) {
        const auto folder = steam.folder(id);
        write_file(folder / "addons/a.pbo", std::string(40, 'p'));
        set_mtime(folder / "addons/a.pbo", clock->unix_ms() - age.count());
        // Creating the file also touched its parent folder. That time is set a minute back, after
        // the file is written, so that the file's age is what decides whether the mod has settled.
        set_mtime(folder / "addons", clock->unix_ms() - 60'000);
        return folder;
    }
    json downloads(std::uint64_t id, const fs::path& folder) {
        return {{"id", id},
                {"download", {{"total", 4000}, {"duration_ms", 300}, {"folder", folder}}}};
    }
};

TEST_F(Download, InstalledModsAreReportedOnceTheirFolderSettles) {
    const auto fresh = written_folder(5, std::chrono::seconds(2));
    const auto empty = steam.folder(6);
    fs::create_directories(empty);
    helper.scenario({{"items", {downloads(5, fresh), downloads(6, empty)}}});
    const auto before = clock->now();

    auto result = download(job({5, 6}));
    ASSERT_EQ(result.size(), 2u);
    const auto* five = std::get_if<out::Installed>(&result.at(5));
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->folder, fresh.string());
    EXPECT_EQ(five->size, 4000u);
    EXPECT_TRUE(std::holds_alternative<out::Installed>(result.at(6)));
    // Two seconds calm: read again three seconds later. The empty one at once.
    EXPECT_EQ(clock->sleeps(), 1u);
    // The file was 2 s old, and 2 + 3 makes the 5 s of calm a folder needs. The empty folder has
    // no change to wait for and adds no sleep.
    EXPECT_EQ(clock->now() - before, std::chrono::seconds(3));

    auto e = drain(*events);
    // Six is the least the checks below need: two events at the front and four at the end. It also
    // keeps `e.end() - 4` inside the vector.
    ASSERT_GE(e.size(), 6u);
    EXPECT_EQ(e.front(), DownloadEvent(dl::Attempt{{5, 6}, 1}));
    EXPECT_EQ(e[1], DownloadEvent(dl::Attached{}));
    EXPECT_TRUE(std::any_of(e.begin(), e.end(), [](const DownloadEvent& x) {
        return std::holds_alternative<dl::Progress>(x);
    }));
    // Settling happens after the downloads, one item at a time: 5 is finished before 6 begins,
    // even though 6 has nothing to wait for.
    const std::vector<DownloadEvent> tail(e.end() - 4, e.end());
    EXPECT_EQ(tail, (std::vector<DownloadEvent>{dl::Settling{5}, dl::ItemDone{5}, dl::Settling{6},
                                                dl::ItemDone{6}}));
}

// Item 13 never gets an answer to its subscribe, which counts as passing and is tried again. Item
// 14 stalls in its download, which counts as lasting, so it fails after one try although attempts
// remain.
TEST_F(Download, PassingFailuresAreRetriedAndLastingOnesAreNot) {
    LogLines log;
    helper.scenario(
        {{"clock", {{"real_us", 100}}},
         {"items",
          {{{"id", 13}, {"subscribe", {{"silent", true}}}},
           {{"id", 14}, {"subscribed", true}, {"download", {{"stuck", true}, {"total", 100}}}}}}});
    auto j = job({13, 14});
    j.attempts = 3;
    auto result = download(std::move(j));

    const auto* silent = std::get_if<out::Failed>(&result.at(13));
    ASSERT_NE(silent, nullptr);
    EXPECT_EQ(silent->code, ErrorCode::NoAnswer);
    EXPECT_EQ(silent->message, "Steam didn't answer the subscribe within 30 s");
    const auto* stuck = std::get_if<out::Failed>(&result.at(14));
    ASSERT_NE(stuck, nullptr);
    EXPECT_EQ(stuck->code, ErrorCode::Stalled);

    EXPECT_EQ(helper.calls_of("SubscribeItem 13").size(), 3u);
    EXPECT_EQ(helper.calls_of("DownloadItem 14").size(), 1u);
    // Three attempts give two of these lines: the last failure is returned as the outcome and
    // announces no retry.
    EXPECT_EQ(log.count("download failed (Steam didn't answer the subscribe within 30 s); "
                        "retrying id=13"),
              2u);
    EXPECT_TRUE(log.contains("id=13 attempt=1"));
    EXPECT_TRUE(log.contains("id=13 attempt=2"));
    auto e = drain(*events);
    std::vector<DownloadEvent> attempts;
    for (const auto& x : e)
        if (std::holds_alternative<dl::Attempt>(x))
            attempts.push_back(x);
    // A later attempt asks for just the items still worth retrying, so 14 is gone from the second
    // one on.
    EXPECT_EQ(attempts, (std::vector<DownloadEvent>{dl::Attempt{{13, 14}, 1}, dl::Attempt{{13}, 2},
                                                    dl::Attempt{{13}, 3}}));
}

TEST_F(Download, AHelperThatCannotRunFailsEveryItemWithItsExit) {
    helper.remove_library();
    auto j = job({1, 2});
    j.attempts = 0; // counts as 1
    auto result = download(std::move(j));
    for (auto id : {1, 2}) {
        const auto* f = std::get_if<out::Failed>(&result.at(id));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->code, ErrorCode::LibraryMissing);
        // The helper's own exit is kept beside the error code, so a caller can tell why the run
        // ended.
        ASSERT_TRUE(f->exit);
        EXPECT_EQ(f->exit->kind, steam_op_client::HelperExit::Kind::LibraryMissing);
    }

    // With no helper client the job still returns an outcome for its item instead of throwing.
    // This failure is marked start_failed, and the message begins with the fixed text below; what
    // follows it is not pinned.
    auto none = job({3});
    none.helper = nullptr;
    auto failed = download(std::move(none));
    const auto* f = std::get_if<out::Failed>(&failed.at(3));
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->start_failed);
    EXPECT_EQ(f->message.rfind("couldn't start the Steam operation: ", 0), 0u);
}

TEST_F(Download, CancelsOfOneItemAndOfTheBatch) {
    json endless = {{"forever", true}, {"total", 1000000}};
    helper.scenario({{"items",
                      {{{"id", 21}, {"subscribed", true}, {"download", endless}},
                       {{"id", 22}, {"subscribed", true}, {"download", endless}}}}});
    auto j = job({21, 22});
    auto [cancel_tx, cancel_rx] = rt::channel<std::uint64_t>();
    cancel_tx.send(22); // before the first run: 22 is never asked for
    j.item_cancels = std::move(cancel_rx);
    // Copied before the job is moved away. The copy cancels the same batch, which is how the
    // watcher reaches a job it doesn't own.
    rt::CancelToken batch = j.cancel;
    // The watcher takes over the receiver, so `events` is null from here on and can't be drained
    // in this test.
    auto rx = std::move(events);
    // The batch is cancelled at the first progress of 21.
    auto watcher = [](std::unique_ptr<rt::Receiver<DownloadEvent>> rx,
                      rt::CancelToken batch) -> boost::asio::awaitable<void> {
        // Keeps receiving after the cancel until the channel closes. Stopping at the first
        // progress would also work for the cancel, but the closing is what lets the wait below
        // end.
        for (;;) {
            auto e = co_await rx->receive();
            if (!e)
                break;
            if (std::holds_alternative<dl::Progress>(*e))
                batch.cancel();
        }
    };
    auto watching = boost::asio::co_spawn(runtime.make_strand(), watcher(std::move(rx), batch),
                                          boost::asio::use_future);
    auto result = download(std::move(j));
    watching.wait();
    EXPECT_EQ(result.at(22), DownloadOutcome(out::Cancelled{}));
    EXPECT_TRUE(std::holds_alternative<out::Cancelled>(result.at(21)));
    EXPECT_TRUE(helper.calls_of("DownloadItem 22").empty());
    // The batch was cancelled after 21 had started, and a cancelled item isn't tried again.
    EXPECT_EQ(helper.calls_of("DownloadItem 21").size(), 1u);
}

TEST_F(Download, AFolderThatNeverSettlesOnlyWarns) {
    LogLines log;
    const auto folder = written_folder(7, std::chrono::milliseconds(0));
    // Steam keeps writing: every wait ends with a fresh change.
    clock->on_sleep([this, folder] { set_mtime(folder / "addons/a.pbo", clock->unix_ms()); });
    helper.scenario({{"items", {downloads(7, folder)}}});
    auto result = download(job({7}));
    // The wait has an upper limit, and reaching it doesn't turn a finished download into a
    // failure.
    EXPECT_TRUE(std::holds_alternative<out::Installed>(result.at(7)));
    EXPECT_TRUE(log.contains("the folder didn't settle: " + folder.string() +
                             " was still being written after 600s id=7"));
    // 600 s in steps of 5 s: each hook call makes the file brand new, so every wait is a full
    // step.
    EXPECT_EQ(clock->sleeps(), 120u);
}

TEST(DownloadPercent, KnownTotalsOnly) {
    struct Case {
        std::vector<DownloadEntry> entries;
        std::uint64_t percent;
    };
    // Entries read as total, bytes so far and done. One without a total is left out, a done one
    // counts as full, and the result is rounded down and capped at 100. In the last case (50 +
    // 200) of 400 is 62.5, which gives 62.
    const Case cases[] = {
        {{{100, 50, false}, {std::nullopt, 70, false}}, 50},
        {{{100, 50, true}, {std::nullopt, 70, false}}, 100},
        {{{std::nullopt, 50, false}}, 0},
        {{}, 0},
        {{{100, 500, false}}, 100},
        {{{200, 50, false}, {200, 0, true}}, 62},
    };
    for (const auto& c : cases)
        EXPECT_EQ(download_batch_percent(c.entries), c.percent);
}

TEST(NewestChange, LinksAndTheFolderItselfDoNotCount) {
    TempDir t;
    // An empty folder is a success without a time, unlike the missing folder at the end, which is
    // an error.
    EXPECT_EQ(*newest_change_time(t.path()), std::nullopt);
    write_file(t / "sub/file", "x");
    set_mtime(t / "sub/file", 1'000'000);
    // Must come after the file is written, since creating the file changes this folder's time. The
    // link and the top folder keep the present time, so counting either would give far more than
    // 2000 s.
    set_mtime(t / "sub", 2'000'000);
    ASSERT_EQ(::symlink("/", (t / "link").c_str()), 0);
    auto newest = newest_change_time(t.path());
    ASSERT_TRUE(newest);
    ASSERT_TRUE(*newest);
    EXPECT_EQ((*newest)->tv_sec, 2000);
    EXPECT_FALSE(newest_change_time(t / "missing"));
}
