// The first run, the Identity page and the Steam account switch as a user
// works them in the whole program: a fresh data folder's four steps by the
// keyboard, a seeded page's names and folder, and the account menu's other
// account with the stand-in Steam on the search path, which a switch
// closes, and starts again signed in as the account the rewritten
// registry.vdf names.

#include "app/tests/startup/user_path_driver.hpp"
#include "app/tests/startup/user_path_run.hpp"

#include "ui/bridge/accounts_bridge.hpp"
#include "ui/bridge/funding_bridge.hpp"
#include "ui/bridge/mods_bridge.hpp"
#include "ui/bridge/setup_bridge.hpp"
#include "ui/shell/shell.hpp"
#include "ui/words/app_global.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarnik::app::test {

namespace {

ui::SetupBridge& identity_paths_setup(const Screen& s) {
    return *s.global<ui::SetupBridge>();
}

ui::AccountsBridge& identity_paths_accounts(const Screen& s) {
    return *s.global<ui::AccountsBridge>();
}

// The account menu's row of the account named `name`, or -1.
int identity_paths_account_row(const Screen& s, const char* name) {
    ui::RecordModel* rows = identity_paths_accounts(s).accounts();
    const int role = rows->roleNames().key("name", -1);
    for (int i = 0; i < rows->rowCount(); ++i)
        if (rows->data(rows->index(i), role).toString() == QLatin1String(name))
            return i;
    return -1;
}

// Typed into the focused field, after emptying it, one key at a time.
void identity_paths_type(const Screen& s, const QString& text) {
    for (int i = 0; i < 40; ++i)
        press_key(s, Qt::Key_Backspace);
    for (const QChar c : text)
        press_key(s, static_cast<Qt::Key>(c.toUpper().unicode()), QString(c));
}

// The shown row of the player name `name` on the Identity page; null while
// there is none.
QQuickItem* identity_paths_name_row(QQuickItem* item, const QString& name) {
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == QLatin1String("name_row") && item->property("name") == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = identity_paths_name_row(child, name))
            return found;
    return nullptr;
}

QQuickItem* identity_paths_make_default(const Screen& s, const QString& name) {
    QQuickItem* row = identity_paths_name_row(shown_item(s, {"player_names_section"}), name);
    QQuickItem* button = row ? item_named(row, QStringLiteral("make_default_button")) : nullptr;
    return button && button->isVisible() && button->isEnabled() ? button : nullptr;
}

// True while the keys go to the item `names` finds or to an item inside it.
bool identity_paths_has_keys(const Screen& s, const std::vector<const char*>& names) {
    QQuickItem* field = shown_item(s, names);
    QQuickItem* focused = s.window ? s.window->activeFocusItem() : nullptr;
    return field && focused && (focused == field || field->isAncestorOf(focused));
}

// The store of the run, in the data folder the program was given (read
// once the program runs: its arguments are there only then).
std::filesystem::path identity_paths_store() {
    const QStringList args = QCoreApplication::arguments();
    const auto at = args.indexOf(QStringLiteral("--data"));
    if (at < 0 || at + 1 >= args.size())
        return {};
    return std::filesystem::path(args[at + 1].toStdString()) / "client.db";
}

// The name field holds what was typed, as `holds` reads it; Return.
Step identity_paths_holds(std::function<bool(const Screen&)> holds) {
    return {"the field holds it; Return", std::move(holds),
            [](const Screen& s) { press_key(s, Qt::Key_Return, QStringLiteral("\r")); }};
}

// Steam is signed in as Ada and knows Bo; the account menu opens and Bo is
// chosen.
std::vector<Step> identity_paths_choosing_bo() {
    return {loaded(),
            {"Steam is signed in as Ada and knows Bo; the account menu opens",
             [](const Screen& s) {
                 return s.rail("status_line") == QStringLiteral("Ada \u00b7 Steam signed in") &&
                        identity_paths_account_row(s, "Bo") >= 0;
             },
             [](const Screen& s) { identity_paths_accounts(s).set_account_menu_open(true); }},
            {"the menu lists the accounts; Bo's row is chosen",
             [](const Screen& s) {
                 return shown_item(s, {"layer_AccountMenu", "account_row"});
             },
             [](const Screen& s) {
                 identity_paths_accounts(s).switch_account(identity_paths_account_row(s, "Bo"));
             }}};
}

