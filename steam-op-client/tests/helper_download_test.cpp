// The download operation against the stand-in Steam: items already current,
// downloads that progress, stall, fail or install too old a version, and
// cancels of single items and of the whole download.

#include "steam-op-client/testing/harness.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace tarnik::steam_op;
using namespace tarnik::steam_op::testing;
using json = nlohmann::json;

namespace {

// Drives downloads through scripted items and checks the events, the exit status, the recorded
// Steam calls and the log together. A scenario fixes how each item subscribes, downloads and
// unsubscribes, and a React callback can answer an event with a control line or by closing the
// input, which is how cancels are timed. The failure of an item is an event of its own and leaves
// the run to end in "done" with status 0. Cancelling the whole download ends in "cancelled"
// instead. The two helpers here serve tests in which several items finish in an order that isn't
// fixed.
template <class E>
std::map<std::uint64_t, E> by_id(const Outcome& out) {
    // A second event for the same id replaces the first, so a size check on the map counts
    // distinct items, not events.
    std::map<std::uint64_t, E> m;
    for (const auto& e : out.all<E>())
        m[e.id] = e;
    return m;
}

// Cancels each listed item once, at its first progress event.
React cancel_at_first_progress(std::set<std::uint64_t> ids) {
    // The set sits behind a shared_ptr so that copies of the callback use up the same ids, and so
    // that the lambda can erase from it without being mutable.
    auto left = std::make_shared<std::set<std::uint64_t>>(std::move(ids));
    return [left](const Event& e) -> std::optional<Reaction> {
        auto* p = std::get_if<ev::Progress>(&e);
        // erase returns 1 the first time an id is seen and 0 afterwards. With {51}, the first
        // progress of 51 sends the cancel and later ones fall through to nullopt. The null check
        // must come first, because other events leave p null.
        if (!p || !left->erase(p->id))
            return std::nullopt;
        return Reaction{Control{Control::Kind::CancelItem, p->id}};
    };
}

} // namespace

TEST(Download, ItemsAlreadyCurrentAreReportedAtOnce) {
    HelperFixture f;
    // State 4 is the installed bit; the subscribed bit comes from its own key. Item 2 turns
    // DownloadItem down, which doesn't matter here because its install already satisfies the
    // request.
    f.scenario({{"items",
                 {{{"id", 1},
                   {"subscribed", true},
                   {"state", 4},
                   {"install", {{"folder", "/w/1"}, {"size", 10}, {"time", 2000}}}},
                  {{"id", 2},
                   {"subscribed", true},
                   {"state", 4},
                   {"install", {{"folder", "/w/2"}, {"size", 20}, {"time", 3000}}},
                   {"accept_download", false}}}}});
    // Item 1 is installed at exactly the expected time, 2000, and an equal time counts as current.
    // Item 2 has no expected time, so the installed version is enough.
    Outcome out = f.run(req::Download{{{1, 2000}, {2, std::nullopt}}});
    ASSERT_EQ(out.words(), (std::vector<std::string>{"attached", "item", "item", "done"}));
    EXPECT_EQ(out.events[1],
              Event(ev::Item{
                  1, {ItemStateWord::Subscribed, ItemStateWord::Installed}, "/w/1", 10, 2000}));
    EXPECT_EQ(std::get<ev::Item>(out.events[2]).id, 2u);
    EXPECT_EQ(out.status(), 0);
    EXPECT_TRUE(std::holds_alternative<sc::end::Done>(out.end));
    // DownloadItem is called even for current items, while SubscribeItem is not, since both are
    // subscribed already.
    EXPECT_EQ(f.calls_of("DownloadItem"),
              (std::vector<std::string>{"DownloadItem 1 true", "DownloadItem 2 true"}));
    EXPECT_TRUE(f.calls_of("SubscribeItem").empty());
    EXPECT_TRUE(f.wait_for_log("item 2 is current; Steam declined DownloadItem for it"));
}

