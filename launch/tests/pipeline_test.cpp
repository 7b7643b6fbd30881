// A launch of a saved server from Launch to DayZ's end: the pipeline with
// stand-ins for Steam's wait, the server's answers and the mods service,
// a real store, and the stand-in Steam client that plays DayZ in a fake
// process folder.

#include "db/src/session.hpp"
#include "db/src/settings.hpp"
#include "db/tests/servers_fixture.hpp"
#include "launch/src/offline.hpp"
#include "launch/src/pipeline.hpp"
#include "launch/src/services_env.hpp"
#include "launch/tests/support.hpp"
#include "rt/src/runtime.hpp"
#include "steam-install/src/install.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>

using namespace tarnik::launch;
using namespace tarnik::launch::test;
using namespace boost::asio::experimental::awaitable_operators;
namespace fs = std::filesystem;
namespace asio = boost::asio;
namespace rt = tarnik::rt;
using tarnik::mods::ModState;
using K = tarnik::mods::ModStateKind;

namespace {

std::string path_with(const fs::path& first) {
    const char* old = std::getenv("PATH");
    return first.string() + ":" + (old ? old : "/usr/bin:/bin");
}

ModState mod(K kind, std::uint64_t id, std::string name) {
    ModState m;
    m.kind = kind;
    m.workshop_id = id;
    m.name = std::move(name);
    return m;
}

// Everything the launch asks of the rest of the program, scripted.
// Awaits `a` and keeps its value. The launches and their readers are joined
// as awaitable<void>s: joining values compiles a spawn and a group of
// Asio's for every pair of value types.
template <class T>
asio::awaitable<void> keep(asio::awaitable<T> a, std::optional<T>& out) {
    auto value = co_await std::move(a);
    out.emplace(std::move(value));
}

class ScriptedEnv : public LaunchEnv {
public:
    std::optional<tarnik::steam_install::SteamInstall> install;
    const tarnik::db::DatabaseService* store = nullptr;

    std::optional<LaunchEnd> steam_end;
    bool steam_waits_for_cancel = false;
    std::optional<InfoAnswer> info;
    std::optional<RulesAnswer> rules;
    std::optional<std::vector<DlcAnswer>> dlc;
    bool dlc_silent = false;
    std::vector<std::uint32_t> dlc_asked;
    // Each read of the mod states takes the next; the last one stays.
    std::deque<std::optional<std::vector<ModState>>> states{std::vector<ModState>{}};
    std::optional<std::vector<ModState>> linked;
    int link_calls = 0;
    std::size_t link_count = 0; // links made per linked mod (to fill the line)
    std::optional<FixStep> fix_asked;
    ModFixOutcome fix_outcome = ModFixOutcome::GoOn;
    int queries = 0;
    rt::Semaphore lock{1};

    const std::optional<tarnik::steam_install::SteamInstall>& steam() const override {
        return install;
    }
    const tarnik::db::DatabaseService& db() const override { return *store; }