std::vector<Step> identity_paths_steps(const std::string& scenario) {
    if (scenario == "first-run") {
        // The argument is the start choice: "return" or "add"; "return-no-steam"
        // is Return on a PC where Steam isn't signed in.
        const bool by_return = argument().starts_with("return");
        const bool no_steam = argument().ends_with("no-steam");
        std::vector<Step> steps{
            loaded(),
            {"a fresh data folder opens the first run on its first step; Return",
             [](const Screen& s) {
                 return identity_paths_setup(s).first_run_open() &&
                        identity_paths_setup(s).step() == ui::FirstRunStep::Welcome &&
                        shown_item(s, {"first_run_card"});
             },
             [](const Screen& s) { press_key(s, Qt::Key_Return, QStringLiteral("\r")); }},
            {"the name step (saying, without Steam, that the name waits for the Steam "
             "account); a name is typed",
             [no_steam](const Screen& s) {
                 return identity_paths_setup(s).step() == ui::FirstRunStep::Name &&
                        shown_item(s, {"first_run_name"}) &&
                        (!no_steam || shown_item(s, {"name_waits_hint"}));
             },
             [](const Screen& s) { identity_paths_type(s, QStringLiteral("Ranger")); }},
            identity_paths_holds([](const Screen& s) {
                return identity_paths_setup(s).player_name() == QStringLiteral("Ranger");
            }),
            {"the PC check runs and ends; Return",
             [](const Screen& s) {
                 return identity_paths_setup(s).step() == ui::FirstRunStep::Check &&
                        !identity_paths_setup(s).check_running() &&
                        shown_item(s, {"first_run_continue"});
             },
             [](const Screen& s) { press_key(s, Qt::Key_Return, QStringLiteral("\r")); }},
            {"the start choices",
             [](const Screen& s) {
                 return identity_paths_setup(s).step() == ui::FirstRunStep::Start &&
                        shown_item(s, {"card_add_server"});
             },
             [by_return](const Screen& s) {
                 if (by_return)
                     press_key(s, Qt::Key_Return, QStringLiteral("\r"));
                 else
                     click(s, {"card_add_server"});
             }},
            {"the first run closes on the page chosen; a first start's funding notice, due "
             "after it, is closed as its Close would",
             [by_return](const Screen& s) {
                 if (identity_paths_setup(s).first_run_open())
                     return false;
                 const auto page = s.global<ui::Shell>()->page();
                 return page == (by_return ? ui::Page::Discover : ui::Page::Servers) &&
                        s.global<ui::FundingBridge>()->funding_notice_shown();
             },
             [](const Screen& s) { s.global<ui::FundingBridge>()->funding_closed(); }},
            {"the add panel follows the notice when it was the choice",
             [by_return](const Screen& s) {
                 return by_return || s.panels().open_panel() == ui::ServerPanel::AddEntry;
             }}};
        if (no_steam) {
            // Past the name, the PC check would say Steam is missing: Skip
            // setup ends the flow with the name.
            steps.resize(4);
            steps.push_back(clicking("Skip setup is clicked", {"skip_setup"}));
            steps.push_back({"the flow closes", [](const Screen& s) {
                                 return !identity_paths_setup(s).first_run_open();
                             }});
        } else {
            // The name is kept for the account Steam is signed in as; a
            // first run finished before the program has seen that account
            // keeps it once it has (and a quit before then would lose it),
            // so the path ends once the store holds it.
            steps.push_back(
                {"the name typed is kept for the signed-in Steam account", [](const Screen&) {
                     return count_rows(identity_paths_store(),
                                       "SELECT count(*) FROM steam_account WHERE "
                                       "default_name = 'Ranger'") == 1;
                 }});
        }
        return steps;
    }
    if (scenario == "identity-seed") {
        // Under --seed: a name added through the page's editor, made the
        // default from its row, and the profile folder opened.
        return {loaded(),
                {"page 4 opens", [](const Screen&) { return true; },
                 [](const Screen& s) { s.global<ui::Shell>()->go_to_page(ui::Page::Identity); }},
                {"the seeded names show; Add a name is clicked",
                 [](const Screen& s) {
                     return identity_paths_accounts(s).default_name() ==
                                QStringLiteral("Night Owl") &&
                            identity_paths_name_row(shown_item(s, {"player_names_section"}),
                                                    QStringLiteral("Raid Lead")) &&
                            shown_item(s, {"add_name_button"});
                 },
                 [](const Screen& s) { click(s, {"add_name_button"}); }},
                clicking("the editor opens; its field is clicked", {"new_name_field"}),
                {"the field has the keys; a name is typed",
                 [](const Screen& s) { return identity_paths_has_keys(s, {"new_name_field"}); },
                 [](const Screen& s) { identity_paths_type(s, QStringLiteral("Scout")); }},
                identity_paths_holds([](const Screen& s) {
                    return identity_paths_accounts(s).new_name() == QStringLiteral("Scout");
                }),
                {"the name is listed; its Make default is clicked",
                 [](const Screen& s) {
                     return identity_paths_make_default(s, QStringLiteral("Scout")) != nullptr;
                 },
                 [](const Screen& s) {
                     click_item(s, identity_paths_make_default(s, QStringLiteral("Scout")));
                 }},
                {"it is the default and Night Owl another name; the folder's button is clicked",
                 [](const Screen& s) {
                     return identity_paths_accounts(s).default_name() == QStringLiteral("Scout") &&
                            identity_paths_make_default(s, QStringLiteral("Night Owl")) &&
                            shown_item(s, {"open_profile_folder"});
                 },
                 [](const Screen& s) { click(s, {"open_profile_folder"}); }},
                {"the desktop is asked to open it",
                 [](const Screen&) { return std::filesystem::exists(argument()); }}};
    }
    if (scenario == "switch") {
        auto steps = identity_paths_choosing_bo();
        steps.push_back(
            {"the switch panel asks; Switch is clicked",
             [](const Screen& s) {
                 return identity_paths_accounts(s).switch_state() == ui::SwitchState::Switching &&
                        identity_paths_accounts(s).switch_target_name() == QStringLiteral("Bo") &&
                        shown_item(s, {"layer_SwitchPanel", "switch_confirm"});
             },
             [](const Screen& s) {
                 click(s, {"layer_SwitchPanel", "switch_confirm"});
             }});
        steps.push_back(
            {"registry.vdf names Bo and Steam's client has started again", [](const Screen&) {
                 const std::filesystem::path root = argument();
                 const std::string log = read_file(root / "logs/connection_log.txt");
                 std::size_t starts = 0;
                 for (auto at = log.find("Client version"); at != std::string::npos;
                      at = log.find("Client version", at + 1))
                     ++starts;
                 return starts >= 2 && read_file(root.parent_path().parent_path().parent_path() /
                                                 ".steam/registry.vdf")
                                               .find("\"bo\"") != std::string::npos;
             }});
        return steps;
    }
    if (scenario == "switch-dayz" || scenario == "switch-mods") {
        // What holds the restart up: DayZ in the process table, or a mod
        // the Mods screen downloads.
        const bool dayz = scenario == "switch-dayz";
        auto held = [dayz](const Screen& s) {
            return dayz ? s.global<ui::App>()->dayz_running() : s.global<ui::App>()->mods_busy();
        };
        std::vector<Step> steps;
        if (!dayz) {
            const QString id = QString::fromStdString(argument());
            steps = {loaded(),
                     {"the Mods screen lists the saved server's mod; its download is started",
                      [id](const Screen& s) {
                          return s.mod_row(id) >= 0 &&
                                 s.rail("status_line").endsWith(QStringLiteral("Steam signed in"));
                      },
                      [id](const Screen& s) {
                          s.mods().click_row(s.mod_row(id), ui::ModsClick::Plain);
                          s.mods().act_on_selection(ui::ModAction::Download);
                      }}};
        }
        for (auto& step : identity_paths_choosing_bo())
            if (dayz || step.what != "the start-up has read the store")
                steps.push_back(std::move(step));
        steps.push_back(
            {"the switch panel says why it can't and offers no Switch; the switch is sent "
             "anyway, as a key held down before the panel knew would",
             [held](const Screen& s) {
                 return identity_paths_accounts(s).switch_state() == ui::SwitchState::Switching &&
                        held(s) && shown_item(s, {"layer_SwitchPanel", "switch_cancel"}) &&
                        !shown_item(s, {"layer_SwitchPanel", "switch_confirm"});
             },
             [](const Screen& s) {
                 identity_paths_accounts(s).set_switch_state(ui::SwitchState::None);
                 identity_paths_accounts(s).confirm_switch();
             }});
        steps.push_back({"the service refuses it and opens the panel again; it is closed and "
                         "Add another account is asked for",
                         [](const Screen& s) {
                             return identity_paths_accounts(s).switch_state() ==
                                        ui::SwitchState::Switching &&
                                    s.global<ui::App>()->switching_to().isEmpty();
                         },
                         [](const Screen& s) {
                             identity_paths_accounts(s).set_switch_state(ui::SwitchState::None);
                             identity_paths_accounts(s).add_account();
                         }});
        steps.push_back(
            {"the window says Steam wasn't restarted, and why", [dayz](const Screen& s) {
                 return s.global<ui::App>()->toast_kind() ==
                        (dayz ? ui::ToastKind::RestartRefusedDayz
                              : ui::ToastKind::RestartRefusedMods);
             }});
        return steps;
    }
    return {};
}

