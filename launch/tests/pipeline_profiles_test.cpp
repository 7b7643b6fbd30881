// The profile folder a launch starts DayZ in (caches cleared after a
// troubled session, the account's choice for the server or its group) and
// an offline profile's launch, with the fixture of pipeline_test.cpp.

#include "db/src/session.hpp"
#include "db/src/settings.hpp"
#include "launch/src/services_env.hpp"
#include "launch/tests/pipeline_fixture.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

using namespace tarnik::launch;
using namespace tarnik::launch::test;
namespace fs = std::filesystem;
using K = tarnik::mods::ModStateKind;

namespace {
using P = LaunchPhase;
} // namespace

// Two launches in a row: the first finds the stored DidNotStart, clears the caches and crashes;
// the second finds the crash the first one stored.
TEST_F(PipelineTest, AStoredTroubleClearsTheCachesOnceAndACrashStoresIt) {
    input.password = "";
    run(tarnik::db::set_launch_trouble(db, tarnik::db::LaunchTrouble::DidNotStart));
    // With no profile choice set, the launch uses the folder Default under the account's Steam id.
    const auto profile = profiles / "76561198000000001/Default";
    fs::create_directories(profile / "users/cache");
    fs::create_directories(dayz / "shadercache");
    // Covers the fixture's own unset variable until the test ends, so the second launch crashes as
    // well.
    ScopedEnv dump{"TARNIK_FAKE_DAYZ_DUMP", "1"};

    auto ended = launch();
    EXPECT_EQ(ended, LaunchEnd{end::Crashed{}});
    EXPECT_EQ(phases(),
              (std::vector{P::Checking, P::ClearingCaches, P::Starting, P::Running, P::Idle}));
    EXPECT_EQ(statuses.back().counters[counter_end_kind], 8u);
    EXPECT_FALSE(fs::exists(profile / "users/cache"));
    EXPECT_FALSE(fs::exists(dayz / "shadercache"));
    // The two are the profile's users/cache and the game's shadercache, both made above.
    EXPECT_TRUE(log.contains("cleared=2"));
    // The log names the trouble as its enumeration does; the store keeps
    // its own text.
    EXPECT_TRUE(log.contains("last session's trouble trouble=DidNotStart"));
    // The crash is the next launch's trouble.
    EXPECT_EQ(run(tarnik::db::load_settings(db))->trouble, "crashed");
    auto session = run(tarnik::db::load_last_session(db)).value();
    ASSERT_TRUE(session);
    EXPECT_EQ(session->outcome, tarnik::db::SessionOutcome::Crashed);
    EXPECT_TRUE(session->crash_dump);
    statuses.clear();
    EXPECT_EQ(launch(), LaunchEnd{end::Crashed{}});
    // The log still holds the first launch's lines, but that one named DidNotStart, so this text
    // can only come from the second.
    EXPECT_TRUE(log.contains("last session's trouble trouble=Crashed"));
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
        // profile_choice takes the group's id from its caller, so the input has to name the group
        // just stored, as the server's row does.
        input.server.group_id = group;
    }
    tarnik::launch::LaunchServices services;
    services.db = db;
    ServicesLaunchEnv real(std::move(services));
    auto read = [&] {
        return run(real.profile_choice(account, input.server.id, input.server.group_id));
    };
    // The server has no row of its own yet, so both parts come from the group.
    EXPECT_EQ(read(), (ProfileChoice{"GroupName", "Group:Squad"}));
    // Only the name is given here and the path stays NULL, so the next read mixes the two rows:
    // OwnName from the server, Group:Squad from the group.
    direct().execute("INSERT INTO server_profile_choice (account_id, server_id, name_override) "
                     "VALUES (?1, ?2, 'OwnName')",
                     account, input.server.id);
    EXPECT_EQ(read(), (ProfileChoice{"OwnName", "Group:Squad"}));
    // Without a group there is nothing to fall back on, and the path the server's row lacks stays
    // empty.
    EXPECT_EQ(run(real.profile_choice(account, input.server.id, std::nullopt)),
              (ProfileChoice{"OwnName", std::nullopt}));

    // The launch takes the name and the folder before the account's own.
    env->choice = read();
    input.password = "";
    auto ended = launch();
    // The message is built only when the check fails, which is when `ended` holds an end to read.
    EXPECT_EQ(ended, std::nullopt) << end_debug_form(*ended);
    auto argv = steam_record()["argv"].get<std::vector<std::string>>();
    EXPECT_NE(std::find(argv.begin(), argv.end(), "-name=OwnName"), argv.end());
    // Of "Group:Squad" only Squad names the folder, and the launch creates it.
    EXPECT_TRUE(fs::is_directory(profiles / "76561198000000001/Squad"))
        << steam_record()["argv"].dump();
}