    asio::awaitable<std::optional<LaunchEnd>>
    wait_for_steam(std::function<void(LaunchPhase, std::uint32_t)> phase,
                   rt::CancelToken cancel) override {
        if (steam_waits_for_cancel) {
            phase(LaunchPhase::WaitingSteam, 3);
            co_await cancel.cancelled();
            co_return LaunchEnd{end::Cancelled{}};
        }
        co_return steam_end;
    }
    asio::awaitable<std::optional<InfoAnswer>> query_info(QueryTarget) override {
        ++queries;
        co_return info;
    }
    asio::awaitable<std::optional<RulesAnswer>> query_rules(QueryTarget) override {
        ++queries;
        co_return rules;
    }
    asio::awaitable<std::optional<std::vector<DlcAnswer>>>
    query_dlc(std::vector<std::uint32_t> apps) override {
        dlc_asked = apps;
        if (dlc_silent) {
            asio::steady_timer never(co_await asio::this_coro::executor, std::chrono::hours(1));
            co_await never.async_wait(asio::use_awaitable);
        }
        co_return dlc;
    }
    asio::awaitable<void> reload_installed_mods() override { co_return; }
    asio::awaitable<std::optional<std::vector<ModState>>> mod_states(std::int64_t) override {
        auto s = states.front();
        if (states.size() > 1)
            states.pop_front();
        co_return s;
    }
    std::vector<OfflineWorkshopMod> profile_asked;
    asio::awaitable<std::optional<std::vector<ModState>>>
    profile_mod_states(std::vector<OfflineWorkshopMod> mods) override {
        profile_asked = mods;
        auto s = co_await mod_states(0);
        co_return s;
    }
    asio::awaitable<tarnik::mods::LinkResult<tarnik::mods::LaunchLinks>>
    link_mods(std::optional<std::vector<ModState>> mods) override {
        ++link_calls;
        linked = mods;
        tarnik::mods::LaunchLinks links;
        links.game_folder = *install->dayz_dir;
        for (const auto& m : mods.value_or(std::vector<ModState>{}))
            for (std::size_t i = 0; i < std::max<std::size_t>(link_count, 1); ++i)
                links.links.push_back(
                    {m.name, *install->dayz_dir / "TNK" / ("@" + m.name), m.workshop_id});
        co_return links;
    }
    asio::awaitable<ModFixOutcome> run_mod_fix(FixStep step) override {
        step.observe(LaunchPhase::Downloading, 0, static_cast<std::uint32_t>(step.mods.size()), 40);
        fix_asked = std::move(step);
        co_return fix_outcome;
    }
    std::optional<ProfileChoice> choice;
    asio::awaitable<std::optional<ProfileChoice>>
    profile_choice(std::int64_t, std::int64_t, std::optional<std::int64_t>) override {
        co_return choice;
    }
    rt::Semaphore steam_operations_lock() override { return lock; }
};

class PipelineTest : public tarnik::db::test::ServersStoreTest {
protected:
    TempDir t;
    const fs::path bin = t / "bin";
    const fs::path proc = t / "proc";
    const fs::path records = t / "records";
    const fs::path profiles = t / "profiles";
    const fs::path steam_root = t / "steam";
    const fs::path dayz = steam_root / "steamapps/common/DayZ";
    const fs::path hold = t / "hold";

    ScopedEnv path{"PATH", path_with(bin)};
    ScopedEnv record_to{"TARNIK_FAKE_RECORD", records.string()};
    ScopedEnv fake_bin{"TARNIK_FAKE_BIN", bin.string()};
    ScopedEnv fake_proc{"TARNIK_FAKE_PROC", proc.string()};
    ScopedEnv held_by{"TARNIK_FAKE_DAYZ_HOLD", hold.string()};
    ScopedEnv no_dump{"TARNIK_FAKE_DAYZ_DUMP", std::nullopt};

    std::shared_ptr<ScriptedEnv> env = std::make_shared<ScriptedEnv>();
    LaunchInput input;
    std::int64_t account = 0;
    LogCapture log;

    // What the launch posted and asked, and how it was answered.
    std::vector<LaunchStatus> statuses;
    std::vector<SummaryRequest> questions;
    std::deque<SummaryAnswer> answers;
    // Cancel pressed when the launch first posts this phase.
    std::optional<LaunchPhase> cancel_at;

    void SetUp() override {
        for (const auto& d : {bin, proc, records, profiles, dayz})
            fs::create_directories(d);
        for (const char* name : {"steam", "flatpak", "DayZ_x64.exe"})
            fs::create_symlink(TARNIK_FAKE_STEAM, bin / name);
        ASSERT_EQ(::mkfifo(hold.c_str(), 0600), 0);

        configure(*env);

        input.server.id = insert_server("10.0.0.5", 2302);
        input.server.name = "Alpha";
        input.server.address = "10.0.0.5";
        input.server.game_port = 2302;
        input.server.query_port = 27016;
        account = insert_account(76561198000000001);
        input.account.id = account;
        input.account.player = LaunchPlayer{"Survivor", std::nullopt, 76561198000000001};
        input.profiles.profiles = profiles;
    }

    void configure(ScriptedEnv& e) {
        tarnik::steam_install::SteamInstall s;
        s.root = steam_root;
        s.home = t.path();
        s.libraries = {steam_root};
        s.dayz_dir = dayz;
        e.install = s;
        e.store = &db;
        e.proc = proc;
        e.timings.poll_interval = std::chrono::milliseconds(2);
        e.timings.start_timeout = std::chrono::hours(1);
        e.timings.end_grace = std::chrono::milliseconds(0);
        e.timings.quit_early_limit = std::chrono::milliseconds(0);
        e.timings.steam_hold = std::chrono::hours(1);
        e.info = InfoAnswer{false, "1.30.164289", 10, 60, std::nullopt};
        e.rules = RulesAnswer{};
    }

