// The mods of the main road through the whole program, with Steam signed
// in, the real helper on the stand-in libsteam_api.so (whose downloads put
// the mods' files on disk as Steam would) and the stand-in `steam` on the
// search path: Update mods from a saved server's row menu and from a double
// click set to it, each shown in the fix bar; then a server joined once by
// its address, whose RULES list three mods, one of them not here: it is
// fetched and DayZ is asked for all three in the rules' order, and nothing
// is saved. While that launch's fix waits for the word to launch, Update
// mods is refused.

#include "app/tests/startup/user_path_driver.hpp"
#include "app/tests/startup/user_path_run.hpp"

#include "a2s/tests/support/packet.hpp"
#include "ui/bridge/join_panel_bridge.hpp"
#include "ui/bridge/settings_bridge.hpp"
#include "ui/bridge/steam_bridge.hpp"
#include "ui/words/bar.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>

namespace tarnik::app::test {

namespace {

using namespace std::chrono_literals;

// Two saved servers: one a mod behind and a mod short, one a mod short.
constexpr std::uint64_t road_outdated = 5101, road_missing = 5102, road_other_missing = 5103;
// The server joined once: its rules list Charlie (not here), Alpha, Bravo.
constexpr std::uint64_t road_charlie = 5203, road_alpha = 5201, road_bravo = 5202;

// Where the driver and the test tell each other: the test has seen the
// refusal in the log.
std::filesystem::path road_told(const char* what) {
    return std::filesystem::path(argument()) / what;
}

// The fix bar shows a fix of `server` whose `total` mods are all done and
// which waits for the user's word.
bool road_fix_ready(const Screen& s, const char* server, int total) {
    const auto& fix = s.bar().fix_task();
    return ui::fix_bar_state_of(fix) == ui::FixBarState::Ready &&
           fix.subject == QLatin1String(server) && fix.total == total && fix.done == total &&
           s.bar().fix_mods_model()->rowCount() == total;
}

bool road_fix_hidden(const Screen& s) {
    return s.bar().fix_task().phase == static_cast<int>(ui::TaskPhase::None);
}

// `server` is the selected row and its details count `n` mods to download.
bool road_selected_needs(const Screen& s, const char* server, int n) {
    return s.list().has_selected_row() && s.list().selected_row().name == QLatin1String(server) &&
           s.list().mods_to_download() == n;
}

std::vector<Step> mod_road_steps(const std::string& scenario) {
    if (scenario != "mod-road")
        return {};
    return {loaded(),
            {"Steam is signed in; the server a mod behind and a mod short is selected",
             [](const Screen& s) {
                 return s.row_named(QStringLiteral("Two Behind")) >= 0 &&
                        s.rail("status_line").endsWith(QStringLiteral("Steam signed in"));
             },
             [](const Screen& s) {
                 s.list().select_server(s.row_named(QStringLiteral("Two Behind")));
             }},
            {"its details count two mods to download; its row menu's Update mods is pressed",
             [](const Screen& s) { return road_selected_needs(s, "Two Behind", 2); },
             [](const Screen& s) {
                 s.list().row_action(ui::RowAction::UpdateMods,
                                     s.row_named(QStringLiteral("Two Behind")));
             }},
            {"the fix bar shows the server's two mods downloaded; it is dismissed",
             [](const Screen& s) { return road_fix_ready(s, "Two Behind", 2); },
             [](const Screen& s) {
                 s.global<ui::SteamBridge>()->fix_bar_action(ui::FixBarAction::Dismiss);
             }},
            {"the bar closes and the server's mods are current; a double click is set to Update "
             "mods",
             [](const Screen& s) {
                 return road_fix_hidden(s) && road_selected_needs(s, "Two Behind", 0);
             },
             [](const Screen& s) {
                 s.global<ui::SettingsBridge>()->set_choice(
                     ui::ChoiceSetting::DoubleClick, static_cast<int>(ui::ClickAction::UpdateMods));
                 s.list().select_server(s.row_named(QStringLiteral("One Behind")));
             }},
            {"the setting is stored; the server a mod short is double-clicked",
             [](const Screen& s) {
                 return s.global<ui::SettingsBridge>()->double_click() ==
                            ui::ClickAction::UpdateMods &&
                        road_selected_needs(s, "One Behind", 1);
             },
             [](const Screen& s) {
                 s.list().server_double_clicked(s.row_named(QStringLiteral("One Behind")));
             }},
            {"the fix bar shows its mod downloaded; it is dismissed",
             [](const Screen& s) { return road_fix_ready(s, "One Behind", 1); },
             [](const Screen& s) {
                 s.global<ui::SteamBridge>()->fix_bar_action(ui::FixBarAction::Dismiss);
             }},
            {"its mods are current; Ctrl+J's panel joins an address once, without saving it",
             [](const Screen& s) {
                 return road_fix_hidden(s) && road_selected_needs(s, "One Behind", 0);
             },
             [](const Screen& s) {
                 auto* join = s.global<ui::JoinPanelBridge>();
                 join->open_join_panel();
                 join->set_join_address(server_address(2302));
                 join->set_join_save(false);
                 join->join_server(join->join_address(), join->join_password(), join->join_save());
             }},
            {"the launch's fix bar shows the missing mod fetched; Update mods is pressed meanwhile",
             [](const Screen& s) { return road_fix_ready(s, "Joined Once", 1); },
             [](const Screen& s) {
                 s.list().row_action(ui::RowAction::UpdateMods,
                                     s.row_named(QStringLiteral("Two Behind")));
             }},
            {"the test has seen Update mods refused; the fix bar's Launch is pressed",
             [](const Screen& s) {
                 return std::filesystem::exists(road_told("refused")) &&
                        road_fix_ready(s, "Joined Once", 1);
             },
             [](const Screen& s) {
                 s.global<ui::SteamBridge>()->fix_bar_action(ui::FixBarAction::Launch);
             }},
            {"the missing mod is fetched and Steam is asked to start DayZ",
             [](const Screen&) { return std::filesystem::exists(road_told("record") / "steam"); }}};
}

const UserPathTable mod_road_table(mod_road_steps);

// A mod's folder in Steam's Workshop, with a game file.
void road_mod_files(const std::filesystem::path& content, std::uint64_t id) {
    write_file(content / std::to_string(id) / "addons" / "data.pbo",
               "a game file of a mod, no real PBO");
}

// An item of the helper's Steam: installed (and subscribed) at an older
// time, or neither; its download puts its files in `content`, and `writes`.
nlohmann::json road_item(std::uint64_t id, bool installed, const std::filesystem::path& content,
                         nlohmann::json writes = nlohmann::json::array()) {
    const auto folder = content / std::to_string(id);
    writes.push_back({{"path", (folder / "addons/data.pbo").string()},
                      {"text", "a game file of a mod, no real PBO"}});
    nlohmann::json item = {{"id", id},
                           {"subscribed", installed},
                           {"state", installed ? 4 : 0},
                           {"download",
                            {{"total", 4000},
                             {"duration_ms", 600},
                             {"folder", folder.string()},
                             {"writes", std::move(writes)}}}};
    if (installed)
        item["install"] = {{"folder", folder.string()}, {"size", 4000}, {"time", 1700000000}};
    return item;
}

std::string road_manifest(std::uint64_t id, std::int64_t time_updated) {
    return fmt::format("\"AppWorkshop\"\n{{\n\"appid\" \"221100\"\n\"WorkshopItemsInstalled\"\n{{\n"
                       "\"{}\"\n{{\n\"size\" \"4000\"\n\"timeupdated\" \"{}\"\n}}\n}}\n}}\n",
                       id, time_updated);
}

// The whole road in one run of the program, as its steps above say.
TEST(UserPaths, UpdateModsAndAServerJoinedOnceFetchTheirModsThroughTheHelper) {
    namespace fs = std::filesystem;
    ProgramRun run;
    SignedInSteam steam(run.home);
    run.account_was_active();
    run.steam_on_path();
    run.saved("Two Behind", 2402);
    run.saved("One Behind", 2502);
    // Two Behind's first mod is installed at an older time than the
    // Workshop's; Alpha and Bravo are installed.
    const fs::path workshop = steam.root / "steamapps/workshop";
    const fs::path content = workshop / "content/221100";
    for (const auto id : {road_outdated, road_alpha, road_bravo})
        road_mod_files(content, id);
    const fs::path manifest = workshop / "appworkshop_221100.acf";
    write_file(manifest, road_manifest(road_outdated, 1700000000));
    run.store(fmt::format(
        "INSERT INTO server_mod (server_id, load_order, workshop_id, name) VALUES "
        "((SELECT id FROM server WHERE name = 'Two Behind'), 0, {0}, 'Behind Mod'), "
        "((SELECT id FROM server WHERE name = 'Two Behind'), 1, {1}, 'Short Mod'), "
        "((SELECT id FROM server WHERE name = 'One Behind'), 0, {2}, 'Other Mod');"
        "INSERT INTO workshop_item (workshop_id, found, title, time_updated, file_size, "
        "fetched_at) VALUES ({0}, 1, 'Behind Mod', 1750000000, 4000, 1);",
        road_outdated, road_missing, road_other_missing));

    // The helper's Steam: the outdated mod, once downloaded, is in the
    // manifest at the Workshop's time; the others only need their files.
    nlohmann::json writes = nlohmann::json::array();
    writes.push_back(
        {{"path", manifest.string()}, {"text", road_manifest(road_outdated, 1750000000)}});
    run.with_helper(
        {{"items",
          {road_item(road_outdated, true, content, std::move(writes)),
           road_item(road_missing, false, content), road_item(road_other_missing, false, content),
           road_item(road_charlie, false, content)}}});

    a2s::testing::DayzBlock block;
    block.mods = {{0, road_charlie, "Charlie"}, {0, road_alpha, "Alpha"}, {0, road_bravo, "Bravo"}};
    run.game_server(2302, "Joined Once", a2s::testing::rules_reply({}, block));

    run.drive("mod-road", run.dir.path().string(), [&] {
        if (eventually(
                [&] {
                    return run.logs().find("a launch or a mod fix is under way; Update mods waits "
                                           "for it (LAUNCH-005)") != std::string::npos;
                },
                240s))
            write_file(run.dir / "refused", "");
    });

    const auto calls = run.helper_calls();
    for (const auto id : {road_outdated, road_missing, road_other_missing, road_charlie})
        EXPECT_NE(calls.find(fmt::format("DownloadItem {}", id)), std::string::npos)
            << id << " in\n"
            << calls;
    for (const auto id : {road_alpha, road_bravo})
        EXPECT_EQ(calls.find(fmt::format("DownloadItem {}", id)), std::string::npos) << calls;

    // Steam was asked for the address and the three mods in the rules' order.
    std::string mods, connect;
    std::istringstream args(read_file(run.dir / "record/steam"));
    for (std::string line; std::getline(args, line);) {
        if (line.rfind("arg -mod=", 0) == 0)
            mods = line;
        if (line.rfind("arg -connect=", 0) == 0)
            connect = line;
    }
    EXPECT_EQ(connect, "arg -connect=" + run.host + ":2302");
    const auto c = mods.find("@Charlie"), a = mods.find("@Alpha"), b = mods.find("@Bravo");
    EXPECT_TRUE(c != std::string::npos && a != std::string::npos && b != std::string::npos &&
                c < a && a < b)
        << mods;
    EXPECT_EQ(run.count("1"), 2) << "the server joined once was saved";

    // The launch's log says why the mod it fetched counted as missing.
    const auto logs = run.logs();
    const auto why = logs.find("a mod this server needs counts as missing: no folder for it in "
                               "any library read");
    ASSERT_NE(why, std::string::npos) << logs;
    EXPECT_NE(logs.find(fmt::format("id={}", road_charlie), why), std::string::npos) << logs;
}

} // namespace

} // namespace tarnik::app::test