TEST_F(PipelineTest, AnOfflineProfileStartsDayZWithItsModsAndNoServer) {
    // The launch stamps last_launched_at on this row, which is counted below.
    direct().execute("INSERT INTO offline_profile (id, name, created_at) VALUES (7, 'Solo', 1)");
    const auto local = t / "mine/@Local";
    fs::create_directories(local);
    auto in = offline_input(input, 7);
    in.profile.branch = OfflineBranch::Experimental;
    // Wins over the account's "Survivor": the line below has -name=Hermit.
    in.profile.player_name = "Hermit";
    in.profile.profile_path = "Group:Solo";
    in.profile.extra_arguments = "-dologs";
    // The local folder comes first in the profile, yet follows the
    // Workshop mods on the line.
    in.profile.mods = {OfflineMod{0, local.string(), std::nullopt}, OfflineMod{1559212036, {}, {}}};
    // The Workshop mods alone, with their names: this list is what the environment is asked the
    // states of. The local folder is not in it.
    in.workshop_mods = {OfflineWorkshopMod{1559212036, "CF"}};
    env->states = {std::vector{mod(K::Ready, 1559212036, "CF")}};

    auto ended = launch_offline(in);

    EXPECT_EQ(ended, std::nullopt) << end_debug_form(*ended);
    EXPECT_EQ(env->queries, 0) << "an offline launch asks no server";
    EXPECT_TRUE(env->dlc_asked.empty());
    EXPECT_EQ(env->profile_asked, in.workshop_mods);
    EXPECT_EQ(env->explained, (std::vector{env->states.front()}))
        << "the states' missing mods are explained";
    EXPECT_EQ(phases(), (std::vector{P::Checking, P::Starting, P::Running, P::Idle}));
    // A profile's statuses carry its id negated, 7 as -7, which keeps them apart from a stored
    // server's.
    for (const auto& s : statuses)
        EXPECT_EQ(s.server_id, -7);
    auto argv = steam_record()["argv"].get<std::vector<std::string>>();
    const auto profile = profiles / "76561198000000001/Solo";
    // The whole line in order: Experimental gives app 1024020, the linked CF comes before the
    // local folder, "Group:Solo" ends in the folder Solo, and the extra argument is last. There is
    // no -connect.
    EXPECT_EQ(argv, (std::vector<std::string>{
                        "steam", "-applaunch", "1024020", "--", "-nolauncher",
                        "-mod=TNK\\@CF;" + steam_profile_path(local.string()), "-name=Hermit",
                        "-profiles=" + steam_profile_path(profile.string()), "-dologs"}))
        << steam_record()["argv"].dump();

    EXPECT_EQ(count("FROM offline_profile WHERE last_launched_at IS NOT NULL AND id = ?1", 7), 1);
    // The condition holds for every row, so this counts the whole table: an offline launch adds no
    // play time.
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
    // `end` is compared by its alternative only; the text of a Links end is checked through
    // `says`, which is why the cases leave it empty.
    struct Case {
        const char* label;
        std::function<void(ScriptedEnv&, OfflineLaunchInput&)> arrange;
        std::optional<LaunchEnd> end;
        std::size_t questions;
        // What a Links end says.
        std::string says = {};
    };
    const Case cases[] = {
        {"Flatpak Steam can't reach a local folder",
         [&](ScriptedEnv& e, OfflineLaunchInput& in) {
             // Relies on configure having filled `install`, so arrange runs after it in the loop.
             e.install->kind = tarnik::steam_install::SteamInstallKind::Flatpak;
             in.profile.mods = {OfflineMod{0, outside.string(), std::nullopt}};
         },
         end::Links{""}, 0, "Flatpak Steam can't see " + outside.string()},
        {"a mod list longer than DayZ's line takes",
         [](ScriptedEnv& e, OfflineLaunchInput& in) {
             in.workshop_mods = {OfflineWorkshopMod{4, std::string(200, 'm')}};
             e.states = {std::vector{mod(K::Ready, 4, std::string(200, 'm'))}};
             // Sixty links for the one mod, each adding to the line, take it over the limit.
             e.link_count = 60;
         },
         end::Links{""}, 0, "characters long, over DayZ's limit of "},
        {"the profile's never-fix over the account's fix automatically",
         [](ScriptedEnv& e, OfflineLaunchInput& in) {
             // 1 fixes automatically and 2 never does. The profile's 2 wins, so the summary asks
             // about Trader; no answer is queued, which ends the launch as Cancelled, and no fix
             // is run.
             in.account.mod_fix = 1;
             in.profile.mod_fix = 2;
             in.workshop_mods = {OfflineWorkshopMod{2, "Trader"}};
             e.states = {std::vector{mod(K::Missing, 2, "Trader")}};
         },
         end::Cancelled{}, 1},
        {"a profile id below 1 still gives a negative identity",
         [](ScriptedEnv& e, OfflineLaunchInput& in) {
             // Negating 0 would give 0, no longer told apart from a server's id; the check below
             // wants a number under 0.
             in.profile.id = 0;
             e.install.reset();
         },
         end::NoSteam{}, 0},
    };
    for (const auto& c : cases) {
        statuses.clear();
        questions.clear();
        // A new environment for each case, so that one case's states, link count or missing Steam
        // don't reach the next.
        env = std::make_shared<ScriptedEnv>();
        configure(*env);
        auto in = offline_input(input, 3);
        c.arrange(*env, in);
        auto ended = launch_offline(in);
        // Fatal, since the checks below read through `ended`.
        ASSERT_TRUE(ended) << c.label;
        EXPECT_EQ(ended->index(), c.end->index()) << c.label << " " << end_debug_form(*ended);
        EXPECT_EQ(questions.size(), c.questions) << c.label;
        EXPECT_FALSE(steam_started()) << c.label;
        EXPECT_LT(statuses.back().server_id, 0) << c.label;
        EXPECT_EQ(env->fix_asked, std::nullopt) << c.label;
        if (auto* l = std::get_if<end::Links>(&*ended)) {
            EXPECT_NE(l->text.find(c.says), std::string::npos) << c.label << ": " << l->text;
            // Of the two Links cases only the long list has this opening; the Flatpak text is
            // covered by `says`.
            if (!c.says.starts_with("Flatpak")) {
                EXPECT_TRUE(l->text.starts_with("the mod list is ")) << l->text;
            }
        }
        // Only the never-fix case asks. Its id 3 shows as -3, and the finding is NotReady rather
        // than Ask, as no fix is on offer.
        if (!questions.empty()) {
            EXPECT_EQ(questions[0].server_id, -3);
            EXPECT_EQ(questions[0].findings,
                      (std::vector<PreLaunchFinding>{finding::Mods{mods_finding::NotReady{
                          {{std::nullopt, "Trader", FindingMod::Missing}}}}}));
        }
    }
}