    static void release(const fs::path& fifo) {
        int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
    }

    asio::awaitable<bool> read_statuses(rt::Receiver<LaunchStatus> rx) {
        for (;;) {
            auto s = co_await rx.receive();
            if (!s)
                break;
            // DayZ runs: let it end, as a player quitting would.
            if (s->phase == LaunchPhase::Running &&
                (statuses.empty() || statuses.back().phase != LaunchPhase::Running)) {
                auto let_go = [fifo = hold] { release(fifo); };
                co_await rt::spawn_blocking(std::move(let_go));
            }
            if (cancel_at && s->phase == *cancel_at)
                input.cancel.cancel();
            statuses.push_back(std::move(*s));
        }
        co_return true;
    }

    asio::awaitable<bool> answer_questions(rt::Receiver<SummaryRequest> rx) {
        for (;;) {
            auto q = co_await rx.receive();
            if (!q)
                break;
            auto reply = std::move(q->reply);
            questions.push_back(std::move(*q));
            if (!answers.empty()) {
                reply->send(answers.front());
                answers.pop_front();
            }
            // No answer left: the reply slot goes unanswered.
        }
        co_return true;
    }

    std::optional<LaunchEnd> launch() {
        std::optional<LaunchEnd> ended;
        auto body = [&]() -> asio::awaitable<void> {
            auto [status_tx, status_rx] = rt::channel<LaunchStatus>();
            auto [summary_tx, summary_rx] = rt::channel<SummaryRequest>();
            LaunchChannels channels{std::move(status_tx), std::move(summary_tx)};
            auto task = launch_task(input, env, std::move(channels));
            auto reading = read_statuses(std::move(status_rx));
            auto answering = answer_questions(std::move(summary_rx));
            std::optional<std::optional<LaunchEnd>> end;
            std::optional<bool> read, answered;
            auto task_kept = keep(std::move(task), end);
            auto reading_kept = keep(std::move(reading), read);
            auto answering_kept = keep(std::move(answering), answered);
            co_await (std::move(task_kept) && std::move(reading_kept) && std::move(answering_kept));
            ended = std::move(*end);
        };
        run(body());
        return ended;
    }

    // The same, for an offline profile's launch.
    std::optional<LaunchEnd> launch_offline(const OfflineLaunchInput& offline) {
        std::optional<LaunchEnd> ended;
        auto body = [&]() -> asio::awaitable<void> {
            auto [status_tx, status_rx] = rt::channel<LaunchStatus>();
            auto [summary_tx, summary_rx] = rt::channel<SummaryRequest>();
            LaunchChannels channels{std::move(status_tx), std::move(summary_tx)};
            auto task = offline_launch_task(offline, env, std::move(channels));
            auto reading = read_statuses(std::move(status_rx));
            auto answering = answer_questions(std::move(summary_rx));
            std::optional<std::optional<LaunchEnd>> end;
            std::optional<bool> read, answered;
            auto task_kept = keep(std::move(task), end);
            auto reading_kept = keep(std::move(reading), read);
            auto answering_kept = keep(std::move(answering), answered);
            co_await (std::move(task_kept) && std::move(reading_kept) && std::move(answering_kept));
            ended = std::move(*end);
        };
        run(body());
        return ended;
    }

    nlohmann::json steam_record() const {
        return nlohmann::json::parse(read_file(records / "steam.json"));
    }
    bool steam_started() const { return fs::exists(records / "steam.json"); }

    std::vector<LaunchPhase> phases() const {
        std::vector<LaunchPhase> out;
        for (const auto& s : statuses)
            if (out.empty() || out.back() != s.phase)
                out.push_back(s.phase);
        return out;
    }
};

using P = LaunchPhase;

} // namespace