TEST(Download, ANewItemIsSubscribedDownloadedWithThrottledProgressAndReported) {
    HelperFixture f;
    f.scenario({{"items",
                 {{{"id", 5},
                   {"subscribe", {{"delay_ms", 200}}},
                   {"download",
                    {{"total", 4000},
                     {"duration_ms", 3000},
                     {"install_time", 1700000500},
                     {"folder", "/w/5"}}}}}}});
    Outcome out = f.run(req::Download{{{5, 1700000000}}});
    // Attached, one progress, item and done make four. Stopping here on fewer also keeps the index
    // size() - 2 below from wrapping round.
    ASSERT_GE(out.events.size(), 4u);
    EXPECT_EQ(out.words().front(), "attached");
    // The item is reported from the finished install: 1700000500 is later than the 1700000000
    // asked for, so it passes the version check.
    EXPECT_EQ(
        out.events[out.events.size() - 2],
        Event(ev::Item{
            5, {ItemStateWord::Subscribed, ItemStateWord::Installed}, "/w/5", 4000, 1700000500}));
    EXPECT_EQ(out.words().back(), "done");
    auto progress = out.all<ev::Progress>();
    ASSERT_GE(progress.size(), 2u);
    // At most one per 250 ms over 3 s, never the same numbers twice in a row.
    EXPECT_LE(progress.size(), 14u);
    // 3000 ms at one event per 250 ms gives 12, so the limit of 14 leaves a little room. The
    // strict comparison of bytes fails on a repeated figure as well as on one that goes backwards.
    for (std::size_t i = 0; i < progress.size(); ++i) {
        EXPECT_EQ(progress[i].total, 4000u);
        if (i) {
            EXPECT_GT(progress[i].bytes, progress[i - 1].bytes);
        }
    }
    EXPECT_EQ(f.calls_of("SubscribeItem"), std::vector<std::string>{"SubscribeItem 5"});
    EXPECT_EQ(f.calls_of("DownloadItem"), std::vector<std::string>{"DownloadItem 5 true"});
}

TEST(Download, ADownloadWithoutProgressStallsAfterFiveMinutes) {
    HelperFixture f;
    // A small real_us lets the scenario's clock run through the five minutes in a short real time.
    f.scenario(
        {{"clock", {{"real_us", 100}}},
         {"items",
          {{{"id", 6}, {"subscribed", true}, {"download", {{"stuck", true}, {"total", 100}}}}}}});
    Outcome out = f.run(req::Download{{{6, std::nullopt}}});
    // The stuck item still gives one progress event, the first reading. The unchanged readings
    // after it are not sent, and the stall becomes an item failure, so the status stays 0.
    EXPECT_EQ(out.words(),
              (std::vector<std::string>{"attached", "progress", "item_failed", "done"}));
    EXPECT_EQ(out.all<ev::ItemFailed>().at(0),
              (ev::ItemFailed{6, ErrorCode::Stalled, "Steam made no progress for 5 minutes"}));
    EXPECT_EQ(out.status(), 0);
}

