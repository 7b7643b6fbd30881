#include "app/src/mods/modcheck.hpp"
#include "app/src/mods/mods_startup.hpp"
#include "mods/tests/support/service_fixture.hpp"

#include "db/src/mod_store.hpp"
#include "rt/src/oneshot.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

using namespace tarnik;
using namespace tarnik::app;
using namespace tarnik::mods::testing;
namespace fs = std::filesystem;

namespace {

// The window as the check service sees it: what it was told, in order.
struct SeenWindow final : AppWindow {
    // Only the calls these tests care about are logged; the other overrides stay empty. Tests
    // compare the whole list, so an extra or repeated call fails them too.
    std::vector<std::string> calls;
    std::optional<ModCheckResult> result;

    void show_toast(std::int32_t, std::string) override {}
    void identity(std::string) override {}
    void accounts_state(bool, bool, std::string, bool, bool) override {}
    void switching_to(std::string) override {}
    void last_session(bool, std::string, std::int32_t, std::string) override {}
    void crash_dismissed() override {}
    void update_ready(std::string) override {}
    void mods_reading(std::int32_t n) override { calls.push_back("reading " + std::to_string(n)); }
    void steam_missing() override { calls.push_back("no steam"); }
    void mod_check_result(ModCheckResult r) override {
        calls.push_back("result");
        result = std::move(r);
    }
    void tray_count(std::uint64_t, std::uint64_t) override {}
    void show_window() override {}
    void quit() override { calls.push_back("quit"); }
    void copy_to_clipboard(std::string) override {}
    void go_to_page(ui::Page) override {}
};

// The Mods screen, which hears only what the check found.
struct SeenModsWindow final : ModsWindow {
    std::vector<std::int32_t> found;
    void view(ModsView, bool) override {}
    void notice(ui::ModsNotice, std::int32_t, std::string) override {}
    void clear_notice() override {}
    void scan(ui::TaskView) override {}
    void clear_search() override {}
    void close_panel() override {}
    void open_add_collection() override {}
    void panel(ModsPanelRecord) override {}
    void check_found(std::int32_t count) override { found.push_back(count); }
    void fixture(ModsFixtureRecord) override {}
};

class ModcheckService : public ServiceTest {
protected:
    // Both post objects below share this queue, so one run_pending delivers to the app window and
    // the Mods screen alike.
    std::shared_ptr<HeldPostQueue> queue = std::make_shared<HeldPostQueue>();
    std::shared_ptr<SeenWindow> window = std::make_shared<SeenWindow>();
    AppPosts posts{queue, window, nullptr};
    std::shared_ptr<SeenModsWindow> mods_window = std::make_shared<SeenModsWindow>();
    ModsPosts mods_posts{queue, mods_window, nullptr};
    std::atomic<int> relaunches{0};
    std::vector<std::string> opened;
    // What the find_steam hook answers. Change it only between finish and the next start_service,
    // when no coroutine can be reading it.
    Result<fs::path, std::string> steam_search = err(std::string("no Steam folder found"));
    // Optional so that finish can destroy the sender, which is what closes the channel.
    std::optional<rt::Sender<ModcheckCommand>> commands;
    std::future<void> service;