TEST_F(PipelineTest, ASeededServerChecksStartsSteamRunsDayZAndRecordsTheSession) {
    input.password = "hunter2";
    env->states = {std::vector{mod(K::Ready, 1559212036, "CF")}};

    auto ended = launch();

    EXPECT_EQ(ended, std::nullopt) << end_debug_form(*ended);
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(phases(), (std::vector{P::Checking, P::Starting, P::Running, P::Idle}));
    EXPECT_EQ(statuses.back().counters[counter_end_kind], 0u);
    EXPECT_EQ(statuses.back().detail, "");
    EXPECT_EQ(env->queries, 2);

    auto argv = steam_record()["argv"].get<std::vector<std::string>>();
    const auto profile = profiles / "76561198000000001/Default";
    EXPECT_EQ(argv, (std::vector<std::string>{"steam", "-applaunch", "221100", "--", "-nolauncher",
                                              "-mod=TNK\\@CF", "-connect=10.0.0.5:2302",
                                              "-password=hunter2", "-name=Survivor",
                                              "-profiles=" + steam_profile_path(profile.string())}))
        << steam_record()["argv"].dump();
    EXPECT_TRUE(fs::is_directory(profile));

    auto session = run(tarnik::db::load_last_session(db)).value();
    ASSERT_TRUE(session);
    EXPECT_EQ(session->outcome, tarnik::db::SessionOutcome::Normal);
    EXPECT_EQ(session->server_name, "Alpha");
    EXPECT_EQ(count("FROM play_time WHERE server_id = ?1", input.server.id), 1);
    EXPECT_EQ(count("FROM server WHERE last_played_at IS NOT NULL AND id = ?1", input.server.id),
              1);

    for (const auto& line : log.lines())
        EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
    EXPECT_TRUE(log.contains("outcome=played"));
}

TEST_F(PipelineTest, TheSummaryIsAskedOnlyWithFindingsAndItsAnswerDecides) {
    // A host name can't be queried: NoAnswer, and the stored DLC bit 2 is
    // checked with Steam.
    input.server.address = "alpha.example";
    input.server.last_dlc = 1u << 2;
    env->dlc = std::vector{DlcAnswer{badlands_app, false, false}};

    answers = {SummaryAnswer{std::nullopt, false, SummaryChoice::GoOn}};
    auto ended = launch();
    EXPECT_EQ(env->queries, 0);
    EXPECT_EQ(env->dlc_asked, std::vector<std::uint32_t>{badlands_app});
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].findings,
              (std::vector<PreLaunchFinding>{finding::DlcNotOwned{"Badlands", badlands_app},
                                             finding::NoAnswer{}}));
    // Going on doesn't help without the DLC.
    EXPECT_EQ(ended, LaunchEnd{end::DlcNotOwned{{"Badlands"}}});
    EXPECT_EQ(statuses.back().counters[counter_end_kind], 12u);
    EXPECT_FALSE(steam_started());

    // Unanswered: Cancelled, and the phase before the question comes back.
    statuses.clear();
    questions.clear();
    env->dlc = std::vector{DlcAnswer{badlands_app, true, true}};
    ended = launch();
    EXPECT_EQ(ended, LaunchEnd{end::Cancelled{}});
    EXPECT_EQ(phases(), (std::vector{P::Checking, P::WaitingAnswer, P::Checking, P::Idle}));
    EXPECT_FALSE(steam_started());
}

TEST_F(PipelineTest, SteamSilentAboutDlcLeavesThemUncheckedAndAnUpdateRunningEndsTheLaunch) {
    input.server.last_dlc = 1u << 2;
    env->dlc_silent = true;
    env->dlc_limit = std::chrono::milliseconds(20);
    write_file(steam_root / "steamapps/appmanifest_221100.acf",
               "\"AppState\" { \"StateFlags\" \"1026\" }");
    answers = {SummaryAnswer{std::nullopt, false, SummaryChoice::GoOn}};
    auto ended = launch();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].findings,
              (std::vector<PreLaunchFinding>{finding::UpdateRunning{},
                                             finding::DlcUnchecked{{"Badlands"}}}));
    EXPECT_EQ(ended, LaunchEnd{end::Start{"a DayZ update is running in Steam"}});
    EXPECT_FALSE(steam_started());
}