TEST(Download, EachItemFailsWithItsOwnReasonAndTheDownloadStillEndsDone) {
    HelperFixture f;
    f.scenario(
        {{"items",
          {{{"id", 11}, {"subscribed", true}, {"accept_download", false}},
           {{"id", 12}, {"subscribe", {{"result", 15}}}},
           {{"id", 13}, {"subscribe", {{"silent", true}}}},
           {{"id", 14}, {"subscribe", {{"io_failure", true}}}},
           {{"id", 15}, {"subscribed", true}, {"download", {{"duration_ms", 500}, {"result", 16}}}},
           {{"id", 16}, {"subscribe", {{"no_handle", true}}}}}},
         // A result for another app must not touch item 15; one for an item
         // outside the request is only logged.
         {"results",
          {{{"at_ms", 50}, {"app", 4000}, {"id", 15}, {"result", 2}},
           {{"at_ms", 50}, {"id", 77}, {"result", 1}}}}});
    // An empty {} means no expected version, so none of these items can fail for being too old.
    // Each one reaches its failure by a different path: 11 at DownloadItem, 12, 13, 14 and 16 at
    // the subscribe, and 15 in the download result.
    Outcome out =
        f.run(req::Download{{{11, {}}, {12, {}}, {13, {}}, {14, {}}, {15, {}}, {16, {}}}});
    // Failures are looked up by id because they arrive at different times: item 13 needs 30 s of
    // silence, while others are turned down at once.
    auto failed = by_id<ev::ItemFailed>(out);
    ASSERT_EQ(failed.size(), 6u);
    // Item 15 must report its own result, 16, as Timeout. Had the result 2 sent for app 4000 been
    // taken for it, the message would differ.
    const std::map<std::uint64_t, std::pair<ErrorCode, std::string>> expected = {
        {11,
         {ErrorCode::Refused, "Steam wouldn't start the download (DownloadItem returned false)"}},
        {12, {ErrorCode::Refused, "Steam refused the subscribe: AccessDenied"}},
        {13, {ErrorCode::NoAnswer, "Steam didn't answer the subscribe within 30 s"}},
        {14, {ErrorCode::Refused, "Steam refused the subscribe: IOFailure"}},
        {15, {ErrorCode::Refused, "Steam's download failed: Timeout"}},
        {16, {ErrorCode::Refused, "Steam refused the subscribe: Generic"}},
    };
    for (const auto& [id, want] : expected) {
        EXPECT_EQ(failed[id].code, want.first) << id;
        EXPECT_EQ(failed[id].message, want.second) << id;
    }
    EXPECT_EQ(out.words().back(), "done");
    EXPECT_EQ(out.status(), 0);
    EXPECT_TRUE(f.wait_for_log("DownloadItemResult for item 77, which isn't in this download"));
    EXPECT_TRUE(f.wait_for_log("item 13 failed: Steam didn't answer the subscribe within 30 s"));
}

TEST(Download, AnInstallOlderThanExpectedFailsFiveSecondsAfterSteamsResult) {
    HelperFixture f;
    // State 12 is installed (4) plus needs update (8). The install dates from 1000 and the
    // download brings it to 1500, still short of the 2000 requested below.
    f.scenario({{"items",
                 {{{"id", 21},
                   {"subscribed", true},
                   {"state", 12},
                   {"install", {{"time", 1000}}},
                   {"download", {{"duration_ms", 500}, {"install_time", 1500}}}}}}});
    Outcome out = f.run(req::Download{{{21, 2000}}});
    auto failed = out.all<ev::ItemFailed>();
    ASSERT_EQ(failed.size(), 1u);
    // A successful download isn't enough: 1500 < 2000 makes it NotInstalled, and the message gives
    // both times so that the log reader can see the gap.
    EXPECT_EQ(failed[0],
              (ev::ItemFailed{21, ErrorCode::NotInstalled,
                              "Steam finished the download, but the installed version (1500) is "
                              "older than expected (2000)"}));
    EXPECT_EQ(out.words().back(), "done");
}

