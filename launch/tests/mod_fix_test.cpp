// The mod fix with a scripted download: progress into the status, the
// answers at each question, Cancel during a pass, and the retries after
// Steam went away.

#include "launch/src/fix_tasks.hpp"
#include "launch/src/mod_fix.hpp"
#include "launch/tests/support.hpp"
#include "rt/src/text.hpp"

#include <boost/asio/this_coro.hpp>

#include <gtest/gtest.h>

#include <tuple>

#include <deque>
#include <thread>

using namespace tarnik::launch;
using namespace tarnik::launch::test;
namespace asio = boost::asio;
namespace rt = tarnik::rt;
namespace mods = tarnik::mods;
using Failed = mods::download_outcome::Failed;
using tarnik::ui::TaskKind;
using tarnik::ui::TaskOutcome;
using tarnik::ui::TaskPhase;
using tarnik::ui::TaskView;

namespace {

struct Pass {
    std::vector<mods::DownloadEvent> events;
    mods::DownloadResult result;
    bool wait_for_cancel = false;
};

class ModFixTest : public ::testing::Test {
protected:
    std::vector<Pass> passes;
    std::vector<std::vector<std::uint64_t>> asked; // ids of each pass
    std::vector<ModFixStatus> published;
    int observed = 0;
    // Answered when the fix asks, in turn.
    std::deque<FixAnswer> at_question;
    ModFixRequest request;
    LogCapture log;
    std::pair<rt::Sender<std::uint8_t>, rt::Receiver<std::uint8_t>> answers =
        rt::channel<std::uint8_t>();

    void SetUp() override {
        request.server_id = 7;
        request.label = "Alpha";
        request.settle = std::chrono::milliseconds(0);
        request.download =
            [this](
                std::vector<std::uint64_t> ids, rt::CancelToken cancel,
                rt::Sender<mods::DownloadEvent> events) -> asio::awaitable<mods::DownloadResult> {
            auto pass = passes.at(asked.size());
            asked.push_back(ids);
            for (auto& e : pass.events)
                events.send(e);
            if (pass.wait_for_cancel) {
                co_await cancel.cancelled();
                for (auto id : ids)
                    pass.result[id] = mods::download_outcome::Cancelled{};
            }
            co_return pass.result;
        };
    }

    // Steam as the fix waits for it, scripted: each wait ends as the next
    // of `waits` says (none: it waits until stopped), after reporting that
    // Steam is starting; `started` says whether Steam comes up while the
    // fix asks about it (none: never).
    std::deque<std::optional<FixSteamEnd>> waits;
    std::vector<bool> may_start;
    std::deque<bool> started;
    bool steam_runs = true;

    void script_steam() {
        FixSteam steam;
        steam.wait = [this](bool may, std::function<void(SteamWaitDetail)> report,
                            rt::CancelToken stop) -> asio::awaitable<FixSteamEnd> {
            may_start.push_back(may);
            report(SteamWaitDetail::StartingSteam);
            report(SteamWaitDetail::StartingSteam); // told once per wait
            auto end = waits.at(0);
            waits.pop_front();
            if (end)
                co_return *end;
            co_await stop.cancelled();
            co_return FixSteamEnd::Stopped;
        };
        steam.started = [this]() -> asio::awaitable<bool> {
            const bool comes_up = !started.empty() && started.front();
            if (!started.empty())
                started.pop_front();
            if (comes_up)
                co_return true;
            // Never: only the answer ends this (the receive is cancelled).
            auto [tx, rx] = rt::channel<int>();
            auto never = co_await rx.receive();
            (void)tx;
            co_return never.has_value();
        };
        request.steam = std::move(steam);
        request.steam_running = [this] { return steam_runs; };
    }

    std::vector<std::uint32_t> steam_details() const {
        std::vector<std::uint32_t> out;
        for (const auto& s : published)
            if (s.phase == ModFixPhase::WaitingForSteam)
                out.push_back(s.detail);
        return out;
    }

    static std::vector<ModFixEntry> entries(std::vector<std::uint64_t> ids) {
        std::vector<ModFixEntry> out;
        for (auto id : ids)
            out.push_back(ModFixEntry{std::nullopt, "mod" + std::to_string(id), id});
        return out;
    }

