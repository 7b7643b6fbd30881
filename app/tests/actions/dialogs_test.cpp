// The list's notices, the launch's question, Fix Bugs and the load order.
#include "app/src/list/fix_bugs.hpp"
#include "app/src/list/loadorder.hpp"
#include "app/tests/actions/fixture.hpp"
#include "db/src/servers_mods.hpp"
#include "db/src/sqlite.hpp"

#include <atomic>

namespace tarnik::app::test {
namespace {

using namespace std::chrono_literals;

using DialogsTest = ActionsTest;

// A notice takes a number in notice_seq, and a clear works only while its number is still the
// current one. The window records a clearing as one more entry, of kind None, so the count goes
// from 2 to 3 when the second clear is accepted.
TEST_F(DialogsTest, OnlyTheNewestNoticeIsCleared) {
    request(dialog::ShowNotice{"", OutcomeKind::Copied});
    request(dialog::ShowNotice{"Ours", OutcomeKind(9)}); // any other kind reads "Exported"
    ASSERT_EQ(window->notices.size(), 2u);
    EXPECT_EQ(window->notices[1], (std::pair<OutcomeKind, std::string>{OutcomeKind(9), "Ours"}));
    const auto newest = state.notice_seq;
    request(dialog::ClearNotice{newest - 1}); // the first one's clear, arriving late
    EXPECT_EQ(window->notices.size(), 2u);
    request(dialog::ClearNotice{newest});
    ASSERT_EQ(window->notices.size(), 3u);
    EXPECT_EQ(window->notices[2].first, OutcomeKind::None);
}

// The sender in prompt_reply marks a question as waiting. Choices 2 and 3 only move between the
// panels and leave the sender in place, so they can be repeated; choice 1 uses it up, and after
// that an answer has nowhere to go.
TEST_F(DialogsTest, TheLaunchsQuestionIsAnsweredOnce) {
    auto [tx, rx] = rt::oneshot<FindingsAnswer>();
    state.actions.prompt_reply = std::make_shared<rt::OneshotSender<FindingsAnswer>>(std::move(tx));
    state.actions.prompt_mode = 2;
    std::vector<ui::ModItemView> mods(2);
    mods[0].name = "CF";
    mods[1].name = "Trader";
    state.actions.prompt_items = mods;

    // Choice 2 with mods shows them; choice 3 brings them back for a second look.
    request(dialog::AnswerPrompt{"", 2, false});
    ASSERT_EQ(window->prompt_lists.size(), 1u);
    EXPECT_EQ(window->prompt_lists[0], mods);
    request(dialog::AnswerPrompt{"", 3, false});
    EXPECT_EQ(window->panels.back(), ServerPanel::LaunchSummary);
    request(dialog::AnswerPrompt{"", 2, false});
    ASSERT_EQ(window->prompt_lists.size(), 2u);
    EXPECT_EQ(window->prompt_lists[1], window->prompt_lists[0]);

    // Choice 1 answers 0; in mode 2 without the text.
    request(dialog::AnswerPrompt{"typed", 1, true});
    auto got = rx.try_receive();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->choice, 0);
    EXPECT_FALSE(got->text);
    EXPECT_TRUE(got->flag);
    EXPECT_FALSE(state.actions.prompt_reply);
    // Counted after the first answer, so that only a panel change caused by the second one could
    // alter it.
    const auto panels = window->panels.size();
    request(dialog::AnswerPrompt{"again", 1, false});
    EXPECT_EQ(window->panels.size(), panels) << "a second answer does nothing";
}

// Cancel has to send something, or the launch would go on waiting for its receiver. The 2 here is
// FindingsAnswer's own numbering, not the choice of AnswerPrompt, whose 1 arrives as 0 in the test
// above.
TEST_F(DialogsTest, CancelAnswersAWaitingQuestionWithNoAnswer) {
    auto [tx, rx] = rt::oneshot<FindingsAnswer>();
    state.actions.prompt_reply = std::make_shared<rt::OneshotSender<FindingsAnswer>>(std::move(tx));
    request(dialog::CancelDialog{});
    auto got = rx.try_receive();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->choice, 2);
    EXPECT_EQ(window->panels.back(), ServerPanel::None);
}