TEST(Download, CancellingOneItemThenAllUndoesTheSubscriptionsThisDownloadMade) {
    HelperFixture f;
    // A download that never completes by itself keeps sending progress, so the cancels below can't
    // lose a race against its end.
    json forever = {{"forever", true}, {"total", 1000000}};
    f.scenario(
        {{"items", {{{"id", 31}, {"download", forever}}, {{"id", 32}, {"download", forever}}}}});
    int step = 0;
    // One step follows another, each on an event that proves the previous one was handled or is
    // harmless. First comes a cancel of the unknown item 99, then one of item 31 at its next
    // progress, and once 31 is reported cancelled, one of the whole download. The counter makes
    // each control go out once, however many progress events follow.
    React react = [&step](const Event& e) -> std::optional<Reaction> {
        if (step == 0 && std::holds_alternative<ev::Progress>(e)) {
            ++step;
            return Reaction{Control{Control::Kind::CancelItem, 99}};
        }
        if (step == 1 && std::holds_alternative<ev::Progress>(e) &&
            std::get<ev::Progress>(e).id == 31) {
            ++step;
            return Reaction{Control{Control::Kind::CancelItem, 31}};
        }
        if (step == 2 && std::holds_alternative<ev::ItemCancelled>(e)) {
            ++step;
            return Reaction{Control{Control::Kind::Cancel, 0}};
        }
        return std::nullopt;
    };
    Outcome out = f.run(req::Download{{{31, {}}, {32, {}}}}, react);
    auto cancelled = out.all<ev::ItemCancelled>();
    ASSERT_EQ(cancelled.size(), 2u);
    // Neither item was subscribed at the start, so both subscriptions were made by this download
    // and are undone, which the last field reports as true.
    EXPECT_EQ(cancelled[0], (ev::ItemCancelled{31, CancelOutcome::Cancelled, true}));
    EXPECT_EQ(cancelled[1], (ev::ItemCancelled{32, CancelOutcome::Cancelled, true}));
    EXPECT_EQ(out.words().back(), "cancelled");
    EXPECT_EQ(out.status(), 5);
    EXPECT_TRUE(std::holds_alternative<sc::end::Cancelled>(out.end));
    // Exactly two calls also show that the cancel of item 99 never reached Steam.
    EXPECT_EQ(f.calls_of("UnsubscribeItem"),
              (std::vector<std::string>{"UnsubscribeItem 31", "UnsubscribeItem 32"}));
    // Unsubscribing is enough to stop a new item, so the wider step of suspending downloads isn't
    // used.
    EXPECT_TRUE(f.calls_of("SuspendDownloads").empty());
    EXPECT_TRUE(f.wait_for_log("ignored a cancel of item 99, which isn't in this download"));
    EXPECT_TRUE(f.wait_for_log("cancel (Cancel)"));
}

TEST(Download, AnUpdateCannotBeCancelledAloneWhileAnotherItemDownloads) {
    HelperFixture f;
    json forever = {{"forever", true}, {"total", 1000000}};
    f.scenario({{"items",
                 {{{"id", 41},
                   {"subscribed", true},
                   {"state", 12},
                   {"install", {{"time", 1000}}},
                   {"download", forever}},
                  {{"id", 42}, {"download", forever}}}}});
    int step = 0;
    React react = [&step](const Event& e) -> std::optional<Reaction> {
        auto* p = std::get_if<ev::Progress>(&e);
        // The cancel of 41 waits for progress from 42, which proves that another item is
        // downloading at that moment.
        if (step == 0 && p && p->id == 42) {
            ++step;
            return Reaction{Control{Control::Kind::CancelItem, 41}};
        }
        if (step == 1 && std::holds_alternative<ev::ItemCancelled>(e)) {
            ++step;
            return Reaction{std::nullopt, true}; // the end of input cancels the rest
        }
        return std::nullopt;
    };
    Outcome out = f.run(req::Download{{{41, 5000}, {42, {}}}}, react);
    auto cancelled = out.all<ev::ItemCancelled>();
    ASSERT_EQ(cancelled.size(), 2u);
    // Item 41 was subscribed before the run, so its subscription is kept and its update goes on.
    // Item 42 was subscribed by this download and is undone when the input closes. Item 41 gets no
    // second event then, hence two in total.
    EXPECT_EQ(cancelled[0], (ev::ItemCancelled{41, CancelOutcome::StillDownloading, false}));
    EXPECT_EQ(cancelled[1], (ev::ItemCancelled{42, CancelOutcome::Cancelled, true}));
    EXPECT_EQ(out.words().back(), "cancelled");
    EXPECT_TRUE(f.calls_of("SuspendDownloads").empty());
    EXPECT_TRUE(f.wait_for_log(
        "item 41: Steam has no per-item cancel for an update while others download"));
    EXPECT_TRUE(f.wait_for_log("cancel (Closed)"));
}