    void answer(FixAnswer a) { answers.first.send(static_cast<std::uint8_t>(a)); }

    ModFixOutcome fix(std::vector<std::uint64_t> ids) {
        auto [status_tx, status_rx] = rt::channel<ModFixStatus>();
        ModFixChannels channels{std::move(status_tx), std::move(answers.second)};
        ModFixObserver observer = [this](const ModFixStatus& s) {
            ++observed;
            const bool asks =
                s.phase == ModFixPhase::AskReady || s.phase == ModFixPhase::AskFailed ||
                (s.phase == ModFixPhase::WaitingForSteam &&
                 s.detail >= static_cast<std::uint32_t>(SteamWaitDetail::SteamClosed));
            if (asks && !at_question.empty()) {
                answer(at_question.front());
                at_question.pop_front();
            }
        };
        auto outcome = run(run_mod_fix(entries(std::move(ids)), request, channels, observer));
        while (auto s = status_rx.try_receive())
            published.push_back(std::move(*s));
        return outcome;
    }

    static mods::DownloadOutcome done() { return mods::download_outcome::Installed{}; }
    static mods::DownloadOutcome refused_no_connection() {
        Failed f;
        f.code = tarnik::steam_op::ErrorCode::Refused;
        f.message = "k_EResultNoConnection";
        return f;
    }
    static mods::DownloadOutcome not_installed() {
        Failed f;
        f.code = tarnik::steam_op::ErrorCode::NotInstalled;
        f.message = "gone";
        return f;
    }
};

} // namespace

TEST_F(ModFixTest, ProgressReachesTheStatusAndEveryModReadyGoesOn) {
    request.auto_launch = true;
    passes = {Pass{{mods::download_event::Progress{1, 50, 100}, mods::download_event::Settling{1},
                    mods::download_event::ItemDone{1}, mods::download_event::Progress{2, 5, 0}},
                   {{1, done()}, {2, done()}}}};
    EXPECT_EQ(fix({1, 2}), ModFixOutcome::GoOn);
    ASSERT_GE(published.size(), 3u);
    // The first progress: mod 1 downloading with its size from Steam.
    EXPECT_EQ(published[1].current, 1u);
    EXPECT_EQ(published[1].mods[0].size, 100u);
    EXPECT_EQ(published[1].mods[0].state, ModFixState::Downloading);
    // A total of 0 leaves the size unknown.
    EXPECT_EQ(published[4].mods[1].size, std::nullopt);
    EXPECT_EQ(published.back().phase, ModFixPhase::Idle);
    EXPECT_EQ(published.back().mods[1].state, ModFixState::Done);
    // The final status isn't observed.
    EXPECT_EQ(observed, static_cast<int>(published.size()) - 1);
    EXPECT_TRUE(log.contains("the mod fix is done server=7 mods=2"));
}

TEST_F(ModFixTest, TheAnswerAfterReadyDecides) {
    passes = {Pass{{}, {{1, done()}}}, Pass{{}, {{1, done()}}}};
    at_question = {FixAnswer::Retry}; // any answer but Launch: Ready
    EXPECT_EQ(fix({1}), ModFixOutcome::Ready);
    EXPECT_EQ(published[published.size() - 2].phase, ModFixPhase::AskReady);

    published.clear();
    answers = rt::channel<std::uint8_t>();
    at_question = {FixAnswer::Launch};
    EXPECT_EQ(fix({1}), ModFixOutcome::GoOn);
}

