// The findings of the checks before a launch: the DLC list, the mods'
// grouping and fix plan, the order of the findings, and how a launch's end
// is shown.

#include "launch/src/findings.hpp"
#include "launch/src/findings_log.hpp"
#include "launch/src/launch_end.hpp"
#include "launch/tests/pipeline_fixture.hpp"

#include <gtest/gtest.h>

using namespace tarnik::launch;
using tarnik::mods::ModState;
using K = tarnik::mods::ModStateKind;

using tarnik::launch::test::mod;

// A set bit gives one entry, lowest bit first, and a bit without a known name still keeps its
// place in the list.
TEST(Findings, DlcBitsGiveBadlandsByNameAndOthersUnnamed) {
    // Bits 2 and 5 make the mask 4 + 32 = 36; bit 2 is the one that gives Badlands.
    auto dlc = dlc_from_mask((1u << 2) | (1u << 5));
    ASSERT_EQ(dlc.size(), 2u);
    // The mask tells nothing about the player's own copy, so owned and installed both start as
    // unknown.
    EXPECT_EQ(dlc[0], (DlcStatus{"Badlands", badlands_app, dlc_unknown, dlc_unknown}));
    // The empty name and missing app id are kept on purpose: such an entry can still be reported
    // as unchecked, as the test of the findings' order shows.
    EXPECT_EQ(dlc[1], (DlcStatus{"", std::nullopt, dlc_unknown, dlc_unknown}));
    // Steam is asked only about the DLC it can name.
    EXPECT_EQ(dlc_apps(dlc), std::vector<std::uint32_t>{badlands_app});
    EXPECT_TRUE(dlc_from_mask(0).empty());
}