const UserPathTable identity_paths_table(identity_paths_steps);

// Steam's second account on this PC.
constexpr const char* identity_paths_bo =
    "\"76561197960287930\"\n{\n\"AccountName\" \"bo\"\n\"PersonaName\" \"Bo\"\n}\n";

// A fresh data folder's first run, by the keyboard through its four steps to
// the page each way of ending it leads to; the name typed is kept for the
// Steam account.
TEST(UserPaths, AFreshDataFoldersFirstRunWalksItsFourStepsToThePageChosen) {
    for (const char* choice : {"return", "add"}) {
        SCOPED_TRACE(choice);
        ProgramRun run;
        SignedInSteam steam(run.home);
        run.drive("first-run", choice);
        const auto db = run.data / "client.db";
        EXPECT_EQ(count_rows(db, "SELECT first_setup_done FROM app_setting"), 1);
        EXPECT_EQ(
            count_rows(db, "SELECT count(*) FROM steam_account WHERE default_name = 'Ranger'"), 1)
            << run.logs();
    }
    // Without Steam the name step says that the name waits for the account,
    // as it does (there is no account to keep it for).
    ProgramRun run;
    run.drive("first-run", "return-no-steam");
    EXPECT_EQ(count_rows(run.data / "client.db", "SELECT first_setup_done FROM app_setting"), 1);
    EXPECT_NE(run.logs().find("the player name waits for a Steam account"), std::string::npos);
}