TEST_F(DialogsTest, PromptLinksOutsideTheListOpenNothing) {
    std::atomic<int> opened{0};
    // Stands in for the real opener, so that no link leaves the test. The counter is atomic
    // because the opener may run on another thread, which is also why the test waits below.
    state.actions.maintenance.open_url = [&](const std::string&) { ++opened; };
    // Two entries make 0 and 1 the valid indexes: -1 and 2 fall just outside either end, 0 is
    // inside but has no link, and only 1 opens something.
    state.actions.prompt_links = {std::nullopt, std::string("steam://install/221100")};
    request(dialog::OpenPromptLink{-1});
    request(dialog::OpenPromptLink{2});
    request(dialog::OpenPromptLink{0});
    request(dialog::OpenPromptLink{1});
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (opened == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(2ms);
    EXPECT_EQ(opened, 1);
}

// Replaces the check for a running DayZ and the clearing itself with functions that read the
// values below, so no real cache is touched. A test sets the values, sends a request and pumps to
// let the task's result reach the window. The values are atomic because the functions may be
// called off the test's thread.
class FixBugsTest : public ActionsTest {
protected:
    std::atomic<bool> running{false};
    std::atomic<int> clears{0};
    std::atomic<std::uint64_t> failures{0};
    std::atomic<std::uint64_t> cleared{3};
    void SetUp() override {
        // Two folders under the profiles folder are the 2 that Open reports.
        std::filesystem::create_directories(dir / "profiles" / "one");
        std::filesystem::create_directories(dir / "profiles" / "two");
        state.profiles_folders.folder = dir / "profiles";
        state.actions.maintenance.dayz_running = [this] { return running.load(); };
        state.actions.maintenance.clear_caches = [this](const auto&, const auto&) {
            ++clears;
            return launch::CacheClearing{cleared.load(), failures.load()};
        };
    }
    // The function may share its name with the namespace: in front of "::" the compiler looks only
    // for namespaces and types, so fixbugs::Open still finds the message.
    template <class M>
    void fixbugs(M m) {
        request(std::move(m));
    }
};

TEST_F(FixBugsTest, OpenCountsProfilesAndConfirmClearsWhenDayzIsClosed) {
    fixbugs(fixbugs::Open{});
    pump();
    EXPECT_EQ(window->fixbugs, (std::vector<std::pair<std::int32_t, bool>>{{2, false}}));
    fixbugs(fixbugs::Confirm{});
    pump();
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(window->panels.back(), ServerPanel::None);
    EXPECT_EQ(window->notices.back().first, OutcomeKind::CachesCleared);
    // The window's notice too, which the Maintenance page shows.
    ASSERT_EQ(window->toasts.size(), 1u);
    EXPECT_EQ(window->toasts.back().first, static_cast<std::int32_t>(ui::ToastKind::CachesCleared));
    // The window hears of the start and of the end, so a page that shows the clearing as running
    // is released again.
    EXPECT_EQ(window->clearing, (std::vector<bool>{true, false}));
}

// Both requests are sent before the pump, so the first clearing's end hasn't been handled when the
// second Confirm arrives. The refused one must leave no trace: one call, and one true and false
// pair in the window's clearing list.
TEST_F(FixBugsTest, FoldersLeftBehindGiveTheFailureNoticeAndASecondConfirmIsRefused) {
    failures = 2;
    fixbugs(fixbugs::Confirm{});
    fixbugs(fixbugs::Confirm{});
    pump();
    EXPECT_EQ(clears, 1) << "the second Confirm came while the first ran";
    EXPECT_EQ(window->notices.back().first, OutcomeKind::CachesNotCleared);
    EXPECT_EQ(window->toasts.back().first,
              static_cast<std::int32_t>(ui::ToastKind::CachesNotCleared));
    EXPECT_EQ(window->clearing, (std::vector<bool>{true, false}));
    // Once it ended, Confirm clears again.
    failures = 0;
    fixbugs(fixbugs::Confirm{});
    pump();
    EXPECT_EQ(clears, 2);
    EXPECT_EQ(window->notices.back().first, OutcomeKind::CachesCleared);
}

// A clearing that found no cache folder says so: the log's cleared=0 was
// shown as "DayZ's caches are cleared".
TEST_F(FixBugsTest, NothingToClearIsSaidSo) {
    // With failures also at 0 this is neither a success nor a failure. The test above had 3
    // cleared and 2 failures and got CachesNotCleared, so failures count before what was cleared.
    cleared = 0;
    fixbugs(fixbugs::Confirm{});
    pump();
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(window->notices.back().first, OutcomeKind::NoCachesToClear);
    EXPECT_EQ(window->toasts.back().first,
              static_cast<std::int32_t>(ui::ToastKind::NoCachesToClear));
}

// Confirm checks for DayZ itself instead of relying on what Open found, since the game can start
// while the question is on screen. It then goes back to Open, which takes two commands and so two
// pumps, and the question returns with its running flag set.
TEST_F(FixBugsTest, ConfirmWhileDayzRunsClearsNothingAndAsksAgain) {
    running = true;
    fixbugs(fixbugs::Confirm{});
    pump(); // Open again
    pump(); // Found
    EXPECT_EQ(clears, 0);
    EXPECT_EQ(window->fixbugs.back().second, true);
    EXPECT_TRUE(window->notices.empty());
}

TEST_F(DialogsTest, LoadOrderNamesEveryModAndItsAge) {
    auto s = saved("198.51.100.7", 2302, 2303, "Modded");
    {
        // Writes the mods straight into the database file through a second connection, whose life
        // ends with this block, before the command reads them.
        auto c = db::Connection::open((dir / "client.db").string(), db::kOpenReadWrite);
        ASSERT_TRUE(c.ok());
        c->exec("INSERT INTO server_mod (server_id, load_order, workshop_id, name) VALUES (" +
                std::to_string(s.id) + ", 0, 1559212036, 'CF'), (" + std::to_string(s.id) +
                ", 1, 42, '')");
    }
    // Both times are in milliseconds: 1'090'500 - 1'000'000 is 90'500, which the view gives as 90
    // whole seconds, the half dropped.
    state.rows.front().server.last_known.mods_fetched_at = 1'000'000;
    state.wall_clock = [] { return std::int64_t{1'090'500}; };
    show_all();
    dispatch(cmd::OpenLoadOrder{0});
    const auto until = std::chrono::steady_clock::now() + 10s;
    // The view arrives as a post, which reaches the window only through flush, so the loop has to
    // flush and not merely sleep.
    while (window->load_orders.empty() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(2ms);
        flush();
    }
    ASSERT_EQ(window->load_orders.size(), 1u);
    const auto& v = window->load_orders[0];
    EXPECT_EQ(v.address_line, "198.51.100.7:2302");
    EXPECT_EQ(v.age_s, 90);
    ASSERT_EQ(v.rows.size(), 2u);
    EXPECT_EQ(v.rows[0].name, "CF");
    EXPECT_EQ(v.rows[1].name, "42") << "no name: the Workshop id";
    EXPECT_EQ(v.rows[1].state, static_cast<std::int32_t>(ui::ModStatus::Missing));
}

} // namespace
} // namespace tarnik::app::test