// Each case runs through group_mods_by_state and then plan_mod_fix, so a change in either shows up
// here. The last argument stays true throughout, so the plans hold for that value only.
TEST(Findings, ThePlanFollowsTheGroupsAndTheBehaviour) {
    const auto missing = mod(K::Missing, 1);
    const auto queued = mod(K::Queued, 2);
    const auto mismatch = mod(K::Mismatch, 3);
    const auto ready = mod(K::Ready, 4);
    struct Case {
        // No list at all differs from a list with nothing wrong in it: the first gives
        // CheckNotAvailable whatever the behaviour asks for, the second NothingToDo.
        std::optional<std::vector<ModState>> states;
        ModFixBehaviour behaviour;
        ModFixPlan plan;
    };
    // A missing or queued mod is what makes a fix possible. With missing and mismatch under Ask,
    // the plan names only the missing mod and drops the mismatch. Under DontFix the same kinds end
    // in NotReady, which lists all three groups: the input mismatch, queued, missing comes out as
    // missing, queued, mismatch, so the plan does not keep the input's order. NotChecked counts as
    // no problem, as the second case shows.
    const Case cases[] = {
        {std::nullopt, ModFixBehaviour::FixAutomatically, plan::CheckNotAvailable{}},
        {std::vector{ready, mod(K::NotChecked, 5)}, ModFixBehaviour::Ask, plan::NothingToDo{}},
        {std::vector{missing, queued, ready}, ModFixBehaviour::FixAutomatically,
         plan::FixAutomatically{{missing}, {queued}, true}},
        {std::vector{missing, mismatch}, ModFixBehaviour::Ask, plan::AskFirst{{missing}, {}}},
        // Only mismatched mods: nothing to download, so no fix can help.
        {std::vector{mismatch}, ModFixBehaviour::FixAutomatically, plan::NotReady{{mismatch}}},
        {std::vector{mismatch, queued, missing}, ModFixBehaviour::DontFix,
         plan::NotReady{{missing, queued, mismatch}}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        // The cases carry no names, so the index is what tells which one failed.
        EXPECT_EQ(plan_mod_fix(group_mods_by_state(c.states), c.behaviour, true), c.plan) << i;
    }
    // Ready and NotChecked mods may be linked, in the order given; Missing and Mismatch are left
    // out.
    EXPECT_EQ(linkable_mod_states({missing, ready, mod(K::NotChecked, 5), mismatch}),
              (std::vector{ready, mod(K::NotChecked, 5)}));
}

// A size needs three things: an answer for the mod's id, that answer marked as found, and a size
// that isn't negative.
TEST(Findings, ModLinesTakeTheirSizeOnlyFromAFoundWorkshopAnswer) {
    // Only id 1 passes. Id 2 has 2000 bytes but was not found, id 3 was found with -1, and id 4
    // has no answer at all, so those three lines have no size.
    const std::vector<WorkshopSize> cache{{1, true, 1000}, {2, false, 2000}, {3, true, -1}};
    auto lines = finding_mods({mod(K::Missing, 1, "CF"), mod(K::OutOfDate, 2, "Trader"),
                               mod(K::Mismatch, 3), mod(K::Queued, 4)},
                              cache);
    // Lines keep the order of the mods. A mod made without a name is shown by its id ("3", "4"),
    // and Queued has no state of its own here, so it becomes Other.
    EXPECT_EQ(lines, (std::vector<FindingMod>{{1000, "CF", FindingMod::Missing},
                                              {std::nullopt, "Trader", FindingMod::OutOfDate},
                                              {std::nullopt, "3", FindingMod::Mismatch},
                                              {std::nullopt, "4", FindingMod::Other}}));
}

// One input sets off a finding from every source at once, so the whole order can be compared in
// one go.
TEST(Findings, EveryFindingInItsOrderWithItsLook) {
    FindingsInput in;
    // The three entries take the three ways a DLC can go: not owned (whether it is installed is
    // then not reported), owned but not installed, and nothing known. The last is reported apart
    // from the other two, after the version finding.
    in.dlc = {{"Badlands", badlands_app, dlc_no, dlc_unknown},
              {"Other", 99, dlc_yes, dlc_no},
              {"", std::nullopt, dlc_unknown, dlc_unknown}};
    in.install_state = DayzInstallState::UpdatePending;
    // The server's version comes first and the installed one second. Here the server is the older
    // side, so the pending update carries no versions and ServerOlder stands beside it; when DayZ
    // is the older side, the update takes the versions over, as the next test shows.
    in.version = compare_versions("1.30.164078", "1.30.164289");
    in.mods = mods_finding::ListUnknown{};
    // Players, places and queue: 60 of 60 is full, with 12 waiting.
    in.info = InfoFacts{60, 60, 12};
    in.dayz_running = true;
    auto f = build_findings(in);
    const std::vector<PreLaunchFinding> expected{finding::DlcNotOwned{"Badlands", badlands_app},
                                                 finding::DlcNotInstalled{"Other", 99},
                                                 finding::UpdatePending{},
                                                 finding::ServerOlder{"1.30.164078", "1.30.164289"},
                                                 finding::DlcUnchecked{{""}},
                                                 finding::Mods{mods_finding::ListUnknown{}},
                                                 finding::Full{60, 60, 12},
                                                 finding::DayzRunning{}};
    EXPECT_EQ(f, expected);
    std::vector<FindingLook> looks;
    for (const auto& x : f)
        looks.push_back(finding_look(x));
    // The first number of a look names the kind of finding and does not follow the order of the
    // list, so neither can be worked out from the other. Only the DLC that isn't owned has 0 as
    // its second number here.
    EXPECT_EQ(looks, (std::vector<FindingLook>{
                         {1, 0}, {9, 1}, {3, 1}, {5, 1}, {10, 1}, {8, 1}, {12, 1}, {13, 1}}));
    // "Other" is owned and the unnamed one is unknown, so neither may be listed as unowned.
    EXPECT_EQ(unowned_dlc_names(f), std::vector<std::string>{"Badlands"});
}

// Checks which findings swallow others and which inputs must stay silent.
TEST(Findings, UpdatesVersionsFullnessAndSilence) {
    // The server has build 164289 and the installed game 164078, so DayZ is the older side.
    const auto older = compare_versions("1.30.164289", "1.30.164078");
    struct Case {
        DayzInstallState state;
        VersionCheck version;
        std::optional<InfoFacts> info;
        std::vector<PreLaunchFinding> expected;
    };
    // The same older DayZ gives DayzOlder when no update is known, goes into UpdatePending as its
    // versions when one waits, and is not mentioned while one runs. "1.30" against "1.30.1" gives
    // no version finding. A queue of 0 becomes no queue, 0 players of 0 places is not full, and no
    // server facts at all give NoAnswer.
    const Case cases[] = {
        {DayzInstallState::Ready,
         older,
         InfoFacts{1, 60, std::nullopt},
         {finding::DayzOlder{"1.30.164289", "1.30.164078"}}},
        {DayzInstallState::UpdatePending,
         older,
         InfoFacts{1, 60, std::nullopt},
         {finding::UpdatePending{
             std::pair{std::string("1.30.164289"), std::string("1.30.164078")}}}},
        {DayzInstallState::UpdateRunning,
         older,
         InfoFacts{1, 60, std::nullopt},
         {finding::UpdateRunning{}}},
        {DayzInstallState::Ready,
         compare_versions("1.30", "1.30.1"),
         InfoFacts{60, 60, 0},
         {finding::Full{60, 60, std::nullopt}}},
        {DayzInstallState::Ready, {}, InfoFacts{0, 0, std::nullopt}, {}},
        {DayzInstallState::Ready, {}, std::nullopt, {finding::NoAnswer{}}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // A fresh input for each case leaves the DLC, the mods and the running game at their
        // defaults, which must add no finding of their own.
        FindingsInput in;
        in.install_state = cases[i].state;
        in.version = cases[i].version;
        in.info = cases[i].info;
        EXPECT_EQ(build_findings(in), cases[i].expected) << i;
    }
}

// An end has three forms: a number, a text for the window and a debug form for the log.
TEST(Findings, HowEachEndIsShownAndLogged) {
    struct Case {
        LaunchEnd end;
        std::uint32_t kind;
        std::string text;
        std::string debug;
    };
    // The numbers are written out as literals, so renumbering a kind fails here. Ends that carry
    // names join them with ", " in the text but quote each in the debug form; ends without data
    // have an empty text.
    const Case cases[] = {
        {end::NotReady{{"CF", "Trader"}}, 1, "CF, Trader", "NotReady([\"CF\", \"Trader\"])"},
        {end::NoSteam{}, 4, "", "NoSteam"},
        {end::Start{"a DayZ update is running in Steam"}, 6, "a DayZ update is running in Steam",
         "Start(\"a DayZ update is running in Steam\")"},
        {end::Cancelled{}, 11, "", "Cancelled"},
        {end::DlcNotOwned{{"Badlands"}}, 12, "Badlands", "DlcNotOwned([\"Badlands\"])"},
        {end::PlayingElsewhere{}, 17, "", "PlayingElsewhere"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(end_kind(c.end), c.kind) << c.debug;
        EXPECT_EQ(end_text(c.end), c.text) << c.debug;
        EXPECT_EQ(end_debug_form(c.end), c.debug);
    }
}

TEST(Findings, AreLoggedInTheirDebugForms) {
    // The four lines cover a known and an unknown size, a quote inside a name, and each of the
    // states.
    const std::vector<FindingMod> lines{{1200, "CF", FindingMod::OutOfDate},
                                        {std::nullopt, "Tr\"ader", FindingMod::Missing},
                                        {std::nullopt, "3", FindingMod::Mismatch},
                                        {std::nullopt, "4", FindingMod::Other}};
    // The quote in the name must come out escaped, and the state Other is written as NotReady, not
    // under its own name.
    const std::string mod_lines =
        "[ModLine(FindingMod { name: \"CF\", size: Some(1200), state: OutOfDate }), "
        "ModLine(FindingMod { name: \"Tr\\\"ader\", size: None, state: Missing }), "
        "ModLine(FindingMod { name: \"3\", size: None, state: Mismatch }), "
        "ModLine(FindingMod { name: \"4\", size: None, state: NotReady })]";
    // The forms differ in small ways that must stay: the app id is wrapped in Some for DlcNotOwned
    // but is a bare number for DlcNotInstalled, and optional versions or queues are written as
    // Some(...) or None.
    const std::pair<PreLaunchFinding, std::string> cases[] = {
        {finding::DlcNotOwned{"Badlands", 2554130},
         "DlcNotOwned { name: \"Badlands\", app: Some(2554130) }"},
        {finding::UpdateRunning{}, "UpdateRunning"},
        {finding::UpdatePending{}, "UpdatePending { versions: None }"},
        {finding::UpdatePending{std::pair{std::string("1.28"), std::string("1.27")}},
         "UpdatePending { versions: Some((\"1.28\", \"1.27\")) }"},
        {finding::DayzOlder{"1.28", "1.27"}, "DayzOlder { server: \"1.28\", installed: \"1.27\" }"},
        {finding::ServerOlder{"1.27", "1.28"},
         "ServerOlder { server: \"1.27\", installed: \"1.28\" }"},
        {finding::Mods{mods_finding::Ask{lines}}, "Mods(Ask { mods: " + mod_lines + " })"},
        {finding::Mods{mods_finding::NotReady{{}}}, "Mods(NotReady { mods: [] })"},
        {finding::Mods{mods_finding::ListUnknown{}}, "Mods(ListUnknown)"},
        {finding::DlcNotInstalled{"Livonia", 1151700},
         "DlcNotInstalled { name: \"Livonia\", app: 1151700 }"},
        {finding::DlcUnchecked{{"Livonia", ""}}, "DlcUnchecked { names: [\"Livonia\", \"\"] }"},
        {finding::NoAnswer{}, "NoAnswer"},
        {finding::Full{60, 60, 4u}, "Full { players: 60, max: 60, queue: Some(4) }"},
        {finding::Full{60, 60, std::nullopt}, "Full { players: 60, max: 60, queue: None }"},
        {finding::DayzRunning{}, "DayzRunning"},
    };
    for (const auto& [f, form] : cases)
        EXPECT_EQ(finding_debug_form(f), form);
    // A list is its findings' forms joined with ", " in square brackets, and an empty one is just
    // the brackets.
    EXPECT_EQ(findings_debug_form({finding::NoAnswer{}, finding::DayzRunning{}}),
              "[NoAnswer, DayzRunning]");
    EXPECT_EQ(findings_debug_form({}), "[]");
}