TEST_F(ModFixTest, SteamGoingAwayIsRetriedTwiceThenTheUserIsAsked) {
    const Pass away{{}, {{1, done()}, {2, refused_no_connection()}}};
    const Pass still_away{{}, {{2, refused_no_connection()}}};
    passes = {away, still_away, still_away};
    at_question = {FixAnswer::WithoutFailed};
    EXPECT_EQ(fix({1, 2}), ModFixOutcome::GoOnWithout);
    // Each retry asks only for the mod that failed.
    EXPECT_EQ(asked, (std::vector<std::vector<std::uint64_t>>{{1, 2}, {2}, {2}}));
    EXPECT_EQ(published.back().mods[0].state, ModFixState::Done);
    EXPECT_EQ(published.back().mods[1].failure, ModFixFailure::SteamRefused);
    EXPECT_EQ(log.messages("tarnik::launcher::fix", "warning").size(), 3u);

    // A mod that fails for its own sake is asked about at once.
    asked.clear();
    passes = {Pass{{}, {{3, not_installed()}}}};
    answers = rt::channel<std::uint8_t>();
    answers.first.reset(); // the window has gone: no answer
    EXPECT_EQ(fix({3}), ModFixOutcome::Stopped);
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(ModFixTest, CancelDuringTheDownloadStopsTheFix) {
    passes = {Pass{{mods::download_event::Progress{1, 1, 10}}, {}, true}};
    answer(FixAnswer::Launch); // ignored while downloading
    answer(FixAnswer::Cancel);
    answer(FixAnswer::Cancel); // no longer read
    EXPECT_EQ(fix({1, 2}), ModFixOutcome::Stopped);
    EXPECT_EQ(published.back().mods[0].state, ModFixState::Cancelled);
    EXPECT_EQ(log.messages("tarnik::launcher::fix", "info").size(), 1u);
}

TEST_F(ModFixTest, AfterAFailedPassWithSteamGoneTheModsWaitForSteamWithoutStartingIt) {
    script_steam();
    request.auto_launch = true;
    Failed gone;
    gone.code = tarnik::steam_op::ErrorCode::SteamNotRunning;
    gone.message = "no Steam";
    passes = {Pass{{}, {{1, done()}, {2, gone}}}, Pass{{}, {{2, done()}}}};
    // Signed in; then, Steam gone, the wait may not start it and asks; the
    // user starts Steam themselves, and the next wait finds it signed in.
    waits = {FixSteamEnd::SignedIn, FixSteamEnd::Closed, FixSteamEnd::SignedIn};
    started = {true};
    request.download = [this, download = request.download](std::vector<std::uint64_t> ids,
                                                           rt::CancelToken cancel,
                                                           rt::Sender<mods::DownloadEvent> events) {
        steam_runs = !asked.empty(); // Steam goes away during the first pass
        return download(std::move(ids), std::move(cancel), std::move(events));
    };

    EXPECT_EQ(fix({1, 2}), ModFixOutcome::GoOn);
    EXPECT_EQ(asked, (std::vector<std::vector<std::uint64_t>>{{1, 2}, {2}}));
    EXPECT_EQ(may_start, (std::vector<bool>{true, false, false}));
    // Each wait tells "starting" once; the question says Steam is closed.
    EXPECT_EQ(steam_details(), (std::vector<std::uint32_t>{0, 0, 3, 0}));
    EXPECT_TRUE(log.contains("Steam went away during the mod fix"));
    EXPECT_TRUE(log.contains(
        "Steam was started outside Tarnik while the mod fix asked for it: it carries on"));
}

TEST_F(ModFixTest, TheAnswersWhileTheFixWaitsForSteam) {
    struct Case {
        const char* label;
        std::deque<std::optional<FixSteamEnd>> waits;
        std::vector<FixAnswer> during_wait; // sent before the fix starts
        std::deque<FixAnswer> asked_about_steam;
        bool channel_closes;
        ModFixOutcome outcome;
        std::vector<bool> may_start;
    };
    const Case cases[] = {
        {"Stop waiting",
         {std::nullopt},
         {FixAnswer::StopWaiting},
         {},
         false,
         ModFixOutcome::Stopped,
         {true}},
        {"Launch is dropped, Cancel stops",
         {std::nullopt},
         {FixAnswer::Launch, FixAnswer::Cancel},
         {},
         false,
         ModFixOutcome::Stopped,
         {true}},
        {"Retry after playing elsewhere may start Steam",
         {FixSteamEnd::PlayingElsewhere, FixSteamEnd::SignedIn},
         {},
         {FixAnswer::Retry},
         false,
         ModFixOutcome::GoOn,
         {true, true}},
        {"the window gone while asked",
         {FixSteamEnd::Closed},
         {},
         {},
         true,
         ModFixOutcome::Stopped,
         {true}},
    };
    for (const auto& c : cases) {
        answers = rt::channel<std::uint8_t>();
        published.clear();
        asked.clear();
        may_start.clear();
        script_steam();
        request.auto_launch = true;
        passes = {Pass{{}, {{1, done()}}}};
        waits = c.waits;
        at_question = c.asked_about_steam;
        for (auto a : c.during_wait)
            answer(a);
        if (c.channel_closes)
            answers.first.reset();
        EXPECT_EQ(fix({1}), c.outcome) << c.label;
        EXPECT_EQ(may_start, c.may_start) << c.label;
        EXPECT_EQ(asked.size(), c.outcome == ModFixOutcome::GoOn ? 1u : 0u) << c.label;
        EXPECT_EQ(published.back().phase, ModFixPhase::Idle) << c.label;
    }
}

TEST_F(ModFixTest, TheHelperNotReachingSteamIsToldToTheWatcherBeforeTheFixGoesOn) {
    request.auto_launch = true;
    Failed gone;
    gone.code = tarnik::steam_op::ErrorCode::SteamNotRunning;
    gone.message = "no Steam";
    Failed attach;
    attach.code = tarnik::steam_op::ErrorCode::AttachFailed;
    attach.message = "the pipe is closed";
    // Mod 9 failed for its own sake; of the two Steam failures the lower id
    // is told.
    passes = {Pass{{}, {{9, not_installed()}, {5, gone}, {3, attach}}},
              Pass{{}, {{3, done()}, {5, done()}, {9, done()}}}};

    // The watcher's side: takes each notice, notes how far the fix had come
    // and only then says it has applied it.
    auto [notices_tx, notices_rx] = rt::channel<tarnik::steam_install::SteamNotice>();
    request.steam_notices = notices_tx;
    std::vector<std::string> told;
    std::vector<std::size_t> passes_when_told;
    std::thread watcher([&, rx = std::move(notices_rx)]() mutable {
        while (auto notice = rx.receive_blocking()) {
            told.push_back(notice->message);
            passes_when_told.push_back(asked.size());
            notice->applied.send(tarnik::Unit{});
        }
    });
    const auto outcome = fix({9, 5, 3});
    request.steam_notices.reset();
    notices_tx.reset();
    watcher.join();

    EXPECT_EQ(outcome, ModFixOutcome::GoOn);
    EXPECT_EQ(told, (std::vector<std::string>{"AttachFailed: the pipe is closed"}));
    // Told before the retry began.
    EXPECT_EQ(passes_when_told, (std::vector<std::size_t>{1}));
}

TEST_F(ModFixTest, NoNoticeForOtherFailuresAndNoWaitWhenTheWatcherHasEnded) {
    passes = {Pass{{}, {{1, not_installed()}}}};
    auto notices = rt::channel<tarnik::steam_install::SteamNotice>();
    request.steam_notices = notices.first;
    answers.first.reset(); // no answer to the question: Stopped
    EXPECT_EQ(fix({1}), ModFixOutcome::Stopped);
    EXPECT_FALSE(notices.second.try_receive());

    // The watcher has gone: the fix goes on without waiting.
    Failed gone;
    gone.code = tarnik::steam_op::ErrorCode::SteamNotRunning;
    gone.message = "no Steam";
    asked.clear();
    passes = {Pass{{}, {{1, gone}}}, Pass{{}, {{1, done()}}}};
    request.auto_launch = true;
    answers = rt::channel<std::uint8_t>();
    { auto ended = std::move(notices.second); }
    EXPECT_EQ(fix({1}), ModFixOutcome::GoOn);
    EXPECT_EQ(asked.size(), 2u);
}

// A mod fix's status as the window's tasks: the fix's figures (bytes still
// to come, the mod in work, the percent over the mods of known size), its
// states, and one task per mod.
namespace {

ModFixEntry fix_entry(std::optional<std::uint64_t> size, std::uint64_t done, ModFixState state,
                      std::uint64_t id = 0, std::string name = "m") {
    ModFixEntry e;
    e.size = size;
    e.bytes_done = done;
    e.state = state;
    e.id = id;
    e.name = std::move(name);
    return e;
}

using FS = ModFixState;

// A task's byte count as the window writes it.
std::string bytes_text(std::int64_t n) {
    return tarnik::format_byte_size(tarnik::ui::known_bytes(n));
}

// What a mod's line shows: its name, size, percent, failure and state.
using Line =
    std::tuple<std::string, std::string, std::int32_t, std::int32_t, TaskPhase, TaskOutcome>;
Line line_of(const TaskView& t) {
    return {t.name, bytes_text(t.bytes_total), t.percent, t.reason, t.phase, t.outcome};
}

} // namespace

TEST(FixTasks, AnEmptyStatusShowsNothingToDo) {
    const TaskView v = fix_tasks(ModFixStatus{}).fix;
    EXPECT_EQ(v.kind, TaskKind::ModFix);
    EXPECT_EQ(v.phase, TaskPhase::None);
    EXPECT_EQ(v.name, "");
    EXPECT_EQ(v.current, 0);
    EXPECT_EQ(v.item_percent, 0);
    EXPECT_EQ(v.done + v.failed + v.total + v.percent, 0);
    EXPECT_EQ(bytes_text(v.bytes_total), "0 B");
    EXPECT_EQ(bytes_text(tarnik::ui::task_bytes_left(v)), "0 B");
    EXPECT_EQ(bytes_text(v.free_bytes), "");
    EXPECT_FALSE(tarnik::ui::task_short_of_space(v));
}

TEST(FixTasks, FiguresReadOnlyWhatTheItemsKnow) {
    struct Case {
        const char* what;
        std::vector<ModFixEntry> items;
        std::uint64_t remaining;
        std::int32_t percent;
    };
    const Case cases[] = {
        {"unknown size adds nothing",
         {fix_entry(100, 50, FS::Downloading), fix_entry(std::nullopt, 70, FS::Downloading)},
         50,
         50},
        {"a done item of unknown size adds nothing",
         {fix_entry(100, 0, FS::Queued), fix_entry(std::nullopt, 0, FS::Done)},
         100,
         0},
        {"bytes past the size add nothing",
         {fix_entry(100, 150, FS::Installing), fix_entry(100, 20, FS::Downloading)},
         80,
         85},
        {"done counts whole",
         {fix_entry(100, 10, FS::Done), fix_entry(300, 0, FS::Queued)},
         300,
         25},
    };
    for (const auto& c : cases) {
        ModFixStatus s;
        s.mods = c.items;
        const TaskView fix = fix_tasks(s).fix;
        EXPECT_EQ(tarnik::ui::task_bytes_left(fix), static_cast<std::int64_t>(c.remaining))
            << c.what;
        EXPECT_EQ(fix.percent, c.percent) << c.what;
    }
}

TEST(FixTasks, TheCurrentItemAndFreeSpace) {
    ModFixStatus s;
    s.free_bytes = 1'000'000'000;
    s.current = 7; // done already: passed over
    s.mods = {fix_entry(200'000'000, 0, FS::Done, 7, "done"),
              fix_entry(1'000'000'000, 0, FS::Queued, 8, "waiting"),
              fix_entry(400'000'000, 100'000'000, FS::Installing, 9, "busy"),
              fix_entry(std::nullopt, 0, FS::Failed, 10, "x")};
    const auto tasks = fix_tasks(s);
    const TaskView& v = tasks.fix;
    EXPECT_EQ(v.name, "busy");
    EXPECT_EQ(v.current, 3);
    EXPECT_EQ(v.item_percent, 25);
    EXPECT_TRUE(tarnik::ui::task_short_of_space(v)); // 1.3 GB to come, 1.0 GB free
    EXPECT_EQ(bytes_text(v.free_bytes), "1.0 GB");
    EXPECT_EQ(bytes_text(tarnik::ui::task_bytes_left(v)), "1.3 GB");
    EXPECT_EQ(bytes_text(v.bytes_total), "1.6 GB");
    EXPECT_EQ(v.done, 1);
    EXPECT_EQ(v.failed, 1);
    EXPECT_EQ(v.total, 4);

    const auto& rows = tasks.mods;
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(line_of(rows[0]),
              (Line{"done", "200 MB", 100, 0, TaskPhase::Ended, TaskOutcome::Done}));
    EXPECT_EQ(line_of(rows[1]),
              (Line{"waiting", "1.0 GB", 0, 0, TaskPhase::Queued, TaskOutcome::None}));
    EXPECT_EQ(rows[2].percent, 25);
    EXPECT_EQ(rows[2].phase, TaskPhase::Finishing);
    EXPECT_EQ(line_of(rows[3]), (Line{"x", "", 0, 0, TaskPhase::Ended, TaskOutcome::Failed}));
    // Each mod is a task of its own, keyed by its place in the batch.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].kind, TaskKind::ModDownload);
        EXPECT_EQ(rows[i].id, static_cast<std::int32_t>(i + 1));
    }
}

TEST(FixTasks, TheFixsTaskCarriesTheSummary) {
    ModFixStatus s;
    s.label = "Namalsk";
    s.space_on = "/home";
    s.free_bytes = 100'000'000;
    s.server_id = 12;
    s.phase = ModFixPhase::Downloading;
    s.mods = {fix_entry(200'000'000, 50'000'000, FS::Downloading, 7, "busy"),
              fix_entry(50'000'000, 0, FS::Queued, 8, "next")};
    s.mods[1].failure = ModFixFailure::SteamRefused;
    const auto bar = fix_tasks(s).fix;
    EXPECT_EQ(bar.phase, TaskPhase::Working);
    EXPECT_TRUE(bar.cancellable);
    EXPECT_EQ(bar.subject, "Namalsk");
    EXPECT_EQ(bar.subject_id, 12);
    EXPECT_EQ(bar.name, "busy");
    EXPECT_EQ(bar.current, 1);
    EXPECT_EQ(bar.item_percent, 25);
    EXPECT_EQ(bar.total, 2);
    EXPECT_TRUE(tarnik::ui::task_short_of_space(bar));
    EXPECT_EQ(bytes_text(tarnik::ui::task_bytes_left(bar)), "200 MB");
    EXPECT_EQ(bytes_text(bar.free_bytes), "100 MB");
    EXPECT_EQ(bar.free_place, "/home");
    EXPECT_EQ(bytes_text(bar.bytes_total), "250 MB");

    // Without a server's name the lines leave its place out; so does the
    // Mods screen's own download, which names none.
    s.label.clear();
    EXPECT_EQ(fix_tasks(s).fix.subject, "");
    s.label = "Namalsk";
    s.nothing_to_launch = true;
    EXPECT_EQ(fix_tasks(s).fix.subject, "");

    const auto rows = fix_tasks(s).mods;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "busy");
    EXPECT_EQ(rows[0].percent, 25);
    EXPECT_EQ(rows[0].phase, TaskPhase::Working);
    EXPECT_EQ(rows[1].phase, TaskPhase::Queued);
    EXPECT_EQ(rows[1].reason, 0) << "a failure's reason goes only with a failed mod";

    // Each phase of the fix as the task's phase and outcome; only a ready
    // fix can't be cancelled (its Launch and Dismiss take Cancel's place).
    struct Case {
        ModFixPhase phase;
        TaskPhase task_phase;
        TaskOutcome outcome;
        bool cancellable;
    };
    for (const Case& c :
         {Case{ModFixPhase::Idle, TaskPhase::None, TaskOutcome::None, false},
          Case{ModFixPhase::Downloading, TaskPhase::Working, TaskOutcome::None, true},
          Case{ModFixPhase::AskReady, TaskPhase::Ended, TaskOutcome::Done, false},
          Case{ModFixPhase::AskFailed, TaskPhase::Ended, TaskOutcome::Failed, true},
          Case{ModFixPhase::WaitingForSteam, TaskPhase::Waiting, TaskOutcome::None, true}}) {
        s.phase = c.phase;
        s.detail = 3;
        const auto t = fix_tasks(s).fix;
        const auto n = static_cast<int>(c.phase);
        EXPECT_EQ(t.phase, c.task_phase) << n;
        EXPECT_EQ(t.outcome, c.outcome) << n;
        EXPECT_EQ(t.cancellable, c.cancellable) << n;
        EXPECT_EQ(t.step, 3) << "what the fix waits for goes with it";
    }

    s.mods[1].state = FS::Failed;
    EXPECT_EQ(fix_tasks(s).mods[1].reason, static_cast<std::int32_t>(ModFixFailure::SteamRefused));
}
