// The maintenance service's handler on a real store and temporary folders:
// measuring, freeing (a second Free refused while one runs), the last
// crashed session and its dismissal, and a move (a second Move refused)
// that restarts once.

#include "app/src/maintenance/state.hpp"
#include "app/tests/maintenance/command_loop.hpp"
#include "app/tests/support/service_windows.hpp"
#include "db/src/mod_store.hpp"
#include "db/src/session.hpp"
#include "db/src/settings.hpp"
#include "db/tests/support.hpp"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>

namespace tarnik::app {
namespace {

namespace fs = std::filesystem;
using maintenance_cmd::Act;
using maintenance_cmd::Do;

struct RecordedMaintenance final : MaintenanceWindow {
    std::vector<ui::StorageState> results;
    std::vector<std::vector<CleanRowView>> rows;
    std::vector<bool> freeing_posts;
    std::vector<SessionView> sessions;
    std::vector<ui::MoveState> moves;
    void folders(std::string, std::string, std::string) override {}
    std::vector<std::string> sizes;
    void files_size(std::string size) override { sizes.push_back(std::move(size)); }
    void session(SessionView v) override { sessions.push_back(std::move(v)); }
    void crash_dismissed() override {}
    void install_id(std::string) override {}
    void storage_progress(std::int32_t) override {}
    void storage_result(ui::StorageState state, std::string, std::vector<CleanRowView> r) override {
        results.push_back(state);
        rows.push_back(std::move(r));
    }
    void freeing(bool on) override { freeing_posts.push_back(on); }
    void clean_panel_closed() override {}
    void move_preview(std::string, std::string) override {}
    void move_state(ui::MoveState state) override { moves.push_back(state); }
    void move_progress(std::string, std::int32_t) override { ++progress_posts; }
    int progress_posts = 0;
};

void age(const fs::path& p, std::int64_t days) {
    const timespec t{::time(nullptr) - days * 86400, 0};
    const timespec times[2] = {t, t};
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

struct ServiceFixture : ::testing::Test {
    db::test::TempDir t;
    db::DataPaths paths{t / "data", t / "state", t / "cache", t / "cache/takeover"};
    db::DatabaseService db;
    std::shared_ptr<HeldPostQueue> queue = std::make_shared<HeldPostQueue>();
    std::shared_ptr<RecordedMaintenance> window = std::make_shared<RecordedMaintenance>();
    std::shared_ptr<test::RecordingAppWindow> app = std::make_shared<test::RecordingAppWindow>();
    std::optional<MaintenanceState> s;
    std::optional<rt::Receiver<MaintenanceCommand>> rx;
    int relaunches = 0;
    const std::int64_t now = static_cast<std::int64_t>(::time(nullptr)) * 1000;

    void SetUp() override {
        for (const auto& f : {paths.data, paths.state / "logs", paths.takeover})
            fs::create_directories(f);
        db = db::test::open_service(paths.database());
        // Two kept versions unused for weeks, one used yesterday.
        for (auto [id, days] : {std::pair{101, 20}, {102, 9}, {103, 1}}) {
            const auto folder = paths.data / "backups" / std::to_string(id) / "0000ABCD";
            fs::create_directories(folder);
            std::ofstream(folder / "mod.pbo") << std::string(1000, 'b');
            db::ModBackup row;
            row.workshop_id = id;
            row.mod_hash = 0xABCD;
            row.backup_path = folder.string();
            row.created_at = now - days * 86'400'000;
            row.size = 1000;
            ASSERT_TRUE(db::test::run(db::store_mod_backup(db, row)));
        }
        std::ofstream(paths.state / "logs/old.log") << std::string(300, 'o');
        age(paths.state / "logs/old.log", 31);
        std::ofstream(paths.state / "logs/new.log") << "fresh";
    }

    boost::asio::awaitable<void> start() {
        auto [tx, receiver] = rt::channel<MaintenanceCommand>();
        rx.emplace(std::move(receiver));
        MaintenanceInit init;
        init.window = MaintenancePosts(queue, window, nullptr);
        init.app = AppPosts(queue, app, nullptr);
        init.commands = tx;
        init.executor = co_await boost::asio::this_coro::executor;
        init.hooks.least_measuring = std::chrono::milliseconds(0);
        init.hooks.dayz_running = [] { return false; };
        init.hooks.relaunch = [this](std::optional<fs::path>) -> Result<void, std::string> {
            ++relaunches;
            return {};
        };
        s.emplace(make_maintenance_state(std::move(init)));
        maintenance_cmd::Configure c;
        c.paths = paths;
        c.backups_folder = paths.data / "backups";
        c.db = db;
        c.data_from_command_line = true;
        dispatch(std::move(c));
    }

    void dispatch(MaintenanceCommand c) {
        maintenance_dispatch(*s, std::move(c));
        queue->run_pending();
    }

    boost::asio::awaitable<bool> until(const std::function<bool()>& holds) {
        const std::function<void(MaintenanceCommand)> take = [this](MaintenanceCommand c) {
            dispatch(std::move(c));
        };
        const bool held = co_await test::take_until(*rx, take, holds);
        co_return held;
    }

    int started(const std::string& task) const {
        auto it = s->started_tasks.find(task);
        return it == s->started_tasks.end() ? 0 : static_cast<int>(it->second);
    }

    // Ends the service's periodic tasks, so that the test's runtime runs
    // out of work.
    void stop_tasks() {
        if (s && s->files_task_stop)
            s->files_task_stop->cancel();
    }
};

TEST_F(ServiceFixture, MeasuresThenFreesOnlyWhatStillQualifiesOnce) {
    // Enough in the freed backup for the data folder's size to show it.
    std::ofstream(paths.data / "backups/101/0000ABCD/big.pbo") << std::string(4u << 20, 'b');
    db::test::run([&]() -> boost::asio::awaitable<void> {
        auto starting = start();
        co_await std::move(starting);
        dispatch(Do{Act::MeasureStorage});
        const std::function<bool()> measured = [&] { return window->results.size() == 1; };
        const bool measured_ok = co_await until(measured);
        EXPECT_TRUE(measured_ok);
        EXPECT_EQ(window->results.back(), ui::StorageState::Freeable);
        EXPECT_EQ(s->findings.backups.size(), 2u);
        EXPECT_EQ(s->findings.old_files.size(), 1u);
        // Meanwhile the second backup was used by a launch: it stays.
        EXPECT_TRUE(db::test::run(db::record_mod_backup_use(db, 102, now)));
        const std::function<bool()> sized = [&] { return window->sizes.size() == 1; };
        const bool sized_ok = co_await until(sized);
        EXPECT_TRUE(sized_ok);
        const auto size_before = s->files_size;

        dispatch(Do{Act::FreeSpace});
        dispatch(Do{Act::FreeSpace});
        EXPECT_EQ(started("free_space"), 1);
        // Freeing ends with a new measurement, and the status bar's files
        // size follows what was freed.
        const std::function<bool()> freed = [&] {
            return window->results.size() == 2 && window->sizes.size() == 2;
        };
        const bool freed_ok = co_await until(freed);
        EXPECT_TRUE(freed_ok);
        EXPECT_LT(s->files_size + (3u << 20), size_before);
        EXPECT_NE(window->sizes.back(), window->sizes.front());
        EXPECT_EQ(window->freeing_posts, (std::vector<bool>{true, false}));
        EXPECT_EQ(window->results.back(), ui::StorageState::AllClean);
        stop_tasks();
    }());
    EXPECT_FALSE(fs::exists(paths.data / "backups/101"));
    EXPECT_TRUE(fs::exists(paths.data / "backups/102/0000ABCD/mod.pbo"));
    EXPECT_TRUE(fs::exists(paths.data / "backups/103/0000ABCD/mod.pbo"));
    EXPECT_FALSE(fs::exists(paths.state / "logs/old.log"));
    EXPECT_TRUE(fs::exists(paths.state / "logs/new.log"));
    const auto rows = db::test::run(db::load_mod_backups(db));
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 2u);
}

TEST_F(ServiceFixture, ShowsTheCrashedSessionUntilItIsDismissed) {
    const auto profile = t / "profile";
    fs::create_directories(profile);
    std::ofstream(profile / "script_1.log")
        << "SCRIPT (E): boom\nMyMod/scripts/4_World/x.c:3 Function f\n";
    db::LastSession session;
    session.server_name = "Crashy";
    session.started_at = now - 3'600'000;
    session.ended_at = now - 3'000'000;
    session.outcome = db::SessionOutcome::Crashed;
    session.profile_path = profile.string();
    ASSERT_TRUE(db::test::run(db::record_last_session(db, session)));
    db::test::run([&]() -> boost::asio::awaitable<void> {
        auto starting = start();
        co_await std::move(starting);
        dispatch(Do{Act::LoadLastSession});
        // The service looks at once on Configure, and again when asked.
        const std::function<bool()> shown = [&] { return !window->sessions.empty(); };
        const bool shown_ok = co_await until(shown);
        EXPECT_TRUE(shown_ok);
        const auto& view = window->sessions.back();
        EXPECT_EQ(view.state, ui::SessionState::Crashed);
        EXPECT_EQ(view.crash_mod, "MyMod");
        EXPECT_FALSE(view.crash_dismissed);
        dispatch(Do{Act::DismissCrash});
        // Once stored, the dismissal holds for the next look.
        for (int i = 0; i < 400; ++i) {
            auto settings = co_await db::load_settings(db);
            if (settings && settings->app_setting.crash_dismissed_at == session.started_at)
                break;
            boost::asio::steady_timer pause(co_await boost::asio::this_coro::executor,
                                            std::chrono::milliseconds(50));
            co_await pause.async_wait(boost::asio::use_awaitable);
        }
        dispatch(Do{Act::LoadLastSession});
        const std::function<bool()> dismissed = [&] {
            return !window->sessions.empty() && window->sessions.back().crash_dismissed;
        };
        const bool dismissed_ok = co_await until(dismissed);
        EXPECT_TRUE(dismissed_ok);
        stop_tasks();
    }());
}

TEST_F(ServiceFixture, MovesOnceAndRestartsThere) {
    db::test::run([&]() -> boost::asio::awaitable<void> {
        auto starting = start();
        co_await std::move(starting);
        // Inside the data folder: refused before anything starts.
        dispatch(maintenance_cmd::NewPlaceChosen{paths.data / "sub"});
        EXPECT_FALSE(s->new_place);
        dispatch(maintenance_cmd::NewPlaceChosen{t / "elsewhere"});
        EXPECT_TRUE(s->new_place);
        // The panel asks first, with the new place's free space.
        const std::function<bool()> asked = [&] { return !window->moves.empty(); };
        const bool asked_ok = co_await until(asked);
        EXPECT_TRUE(asked_ok);
        dispatch(Do{Act::MoveFiles});
        dispatch(Do{Act::MoveFiles});
        EXPECT_EQ(started("move_data_folder"), 1);
        const std::function<bool()> ended = [&] { return !s->moving; };
        const bool ended_ok = co_await until(ended);
        EXPECT_TRUE(ended_ok);
        stop_tasks();
    }());
    EXPECT_EQ(relaunches, 1);
    EXPECT_EQ(window->moves,
              (std::vector<ui::MoveState>{ui::MoveState::Confirm, ui::MoveState::Moving}));
    ASSERT_TRUE(s->new_place);
    EXPECT_TRUE(fs::exists(*s->new_place / "client.db"));
    EXPECT_TRUE(fs::exists(*s->new_place / "backups/101/0000ABCD/mod.pbo"));
}

// A move of many small files reaches the window at most 30 times a second,
// however many files it reports, and once more at its total.
TEST_F(ServiceFixture, AMovesProgressReachesTheWindowAtMostThirtyTimesASecond) {
    for (int i = 0; i < 4000; ++i) {
        const auto folder = paths.data / "Profiles" / std::to_string(i / 100);
        fs::create_directories(folder);
        std::ofstream(folder / (std::to_string(i) + ".txt")) << "x";
    }
    const auto began = std::chrono::steady_clock::now();
    db::test::run([&]() -> boost::asio::awaitable<void> {
        auto starting = start();
        co_await std::move(starting);
        dispatch(maintenance_cmd::NewPlaceChosen{t / "elsewhere"});
        const std::function<bool()> asked = [&] { return !window->moves.empty(); };
        const bool asked_ok = co_await until(asked);
        EXPECT_TRUE(asked_ok);
        dispatch(Do{Act::MoveFiles});
        const std::function<bool()> ended = [&] { return !s->moving; };
        const bool ended_ok = co_await until(ended);
        EXPECT_TRUE(ended_ok);
        stop_tasks();
    }());
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    ASSERT_TRUE(s->new_place);
    EXPECT_TRUE(fs::exists(*s->new_place / "Profiles/39/3999.txt"));
    EXPECT_GE(window->progress_posts, 1);
    EXPECT_LE(window->progress_posts, static_cast<int>(seconds * 30) + 2) << seconds << " s";
}

// Copy Install ID copies only a known ID: before the store has given it,
// nothing is copied and nothing says it was.
TEST_F(ServiceFixture, CopiesTheInstallIdOnlyOnceItIsKnown) {
    db::test::run([&]() -> boost::asio::awaitable<void> {
        auto starting = start();
        co_await std::move(starting);
        dispatch(Do{Act::CopyInstallId});
        EXPECT_TRUE(app->clipboard.empty());
        EXPECT_TRUE(app->toasts.empty());
        const std::string digest = "0123456789abcdef0123456789abcdef";
        dispatch(maintenance_cmd::InstallIdReady{digest});
        dispatch(Do{Act::CopyInstallId});
        EXPECT_EQ(app->clipboard, std::vector<std::string>{install_id_shown(digest)});
        EXPECT_EQ(app->toasts,
                  std::vector<std::string>{
                      std::to_string(static_cast<int>(ui::ToastKind::InstallIdCopied)) + " "});
        stop_tasks();
    }());
}

TEST(MoveProgressPacer, LetsThroughOneReportAGapAndTheTotal) {
    using std::chrono::milliseconds;
    const auto t0 = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    MoveProgressPacer pacer;
    struct Case {
        std::int64_t at_ms;
        std::uint64_t copied;
        bool due;
    };
    // The total is 100.
    for (const Case c : {Case{0, 1, true}, Case{1, 2, false}, Case{33, 3, false}, Case{34, 4, true},
                         Case{40, 100, true}, Case{41, 100, false}, Case{74, 100, true}}) {
        SCOPED_TRACE(c.at_ms);
        EXPECT_EQ(pacer.due(c.copied, 100, t0 + milliseconds(c.at_ms)), c.due);
    }
}

} // namespace
} // namespace tarnik::app