TEST_F(PipelineTest, TheMissingModsAnswers) {
    const auto cf = mod(K::Ready, 1, "CF");
    const auto missing = mod(K::Missing, 2, "Trader");
    input.password = "";
    input.account.mod_fix = 0; // ask first

    struct Case {
        SummaryChoice choice;
        ModFixOutcome fix;
        bool fix_runs;
        std::optional<LaunchEnd> end;
        std::vector<std::uint64_t> linked;
    };
    const Case cases[] = {
        // Launch without them: no download, and Trader stays out of -mod=.
        {SummaryChoice::WithoutFixing, ModFixOutcome::GoOn, false, std::nullopt, {1}},
        // Fix, then launch with both.
        {SummaryChoice::GoOn, ModFixOutcome::GoOn, true, std::nullopt, {1, 2}},
        // The fix stopped by the user.
        {SummaryChoice::GoOn, ModFixOutcome::Stopped, true, LaunchEnd{end::Cancelled{}}, {}},
    };
    for (const auto& c : cases) {
        statuses.clear();
        questions.clear();
        fs::remove_all(records);
        fs::create_directories(records);
        env->fix_asked.reset();
        env->linked.reset();
        env->states = {std::vector{cf, missing}, std::vector{cf, mod(K::Ready, 2, "Trader")}};
        env->fix_outcome = c.fix;
        answers = {SummaryAnswer{std::nullopt, false, c.choice}};
        auto ended = launch();
        const auto label = static_cast<int>(c.choice) * 10 + static_cast<int>(c.fix);
        EXPECT_EQ(ended, c.end) << label;
        ASSERT_EQ(questions.size(), 1u) << label;
        EXPECT_EQ(questions[0].findings,
                  (std::vector<PreLaunchFinding>{finding::Mods{
                      mods_finding::Ask{{{std::nullopt, "Trader", FindingMod::Missing}}}}}));
        EXPECT_EQ(env->fix_asked.has_value(), c.fix_runs) << label;
        if (c.fix_runs) {
            EXPECT_EQ(env->fix_asked->mods, std::vector{missing});
            auto downloading = std::find_if(statuses.begin(), statuses.end(),
                                            [](auto& s) { return s.phase == P::Downloading; });
            ASSERT_NE(downloading, statuses.end());
            EXPECT_EQ(downloading->counters, (std::array<std::uint32_t, 4>{0, 1, 40, 0}));
        }
        std::vector<std::uint64_t> linked;
        for (const auto& m : env->linked.value_or(std::vector<ModState>{}))
            linked.push_back(m.workshop_id);
        EXPECT_EQ(linked, c.linked) << label;
        EXPECT_EQ(steam_started(), !c.end) << label;
    }
}

TEST_F(PipelineTest, ModsStillNotReadyAfterTheFixAskAgain) {
    input.password = "";
    input.account.mod_fix = 1; // fix automatically
    input.account.auto_launch = true;
    const auto missing = mod(K::Missing, 2, "Trader");
    env->states = {std::vector{missing}, std::vector{missing}};
    env->fix_outcome = ModFixOutcome::GoOnWithout;
    auto ended = launch();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].findings,
              (std::vector<PreLaunchFinding>{finding::Mods{
                  mods_finding::NotReady{{{std::nullopt, "Trader", FindingMod::Missing}}}}}));
    EXPECT_EQ(ended, LaunchEnd{end::NotReady{{"Trader"}}});
    EXPECT_EQ(statuses.back().detail, "Trader");
}

TEST_F(PipelineTest, CancelEndsOnlyTheWaitForSteam) {
    input.password = "";
    env->steam_waits_for_cancel = true;
    cancel_at = P::WaitingSteam;
    auto ended = launch();
    EXPECT_EQ(ended, LaunchEnd{end::Cancelled{}});
    EXPECT_EQ(phases(), (std::vector{P::Checking, P::WaitingSteam, P::Idle}));
    EXPECT_EQ(statuses[1].wait_seconds, 3u);

    // Cancel pressed at the summary changes nothing: the answer decides.
    statuses.clear();
    env->steam_waits_for_cancel = false;
    input.cancel = rt::CancelToken();
    input.server.query_port.reset();
    cancel_at = P::WaitingAnswer;
    answers = {SummaryAnswer{std::nullopt, false, SummaryChoice::GoOn}};
    ended = launch();
    EXPECT_EQ(ended, std::nullopt) << end_debug_form(*ended);
    EXPECT_TRUE(steam_started());
}