    // Can be called again after finish: it makes a new channel and a new future. The hooks capture
    // the fixture, so each started service has to be finished before the test ends.
    void start_service() {
        ModcheckHooks hooks;
        hooks.find_steam =
            [this](db::PathSettings) -> boost::asio::awaitable<Result<fs::path, std::string>> {
            co_return steam_search;
        };
        // Reports success, after which the service is expected to ask the window to quit.
        hooks.relaunch = [this]() -> Result<void, std::string> {
            ++relaunches;
            return {};
        };
        hooks.open_url = [this](std::string url) { opened.push_back(std::move(url)); };
        auto [tx, rx] = rt::channel<ModcheckCommand>();
        commands = std::move(tx);
        // The future becomes ready when the coroutine returns, which gives finish something to
        // wait on.
        service = boost::asio::co_spawn(runtime.make_strand(),
                                        modcheck_service(std::move(rx), rt::CancelToken(), hooks),
                                        boost::asio::use_future);
    }
    // Ends the service (its channel closes) and runs what it posted.
    void finish() {
        // The order matters: close the channel so the service can end, wait until it has, then run
        // the queue, so that posts made on its way out are delivered too. The time limit turns a
        // hang into a failure.
        commands.reset();
        ASSERT_EQ(service.wait_for(std::chrono::seconds(60)), std::future_status::ready);
        queue->run_pending();
    }
    // Sends Start and waits for the check it starts.
    void start_and_wait(bool run_now, std::shared_ptr<mods::ModsService> mods) {
        // Used only with run_now. Otherwise the function returns as soon as the command is sent,
        // and the caller has to wait for any effect itself.
        auto [done_tx, done_rx] = rt::oneshot<Unit>();
        modcheck::Start s;
        s.run_now = run_now;
        s.posts = posts;
        s.mods_posts = mods_posts;
        s.mods = std::move(mods);
        if (run_now)
            s.done = std::move(done_tx);
        (void)commands->send(std::move(s));
        if (run_now) {
            // A false answer means the sender went away without signalling. The assertion leaves
            // only this helper, so the calling test goes on after a failure.
            ASSERT_TRUE(run(done_rx.receive()));
        }
    }
};

} // namespace