// The two launches share their mod steps; what each says and links stays
// its own: a list too long for DayZ's line is worded by the linker for a
// server and by its length for a profile, and mods not read yet are the
// server's whole list as known but nothing of a profile's.
TEST_F(PipelineTest, TheSharedModStepsKeepEachLaunchsOwnWordsAndList) {
    direct().execute("INSERT INTO offline_profile (id, name, created_at) VALUES (3, 'Solo', 1)");
    for (const bool is_offline : {false, true}) {
        const std::string kind = is_offline ? "offline" : "server";
        // Reads `env` when it is called, so each call uses the environment put in place just
        // before it.
        auto go = [&] {
            if (!is_offline)
                return launch();
            auto in = offline_input(input, 3);
            in.workshop_mods = {OfflineWorkshopMod{4, "Long"}};
            return launch_offline(in);
        };
        input.password = "";
        // The server's round ends with Steam started; its record would make the offline round's
        // first steam_started check fail. Removing a file that isn't there is no error.
        fs::remove(records / "steam.json");

        env = std::make_shared<ScriptedEnv>();
        configure(*env);
        env->states = {std::vector{mod(K::Ready, 4, std::string(200, 'm'))}};
        env->link_count = 60;
        auto ended = go();
        ASSERT_TRUE(ended) << kind;
        const auto* links = std::get_if<end::Links>(&*ended);
        ASSERT_TRUE(links) << kind << " " << end_debug_form(*ended);
        EXPECT_TRUE(
            links->text.starts_with(is_offline ? "the mod list is " : "the mod list needs "))
            << kind << ": " << links->text;
        EXPECT_FALSE(steam_started()) << kind;

        // Starts again with no link count and no calls counted, so link_calls below is this
        // launch's alone.
        env = std::make_shared<ScriptedEnv>();
        configure(*env);
        env->states = {std::nullopt};
        // Lets the launch go on if the summary asks about the unread mods; unanswered, it would
        // end as Cancelled.
        answers = {SummaryAnswer{std::nullopt, false, SummaryChoice::GoOn}};
        ended = go();
        EXPECT_EQ(ended, std::nullopt) << kind << " " << end_debug_form(*ended);
        // Needed beside the check of `linked`: for a server nullopt is expected there, which is
        // also its value when link_mods was not called.
        EXPECT_EQ(env->link_calls, 1) << kind;
        if (is_offline)
            EXPECT_EQ(env->linked, std::vector<tarnik::mods::ModState>{}) << kind;
        else
            EXPECT_EQ(env->linked, std::nullopt) << kind;
        EXPECT_TRUE(steam_started()) << kind;
        const auto argv = steam_record()["argv"].get<std::vector<std::string>>();
        // Neither an empty list nor an unknown one may leave a bare -mod= on the line.
        EXPECT_TRUE(std::none_of(argv.begin(), argv.end(),
                                 [](const std::string& a) { return a.starts_with("-mod="); }))
            << kind << ": " << steam_record()["argv"].dump();
    }
}