TEST_F(PipelineTest, AStoredTroubleClearsTheCachesOnceAndACrashStoresIt) {
    input.password = "";
    run(tarnik::db::set_launch_trouble(db, tarnik::db::LaunchTrouble::DidNotStart));
    const auto profile = profiles / "76561198000000001/Default";
    fs::create_directories(profile / "users/cache");
    fs::create_directories(dayz / "shadercache");
    ScopedEnv dump{"TARNIK_FAKE_DAYZ_DUMP", "1"};

    auto ended = launch();
    EXPECT_EQ(ended, LaunchEnd{end::Crashed{}});
    EXPECT_EQ(phases(),
              (std::vector{P::Checking, P::ClearingCaches, P::Starting, P::Running, P::Idle}));
    EXPECT_EQ(statuses.back().counters[counter_end_kind], 8u);
    EXPECT_FALSE(fs::exists(profile / "users/cache"));
    EXPECT_FALSE(fs::exists(dayz / "shadercache"));
    EXPECT_TRUE(log.contains("cleared=2"));
    // The crash is the next launch's trouble.
    EXPECT_EQ(run(tarnik::db::load_settings(db))->trouble, "crashed");
    auto session = run(tarnik::db::load_last_session(db)).value();
    ASSERT_TRUE(session);
    EXPECT_EQ(session->outcome, tarnik::db::SessionOutcome::Crashed);
    EXPECT_TRUE(session->crash_dump);
}

TEST_F(PipelineTest, EndsBeforeDayZStarts) {
    struct Case {
        const char* label;
        std::function<void(ScriptedEnv&, LaunchInput&)> arrange;
        LaunchEnd end;
    };
    const Case cases[] = {
        {"no Steam", [](ScriptedEnv& e, [[maybe_unused]] LaunchInput& in) { e.install.reset(); },
         end::NoSteam{}},
        {"no DayZ",
         [](ScriptedEnv& e, [[maybe_unused]] LaunchInput& in) { e.install->dayz_dir.reset(); },
         end::NoDayz{}},
        {"Steam closed",
         [](ScriptedEnv& e, [[maybe_unused]] LaunchInput& in) { e.steam_end = end::SteamClosed{}; },
         end::SteamClosed{}},
        {"a word that sets the server",
         []([[maybe_unused]] ScriptedEnv& e, LaunchInput& in) {
             in.server.extra_arguments = "-CONNECT=1.2.3.4";
         },
         end::Start{"-CONNECT"}},
        {"too many mods for the line",
         [](ScriptedEnv& e, [[maybe_unused]] LaunchInput& in) {
             e.states = {std::vector{mod(K::Ready, 1, std::string(200, 'm'))}};
             e.link_count = 60;
         },
         end::Links{""}},
    };
    for (const auto& c : cases) {
        statuses.clear();
        input.server.extra_arguments.clear();
        env = std::make_shared<ScriptedEnv>();
        configure(*env);
        c.arrange(*env, input);
        input.password = "";
        auto ended = launch();
        ASSERT_TRUE(ended) << c.label;
        EXPECT_EQ(ended->index(), c.end.index()) << c.label << " " << end_debug_form(*ended);
        if (auto* s = std::get_if<end::Start>(&*ended)) {
            EXPECT_NE(s->text.find("-CONNECT"), std::string::npos) << s->text;
        }
        EXPECT_FALSE(steam_started()) << c.label;
        EXPECT_EQ(statuses.back().phase, P::Idle);
    }
}