// Under --seed the Identity page takes a new name from its editor, makes it
// the default from its row, and hands the profile folder to the desktop.
TEST(UserPaths, UnderSeedTheIdentityPageAddsANameMakesItTheDefaultAndOpensTheProfileFolder) {
    namespace fs = std::filesystem;
    ProgramRun run;
    run.extra_args = {"--seed", "12"};
    // The desktop's opener on the search path writes down what it was given.
    const fs::path bin = run.dir / "opener";
    const fs::path opened = run.dir / "opened";
    fs::create_directories(bin);
    write_file(bin / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + opened.string() +
                                     ".part'\nmv '" + opened.string() + ".part' '" +
                                     opened.string() + "'\n");
    ::chmod((bin / "xdg-open").c_str(), 0700);
    const char* path = std::getenv("PATH");
    run.extra_env["PATH"] = bin.string() + ":" + (path ? path : "/usr/bin:/bin");
    run.drive("identity-seed", opened.string());

    const auto db = run.data / "client.db";
    // The default is the account's own; the one it replaced joins the
    // other names.
    EXPECT_EQ(count_rows(db, "SELECT count(*) FROM steam_account WHERE is_active = 1 AND "
                             "default_name = 'Scout'"),
              1);
    EXPECT_EQ(count_rows(db, "SELECT count(*) FROM player_name WHERE name = 'Scout'"), 0);
    EXPECT_EQ(count_rows(db, "SELECT count(*) FROM player_name WHERE name = 'Night Owl'"), 1);
    // The account's folder under the data folder, or the nearest part of it
    // that exists yet.
    const std::string asked = read_file(opened);
    EXPECT_EQ(asked.rfind(run.data.string(), 0), 0u) << asked;
}

// The stand-in Steam's client started again, as Steam's "steam" does, and
// told to close by "steam -shutdown"; DayZ is looked for in the run's own
// process table.
void identity_paths_steam_restarts(ProgramRun& run, const SignedInSteam& steam) {
    run.past_first_run();
    run.steam_on_path();
    run.extra_env["TARNIK_STANDIN_CLIENT"] = (steam.root / "ubuntu12_32/steam").string();
    run.extra_env["TARNIK_STANDIN_HOME"] = run.home.string();
    // What Steam's runtime leaves in a program it started: none of it
    // reaches the Steam the switch starts.
    run.extra_env["SteamAppId"] = "221100";
    run.extra_env["SteamGameId"] = "221100";
}

std::vector<std::filesystem::path> identity_paths_backups(const std::filesystem::path& data) {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(data / "steam-backups", ec))
        out.push_back(e.path());
    return out;
}