TEST(Download, TheOnlyActiveUpdateIsStoppedBySuspendingWorkshopDownloads) {
    for (bool steam_obeys : {true, false}) {
        SCOPED_TRACE(steam_obeys);
        // A new fixture for each pass keeps the first pass's SuspendDownloads call out of the
        // second pass's count.
        HelperFixture f;
        f.scenario(
            {{"items",
              {{{"id", 51},
                {"subscribed", true},
                {"state", 12},
                {"install", {{"time", 1000}}},
                {"download",
                 {{"forever", true}, {"total", 1000000}, {"ignores_suspend", !steam_obeys}}}}}}});
        Outcome out = f.run(req::Download{{{51, 5000}}}, cancel_at_first_progress({51}));
        auto cancelled = out.all<ev::ItemCancelled>();
        ASSERT_EQ(cancelled.size(), 1u);
        // The outcome follows what the download does, not the call itself: the same suspend gives
        // Cancelled when it stops and StillDownloading when it carries on.
        EXPECT_EQ(cancelled[0].outcome,
                  steam_obeys ? CancelOutcome::Cancelled : CancelOutcome::StillDownloading);
        // The subscription is older than this run, so cancelling the update must leave it in
        // place.
        EXPECT_FALSE(cancelled[0].unsubscribed);
        EXPECT_EQ(out.words().back(), "done") << "a cancel of single items ends done";
        EXPECT_EQ(f.calls_of("SuspendDownloads"),
                  std::vector<std::string>{"SuspendDownloads true"});
    }
}

TEST(Download, AnUnansweredOrRefusedUnsubscribeLeavesTheItemSubscribed) {
    HelperFixture f;
    json forever = {{"forever", true}, {"total", 1000000}};
    // All three items get subscribed by this download, so a cancel tries to unsubscribe them.
    // Steam stays silent for 61, refuses 62 with result 10, and stays silent for 63 while its
    // download completes 1000 ms after the unsubscribe.
    f.scenario(
        {{"items",
          {{{"id", 61}, {"download", forever}, {"unsubscribe", {{"silent", true}}}},
           {{"id", 62}, {"download", forever}, {"unsubscribe", {{"result", 10}}}},
           {{"id", 63},
            {"download",
             {{"forever", true}, {"total", 1000000}, {"completes_after_unsubscribe_ms", 1000}}},
            {"unsubscribe", {{"silent", true}}}}}}});
    Outcome out = f.run(req::Download{{{61, {}}, {62, {}}, {63, {}}}},
                        cancel_at_first_progress({61, 62, 63}));
    // The refusal of 62 comes back well before the silence of 61 and 63 runs out, so the events
    // are compared by id.
    auto cancelled = by_id<ev::ItemCancelled>(out);
    ASSERT_EQ(cancelled.size(), 3u);
    // The last field is false for all three because no unsubscribe was confirmed; claiming
    // otherwise would hide a subscription that still exists.
    EXPECT_EQ(cancelled[61], (ev::ItemCancelled{61, CancelOutcome::StillDownloading, false}));
    EXPECT_EQ(cancelled[62], (ev::ItemCancelled{62, CancelOutcome::StillDownloading, false}));
    EXPECT_EQ(cancelled[63], (ev::ItemCancelled{63, CancelOutcome::Finished, false}))
        << "complete by the time Steam's silence ran out";
    EXPECT_EQ(out.words().back(), "done");
    EXPECT_TRUE(
        f.wait_for_log("item 61: Steam didn't answer the unsubscribe; it stays subscribed"));
    EXPECT_TRUE(
        f.wait_for_log("item 62: Steam refused the unsubscribe: Busy; it stays subscribed"));
}