TEST_F(PipelineTest, AServerJoinedOnceLaunchesAndLeavesNothingOfItStored) {
    // Id 0: never stored. Its password comes with the join, or is typed in
    // the summary; "Remember it" has nowhere to keep it.
    input.server.id = 0;
    input.server.name = "Just Once";
    input.server.password_state = tarnik::db::PasswordState::Needed;
    answers = {SummaryAnswer{std::string("typed"), true, SummaryChoice::GoOn}};

    auto ended = launch();

    EXPECT_EQ(ended, std::nullopt) << end_debug_form(*ended);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].server_id, 0);
    EXPECT_EQ(questions[0].password, PasswordNeed::Needed);
    auto argv = steam_record()["argv"].get<std::vector<std::string>>();
    EXPECT_NE(std::find(argv.begin(), argv.end(), "-password=typed"), argv.end())
        << steam_record()["argv"].dump();
    EXPECT_EQ(count("FROM play_time WHERE ?1 = ?1", 0), 0);
    EXPECT_EQ(count("FROM secret WHERE ?1 = ?1", 0), 0);
    EXPECT_EQ(count("FROM server WHERE last_played_at IS NOT NULL AND ?1 = ?1", 0), 0);
    EXPECT_FALSE(log.contains(" warning ")) << "a write for a server that isn't stored was tried";
    // The session itself is the player's, whichever server it was on.
    auto session = run(tarnik::db::load_last_session(db)).value();
    ASSERT_TRUE(session);
    EXPECT_EQ(session->server_name, "Just Once");
}

TEST_F(PipelineTest, TheAccountsProfileChoiceForTheServerOrItsGroupSetsNameAndFolder) {
    // The store's choice as the program's environment reads it: the
    // server's own, else its group's, each part on its own.
    {
        auto c = direct();
        c.execute("INSERT INTO server_group (name, created_at) VALUES ('G', 1000)");
        const auto group = c.last_insert_rowid();
        c.execute("UPDATE server SET group_id = ?1 WHERE id = ?2", group, input.server.id);
        c.execute("INSERT INTO group_profile_choice (account_id, group_id, name_override, "
                  "profile_path) VALUES (?1, ?2, 'GroupName', 'Group:Squad')",
                  account, group);
        input.server.group_id = group;
    }
    tarnik::launch::LaunchServices services;
    services.db = db;
    ServicesLaunchEnv real(std::move(services));
    auto read = [&] {
        return run(real.profile_choice(account, input.server.id, input.server.group_id));
    };
    EXPECT_EQ(read(), (ProfileChoice{"GroupName", "Group:Squad"}));
    direct().execute("INSERT INTO server_profile_choice (account_id, server_id, name_override) "
                     "VALUES (?1, ?2, 'OwnName')",
                     account, input.server.id);
    EXPECT_EQ(read(), (ProfileChoice{"OwnName", "Group:Squad"}));
    EXPECT_EQ(run(real.profile_choice(account, input.server.id, std::nullopt)),
              (ProfileChoice{"OwnName", std::nullopt}));

    // The launch takes the name and the folder before the account's own.
    env->choice = read();
    input.password = "";
    auto ended = launch();
    EXPECT_EQ(ended, std::nullopt) << end_debug_form(*ended);
    auto argv = steam_record()["argv"].get<std::vector<std::string>>();
    EXPECT_NE(std::find(argv.begin(), argv.end(), "-name=OwnName"), argv.end());
    EXPECT_TRUE(fs::is_directory(profiles / "76561198000000001/Squad"))
        << steam_record()["argv"].dump();
}

namespace {

// An offline profile with a stored row, as the offline profiles service
// hands it to the list.
OfflineLaunchInput offline_input(const LaunchInput& server_input, std::int64_t profile_id) {
    OfflineLaunchInput in;
    in.profile.id = profile_id;
    in.profile.name = "Solo";
    in.account = server_input.account;
    in.profiles = server_input.profiles;
    return in;
}

} // namespace