// Picking the other account: registry.vdf is copied into the data folder
// as it was, only its AutoLoginUser line changes, and Steam closes and
// starts again, without Steam's variables, signed in as that account.
TEST(UserPaths, PickingTheOtherAccountBacksUpAndRewritesRegistryVdfAndRestartsSteam) {
    namespace fs = std::filesystem;
    ProgramRun run;
    SignedInSteam steam(run.home, identity_paths_bo);
    const fs::path registry = run.home / ".steam/registry.vdf";
    const std::string before = read_file(registry);
    identity_paths_steam_restarts(run, steam);
    // The client the switch closes is this test's child: it is reaped as it
    // ends, as Steam's own parent would.
    run.drive("switch", steam.root.string(), [&] {
        eventually(
            [&] {
                if (steam.pid > 0 && ::waitpid(steam.pid, nullptr, WNOHANG) == steam.pid)
                    steam.pid = -1;
                return steam.pid < 0 || !read_file(run.report).empty();
            },
            std::chrono::seconds(240));
    });

    auto expected = before;
    // The line is written as Steam writes it, tab-separated.
    expected.replace(expected.find("\"AutoLoginUser\" \"ada\""),
                     std::strlen("\"AutoLoginUser\" \"ada\""), "\"AutoLoginUser\"\t\t\"bo\"");
    EXPECT_EQ(read_file(registry), expected);
    const auto backups = identity_paths_backups(run.data);
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(read_file(backups[0]), before);
    EXPECT_EQ(fs::status(backups[0]).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // The last call started Steam: no arguments, none of Steam's variables.
    const std::string call = read_file(run.dir / "record/steam");
    EXPECT_EQ(call.find("arg "), std::string::npos) << call;
    EXPECT_EQ(call.find("env SteamAppId="), std::string::npos) << call;
    EXPECT_EQ(call.find("env SteamGameId="), std::string::npos) << call;
    EXPECT_NE(call.find("env TARNIK_STANDIN_CLIENT="), std::string::npos) << call;
}

// While DayZ runs the switch is refused, in the panel and again by the
// service when it is sent all the same, and so is Add another account, with
// a notice: nothing is copied or written and Steam isn't asked anything.
TEST(UserPaths, AnAccountSwitchIsRefusedWhileDayZRuns) {
    namespace fs = std::filesystem;
    ProgramRun run;
    SignedInSteam steam(run.home, identity_paths_bo);
    const fs::path registry = run.home / ".steam/registry.vdf";
    const std::string before = read_file(registry);
    identity_paths_steam_restarts(run, steam);
    // DayZ in the run's process table, as this test's own process.
    const fs::path dayz = run.dir / "dayz-proc" / std::to_string(::getpid());
    write_file(dayz / "comm", "DayZ_x64.exe\n");
    write_file(dayz / "cmdline",
               std::string("Z:\\games\\DayZ\\DayZ_x64.exe") + std::string(1, '\0'));
    run.drive("switch-dayz");

    EXPECT_EQ(read_file(registry), before);
    EXPECT_TRUE(identity_paths_backups(run.data).empty());
    EXPECT_FALSE(fs::exists(run.dir / "record/steam"));
    EXPECT_NE(run.logs().find("the switch waits: DayZ is running"), std::string::npos);
    EXPECT_NE(run.logs().find("adding an account waits: DayZ is running"), std::string::npos);
}

// While a mod downloads the switch and Add another account are refused
// alike: nothing is copied or written and Steam isn't asked anything.
TEST(UserPaths, AnAccountSwitchIsRefusedWhileAModDownloads) {
    namespace fs = std::filesystem;
    ProgramRun run;
    SignedInSteam steam(run.home, identity_paths_bo);
    const fs::path registry = run.home / ".steam/registry.vdf";
    const std::string before = read_file(registry);
    run.saved("Needs A Mod", 2302);
    run.needs_mod("Needs A Mod", 4242, "Made Up Mod");
    // Steam takes the download and is still at it when the path ends: the
    // stand-in's clock runs fast, so a download of some length would be
    // over before the switch is asked for.
    run.with_helper({{"items",
                      {{{"id", 4242},
                        {"subscribed", true},
                        {"state", 1},
                        {"download", {{"total", 1000000000}, {"forever", true}}}}}}});
    identity_paths_steam_restarts(run, steam);
    run.drive("switch-mods", "4242");

    EXPECT_EQ(read_file(registry), before);
    EXPECT_TRUE(identity_paths_backups(run.data).empty());
    EXPECT_FALSE(fs::exists(run.dir / "record/steam"));
    EXPECT_NE(run.logs().find("the switch waits: mods are downloading"), std::string::npos);
    EXPECT_NE(run.logs().find("adding an account waits: mods are downloading"), std::string::npos);
    // The program ended with the download still running: the download
    // stopped with it rather than holding the shutdown up.
    EXPECT_EQ(run.logs().find("didn't end within"), std::string::npos) << run.logs();
}

} // namespace

} // namespace tarnik::app::test