TEST_F(ModcheckService, FirstStartChecksAndKeepsTheResultLaterStartsShowIt) {
    make_service({steam.root()});
    steam.install(1, 100, 1, "k", "1", 7);
    // Workshop id 1 is installed and also has a row here; it is the id expected back in unlisted,
    // while installed_count still counts it.
    exec("INSERT INTO unsubscribed_mod (workshop_id) VALUES (1)");
    run(mods::load_mods_state(*svc));

    start_service();
    start_and_wait(true, svc);
    finish();
    EXPECT_EQ(window->calls, (std::vector<std::string>{"reading 1", "result"}));
    ASSERT_TRUE(window->result);
    EXPECT_EQ(window->result->installed_count, 1);
    EXPECT_EQ(window->result->unlisted, std::vector<std::string>{"1"});
    EXPECT_EQ(mods_window->found, std::vector<std::int32_t>{1}) << "the Mods screen's notice";

    // The next start only shows what the first one kept.
    window->calls.clear();
    window->result.reset();
    start_service();
    // There is no done signal on this path, so the loop below polls for up to 6000 x 10 ms, one
    // minute, and stops once run_pending reports that it ran something.
    start_and_wait(false, svc);
    // Reading the store runs as a task of its own: wait for its post.
    for (int i = 0; i < 6000 && queue->run_pending() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    finish();
    // No "reading 1" here: the mods were not read again, yet the result still names the same mod.
    EXPECT_EQ(window->calls, std::vector<std::string>{"result"});
    ASSERT_TRUE(window->result);
    EXPECT_EQ(window->result->unlisted, std::vector<std::string>{"1"});
}

// The window's queue refusing its first post by throwing, as a post that
// finds no memory would: the check that made it ends there.
struct FirstPostThrows final : PostQueue {
    // Takes each post after the first, so the window can still be reached through this queue.
    std::shared_ptr<HeldPostQueue> rest;
    std::atomic<bool> thrown{false};
    bool queue(rt::UniqueFunction<void()> run) override {
        // exchange returns the old value, so exactly one call sees false and throws, even if two
        // arrive together.
        if (!thrown.exchange(true))
            throw std::runtime_error("no memory for the post");
        return rest->queue(std::move(run));
    }
};

TEST_F(ModcheckService, ACheckThatThrowsLeavesTheNextOneFreeToRun) {
    make_service({steam.root()});
    steam.install(1, 100, 1, "k", "1", 7);
    run(mods::load_mods_state(*svc));
    start_service();

    auto throwing = std::make_shared<FirstPostThrows>();
    throwing->rest = queue;
    auto [done_tx, done_rx] = rt::oneshot<Unit>();
    modcheck::Start s;
    s.run_now = true;
    // Only the app window's posts go through the throwing queue; the Mods screen keeps the
    // ordinary one.
    s.posts = AppPosts(throwing, window, nullptr);
    s.mods_posts = mods_posts;
    s.mods = svc;
    s.done = std::move(done_tx);
    (void)commands->send(std::move(s));
    // The done sender was dropped unsent when the check unwound, so the receiver wakes with
    // nothing instead of waiting forever.
    EXPECT_FALSE(run(done_rx.receive())) << "the check that threw never ended as checked";
    EXPECT_TRUE(throwing->thrown);

    // Same service, same channel: this passes only if the failed check did not leave the service
    // marked as busy.
    start_and_wait(true, svc);
    finish();
    // A single pair, from the second check; the post that threw never reached the window.
    EXPECT_EQ(window->calls, (std::vector<std::string>{"reading 1", "result"}));
}

TEST_F(ModcheckService, WithoutSteamTheChecksDoNothingAndFindingSteamRestarts) {
    // No make_service here, and Start carries a null mods service: the state in which Steam was
    // not found.
    start_service();
    start_and_wait(false, nullptr);
    (void)commands->send(modcheck::CheckAgain{});
    (void)commands->send(modcheck::FindSteam{}); // still none: nothing happens
    (void)commands->send(modcheck::OpenSteamSite{});
    finish();
    // One entry, from Start alone; CheckAgain and the failed FindSteam added nothing.
    EXPECT_EQ(window->calls, std::vector<std::string>{"no steam"});
    EXPECT_EQ(relaunches, 0);
    EXPECT_EQ(opened, std::vector<std::string>{std::string(steam_download_page)});

    steam_search = fs::path("/found/steam");
    window->calls.clear();
    start_service();
    start_and_wait(false, nullptr);
    (void)commands->send(modcheck::FindSteam{});
    finish();
    EXPECT_EQ(relaunches, 1);
    // With a folder found, the same command relaunches once and then closes this window.
    EXPECT_EQ(window->calls, (std::vector<std::string>{"no steam", "quit"}));
}

TEST(ModBackupSettingsInForce, AccountRowOverGlobalWithDefaults) {
    const fs::path data = "/data";
    struct Case {
        db::ModBackupSettings global;
        std::optional<db::ModBackupSettings> account;
        std::optional<mods::BackupSettings> expected;
    };
    using M = mods::BackupSettings;
    // An account's field wins where it is set, and the global one fills the gaps: "/acct" over
    // "/b", but 30 kept from the global row. If the first field ends up false or unset, there is
    // no result at all. An unset folder becomes "backups" under the data folder, and an unset
    // count becomes 7, as do the out-of-range 0 and 4294967296 (2^32, one more than 32 bits hold).
    const std::vector<Case> cases = {
        {{}, std::nullopt, std::nullopt},
        {{false, "/b", true, 3}, std::nullopt, std::nullopt},
        {{true, std::nullopt, std::nullopt, std::nullopt},
         std::nullopt,
         M{data / "backups", 7, true, false}},
        {{true, "/b", true, 0}, std::nullopt, M{"/b", 7, true, true}},
        {{true, "/b", true, 4294967296}, std::nullopt, M{"/b", 7, true, true}},
        {{true, "/b", false, 30},
         db::ModBackupSettings{std::nullopt, "/acct", true, std::nullopt},
         M{"/acct", 30, true, true}},
        {{true, "/b", false, 30},
         db::ModBackupSettings{false, std::nullopt, std::nullopt, 2},
         std::nullopt},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Fresh for each case, so an account row from an earlier case cannot leak into the next.
        // Without a row, account 5 falls back to the global settings.
        db::Settings s;
        s.mod_backup_setting.global = cases[i].global;
        if (cases[i].account)
            s.mod_backup_setting.accounts[5] = *cases[i].account;
        EXPECT_EQ(effective_mod_backup_setting(s, 5, data), cases[i].expected) << "case " << i;
    }
}