TEST_F(PipelineTest, AnOfflineProfileStartsDayZWithItsModsAndNoServer) {
    direct().execute("INSERT INTO offline_profile (id, name, created_at) VALUES (7, 'Solo', 1)");
    const auto local = t / "mine/@Local";
    fs::create_directories(local);
    auto in = offline_input(input, 7);
    in.profile.branch = OfflineBranch::Experimental;
    in.profile.player_name = "Hermit";
    in.profile.profile_path = "Group:Solo";
    in.profile.extra_arguments = "-dologs";
    // The local folder comes first in the profile, yet follows the
    // Workshop mods on the line.
    in.profile.mods = {OfflineMod{0, local.string(), std::nullopt}, OfflineMod{1559212036, {}, {}}};
    in.workshop_mods = {OfflineWorkshopMod{1559212036, "CF"}};
    env->states = {std::vector{mod(K::Ready, 1559212036, "CF")}};

    auto ended = launch_offline(in);

    EXPECT_EQ(ended, std::nullopt) << end_debug_form(*ended);
    EXPECT_EQ(env->queries, 0) << "an offline launch asks no server";
    EXPECT_TRUE(env->dlc_asked.empty());
    EXPECT_EQ(env->profile_asked, in.workshop_mods);
    EXPECT_EQ(phases(), (std::vector{P::Checking, P::Starting, P::Running, P::Idle}));
    for (const auto& s : statuses)
        EXPECT_EQ(s.server_id, -7);
    auto argv = steam_record()["argv"].get<std::vector<std::string>>();
    const auto profile = profiles / "76561198000000001/Solo";
    EXPECT_EQ(argv, (std::vector<std::string>{
                        "steam", "-applaunch", "1024020", "--", "-nolauncher",
                        "-mod=TNK\\@CF;" + steam_profile_path(local.string()), "-name=Hermit",
                        "-profiles=" + steam_profile_path(profile.string()), "-dologs"}))
        << steam_record()["argv"].dump();

    EXPECT_EQ(count("FROM offline_profile WHERE last_launched_at IS NOT NULL AND id = ?1", 7), 1);
    EXPECT_EQ(count("FROM play_time WHERE ?1 = ?1", 0), 0);
    auto session = run(tarnik::db::load_last_session(db)).value();
    ASSERT_TRUE(session);
    EXPECT_EQ(session->server_name, "Solo");
    EXPECT_TRUE(log.contains("handing DayZ over, offline"));
    EXPECT_TRUE(log.contains("the offline launch ended profile=7"));
}

TEST_F(PipelineTest, OfflineLaunchesThatEndEarlyOrAsk) {
    TempDir elsewhere; // outside the Steam home the fixture gives
    const auto outside = elsewhere / "@Local";
    fs::create_directories(outside);
    struct Case {
        const char* label;
        std::function<void(ScriptedEnv&, OfflineLaunchInput&)> arrange;
        std::optional<LaunchEnd> end;
        std::size_t questions;
    };
    const Case cases[] = {
        {"Flatpak Steam can't reach a local folder",
         [&](ScriptedEnv& e, OfflineLaunchInput& in) {
             e.install->kind = tarnik::steam_install::SteamInstallKind::Flatpak;
             in.profile.mods = {OfflineMod{0, outside.string(), std::nullopt}};
         },
         end::Links{""}, 0},
        {"the profile's never-fix over the account's fix automatically",
         [](ScriptedEnv& e, OfflineLaunchInput& in) {
             in.account.mod_fix = 1;
             in.profile.mod_fix = 2;
             in.workshop_mods = {OfflineWorkshopMod{2, "Trader"}};
             e.states = {std::vector{mod(K::Missing, 2, "Trader")}};
         },
         end::Cancelled{}, 1},
        {"a profile id below 1 still gives a negative identity",
         [](ScriptedEnv& e, OfflineLaunchInput& in) {
             in.profile.id = 0;
             e.install.reset();
         },
         end::NoSteam{}, 0},
    };
    for (const auto& c : cases) {
        statuses.clear();
        questions.clear();
        env = std::make_shared<ScriptedEnv>();
        configure(*env);
        auto in = offline_input(input, 3);
        c.arrange(*env, in);
        auto ended = launch_offline(in);
        ASSERT_TRUE(ended) << c.label;
        EXPECT_EQ(ended->index(), c.end->index()) << c.label << " " << end_debug_form(*ended);
        EXPECT_EQ(questions.size(), c.questions) << c.label;
        EXPECT_FALSE(steam_started()) << c.label;
        EXPECT_LT(statuses.back().server_id, 0) << c.label;
        EXPECT_EQ(env->fix_asked, std::nullopt) << c.label;
        if (auto* l = std::get_if<end::Links>(&*ended)) {
            EXPECT_NE(l->text.find("Flatpak Steam can't see " + outside.string()),
                      std::string::npos)
                << l->text;
        }
        if (!questions.empty()) {
            EXPECT_EQ(questions[0].server_id, -3);
            EXPECT_EQ(questions[0].findings,
                      (std::vector<PreLaunchFinding>{finding::Mods{mods_finding::NotReady{
                          {{std::nullopt, "Trader", FindingMod::Missing}}}}}));
        }
    }
}
