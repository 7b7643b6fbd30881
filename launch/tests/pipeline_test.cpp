// A launch of a saved server from Launch to DayZ's end: the pipeline with
// the fixture's stand-ins (pipeline_fixture.hpp) for Steam's wait, the
// server's answers and the mods service, a real store, and the stand-in
// Steam client that plays DayZ in a fake process folder.

#include "db/src/session.hpp"
#include "launch/tests/pipeline_fixture.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <thread>

using namespace tarnik::launch;
using namespace tarnik::launch::test;
namespace fs = std::filesystem;
namespace rt = tarnik::rt;
using tarnik::mods::ModState;
using K = tarnik::mods::ModStateKind;

namespace {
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
    // The launcher's own line, before the hand-off's.
    const auto said = log.messages("tarnik::launcher", "info");
    EXPECT_NE(std::find_if(said.begin(), said.end(),
                           [](const std::string& l) {
                               return l.starts_with(
                                          "handing DayZ over line=steam -applaunch 221100 -- "
                                          "-nolauncher -mod=TNK\\@CF -connect=10.0.0.5:2302 "
                                          "-password=<hidden> -name=Survivor -profiles=") &&
                                      l.ends_with(" password=given");
                           }),
              said.end());
}

// The program's end while DayZ runs ends the launch there: no end is
// posted, nothing of the session is recorded, and DayZ goes on running.
TEST_F(PipelineTest, TheProgramsEndStopsTheWatchAndLeavesDayZRunning) {
    stop_once_running = true;
    auto ended = launch();
    EXPECT_EQ(ended, std::nullopt);
    EXPECT_EQ(phases(), (std::vector{P::Checking, P::Starting, P::Running}));
    EXPECT_TRUE(log.contains("the launch stopped where it was: the program is ending"));
    EXPECT_FALSE(log.contains("the launch ended"));
    EXPECT_TRUE(log.contains("the program is ending: DayZ goes on running, no longer followed"));
    EXPECT_FALSE(run(tarnik::db::load_last_session(db)).value());
    EXPECT_EQ(count("FROM play_time WHERE server_id = ?1", input.server.id), 0);
    // DayZ is still in the process folder; then it is let go.
    EXPECT_EQ(std::distance(fs::directory_iterator(proc), fs::directory_iterator()), 1);
    release(hold);
    for (int i = 0; i < 3000 && !fs::is_empty(proc); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(fs::is_empty(proc));
}

// A watch that loses the process list before DayZ's end ends the launch with
// an end of its own, logged and posted as such: nothing says "played".
TEST_F(PipelineTest, AWatchThatLosesSightOfDayZEndsWithTheEndUnseen) {
    env->timings.list_failure_limit = std::chrono::milliseconds(20);
    lose_proc_once_running = true;
    auto ended = launch();
    EXPECT_EQ(ended, LaunchEnd{end::EndUnseen{}});
    EXPECT_EQ(statuses.back().counters[counter_end_kind], 18u);
    EXPECT_TRUE(log.contains("outcome=EndUnseen"));
    EXPECT_FALSE(log.contains("outcome=played"));
    EXPECT_FALSE(run(tarnik::db::load_last_session(db)).value()) << "nothing is known of it";
    // DayZ, still running, is let go.
    fs::rename(proc_lost, proc);
    release(hold);
    for (int i = 0; i < 3000 && !fs::is_empty(proc); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(fs::is_empty(proc));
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
    EXPECT_TRUE(log.contains("findings=[DlcNotOwned { name: \"Badlands\", app: Some(" +
                             std::to_string(badlands_app) + ") }, NoAnswer]"));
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
        EXPECT_TRUE(log.contains("findings=[Mods(Ask { mods: [ModLine(FindingMod { name: "
                                 "\"Trader\", size: None, state: Missing })] })]"))
            << label;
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

// The program ends while the fix waits at Launch (it fixed the mods itself
// and asks whether to go on), for a server and for an offline profile. The
// end stops the launch and, as the launch service goes, closes the fix's
// answers, which ends the fix: whichever comes first, the launch either
// stops where it is, posting nothing more, or ends as cancelled; DayZ never
// starts. On the program's pool the stop crossing to the fix's strand as
// the fix ended once read freed memory (seen under AddressSanitizer), so
// it is run many times.
TEST_F(PipelineTest, TheProgramsEndWhileTheFixWaitsAtLaunchStopsTheLaunch) {
    direct().execute("INSERT INTO offline_profile (id, name, created_at) VALUES (7, 'Solo', 1)");
    input.password = "";
    input.account.mod_fix = 1; // fix automatically, then ask
    input.account.auto_launch = false;
    auto offline = offline_input(input, 7);
    offline.workshop_mods = {OfflineWorkshopMod{2, "Trader"}};
    rt::Runtime runtime(4);
    constexpr int rounds = 60;
    for (const bool is_offline : {false, true}) {
        int stopped = 0;
        for (int round = 0; round < rounds; ++round) {
            statuses.clear();
            env->states = {std::vector{mod(K::Missing, 2, "Trader")}};
            env->stop = rt::CancelToken();
            auto [answers_tx, answers_rx] = rt::channel<std::uint8_t>();
            env->fix_answers = std::make_shared<rt::Receiver<std::uint8_t>>(std::move(answers_rx));
            auto ended = end_program_at(
                runtime, P::WaitingAnswer, std::move(answers_tx), [&](LaunchChannels channels) {
                    if (is_offline)
                        return offline_launch_task(offline, env, std::move(channels));
                    return launch_task(input, env, std::move(channels));
                });
            ASSERT_FALSE(statuses.empty());
            if (!ended) {
                ++stopped;
                ASSERT_EQ(statuses.back().phase, P::WaitingAnswer)
                    << "the stopped launch posted more, offline=" << is_offline;
            } else {
                ASSERT_EQ(*ended, LaunchEnd{end::Cancelled{}}) << end_debug_form(*ended);
                ASSERT_EQ(statuses.back().phase, P::Idle);
            }
        }
        auto count = [lines = log.lines()](const std::string& text) {
            return std::count_if(lines.begin(), lines.end(),
                                 [&](const std::string& l) { return l.find(text) != l.npos; });
        };
        EXPECT_EQ(count(is_offline ? "the offline launch stopped where it was: the program is "
                                     "ending profile=7"
                                   : "the launch stopped where it was: the program is ending "
                                     "server=" +
                                         std::to_string(input.server.id)),
                  stopped);
    }
    EXPECT_FALSE(steam_started());
    EXPECT_TRUE(runtime.shutdown(std::chrono::seconds(60)));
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
    // Nothing of it is stored: the mods its rules list are its mods, in
    // their order, judged with the rules' keys.
    RulesAnswer rules;
    rules.mods = {RulesMod{22, "Second", 0}, RulesMod{11, "First", 7}};
    rules.mods_short = "the list announces 3 mods and holds 2";
    rules.keys = {"first"};
    rules.dlc_mask = 0;
    env->rules = rules;
    env->states = {std::vector{mod(K::Ready, 22, "Second"), mod(K::Ready, 11, "First")}};

    auto ended = launch();

    EXPECT_EQ(ended, std::nullopt) << end_debug_form(*ended);
    ASSERT_FALSE(env->rules_given.empty());
    EXPECT_EQ(env->rules_given.front(), (RulesMods{rules.mods, rules.mods_short, {"first"}}));
    // Each read of the states is followed by the reasons the missing ones
    // count as missing.
    ASSERT_EQ(env->explained.size(), env->rules_given.size());
    EXPECT_EQ(env->explained.front(), env->states.front());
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
