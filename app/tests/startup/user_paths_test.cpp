// The user's paths through the real program: this test program starts
// itself as tarnik-client (the same start-up, services and window, on the
// off-screen platform, with a temporary home and loopback stand-ins for the
// game servers and Steam's Web API), drives one path from its entry (a
// link handed over by a later start, or the callback a button calls),
// waits for the window to show the outcome, and then reads the store the
// program wrote.

#include "app/tests/startup/user_paths.hpp"

#include "a2s/tests/support/packet.hpp"
#include "a2s/tests/support/udp_stand_in.hpp"
#include "app/src/list/bridge/day_date.hpp"
#include "app/src/share/server_file.hpp"
#include "app/src/startup/program.hpp"
#include "app/src/updates/apply.hpp"
#include "app/src/updates/apply_step.hpp"
#include "app/src/updates/folder_room.hpp"
#include "app/tests/desktop/standin_chooser.hpp"
#include "app/tests/startup/client_process.hpp"
#include "app/tests/startup/help_paths.hpp"
#include "app/tests/startup/user_path_driver.hpp"
#include "app/tests/startup/user_path_run.hpp"
#include "app/tests/support/discord_stand_in.hpp"
#include "app/tests/support/leftover_processes.hpp"
#include "app/tests/support/small_disk.hpp"
#include "app/tests/support/xvfb_display.hpp"
#include "app/tests/test_support.hpp"
#include "db/src/passwords.hpp"
#include "db/src/servers_edit.hpp"
#include "db/src/service.hpp"
#include "db/tests/takeover_fixture.hpp"
#include "net/tests/support/web_stand_in.hpp"
#include "rt/src/numbers.hpp"
#include "rt/tests/support/harness.hpp"
#include "ui/bridge/backup_bridge.hpp"
#include "ui/bridge/discover_bridge.hpp"
#include "ui/bridge/join_panel_bridge.hpp"
#include "ui/bridge/list_bridge.hpp"
#include "ui/bridge/mods_bridge.hpp"
#include "ui/bridge/offline_bridge.hpp"
#include "ui/bridge/server_panels_bridge.hpp"
#include "ui/bridge/server_panels_extra_bridge.hpp"
#include "ui/bridge/settings_bridge.hpp"
#include "ui/bridge/setup_bridge.hpp"
#include "ui/bridge/status_bar_bridge.hpp"
#include "ui/bridge/steam_bridge.hpp"
#include "ui/bridge/updates_bridge.hpp"
#include "ui/offline/offline_screen_rules.hpp"
#include "ui/shell/shell.hpp"
#include "ui/tests/qml_warnings.hpp"
#include "ui/words/app_global.hpp"

#include <openssl/evp.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <xcb/xcb.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>

namespace tarnik::app::test {

namespace {

using namespace std::chrono_literals;

// ---------------------------------------------------------------------------
// The program's side: a driver that works the window as its user would.

Step shows_one_saved(QString address) {
    return {"the window shows the one saved server, selected", [address](const Screen& s) {
                return s.list().saved_count() == 1 && s.column("address") == QStringList{address} &&
                       s.list().has_selected_row() && s.list().selected_row().address == address &&
                       s.panels().open_panel() == ui::ServerPanel::None;
            }};
}

// With Steam signed in, the saved server "Play Here" is launched and a
// summary, if one shows, answered Launch, until the launch is `past` it.
// The rail's line follows Steam's watcher, not the list's active account: a
// path whose launch needs the account has it stored before the start.
std::vector<Step> launching_play_here(std::function<bool(const Screen&)> past) {
    auto summary = [](const Screen& s) {
        return s.panels().open_panel() == ui::ServerPanel::LaunchSummary;
    };
    return {
        loaded(),
        {"Steam is signed in; the saved server's Launch is pressed",
         [](const Screen& s) {
             return s.row_named(QStringLiteral("Play Here")) >= 0 &&
                    s.rail("status_line").endsWith(QStringLiteral("Steam signed in"));
         },
         [](const Screen& s) { s.list().launch_server(s.row_named(QStringLiteral("Play Here"))); }},
        {"a summary, if one shows, is answered Launch",
         [=](const Screen& s) { return summary(s) || past(s); },
         [=](const Screen& s) {
             if (summary(s))
                 s.panels().summary_choice(ui::SummaryAnswer::Go);
         }}};
}

// The passphrase the setup paths export and import with.
const QString setup_passphrase = QStringLiteral("correct horse battery");

// The row of the Offline list named `name`, or -1.
int offline_row(const Screen& s, const std::string& name) {
    const auto& rows = s.offline().profile_rows().records();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// The filler that `argument()` names, which takes the AppImage folder's
// room: emptied, then given its bytes back, as a player frees room and
// something else takes it again.
// Its first line: the filler; its second, where there is one, the size of
// the update to leave exactly the room for.
std::string argument_line(std::size_t n) {
    std::istringstream in(argument());
    std::string line;
    for (std::size_t i = 0; i <= n; ++i)
        if (!std::getline(in, line))
            return {};
    return line;
}

void free_the_room(bool freed) {
    static off_t taken = 0;
    const std::string filler = argument_line(0);
    struct stat st {};
    if (::stat(filler.c_str(), &st) == 0 && st.st_size > 0)
        taken = st.st_size;
    if (freed) {
        (void)::truncate(filler.c_str(), 0);
        return;
    }
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::posix_fallocate(fd, 0, taken);
        ::close(fd);
    }
}

// The About card of an update that can't go in for want of room beside the
// AppImage: it says so, with no Restart and update.
bool no_room_on_the_card(const Screen& s) {
    return shown_text(s, {"about_screen", "status_headline"}) ==
               QStringLiteral("The update to 9.9.9 couldn't be installed") &&
           shown_text(s, {"about_screen", "status_detail"})
               .startsWith(QStringLiteral("There isn't room for it in ")) &&
           shown_item(s, {"about_screen", "restart_button"}) == nullptr &&
           shown_item(s, {"about_screen", "try_again_button"}) != nullptr;
}

// The filler takes all the room beside the AppImage but what the install of
// the update the argument names weighs itself to need: the window's look
// finds the room to the byte.
void leave_just_the_room() {
    const auto filler = std::filesystem::path(argument_line(0));
    const auto size = rt::parse_unsigned<std::uint64_t>(argument_line(1)).value_or(0);
    const auto room = room_in(filler.parent_path());
    const auto need = install_room_needed(size, room);
    (void)::truncate(filler.c_str(), 0);
    const auto free = room_in(filler.parent_path()).free.value_or(0);
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0 && free > need) {
        (void)::posix_fallocate(fd, 0, static_cast<off_t>(free - need));
        ::close(fd);
    }
}

bool ready_on_the_card(const Screen& s) {
    return shown_text(s, {"about_screen", "status_headline"}) ==
               QStringLiteral("Tarnik 9.9.9 is ready") &&
           shown_item(s, {"about_screen", "restart_button"}) != nullptr;
}

// About, its check finding 9.9.9 with no room for it beside the AppImage;
// room freed, Try again and Restart and update, with the room taken again
// meanwhile; room freed once more, and Restart and update.
std::vector<Step> update_room_steps() {
    return {loaded(),
            {"About's Check now", [](const Screen&) { return true; },
             [](const Screen& s) {
                 s.global<ui::Shell>()->go_to_page(ui::Page::About);
                 s.global<ui::UpdatesBridge>()->check_now();
             }},
            {"the card says there's no room for the update, with no Restart and update",
             no_room_on_the_card,
             [](const Screen& s) {
                 free_the_room(true);
                 click(s, {"about_screen", "try_again_button"});
             }},
            {"with room freed the card offers Restart and update", ready_on_the_card,
             [](const Screen& s) {
                 free_the_room(false);
                 click(s, {"about_screen", "restart_button"});
             }},
            {"Restart and update over a folder filled meanwhile keeps the window, saying why",
             no_room_on_the_card,
             [](const Screen& s) {
                 free_the_room(true);
                 click(s, {"about_screen", "try_again_button"});
             }},
            {"with just the room the install needs, Restart and update", ready_on_the_card,
             [](const Screen& s) {
                 leave_just_the_room();
                 click(s, {"about_screen", "restart_button"});
                 report_and_stay("ok");
             }}};
}

// The apply step refused the install after the window closed: the card of
// the Tarnik it started in its place says so with the step's own line, and
// offers Try again rather than Restart and update.
bool step_refusal_on_the_card(const Screen& s) {
    return shown_text(s, {"about_screen", "status_headline"}) ==
               QStringLiteral("The update to 9.9.9 couldn't be installed") &&
           shown_text(s, {"about_screen", "status_detail"})
               .startsWith(QStringLiteral("There isn't room for it in ")) &&
           shown_item(s, {"about_screen", "restart_button"}) == nullptr &&
           shown_item(s, {"about_screen", "try_again_button"}) != nullptr;
}

// Restart and update, whose step finds the room gone (a launcher at the path
// fills the folder as it brings the step up, and frees it again as it brings
// up the start the step makes): the argument's first line is the file the
// launcher makes then, which tells the Tarnik that comes back, its second
// the file this one writes what its card and status line say to.
std::vector<Step> update_refused_steps() {
    const auto came_back = [] { return std::filesystem::exists(argument_line(0)); };
    return {loaded(),
            {"About, and Check now in the Tarnik that asks for the update",
             [](const Screen&) { return true; },
             [came_back](const Screen& s) {
                 s.global<ui::Shell>()->go_to_page(ui::Page::About);
                 if (!came_back())
                     s.global<ui::UpdatesBridge>()->check_now();
             }},
            {"Restart and update; in the Tarnik that comes back, the step's line on its card",
             [came_back](const Screen& s) {
                 return came_back() ? step_refusal_on_the_card(s) : ready_on_the_card(s);
             },
             [came_back](const Screen& s) {
                 if (!came_back()) {
                     click(s, {"about_screen", "restart_button"});
                     report_and_stay("ok");
                     return;
                 }
                 const auto* app = s.global<ui::App>();
                 std::ofstream(argument_line(1))
                     << shown_text(s, {"about_screen", "status_detail"}).toStdString() << "\n"
                     << app->failed_update_version().toStdString() << ": "
                     << app->update_failure().toStdString() << "\n";
             }}};
}

std::vector<Step> path_steps(const std::string& scenario) {
    if (auto window_steps = help_path_steps(scenario); !window_steps.empty()) {
        std::vector<Step> steps = {loaded()};
        for (auto& ws : window_steps)
            steps.push_back({ws.what,
                             [ready = ws.ready](const Screen& s) { return ready(s.window); },
                             [act = ws.act](const Screen& s) { act(s.window); }});
        return steps;
    }
    if (scenario == "update") // the feed offers 9.9.9 on the live track
        return {loaded(),
                {"About's Check now", [](const Screen&) { return true; },
                 [](const Screen& s) { s.global<ui::UpdatesBridge>()->check_now(); }},
                {"the update is downloaded, checked and ready",
                 [](const Screen& s) {
                     const auto* u = s.global<ui::UpdatesBridge>();
                     return u->update_state() == ui::UpdateState::Ready &&
                            u->ready_version() == QStringLiteral("9.9.9");
                 },
                 [](const Screen& s) {
                     s.global<ui::UpdatesBridge>()->restart_and_update();
                     report_and_stay("ok");
                 }}};
    if (scenario == "update-room") // the AppImage's folder, filled by `argument()`
        return update_room_steps();
    if (scenario == "update-refused") // the step finds the room gone
        return update_refused_steps();
    if (scenario == "add") {
        return {loaded(),
                {"the add panel's lookup starts", [](const Screen&) { return true; },
                 [](const Screen& s) {
                     s.panels().open_add_entry();
                     s.panels().set_add_address(QString::fromStdString(argument()));
                     s.panels().look_up_address(s.panels().add_address());
                 }},
                {"the found server is saved and selected", [](const Screen& s) {
                     return s.list().saved_count() == 1 && s.list().has_selected_row() &&
                            s.list().selected_row().name == QStringLiteral("Found By Address") &&
                            s.panels().open_panel() == ui::ServerPanel::None;
                 }}};
    }
    if (scenario == "join") {
        return {
            loaded(),
            {"the join panel joins the address, saving it", [](const Screen&) { return true; },
             [](const Screen& s) {
                 auto* join = s.global<ui::JoinPanelBridge>();
                 join->open_join_panel();
                 join->set_join_address(QString::fromStdString(argument()));
                 join->set_join_save(true);
                 join->join_server(join->join_address(), join->join_password(), join->join_save());
             }},
            {"the server found is saved and selected, the join panel closed", [](const Screen& s) {
                 return s.list().saved_count() == 1 && s.list().has_selected_row() &&
                        s.list().selected_row().name == QStringLiteral("Joined Here") &&
                        s.global<ui::JoinPanelBridge>()->join_state() == ui::JoinState::Closed;
             }}};
    }
    if (scenario == "import") {
        return {loaded(),
                {"the import panel takes the pasted link", [](const Screen&) { return true; },
                 [](const Screen& s) {
                     s.panels().open_import_entry();
                     s.panels().set_import_text(QString::fromStdString(argument()));
                     s.panels().import_server_text(s.panels().import_text());
                 }},
                shows_one_saved(server_address(2402))};
    }
    if (scenario == "link") // the link comes from a later start
        return {loaded(), shows_one_saved(server_address(2502))};
    if (scenario == "edit") {
        return {loaded(),
                {"the row menu's Edit opens the form",
                 [](const Screen& s) { return s.row_named(QStringLiteral("Old Name")) >= 0; },
                 [](const Screen& s) {
                     s.list().row_action(ui::RowAction::Edit,
                                         s.row_named(QStringLiteral("Old Name")));
                 }},
                {"the form holds the server's values; the user renames it and saves",
                 [](const Screen& s) {
                     return s.panels().open_panel() == ui::ServerPanel::Edit &&
                            s.form().name() == QStringLiteral("Old Name");
                 },
                 [](const Screen& s) {
                     s.form().set_name(QStringLiteral("New Name"));
                     s.form().save_edit();
                 }},
                {"the form closes and the row has the new name", [](const Screen& s) {
                     return s.panels().open_panel() == ui::ServerPanel::None &&
                            s.column("name") == QStringList{QStringLiteral("New Name")} &&
                            s.list().selected_row().name == QStringLiteral("New Name");
                 }}};
    }
    if (scenario == "edit-password") {
        return {loaded(),
                {"the row menu's Edit opens the form",
                 [](const Screen& s) { return s.row_named(QStringLiteral("Locked")) >= 0; },
                 [](const Screen& s) {
                     s.list().row_action(ui::RowAction::Edit,
                                         s.row_named(QStringLiteral("Locked")));
                 }},
                {"the user types a new password, shows it and saves",
                 [](const Screen& s) {
                     return s.panels().open_panel() == ui::ServerPanel::Edit &&
                            s.form().name() == QStringLiteral("Locked");
                 },
                 [](const Screen& s) {
                     s.form().set_store_password(true);
                     s.form().set_new_password(QString::fromStdString(argument()));
                     s.form().set_show_password(true);
                     s.form().save_edit();
                 }},
                {"the form closes",
                 [](const Screen& s) { return s.panels().open_panel() == ui::ServerPanel::None; }}};
    }
    if (scenario == "edit-wipe" || scenario == "edit-wipe-refused") {
        const bool refused = scenario == "edit-wipe-refused";
        std::vector<Step> steps = {
            loaded(),
            {"the row menu's Edit opens the form",
             [](const Screen& s) { return s.row_named(QStringLiteral("Wiped")) >= 0; },
             [](const Screen& s) {
                 s.list().row_action(ui::RowAction::Edit, s.row_named(QStringLiteral("Wiped")));
             }},
            {"the user types the last wipe and saves",
             [](const Screen& s) {
                 return s.panels().open_panel() == ui::ServerPanel::Edit &&
                        s.form().name() == QStringLiteral("Wiped");
             },
             [](const Screen& s) {
                 s.form().set_wipe_date_text(QString::fromStdString(argument()));
                 s.form().save_edit();
             }}};
        if (refused) {
            steps.push_back(
                {"the form stays open saying the date can't be read", [](const Screen& s) {
                     return s.panels().open_panel() == ui::ServerPanel::Edit &&
                            s.form().wipe_date_invalid();
                 }});
            return steps;
        }
        steps.push_back(
            {"the form closes; Edit opens it again",
             [](const Screen& s) { return s.panels().open_panel() == ui::ServerPanel::None; },
             [](const Screen& s) {
                 s.list().row_action(ui::RowAction::Edit, s.row_named(QStringLiteral("Wiped")));
             }});
        steps.push_back({"the form opens on the day typed", [](const Screen& s) {
                             if (s.panels().open_panel() != ui::ServerPanel::Edit)
                                 return false;
                             // The same day, whatever order each text has.
                             const QString typed = QString::fromStdString(argument());
                             const QString shown = s.form().loaded_wipe_date();
                             for (const bool typed_order : {false, true})
                                 for (const bool shown_order : {false, true}) {
                                     const auto a = parse_day_text(typed, typed_order);
                                     if (a && a == parse_day_text(shown, shown_order))
                                         return true;
                                 }
                             return false;
                         }});
        return steps;
    }
    if (scenario == "remove") {
        return {loaded(),
                {"the row menu's Remove asks first",
                 [](const Screen& s) { return s.list().saved_count() == 2; },
                 [](const Screen& s) {
                     s.list().row_action(ui::RowAction::Remove,
                                         s.row_named(QStringLiteral("Drop")));
                 }},
                {"the question is answered yes",
                 [](const Screen& s) {
                     return s.panels().open_panel() == ui::ServerPanel::RemoveQuestion;
                 },
                 [](const Screen& s) { s.panels().confirm_remove(); }},
                {"the row is gone and the other stays", [](const Screen& s) {
                     return s.panels().open_panel() == ui::ServerPanel::None &&
                            s.list().saved_count() == 1 &&
                            s.column("name") == QStringList{QStringLiteral("Keep")};
                 }}};
    }
    if (scenario == "takeover") {
        // Tarnik 3's two servers, two names and two offline profiles.
        auto earlier_setup = [](const Screen& s) {
            ui::RecordModel* lines = s.global<ui::SetupBridge>()->check_lines();
            const auto roles = lines->roleNames();
            auto at = [&](int row, const char* field) {
                return lines->data(lines->index(row), roles.key(field, -1)).toInt();
            };
            for (int i = 0; i < lines->rowCount(); ++i)
                if (at(i, "kind") == static_cast<int>(ui::CheckKind::EarlierSetup))
                    return at(i, "state") == static_cast<int>(ui::CheckState::Found) &&
                           at(i, "count") == 2 && at(i, "name_count") == 2 &&
                           at(i, "profile_count") == 2;
            return false;
        };
        return {loaded(),
                {"the list shows the servers taken over; the first run's check is run",
                 [](const Screen& s) {
                     return s.list().saved_count() == 2 && s.list().takeover_notice().isEmpty() &&
                            s.global<ui::SetupBridge>()->first_run_open();
                 },
                 [](const Screen& s) { s.global<ui::SetupBridge>()->run_pc_check(); }},
                {"the check counts Tarnik 3's setup", earlier_setup}};
    }
    if (scenario == "takeover-failed") {
        return {loaded(),
                {"the list says why Tarnik 3's data wasn't brought over, and works",
                 [](const Screen& s) {
                     return s.list().takeover_notice().startsWith(
                                QStringLiteral("Your saved servers couldn't be brought over from "
                                               "Tarnik 3: Tarnik 3's database is damaged: ")) &&
                            s.list().load_message().isEmpty() && s.list().no_saved_servers();
                 }}};
    }
    if (scenario == "launch") {
        return {loaded(),
                {"the saved server's Launch is pressed",
                 [](const Screen& s) { return s.row_named(QStringLiteral("Play Here")) >= 0; },
                 [](const Screen& s) {
                     s.list().launch_server(s.row_named(QStringLiteral("Play Here")));
                 }},
                {"the launch ends saying Steam wasn't found", [](const Screen& s) {
                     const auto& l = s.list().launch_status();
                     return l.step == 0 && l.subject_id == 1 &&
                            l.reason == static_cast<int>(ui::LaunchEnd::SteamNotFound);
                 }}};
    }
    if (scenario == "steam") {
        return {loaded(), {"the rail shows the account Steam is signed in as", [](const Screen& s) {
                               return s.rail("status_line") ==
                                          QStringLiteral("Ada \u00b7 Steam signed in") &&
                                      s.rail("caption") == QStringLiteral("A");
                           }}};
    }
    if (scenario == "mods") {
        const QString id = QString::fromStdString(argument());
        return {loaded(),
                {"the Mods screen lists the saved server's missing mod; it is chosen for download",
                 [id](const Screen& s) {
                     return s.mod_row(id) >= 0 &&
                            s.rail("status_line").endsWith(QStringLiteral("Steam signed in"));
                 },
                 [id](const Screen& s) {
                     s.mods().click_row(s.mod_row(id), ui::ModsClick::Plain);
                     s.mods().act_on_selection(ui::ModAction::Download);
                 }},
                // The helper couldn't reach Steam: the watcher is told, so the
                // rail says Steam doesn't answer (it still runs signed in),
                // and the fix waits for it with those words (or, after its
                // retries, asks).
                {"the rail says Steam isn't answering while the fix bar holds the mod; its Cancel "
                 "is pressed",
                 [](const Screen& s) {
                     const auto& b = s.bar().fix_task();
                     const auto state = ui::fix_bar_state_of(b);
                     auto* rows = s.bar().fix_mods_model();
                     const int name = rows->roleNames().key("name", -1);
                     const bool waits_for_an_answer =
                         state == ui::FixBarState::WaitingForSteam &&
                         b.step == static_cast<int>(ui::SteamWait::NotAnswering);
                     return s.rail("status_line") ==
                                QStringLiteral("Steam is open, not answering") &&
                            (state == ui::FixBarState::Failed || waits_for_an_answer) &&
                            b.subject.isEmpty() && b.total == 1 && rows->rowCount() == 1 &&
                            rows->data(rows->index(0), name).toString() ==
                                QStringLiteral("Made Up Mod");
                 },
                 [](const Screen& s) {
                     s.global<ui::SteamBridge>()->fix_bar_action(ui::FixBarAction::Cancel);
                 }},
                {"the bar closes and the Mods screen says its download was cancelled",
                 [](const Screen& s) {
                     return s.bar().fix_task().phase == static_cast<int>(ui::TaskPhase::None) &&
                            s.mods().result_kind() == ui::ModsNotice::Cancelled;
                 }}};
    }
    if (scenario == "launch-after-crash") {
        // Past the caches: DayZ is being started, or the launch ended.
        auto past_caches = [](const Screen& s) {
            const auto& l = s.list().launch_status();
            return l.step == static_cast<int>(ui::LaunchPhase::StartingDayZ) ||
                   l.step == static_cast<int>(ui::LaunchPhase::DayZRunning) ||
                   (l.step == 0 && l.reason != static_cast<int>(ui::LaunchEnd::None));
        };
        auto steps = launching_play_here(past_caches);
        steps.push_back({"the launch gets past clearing the caches", past_caches});
        return steps;
    }
    if (scenario == "launch-then-stop") {
        // The program runs on until the test ends it, once DayZ runs.
        auto dayz_runs = [](const Screen& s) {
            return s.list().launch_status().step == static_cast<int>(ui::LaunchPhase::DayZRunning);
        };
        auto steps = launching_play_here(dayz_runs);
        steps.push_back({"DayZ runs; the test is told", dayz_runs,
                         [](const Screen&) { write_file(argument(), "running"); }});
        steps.push_back({"the test ends the program", [](const Screen&) { return false; }});
        return steps;
    }
    if (scenario == "overlay-session") {
        // The argument is a folder the driver and the test tell each other
        // through: DayZ runs, the launch has ended, the test has seen enough.
        auto dayz_runs = [](const Screen& s) {
            return s.list().launch_status().step == static_cast<int>(ui::LaunchPhase::DayZRunning);
        };
        auto steps = launching_play_here(dayz_runs);
        steps.push_back({"DayZ runs; the test is told", dayz_runs, [](const Screen&) {
                             write_file(std::filesystem::path(argument()) / "running", "running");
                         }});
        steps.push_back({"DayZ ends and the launch with it; the test is told",
                         [](const Screen& s) {
                             return s.list().launch_status().step ==
                                    static_cast<int>(ui::LaunchPhase::None);
                         },
                         [](const Screen&) {
                             write_file(std::filesystem::path(argument()) / "ended", "ended");
                         }});
        steps.push_back({"the test is done watching", [](const Screen&) {
                             return std::filesystem::exists(std::filesystem::path(argument()) /
                                                            "done");
                         }});
        return steps;
    }
    if (scenario == "summary-words") {
        // Beside a snapshot run of the launch panels: every text the summary
        // and the skip panel show, written down as they come, until the run
        // ends the program.
        auto seen = std::make_shared<std::set<std::string>>();
        return {{"the run ends the program", [seen](const Screen& s) {
                     const std::size_t before = seen->size();
                     for (const char* layer : {"layer_SummaryPanel", "layer_SkipPanel"})
                         shown_texts(item_named(s.window->contentItem(), layer), *seen);
                     if (seen->size() != before) {
                         std::string lines;
                         for (const auto& t : *seen)
                             lines += t + "\n";
                         write_file(argument(), lines);
                     }
                     return false;
                 }}};
    }
    if (scenario == "qml-warning") {
        // A QML file with a broken binding, in the window's own engine.
        return {loaded(),
                {"the window's engine makes a broken item", [](const Screen&) { return true; },
                 [](const Screen& s) {
                     QQmlComponent broken(qmlEngine(s.window));
                     broken.setData("import QtQuick\nItem { width: no_such_name }",
                                    QUrl(QStringLiteral("qrc:/probe/Broken.qml")));
                     delete broken.create();
                 }},
                {"the snapshot run ends the program", [](const Screen&) { return false; }}};
    }
    if (scenario == "settings-launch") {
        auto summary = [](const Screen& s) {
            return s.panels().open_panel() == ui::ServerPanel::LaunchSummary;
        };
        auto steam_called = [] { return std::filesystem::exists(argument()); };
        return {loaded(),
                {"the Settings page shows the signed-in account; its launch switches are set",
                 [](const Screen& s) {
                     return s.row_named(QStringLiteral("Play Here")) >= 0 &&
                            s.rail("status_line").endsWith(QStringLiteral("Steam signed in")) &&
                            s.global<ui::SettingsBridge>()->account_present();
                 },
                 [](const Screen& s) {
                     auto* settings = s.global<ui::SettingsBridge>();
                     settings->set_flag(ui::FlagSetting::NoSplash, true);
                     settings->set_flag(ui::FlagSetting::NoPause, true);
                     settings->set_choice(ui::ChoiceSetting::NoPauseMode, 0); // Graphics
                     settings->set_flag(ui::FlagSetting::StartInWindow, true);
                     settings->set_text(ui::TextSetting::ExtraArgs,
                                        QStringLiteral("  -name=Survivor  "));
                 }},
                {"the page shows what was stored; the saved server's Launch is pressed",
                 [](const Screen& s) {
                     auto* settings = s.global<ui::SettingsBridge>();
                     return settings->no_splash() && settings->no_pause() &&
                            settings->no_pause_mode() == ui::NoPauseMode::Zero &&
                            settings->force_window() &&
                            settings->extra_args() == QStringLiteral("-name=Survivor");
                 },
                 [](const Screen& s) {
                     s.list().launch_server(s.row_named(QStringLiteral("Play Here")));
                 }},
                {"a summary, if one shows, is answered Launch",
                 [=](const Screen& s) { return summary(s) || steam_called(); },
                 [=](const Screen& s) {
                     if (summary(s))
                         s.panels().summary_choice(ui::SummaryAnswer::Go);
                 }},
                {"Steam is asked to start DayZ", [=](const Screen&) { return steam_called(); }}};
    }
    if (scenario == "discover") {
        // The demo directory's second listing moved away from the second
        // seeded server, which follows it; the first listing sits on the
        // first seeded server and is the user's to edit.
        const auto moved = QStringLiteral("203.0.113.250:27016");
        const auto linked = QStringLiteral("192.0.2.1:2302");
        return {
            loaded(),
            {"the follow server holds its listing's new address",
             [moved](const Screen& s) { return s.column("address").contains(moved); },
             [linked](const Screen& s) {
                 s.list().select_server(static_cast<int>(s.column("address").indexOf(linked)));
             }},
            {"the linked own listing's row menu offers its Website, Discord and Edit Discover "
             "listing",
             [](const Screen& s) {
                 int offered = 0;
                 for (const auto& entry : s.list().row_actions().records())
                     if ((entry.label == "Website" || entry.label == "Discord" ||
                          entry.label == "Edit Discover listing") &&
                         entry.available)
                         ++offered;
                 return offered == 3;
             },
             [](const Screen& s) {
                 s.global<ui::Shell>()->go_to_page(ui::Page::Discover);
                 s.discover().set_sort(ui::DiscoverSort::Name);
             }},
            // The page shown, the synced directory is published sorted as
            // asked, and the probes (played under --seed) have reached it.
            {"the Discover page lists the directory by name with its probes", [](const Screen& s) {
                 const auto& rows = s.discover().rows().records();
                 return rows.size() == 2 && rows[0].name == "Demo Linked Survival" &&
                        rows[1].name == "Demo Moved Server" && rows[0].ping >= 0 &&
                        rows[1].ping >= 0;
             }}};
    }
    if (scenario == "discover-add") {
        // The directory lists one server nobody saved yet; the details' "Add
        // to my servers" (what a double click on its row does too) saves it
        // through the list service, and the same button turns into Launch.
        const auto primary = [](const Screen& s) {
            auto* button = item_named(s.window->contentItem(), QStringLiteral("inspector_primary"));
            return button ? button->property("text").toString() : QString();
        };
        return {loaded(),
                {"the Discover page is shown", [](const Screen&) { return true; },
                 [](const Screen& s) { s.global<ui::Shell>()->go_to_page(ui::Page::Discover); }},
                {"the directory's listing is the page's one row",
                 [](const Screen& s) { return s.discover().rows().rowCount() == 1; },
                 [](const Screen& s) { s.discover().select_row(0); }},
                {"its details offer to add it",
                 [=](const Screen& s) {
                     return s.discover().has_selection() &&
                            primary(s) == QStringLiteral("Add to my servers");
                 },
                 [](const Screen& s) {
                     s.discover().listing_action(ui::DiscoverListingAction::Launch);
                 }},
                {"it is saved, and the button launches it now", [=](const Screen& s) {
                     return s.list().saved_count() == 1 && s.discover().selected_listing().saved &&
                            primary(s) == QStringLiteral("Launch");
                 }}};
    }
    if (scenario == "offline-launch") {
        auto summary = [](const Screen& s) {
            return s.panels().open_panel() == ui::ServerPanel::LaunchSummary;
        };
        auto steam_called = [] { return std::filesystem::exists(argument()); };
        return {loaded(),
                {"the stored modpack is listed; a new variant of it is launched unsaved",
                 [](const Screen& s) {
                     return s.offline().profile_count() == 1 &&
                            s.rail("status_line").endsWith(QStringLiteral("Steam signed in"));
                 },
                 [](const Screen& s) {
                     s.offline().new_profile();
                     s.offline().set_kind(ui::ProfileKind::Variant);
                     s.offline().launch_profile();
                 }},
                {"a summary, if one shows, is answered Launch",
                 [=](const Screen& s) { return summary(s) || steam_called(); },
                 [=](const Screen& s) {
                     if (summary(s))
                         s.panels().summary_choice(ui::SummaryAnswer::Go);
                 }},
                {"Steam is asked to start DayZ, the new profile stored", [=](const Screen& s) {
                     return steam_called() && s.offline().profile_count() == 2 &&
                            s.offline().launch_phase() != ui::LaunchPhase::None;
                 }}};
    }
    if (scenario == "offline-page") {
        // Under --seed the Offline page lists the demo profiles; a new
        // profile gets a mod by its Workshop link and one by its id, the
        // second dragged above the first, a name, and is saved.
        auto mods_are = [](std::vector<std::string> names) {
            return [names](const Screen& s) {
                std::vector<std::string> shown;
                for (const auto& m : s.offline().profile_mods().records())
                    shown.push_back(m.name);
                return shown == names;
            };
        };
        // The first isn't among the demo's installed mods and shows its id;
        // the second is, and shows its installed name.
        const std::string first = "1559212040", second = "1828439124",
                          second_name = "VPPAdminTools";
        return {
            loaded(),
            {"page 5 opens", [](const Screen&) { return true; },
             [](const Screen& s) { s.global<ui::Shell>()->go_to_page(ui::Page::Offline); }},
            {"it lists the demo profiles; New profile is pressed",
             [](const Screen& s) { return s.offline().profile_count() >= 3; },
             [](const Screen& s) { s.offline().new_profile(); }},
            {"the new profile opens empty; a mod is added by its Workshop link",
             [](const Screen& s) {
                 return s.offline().has_profile() &&
                        s.offline().profile_name() == QStringLiteral("New profile") &&
                        s.offline().profile_mods().records().empty();
             },
             [](const Screen& s) {
                 s.offline().add_workshop_mod(QStringLiteral(
                     "https://steamcommunity.com/sharedfiles/filedetails/?id=1559212040"));
             }},
            {"the mod is listed; another is added by its id", mods_are({first}),
             [second](const Screen& s) {
                 s.offline().add_workshop_mod(QString::fromStdString(second));
             }},
            {"both are listed; the second is dragged above the first",
             mods_are({first, second_name}),
             [](const Screen& s) {
                 // A drag of one row's height upwards, landing where
                 // the page works out.
                 s.offline().move_mod(1, ui::offline_drag_target(1, -36));
             }},
            {"the order follows the drag; the profile is renamed and saved",
             mods_are({second_name, first}),
             [](const Screen& s) {
                 s.offline().set_name(QStringLiteral("Night Run"));
                 // No Steam helper here to download the mods: they are
                 // left out when it launches.
                 s.offline().set_fix_mods(ui::FixModsChoice::Skip);
                 s.offline().save_profile();
             }},
            {"the page says it is saved, and lists it; Demo Standalone is opened",
             [](const Screen& s) {
                 return offline_row(s, "Night Run") >= 0 && !s.offline().unsaved() &&
                        !s.offline().saved_at().isEmpty();
             },
             [](const Screen& s) {
                 s.offline().select_profile(offline_row(s, "Demo Standalone"));
             }},
            // One profile's name is edited and saved, another is opened
            // and edited: each edit is made to the name its box shows.
            {"its name box shows it; a letter is typed into the box",
             [](const Screen& s) {
                 return shown_text(s, {"profile_name_field"}) == QStringLiteral("Demo Standalone");
             },
             [](const Screen& s) {
                 click(s, {"profile_name_field", "field_input"});
                 press_key(s, Qt::Key_Y, QStringLiteral("Y"));
             }},
            {"the box holds the edit; it is saved",
             [](const Screen& s) {
                 return s.offline().profile_name() == QStringLiteral("Demo StandaloneY");
             },
             [](const Screen& s) { s.offline().save_profile(); }},
            {"it is saved under the new name; Demo Modpack is opened",
             [](const Screen& s) {
                 return offline_row(s, "Demo StandaloneY") >= 0 && !s.offline().unsaved();
             },
             [](const Screen& s) { s.offline().select_profile(offline_row(s, "Demo Modpack")); }},
            {"the name box shows the profile opened; a letter is typed into it",
             [](const Screen& s) {
                 return s.offline().profile_name() == QStringLiteral("Demo Modpack") &&
                        shown_text(s, {"profile_name_field"}) == QStringLiteral("Demo Modpack");
             },
             [](const Screen& s) {
                 click(s, {"profile_name_field", "field_input"});
                 press_key(s, Qt::Key_X, QStringLiteral("X"));
             }},
            {"the edit is that profile's; it is saved",
             [](const Screen& s) {
                 return s.offline().profile_name() == QStringLiteral("Demo ModpackX");
             },
             [](const Screen& s) { s.offline().save_profile(); }},
            {"each profile keeps its own name", [](const Screen& s) {
                 return offline_row(s, "Demo ModpackX") >= 0 &&
                        offline_row(s, "Demo StandaloneY") >= 0 && !s.offline().unsaved();
             }}};
    }
    if (scenario == "offline-page-launch") {
        // The saved profile is opened and launched from its page, which
        // follows the launch; the phases it showed are written down.
        auto seen = std::make_shared<std::set<int>>();
        auto phase = [seen](const Screen& s) {
            const auto p = static_cast<int>(s.offline().launch_phase());
            seen->insert(p);
            return p;
        };
        auto summary = [](const Screen& s) {
            return s.panels().open_panel() == ui::ServerPanel::LaunchSummary;
        };
        auto skip = [](const Screen& s) {
            return s.panels().open_panel() == ui::ServerPanel::SkipMods;
        };
        const auto running = static_cast<int>(ui::LaunchPhase::DayZRunning);
        const auto none = static_cast<int>(ui::LaunchPhase::None);
        auto night_run = [](const Screen& s) {
            const auto& rows = s.offline().profile_rows().records();
            for (std::size_t i = 0; i < rows.size(); ++i)
                if (rows[i].name == "Night Run")
                    return static_cast<int>(i);
            return -1;
        };
        return {loaded(),
                {"the saved profile is listed; it is opened",
                 [=](const Screen& s) {
                     return night_run(s) >= 0 &&
                            s.rail("status_line").endsWith(QStringLiteral("Steam signed in"));
                 },
                 [=](const Screen& s) {
                     s.global<ui::Shell>()->go_to_page(ui::Page::Offline);
                     s.offline().select_profile(night_run(s));
                 }},
                {"its page shows it; Launch is pressed",
                 [](const Screen& s) {
                     return s.offline().has_profile() &&
                            s.offline().profile_name() == QStringLiteral("Night Run") &&
                            s.offline().profile_mods().records().size() == 2;
                 },
                 [](const Screen& s) { s.offline().launch_profile(); }},
                {"the summary, if one shows, is answered: without the mods that aren't here",
                 [=](const Screen& s) { return summary(s) || skip(s) || phase(s) == running; },
                 [=](const Screen& s) {
                     if (summary(s) || skip(s))
                         s.panels().summary_choice(ui::SummaryAnswer::WithoutMods);
                 }},
                {"the panel naming the mods left out, if one shows, launches without them",
                 [=](const Screen& s) { return skip(s) || phase(s) == running; },
                 [=](const Screen& s) {
                     if (skip(s))
                         s.panels().summary_choice(ui::SummaryAnswer::WithoutMods);
                 }},
                {"the page shows DayZ running; the test is told",
                 [=](const Screen& s) { return phase(s) == running; },
                 [](const Screen&) {
                     write_file(std::filesystem::path(argument()) / "running", "running");
                 }},
                {"DayZ ends and the page is idle again",
                 [=](const Screen& s) { return phase(s) == none; },
                 [seen](const Screen&) {
                     std::string phases;
                     for (const int p : *seen)
                         phases += std::to_string(p) + "\n";
                     write_file(std::filesystem::path(argument()) / "phases", phases);
                 }}};
    }
    if (scenario == "setup-export") {
        return {loaded(),
                chooser_answers_the_argument(),
                {"the export panel counts the saved servers; the setup is saved with its "
                 "passwords",
                 [](const Screen& s) { return s.list().saved_count() == 3; },
                 [](const Screen& s) { s.backup().prepare_export(); }},
                {"the export panel opens with the counts",
                 [](const Screen& s) {
                     return s.backup().panel_state() == ui::BackupState::Export &&
                            s.backup().server_count() == 3;
                 },
                 [](const Screen& s) { s.backup().choose_export_file(true, setup_passphrase); }},
                {"the file is written and the window says so", [](const Screen& s) {
                     return s.global<ui::App>()->toast_kind() == ui::ToastKind::Exported &&
                            std::filesystem::exists(argument());
                 }}};
    }
    if (scenario == "setup-import") {
        // The first file chosen is the argument's name with ".txt", which
        // isn't a setup file; the next is the argument.
        return {loaded(),
                chooser_answers_the_argument(),
                {"a file that isn't a setup file is chosen", [](const Screen&) { return true; },
                 [](const Screen& s) {
                     g_chooser->then(0, file_uri(argument() + ".txt"));
                     s.backup().choose_import_file();
                 }},
                {"the failure panel says why it was refused; another file is chosen from it",
                 [](const Screen& s) {
                     return s.backup().panel_state() == ui::BackupState::ImportFailed &&
                            s.backup().refusal_kind() == ui::SetupRefusalKind::NotSetupFile;
                 },
                 [](const Screen& s) { s.backup().choose_import_file(); }},
                {"its preview counts what it brings; a wrong passphrase is tried",
                 [](const Screen& s) {
                     return s.backup().panel_state() == ui::BackupState::ImportPreview &&
                            s.backup().import_server_count() == 3 &&
                            s.backup().import_secret_count() == 2;
                 },
                 [](const Screen& s) { s.backup().import_setup(QStringLiteral("not the one")); }},
                {"the preview stays, saying the passphrase doesn't fit; it is imported with the "
                 "right one",
                 [](const Screen& s) {
                     return s.backup().panel_state() == ui::BackupState::ImportPreview &&
                            s.backup().passphrase_problem() == ui::PassphraseProblem::Wrong;
                 },
                 [](const Screen& s) { s.backup().import_setup(setup_passphrase); }},
                {"the servers are listed and the window says what came", [](const Screen& s) {
                     return s.global<ui::App>()->toast_kind() == ui::ToastKind::SetupImported &&
                            s.list().saved_count() == 3;
                 }}};
    }
    if (scenario == "wait-for-file") // the test side says when it has seen enough
        return {loaded(), {"the test is done watching", [](const Screen&) {
                               return std::filesystem::exists(argument());
                           }}};
    std::vector<Step> steps;
    for (auto& step : overlay_path_steps(scenario))
        steps.push_back({step.what,
                         [ready = step.ready](const Screen& s) { return ready(s.window); },
                         [act = step.act](const Screen& s) { act(s.window); }});
    return steps;
}

struct Driver {
    std::vector<Step> steps;
    std::size_t next = 0;
    std::chrono::steady_clock::time_point since = std::chrono::steady_clock::now();
    std::string report_file;
    bool reported = false;

    void report(const std::string& text) {
        if (reported)
            return;
        reported = true;
        g_chooser.reset();
        std::ofstream(report_file) << text;
        QCoreApplication::quit(); // the program's own orderly end, as a close
    }

    void tick() {
        Screen screen;
        for (QWindow* w : QGuiApplication::topLevelWindows())
            if (auto* q = qobject_cast<QQuickWindow*>(w); q && qmlEngine(q))
                screen.window = q;
        if (next >= steps.size()) {
            report("ok");
            return;
        }
        if (screen.window && screen.global<ui::ListBridge>() && steps[next].ready(screen)) {
            steps[next].act(screen);
            if (!missed_click().empty()) {
                report("a click missed at " + steps[next].what + ": " + missed_click());
                return;
            }
            ++next;
            since = std::chrono::steady_clock::now();
            return;
        }
        // A safety net only: every step ends on what the window shows.
        if (std::chrono::steady_clock::now() - since > 150s)
            report("stuck waiting until " + steps[next].what + ": " + screen.describe());
    }
};

Driver* g_driver = nullptr;

// QML's warnings are the path's failures too: a broken binding on the way
// is a silent blank. Qt's messages come from any thread.
std::mutex g_qml_warnings_lock;
std::optional<std::string> g_qml_warning;

// Runs when the program makes its application object.
void start_driver() {
    on_qml_warnings([](const std::string& message) {
        std::lock_guard lock(g_qml_warnings_lock);
        if (!g_qml_warning)
            g_qml_warning = message;
    });
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, timer, [] {
        std::optional<std::string> warning;
        {
            std::lock_guard lock(g_qml_warnings_lock);
            warning = g_qml_warning;
        }
        if (warning) {
            g_driver->report("QML warning: " + *warning);
            return;
        }
        g_driver->tick();
    });
    timer->start(20);
}

// ---------------------------------------------------------------------------
// The test's side.

// A user's first start with Tarnik 3 in the home: the list shows what came
// over and the first run's check counts it.
TEST(UserPaths, TheFirstStartShowsTarnik3sServersAndCountsThem) {
    ProgramRun run;
    run.install_tarnik3();
    run.drive("takeover");
    EXPECT_NE(run.logs().find("took over the 3.x data servers=2 groups=2 merged=1"),
              std::string::npos)
        << run.logs();
}

// A damaged Tarnik 3 database doesn't keep the user out: the list says so
// and works, and nothing was taken.
TEST(UserPaths, ADamagedTarnik3DatabaseLeavesAWorkingListThatSaysSo) {
    ProgramRun run;
    const auto install = run.install_tarnik3();
    write_file(install.database, std::string(8192, 'x'));
    run.drive("takeover-failed");
    EXPECT_EQ(count_rows(run.data / "client.db", "SELECT count(*) FROM takeover"), 0);
    EXPECT_TRUE(std::filesystem::exists(install.prefix)) << "nothing is cleaned up after a failure";
}

TEST(UserPaths, AddByAddressSavesTheServerTheLookupFound) {
    ProgramRun run;
    run.game_server(2302, "Found By Address");
    run.drive("add", run.host + ":2302");
    EXPECT_EQ(run.count("1"), 1);
    EXPECT_EQ(run.count(fmt::format("address = '{}' AND game_port = 2302 AND query_port = "
                                    "{} AND name = 'Found By Address'",
                                    run.host, run.servers[0]->port())),
              1);
    EXPECT_GE(run.servers[0]->requests(), 1u);
}

// Joining with "save" adds the server the lookup found and launches it;
// with no Steam in the home the launch then stops, which is the launch's
// own path.
TEST(UserPaths, JoiningAnAddressWithSaveSavesTheServerAndLaunchesIt) {
    ProgramRun run;
    run.game_server(2302, "Joined Here");
    run.drive("join", run.host + ":2302");
    EXPECT_EQ(run.count("1"), 1);
    EXPECT_EQ(run.count(fmt::format("address = '{}' AND game_port = 2302 AND query_port = "
                                    "{} AND name = 'Joined Here'",
                                    run.host, run.servers[0]->port())),
              1);
    // The saved server was handed to the launch, which found no Steam.
    EXPECT_NE(run.logs().find("the launch ended server=1 "), std::string::npos) << run.logs();
    EXPECT_NE(run.logs().find("outcome=NoSteam"), std::string::npos);
}

TEST(UserPaths, AnImportedLinkIsSaved) {
    ProgramRun run;
    const auto query_port = a2s::testing::closed_udp_port(a2s::testing::own_loopback());
    run.drive("import",
              fmt::format("tnk://server?ip={}&gamePort=2402&queryPort={}", run.host, query_port));
    EXPECT_EQ(run.count("1"), 1);
    EXPECT_EQ(run.count(fmt::format("address = '{}' AND game_port = 2402 AND query_port = {}",
                                    run.host, query_port)),
              1);
}

// A link or a .tnk file given to a later start reaches the running program
// through its hand-over socket and is saved there.
TEST(UserPaths, ALinkOrAFileHandedOverByALaterStartIsSaved) {
    for (const bool file : {false, true}) {
        SCOPED_TRACE(file ? "a .tnk file" : "a tnk:// link");
        ProgramRun run;
        const auto query_port = a2s::testing::closed_udp_port(a2s::testing::own_loopback());
        std::string handed =
            fmt::format("tnk://server?ip={}&gamePort=2502&queryPort={}", run.host, query_port);
        if (file) {
            share::ShareRecord record;
            record.ip_address = run.host;
            record.name = "From A File";
            record.game_port = 2502;
            record.query_port = query_port;
            const auto path = run.dir / "server.tnk";
            write_file(path, share::build_server_file(record, false));
            handed = path.string();
        }
        run.drive("link", {}, [&] {
            // The first start listens once its start-up has read the store.
            ASSERT_TRUE(eventually(
                [&] { return run.logs().find("no 3.x data to take over") != std::string::npos; },
                120s));
            ClientProcess later({"--data", run.data.string(), handed}, run.runtime,
                                run.dir / "stderr-later", run.env("none"));
            EXPECT_EQ(later.wait(120s), 0) << read_file(run.dir / "stderr-later");
        });
        EXPECT_EQ(run.count("1"), 1);
        EXPECT_EQ(run.count(fmt::format("address = '{}' AND game_port = 2502 AND query_port = {}",
                                        run.host, query_port)),
                  1);
    }
}

TEST(UserPaths, EditingASavedServerStoresTheForm) {
    ProgramRun run;
    run.saved("Old Name", 2302);
    run.drive("edit");
    EXPECT_EQ(run.count("1"), 1);
    EXPECT_EQ(run.count("name = 'New Name' AND game_port = 2302"), 1);
}

// Every line at every level is written, and none holds the typed password;
// with no keyring to hold it, the server asks for it at each join.
TEST(UserPaths, ATypedPasswordReachesNoLogLineAtTrace) {
    ProgramRun run;
    run.saved("Locked", 2302);
    run.extra_env["TARNIK_LOG"] = "trace";
    run.extra_env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + (run.dir / "no-bus").string();
    const std::string typed = "Typed-Secret-7Qx";
    run.drive("edit-password", typed);
    EXPECT_EQ(run.count("name = 'Locked' AND password_state = 'ask'"), 1);
    const auto logs = run.logs();
    EXPECT_NE(logs.find("TRACE"), std::string::npos) << "the run didn't log at trace";
    EXPECT_EQ(logs.find(typed), std::string::npos);
    EXPECT_EQ(read_file(run.dir / "stderr").find(typed), std::string::npos);
}

// The last wipe is stored as the typed day's local midnight in the user's
// zone and reopens on that day; a midnight the zone's clock skips can't be
// a wipe time and is refused.
TEST(UserPaths, TheWipeDateIsTheLocalMidnightOfTheDayTyped) {
    struct Case {
        const char* zone;
        const char* locale; // its day order: month first in the US
        const char* typed;
        std::optional<std::int64_t> stored_ms;
    };
    const Case cases[] = {
        {"America/New_York", "en_US.UTF-8", "2025-03-15", 1742011200000},
        {"America/New_York", "en_US.UTF-8", "03/15/2025", 1742011200000},
        {"America/New_York", "en_US.UTF-8", "2025-11-02", 1762056000000},
        {"America/Santiago", "en_GB.UTF-8", "15/03/2025", 1742007600000},
        {"America/Santiago", "en_GB.UTF-8", "2025-04-06", 1743912000000},
        // Chile's clocks go from 00:00 straight to 01:00 that day.
        {"America/Santiago", "en_GB.UTF-8", "07/09/2025", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.locale + " " + c.typed);
        ProgramRun run;
        run.saved("Wiped", 2302);
        run.extra_env["TZ"] = c.zone;
        run.extra_env["LANG"] = c.locale;
        run.extra_env["LC_ALL"] = c.locale;
        run.drive(c.stored_ms ? "edit-wipe" : "edit-wipe-refused", c.typed);
        EXPECT_EQ(run.count("name = 'Wiped' AND wipe_at IS NULL"), c.stored_ms ? 0 : 1);
        if (c.stored_ms) {
            EXPECT_EQ(count_rows(run.data / "client.db", "SELECT wipe_at FROM server"),
                      *c.stored_ms);
        }
    }
}

TEST(UserPaths, RemovingASavedServerDeletesItOnly) {
    ProgramRun run;
    run.saved("Keep", 2302);
    run.saved("Drop", 2402);
    run.drive("remove");
    EXPECT_EQ(run.count("1"), 1);
    EXPECT_EQ(run.count("name = 'Keep' AND game_port = 2302"), 1);
}

// Launch on a saved server runs the launch, which with no Steam in the home
// ends there and says so.
TEST(UserPaths, LaunchingASavedServerWithoutSteamSaysSteamWasntFound) {
    ProgramRun run;
    run.saved("Play Here", 2302);
    run.drive("launch");
    EXPECT_NE(run.logs().find("the launch ended server=1 "), std::string::npos) << run.logs();
    EXPECT_NE(run.logs().find("outcome=NoSteam"), std::string::npos);
}

// Signs `document` with a test key; `public_hex` is set to its public key.
std::string sign_with_test_key(std::string_view document, std::string& public_hex) {
    unsigned char seed[32];
    for (int i = 0; i < 32; ++i)
        seed[i] = static_cast<unsigned char>(200 - i);
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed, 32), &EVP_PKEY_free);
    unsigned char pub[32];
    std::size_t pub_n = sizeof pub;
    EVP_PKEY_get_raw_public_key(key.get(), pub, &pub_n);
    public_hex.clear();
    for (unsigned char c : pub)
        public_hex += fmt::format("{:02x}", c);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get());
    std::string sig(64, '\0');
    std::size_t n = sig.size();
    EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &n,
                   reinterpret_cast<const unsigned char*>(document.data()), document.size());
    return sig;
}

std::string sha256_hex(std::string_view bytes) {
    unsigned char out[32];
    unsigned int n = 0;
    EVP_Digest(bytes.data(), bytes.size(), out, &n, EVP_sha256(), nullptr);
    std::string hex;
    for (unsigned i = 0; i < n; ++i)
        hex += fmt::format("{:02x}", out[i]);
    return hex;
}

// Serves a feed that offers `package` as 9.9.9, signed with the test's key,
// whose public half it gives.
std::string serve_signed_feed(ProgramRun& run, const std::string& package) {
    const std::string feed = fmt::format(
        R"({{"Assets": [{{"Type": "Full", "Version": "9.9.9", "NotesMarkdown": "New",
             "Url": "{}/files/9.9.9.AppImage", "Size": {}, "Sha256": "{}"}}]}})",
        run.web.base(), package.size(), sha256_hex(package));
    std::string public_hex;
    const auto signature = sign_with_test_key(feed, public_hex);
    run.files["/updates/v4/releases.live-linux.json"] = net::testing::WebReply::ok(feed);
    run.files["/updates/v4/releases.live-linux.json.sig"] = net::testing::WebReply::ok(signature);
    run.files["/files/9.9.9.AppImage"] = net::testing::WebReply::ok(package);
    return public_hex;
}

// The build 9.9.9 of an AppImage at `image`, which notes how it started in
// `started` and settles as the program does: its record written whole (a
// marker read half-written says nothing), the settled note naming it and
// its session, and the marker gone.
std::string settling_package(const std::filesystem::path& image,
                             const std::filesystem::path& started) {
    const std::string marker = first_start_marker(image).string();
    return "#!/bin/sh\nprintf 'started\\n9.9.9\\n' > '" + marker + ".new' && mv '" + marker +
           ".new' '" + marker + "'\necho \"$@\" > '" + started.string() +
           "'\nprintf '9.9.9\\n%s 1 boot\\n%s\\n' $$ $$ > '" + settled_note(image).string() +
           "'\nrm '" + marker + "'\n";
}

// The signed feed offers a newer build: the program downloads it, checks
// it, and on Restart and update ends, installs it over its AppImage (the
// old one kept beside it) and starts it with the same arguments. The build
// records its first start, as every build does first thing, and settles it
// (here at once, where a build's first frame would), so the apply step,
// which watches it until then, keeps it.
TEST(UserPaths, AnUpdateFromTheSignedFeedIsDownloadedCheckedAndStartedOnRestartAndUpdate) {
    namespace fs = std::filesystem;
    ProgramRun run;
    const fs::path started = run.dir / "started";
    // The program's AppImage: this very program, under another name.
    const fs::path image = run.dir / "apps/Tarnik.AppImage";
    const std::string package = settling_package(image, started);
    const auto public_hex = serve_signed_feed(run, package);
    fs::create_directories(image.parent_path());
    // This very program, behind a launcher that is slow to bring the apply
    // step up, as an AppImage's runtime is while it opens its image: the
    // window's Tarnik has ended by then unless it waits for the step.
    const std::string build = "#!/bin/sh\n[ \"$1\" = --apply-update ] && sleep 1\nexec '" +
                              own_program().string() + "' \"$@\"\n";
    write_file(image, build);
    fs::permissions(image, fs::perms::owner_all);
    run.program = image;
    run.extra_env["APPIMAGE"] = image.string();
    run.extra_env["TARNIK_UPDATE_FEED"] = run.web.base() + "/updates/v4/";
    run.extra_env["TARNIK_UPDATE_FEED_KEY"] = public_hex;
    run.drive("update");
    ASSERT_TRUE(eventually([&] { return fs::exists(started); }, 60s)) << run.logs();
    EXPECT_TRUE(
        eventually([&] { return read_file(started) == "--data " + run.data.string() + "\n"; }, 10s))
        << read_file(started);
    // The apply step writes to the program's log.
    EXPECT_TRUE(eventually(
        [&] {
            return run.logs().find("the update has started well, so it is kept version=9.9.9") !=
                   std::string::npos;
        },
        10s))
        << run.logs();
    // The step ends a moment after its verdict is said.
    EXPECT_TRUE(eventually(
        [&] { return processes_left({run.dir.path().string()}, running_children()).empty(); },
        30s));
    EXPECT_EQ(read_file(image), package);
    EXPECT_EQ(read_file(previous_file(image)), build);
    EXPECT_FALSE(fs::exists(first_start_marker(image)));
    EXPECT_FALSE(fs::exists(rolled_back_note(image)));
    EXPECT_NE(run.logs().find("the update is downloaded and ready version=9.9.9"),
              std::string::npos)
        << run.logs();
    // The window's Tarnik ended once its step had taken the word it gave
    // it: the step's own, which counts while it runs.
    EXPECT_EQ(run.logs().find("goes on without its word"), std::string::npos) << run.logs();
}

// The player's AppImage in a folder without room for the update: the
// About card says so, with the folder and what to free, and offers no
// Restart and update; once room is freed it does, and a Restart and update
// over a folder filled again meanwhile keeps the window open, saying why.
// With just the room the window's look weighs the install to need, to the
// byte, the update installs and starts: the step weighs the same need.
TEST(UserPaths, AnUpdateWithoutRoomBesideTheAppImageIsSaidOnItsCardUntilItCanGoIn) {
    namespace fs = std::filesystem;
    test::SmallDisk disk("size=1m");
    if (!disk.why_not.empty())
        GTEST_SKIP() << disk.why_not;
    ProgramRun run;
    const fs::path started = run.dir / "started";
    const fs::path image = disk.root / "Tarnik.AppImage";
    const std::string package = settling_package(image, started);
    const auto public_hex = serve_signed_feed(run, package);
    const std::string build = "#!/bin/sh\nexec '" + own_program().string() + "' \"$@\"\n";
    write_file(image, build);
    fs::permissions(image, fs::perms::owner_all);
    disk.fill_leaving(8 * 1024);
    run.store("INSERT OR IGNORE INTO app_setting (id) VALUES (1); "
              "UPDATE app_setting SET first_setup_done = 1, funding_notice_shown = 1");
    run.program = image;
    run.extra_env["APPIMAGE"] = image.string();
    run.extra_env["TARNIK_UPDATE_FEED"] = run.web.base() + "/updates/v4/";
    run.extra_env["TARNIK_UPDATE_FEED_KEY"] = public_hex;
    run.drive("update-room",
              (disk.root / "someone else's").string() + "\n" + std::to_string(package.size()));
    ASSERT_TRUE(eventually([&] { return read_file(started).ends_with('\n'); }, 60s)) << run.logs();
    EXPECT_EQ(read_file(started), "--data " + run.data.string() + "\n");
    EXPECT_TRUE(eventually(
        [&] { return processes_left({run.dir.path().string()}, running_children()).empty(); },
        30s));
    const auto said = run.logs();
    const std::string no_room = "there isn't room for it in " + disk.root.string() + ": it needs ";
    // Said at every check that found it so: the driver's, and the start's
    // own where the feed's newer version came first.
    EXPECT_GE(times_in(said, "the update is downloaded, but it can't be installed now: " + no_room),
              1u)
        << said;
    EXPECT_EQ(times_in(said, "the update couldn't be applied: " + no_room), 1u) << said;
    EXPECT_EQ(read_file(image), package);
    EXPECT_EQ(read_file(previous_file(image)), build);
    EXPECT_EQ(said.find("goes on without its word"), std::string::npos) << said;
}

// Restart and update whose step finds no room beside the AppImage after the
// window has closed (something filled the folder meanwhile: here a launcher
// at the path, as it brings the step up, which frees it again as it brings
// up the start the step makes): the Tarnik that comes back says why on its
// About card and status line, with the step's own line, said to a window,
// rather than offer Restart and update again.
TEST(UserPaths, AStepsRefusalAfterTheWindowClosedIsSaidByTheTarnikThatComesBack) {
    namespace fs = std::filesystem;
    test::SmallDisk disk("size=1m");
    if (!disk.why_not.empty())
        GTEST_SKIP() << disk.why_not;
    ProgramRun run;
    const fs::path image = disk.root / "Tarnik.AppImage";
    const fs::path filler = disk.root / "filler";
    const fs::path stepped = run.dir / "step-started";
    const fs::path said = run.dir / "said";
    const std::string package = settling_package(image, run.dir / "started");
    const auto public_hex = serve_signed_feed(run, package);
    // The launcher leaves two blocks free as the step comes: one for the
    // word of the start the step makes, and one over.
    const std::string build =
        "#!/bin/sh\nif [ \"$1\" = --apply-update ]; then\n  : > '" + stepped.string() +
        "'\n  avail=$(stat -f -c %a '" + disk.root.string() + "')\n  bs=$(stat -f -c %S '" +
        disk.root.string() + "')\n  head -c $(( (avail - 2) * bs )) /dev/zero > '" +
        filler.string() + "'\nelif [ -e '" + stepped.string() + "' ]; then\n  : > '" +
        filler.string() + "'\nfi\nexec '" + own_program().string() + "' \"$@\"\n";
    write_file(image, build);
    fs::permissions(image, fs::perms::owner_all);
    run.store("INSERT OR IGNORE INTO app_setting (id) VALUES (1); "
              "UPDATE app_setting SET first_setup_done = 1, funding_notice_shown = 1");
    run.program = image;
    run.extra_env["APPIMAGE"] = image.string();
    run.extra_env["TARNIK_UPDATE_FEED"] = run.web.base() + "/updates/v4/";
    run.extra_env["TARNIK_UPDATE_FEED_KEY"] = public_hex;
    run.drive("update-refused", stepped.string() + "\n" + said.string());
    ASSERT_TRUE(eventually([&] { return times_in(read_file(said), "\n") == 2; }, 60s))
        << run.logs();
    EXPECT_TRUE(eventually(
        [&] { return processes_left({run.dir.path().string()}, running_children()).empty(); },
        30s));
    const std::string step_line =
        "there isn't room for it in " + disk.root.string() + ": it needs ";
    const auto lines = read_file(said);
    EXPECT_TRUE(lines.starts_with("T" + step_line.substr(1))) << lines;
    EXPECT_NE(lines.find("\n9.9.9: " + step_line), std::string::npos) << lines;
    EXPECT_NE(lines.find("then press Try again, or move the AppImage to a folder with room and "
                         "start Tarnik from there"),
              std::string::npos)
        << lines;
    EXPECT_EQ(times_in(run.logs(), "the update to 9.9.9 couldn't be installed: " + step_line), 1u)
        << run.logs();
    EXPECT_EQ(read_file(image), build);
    EXPECT_FALSE(fs::exists(run.dir / "started")) << "the update ran";
}

// A first-start marker beside the AppImage that says nothing (zeros, as a
// cut can leave it) blocks the install that Restart and update asks for:
// without it no one can tell whose file stands at the path. The step
// installs nothing, notes nothing, says why with what lets an install
// through, and starts the build at the path as it is.
TEST(UserPaths, RestartAndUpdateInstallsNothingBesideAMarkerThatSaysNothing) {
    namespace fs = std::filesystem;
    ProgramRun run;
    const fs::path image = run.dir / "apps/Tarnik.AppImage";
    const fs::path ran = run.dir / "package-ran";
    const fs::path starts = run.dir / "starts";
    const fs::path restarted = run.dir / "restarted";
    const std::string package = "#!/bin/sh\necho \"$@\" > '" + ran.string() + "'\n";
    const auto public_hex = serve_signed_feed(run, package);
    fs::create_directories(image.parent_path());
    // The player's AppImage runs this program at its first start and the
    // apply step's; a later start only notes how it was started.
    const std::string build = "#!/bin/sh\nif [ \"$1\" != --apply-update ]; then\n  if [ -e '" +
                              starts.string() + "' ]; then echo \"$@\" > '" + restarted.string() +
                              "'; exit 0; fi\n  : > '" + starts.string() + "'\nfi\nexec '" +
                              own_program().string() + "' \"$@\"\n";
    write_file(image, build);
    fs::permissions(image, fs::perms::owner_all);
    const std::string zeros(300, '\0');
    write_file(first_start_marker(image), zeros);
    run.program = image;
    run.extra_env["APPIMAGE"] = image.string();
    run.extra_env["TARNIK_UPDATE_FEED"] = run.web.base() + "/updates/v4/";
    run.extra_env["TARNIK_UPDATE_FEED_KEY"] = public_hex;
    run.drive("update");
    ASSERT_TRUE(eventually([&] { return read_file(restarted).ends_with('\n'); }, 60s))
        << run.logs();
    EXPECT_EQ(read_file(restarted), "--data " + run.data.string() + "\n");
    // The step ends once the build it started has.
    EXPECT_TRUE(eventually(
        [&] { return processes_left({run.dir.path().string()}, running_children()).empty(); },
        30s));
    const auto said = run.logs();
    EXPECT_NE(said.find("the update to 9.9.9 couldn't be installed: the update's first-start "
                        "marker " +
                        first_start_marker(image).string() +
                        " can't be read (it doesn't say a state and a version as a build writes "
                        "them, as a cut can leave it), so the update is kept without the check "
                        "that it draws, and no update is installed over the file at the "
                        "AppImage's path while the marker is there: move it elsewhere and start "
                        "Tarnik again"),
              std::string::npos)
        << said;
    EXPECT_EQ(read_file(image), build);
    EXPECT_EQ(read_file(first_start_marker(image)), zeros);
    EXPECT_FALSE(fs::exists(previous_file(image)));
    EXPECT_FALSE(fs::exists(rolled_back_note(image)));
    EXPECT_FALSE(fs::exists(ran)) << "the download ran";
}

// Help searches as the field is typed into and opens the match's topic;
// Esc in the field goes home.
TEST(UserPaths, HelpSearchesAsTypedAndOpensTheMatchsTopic) {
    ProgramRun run;
    run.store("INSERT OR IGNORE INTO app_setting (id) VALUES (1); "
              "UPDATE app_setting SET first_setup_done = 1, funding_notice_shown = 1");
    run.drive("help");
}

// About's Check now against a loopback feed ends at "Restart and update".
TEST(UserPaths, AboutFollowsALoopbackCheckToRestartAndUpdate) {
    ProgramRun run;
    run.store("INSERT OR IGNORE INTO app_setting (id) VALUES (1); "
              "UPDATE app_setting SET first_setup_done = 1, funding_notice_shown = 1");
    const std::string package = "#!/bin/sh\nexit 0\n";
    const auto public_hex = serve_signed_feed(run, package);
    run.extra_env["TARNIK_UPDATE_FEED"] = run.web.base() + "/updates/v4/";
    run.extra_env["TARNIK_UPDATE_FEED_KEY"] = public_hex;
    run.drive("about-update");
}

// The tour walks its nine pages on Return, its keys kept after every page
// switch, and its end is stored.
TEST(UserPaths, TheTourWalksNinePagesOnReturnAndIsRecorded) {
    ProgramRun run;
    run.store("INSERT OR IGNORE INTO app_setting (id) VALUES (1); "
              "UPDATE app_setting SET first_setup_done = 1, funding_notice_shown = 1");
    run.drive("tour");
    EXPECT_TRUE(eventually(
        [&] {
            return count_rows(run.data / "client.db",
                              "SELECT count(*) FROM app_setting WHERE tour_done = 1") == 1;
        },
        10s));
}

// On a fresh store the funding notice shows once the first run is done,
// and once closed it is stored and doesn't come back.
TEST(UserPaths, TheFundingNoticeShowsOnceAfterTheFirstRun) {
    ProgramRun run;
    run.drive("funding");
    EXPECT_TRUE(eventually(
        [&] {
            return count_rows(run.data / "client.db",
                              "SELECT count(*) FROM app_setting WHERE funding_notice_shown = 1") ==
                   1;
        },
        10s));
    // The next start walks Help with no notice over it.
    run.drive("help");
}

// With Steam signed in before the start, the rail names the account.
TEST(UserPaths, TheRailNamesTheAccountSteamIsSignedInAs) {
    ProgramRun run;
    SignedInSteam steam(run.home);
    run.drive("steam");
    EXPECT_EQ(count_rows(run.data / "client.db",
                         "SELECT count(*) FROM steam_account WHERE steam_id = 76561197960278073 "
                         "AND is_active = 1"),
              1);
}

// The Mods screen's Download of a mod a saved server needs runs the mod fix
// through the helper, shown in the fix bar; Steam's "no connection" reaches
// the rail through Steam's watcher; the bar's Cancel stops the fix and the
// Mods screen says so.
TEST(UserPaths, AModsScreenDownloadRunsInTheFixBarAndItsCancelReachesTheModsScreen) {
    ProgramRun run;
    SignedInSteam steam(run.home);
    run.saved("Needs A Mod", 2302);
    run.needs_mod("Needs A Mod", 4242, "Made Up Mod");
    // Steam takes the download but ends it with "no connection" (3).
    run.with_helper({{"items",
                      {{{"id", 4242},
                        {"subscribed", true},
                        {"state", 1},
                        {"download", {{"total", 4000}, {"duration_ms", 200}, {"result", 3}}}}}}});
    run.drive("mods", "4242");
    EXPECT_NE(run.helper_calls().find("DownloadItem 4242"), std::string::npos)
        << run.helper_calls();
    EXPECT_NE(run.logs().find("the Steam helper couldn't attach (Refused: Steam's download "
                              "failed: NoConnection)"),
              std::string::npos)
        << run.logs();
    EXPECT_NE(run.logs().find("the Mods screen's download ended end=Cancelled"), std::string::npos)
        << run.logs();
}

// After a session that crashed, a launch with the account of that session
// clears DayZ's caches first. A
// profile folder or a DayZ folder that is a link to HOME leads the clearing
// nowhere: HOME's own folders named like DayZ's caches stay, and the real
// caches of the other folder still go.
TEST(UserPaths, ALaunchAfterACrashClearsNoCacheOutsideDayZsFolders) {
    namespace fs = std::filesystem;
    for (const bool dayz_is_the_link : {false, true}) {
        SCOPED_TRACE(dayz_is_the_link ? "the DayZ folder is a link to HOME"
                                      : "the profile folder is a link to HOME");
        ProgramRun run;
        SignedInSteam steam(run.home);
        run.saved("Play Here", 2302);
        run.account_was_active();
        run.crashed();
        run.steam_on_path();
        for (const char* kept : {"cache/keep", "app/cache/keep", ".config/tool/shadercache/keep"})
            write_file(run.home / kept, "the user's");
        const fs::path profile = run.data / "Profiles/76561197960278073/Default";
        const fs::path dayz = steam.root / "steamapps/common/DayZ";
        fs::create_directories(profile.parent_path());
        if (dayz_is_the_link) {
            write_file(profile / "users/me/cache/x", "DayZ's");
            fs::remove_all(dayz);
            fs::create_directory_symlink(run.home, dayz);
        } else {
            write_file(dayz / "cache/x", "DayZ's");
            fs::create_directory_symlink(run.home, profile);
        }

        run.drive("launch-after-crash");
        for (const char* kept : {"cache/keep", "app/cache/keep", ".config/tool/shadercache/keep"})
            EXPECT_TRUE(fs::exists(run.home / kept)) << kept;
        const auto logs = run.logs();
        EXPECT_NE(logs.find("clearing DayZ's caches after the last session's trouble"),
                  std::string::npos)
            << logs;
        EXPECT_NE(logs.find("Fix Bugs won't look for caches in this folder"), std::string::npos);
        if (dayz_is_the_link)
            EXPECT_FALSE(fs::exists(profile / "users/me/cache"));
        else
            EXPECT_FALSE(fs::exists(dayz / "cache"));
    }
}

// A new offline profile that follows a stored modpack: its Launch stores it
// first, then Steam is asked to start DayZ with the modpack's mods, in the
// modpack's order.
TEST(UserPaths, ANewVariantIsStoredThenLaunchedWithItsModpacksMods) {
    namespace fs = std::filesystem;
    ProgramRun run;
    SignedInSteam steam(run.home);
    run.steam_on_path();
    const fs::path alpha = run.dir / "mods/@Alpha", beta = run.dir / "mods/@Beta";
    fs::create_directories(alpha / "addons");
    fs::create_directories(beta / "addons");
    run.store(fmt::format(
        "INSERT INTO offline_profile (id, name, is_template, created_at) VALUES (1, 'Pack', 1, 1);"
        "INSERT INTO offline_profile_mod (profile_id, sort_order, workshop_id, local_path, "
        "local_display_name) VALUES (1, 0, 0, '{}', '@Alpha'), (1, 1, 0, '{}', '@Beta');",
        alpha.string(), beta.string()));
    const fs::path called = run.dir / "record/steam";
    run.drive("offline-launch", called.string());

    std::string mods;
    std::istringstream args(read_file(called));
    for (std::string line; std::getline(args, line);)
        if (line.rfind("arg -mod=", 0) == 0)
            mods = line;
    EXPECT_NE(read_file(called).find("arg -applaunch\narg 221100\n"), std::string::npos);
    const auto a = mods.find("@Alpha"), b = mods.find("@Beta");
    EXPECT_TRUE(a != std::string::npos && b != std::string::npos && a < b) << mods;
    EXPECT_EQ(count_rows(run.data / "client.db",
                         "SELECT count(*) FROM offline_profile WHERE name = 'New profile' AND "
                         "parent_template_id = 1"),
              1);
}

// The launch switches set on the Settings page reach the next launch: Steam
// is asked to start DayZ with them, and with the extra arguments trimmed.
TEST(UserPaths, TheSettingsPagesLaunchSwitchesReachTheNextLaunch) {
    ProgramRun run;
    SignedInSteam steam(run.home);
    run.saved("Play Here", 2302);
    run.steam_on_path();
    const std::filesystem::path called = run.dir / "record/steam";
    run.drive("settings-launch", called.string());
    const std::string args = read_file(called);
    for (const char* arg :
         {"arg -nosplash\n", "arg -nopause=0\n", "arg -window\n", "arg -name=Survivor\n"})
        EXPECT_NE(args.find(arg), std::string::npos) << arg << " in\n" << args;
    EXPECT_EQ(args.find("arg -nobenchmark\n"), std::string::npos) << args;
}

// The Offline page as a new user works it: under --seed it lists the demo
// profiles; a new profile gets a mod by its Workshop link and one by its
// id, the second dragged first, a name, and is saved in that order. At the
// next start, with Steam signed in, the profile is launched from its page,
// which follows the launch to DayZ running and back to idle when DayZ ends.
TEST(UserPaths, ANewOfflineProfileGetsModsByLinkIsReorderedSavedAndLaunchedFromItsPage) {
    ProgramRun run;
    run.account_was_active();
    run.extra_args = {"--seed", "12"};
    run.drive("offline-page");
    const auto db = run.data / "client.db";
    const std::string night_run =
        "FROM offline_profile_mod m JOIN offline_profile p ON p.id = m.profile_id "
        "WHERE p.name = 'Night Run'";
    EXPECT_EQ(count_rows(db, "SELECT count(*) " + night_run), 2);
    EXPECT_EQ(count_rows(db, "SELECT m.workshop_id " + night_run + " ORDER BY m.sort_order"),
              1828439124);
    // A letter typed into another profile's name box renames that one only.
    EXPECT_EQ(count_rows(db, "SELECT count(*) FROM offline_profile WHERE name IN ('Demo ModpackX', "
                             "'Demo StandaloneY')"),
              2);
    EXPECT_EQ(count_rows(db, "SELECT count(*) FROM offline_profile WHERE name = "
                             "'Demo StandaloneYX'"),
              0);

    // The demo servers lie outside loopback: they go before a start that
    // queries its servers.
    run.store("PRAGMA foreign_keys = ON; DELETE FROM server;");
    run.extra_args.clear();
    SignedInSteam steam(run.home);
    run.dayz_on_path();
    const auto told = run.dir / "told";
    std::filesystem::create_directories(told);
    run.drive("offline-page-launch", told.string(), [&] {
        if (eventually([&] { return std::filesystem::exists(told / "running"); }, 240s)) {
            EXPECT_EQ(run.dayz_running(), 1u);
        }
        run.release_dayz();
    });
    const auto phases = read_file(told / "phases");
    EXPECT_NE(phases.find(std::to_string(static_cast<int>(ui::LaunchPhase::DayZRunning)) + "\n"),
              std::string::npos)
        << phases;
    EXPECT_TRUE(std::filesystem::exists(run.dir / "record/steam.json")) << "Steam wasn't asked";
}

// A setup saved with its passwords under a passphrase, from one data folder
// into another: the file holds no password, and the second folder gets the
// servers, the name, the profile and the passwords in the keyring.
TEST(UserPaths, ASetupExportedWithAPassphraseImportsIntoASecondDataFolder) {
    if (!std::getenv("TARNIK_TEST_KEYRING"))
        GTEST_SKIP() << "needs a private Secret Service: run it through db/tests/with_keyring.sh";
    ProgramRun one;
    for (const auto& [name, port] : {std::pair{"Alpha", 2302}, {"Beta", 2402}, {"Gamma", 2502}})
        one.saved(name, static_cast<std::uint16_t>(port));
    one.store("INSERT INTO player_name (name) VALUES ('Survivor');"
              "INSERT INTO offline_profile (name, created_at) VALUES ('Solo', 1);");
    auto& rt = rt::testing::test_runtime();
    auto passwords = [&](const std::filesystem::path& data,
                         const std::function<void(db::DatabaseService&)>& with) {
        auto db = rt::testing::run(rt, db::open_database_service(data / "client.db", 1));
        ASSERT_TRUE(db) << db.error().display();
        with(*db);
        rt::testing::run(rt, db::stop_database_service(std::move(*db)));
    };
    passwords(one.data, [&](db::DatabaseService& db) {
        for (const auto& [name, password] :
             {std::pair{"Alpha", "hunter2"}, {"Gamma", "swordfish"}}) {
            const auto id =
                count_rows(one.data / "client.db",
                           fmt::format("SELECT id FROM server WHERE name = '{}'", name));
            auto kept = rt::testing::run(rt, db::remember_server_password(db, id, password));
            ASSERT_TRUE(kept && !*kept);
        }
    });
    const auto file = one.dir / "tarnik-setup.tnk";
    one.drive("setup-export", file.string());
    const auto bytes = read_file(file);
    for (const char* secret : {"hunter2", "swordfish"})
        EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;

    ProgramRun two;
    write_file(file.string() + ".txt", "not a setup file\n");
    two.drive("setup-import", file.string());
    EXPECT_EQ(two.count("1"), 3);
    EXPECT_EQ(count_rows(two.data / "client.db", "SELECT count(*) FROM player_name"), 1);
    EXPECT_EQ(count_rows(two.data / "client.db", "SELECT count(*) FROM offline_profile"), 1);
    passwords(two.data, [&](db::DatabaseService& db) {
        for (const auto& [name, password] :
             {std::pair{"Alpha", "hunter2"}, {"Beta", ""}, {"Gamma", "swordfish"}}) {
            const auto id =
                count_rows(two.data / "client.db",
                           fmt::format("SELECT id FROM server WHERE name = '{}'", name));
            auto found = rt::testing::run(rt, db::load_server_password(db, id));
            ASSERT_TRUE(found);
            EXPECT_EQ(found->password, password) << name;
        }
    });
}

// A FIFO where Steam's pid file and its connection log lie (Steam not
// running) holds nothing up: the watcher still reports Steam's state, and
// the program ends without abandoning work.
TEST(UserPaths, PipesInPlaceOfSteamsFilesHoldNothingUp) {
    namespace fs = std::filesystem;
    ProgramRun run;
    const fs::path root = run.home / ".local/share/Steam";
    fs::create_directories(root / "steamapps");
    fs::create_directories(root / "logs");
    fs::create_directories(run.home / ".steam");
    ASSERT_EQ(::mkfifo((run.home / ".steam/steam.pid").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((root / "logs/connection_log.txt").c_str(), 0600), 0);
    const fs::path done = run.dir / "done";
    bool reported = false;
    run.drive("wait-for-file", done.string(), [&] {
        reported = eventually(
            [&] { return run.logs().find("tarnik::steamwatch: Steam: ") != std::string::npos; },
            60s);
        write_file(done, "");
    });
    EXPECT_TRUE(reported) << "the Steam watcher never reported: " << run.logs();
    EXPECT_EQ(run.logs().find("didn't end within"), std::string::npos) << run.logs();
}

// SIGTERM while a launch watches DayZ: the launch, its watch and Steam's
// watcher end on the program's end, so the program ends at once without
// abandoning work, and DayZ goes on running.
TEST(UserPaths, SigtermWhileDayZRunsEndsTheProgramAtOnceAndLeavesDayZRunning) {
    ProgramRun run;
    SignedInSteam steam(run.home);
    run.saved("Play Here", 2302);
    run.dayz_on_path();
    const auto running = run.dir / "dayz-running";
    ClientProcess client(run.program.string(), {"--data", run.data.string()}, run.runtime,
                         run.dir / "stderr", run.env("launch-then-stop", running.string()));
    ASSERT_TRUE(client.started());
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(running); }, 240s))
        << read_file(run.report) << run.logs();
    ASSERT_EQ(run.dayz_running(), 1u);

    const auto asked = std::chrono::steady_clock::now();
    client.signal(SIGTERM);
    const auto status = client.wait(60s);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - asked);
    EXPECT_EQ(status, 0) << read_file(run.dir / "stderr");
    const auto logs = run.logs();
    EXPECT_NE(logs.find("the launch stopped where it was: the program is ending"),
              std::string::npos)
        << logs;
    for (const char* abandoned : {"didn't end within", "didn't close within", "abandoned"})
        EXPECT_EQ(logs.find(abandoned), std::string::npos)
            << abandoned << " after " << took.count() << " ms:\n"
            << logs;
    EXPECT_EQ(run.dayz_running(), 1u) << "DayZ goes on running";
    run.release_dayz();
    EXPECT_TRUE(eventually([&] { return run.dayz_running() == 0; }, 30s));
}

// The test's X server as the overlay sees it: a stand-in DayZ window it can
// focus, and the top-level windows shown with their places.
class OverlayXScreen {
public:
    explicit OverlayXScreen(const std::string& display)
        : c_(xcb_connect(display.c_str(), nullptr)),
          screen_(xcb_setup_roots_iterator(xcb_get_setup(c_)).data) {}
    ~OverlayXScreen() { xcb_disconnect(c_); }
    OverlayXScreen(const OverlayXScreen&) = delete;
    OverlayXScreen& operator=(const OverlayXScreen&) = delete;

    // A window of DayZ's process `pid` at (x, y, w, h), mapped and focused
    // as a window manager marks the active window.
    xcb_window_t focused_window_of(std::uint32_t pid, std::int16_t x, std::int16_t y,
                                   std::uint16_t w, std::uint16_t h) {
        const xcb_window_t win = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, win, screen_->root, x, y, w, h, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, 0, nullptr);
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, win, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL,
                            32, 1, &pid);
        xcb_map_window(c_, win);
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, screen_->root, atom("_NET_ACTIVE_WINDOW"),
                            XCB_ATOM_WINDOW, 32, 1, &win);
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
        return win;
    }

    // The shown top-level windows other than `besides` that lie exactly at
    // (x, y, w, h).
    std::vector<xcb_window_t> windows_at(xcb_window_t besides, int x, int y, int w, int h) {
        std::vector<xcb_window_t> found;
        auto* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, screen_->root), nullptr);
        if (!tree)
            return found;
        const auto* kids = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            if (kids[i] == besides)
                continue;
            auto* a = xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, kids[i]),
                                                      nullptr);
            auto* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, kids[i]), nullptr);
            if (a && g && a->map_state == XCB_MAP_STATE_VIEWABLE && g->x == x && g->y == y &&
                g->width == w && g->height == h)
                found.push_back(kids[i]);
            std::free(a);
            std::free(g);
        }
        std::free(tree);
        return found;
    }
    int shown_at(xcb_window_t besides, int x, int y, int w, int h) {
        return static_cast<int>(windows_at(besides, x, y, w, h).size());
    }

    // Whether the window manager is kept out of the window (override-redirect).
    bool bypasses_the_window_manager(xcb_window_t win) {
        auto* a = xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, win), nullptr);
        const bool bypassed = a && a->override_redirect;
        std::free(a);
        return bypassed;
    }

    // The names of the window's types (_NET_WM_WINDOW_TYPE), in order.
    std::vector<std::string> window_types(xcb_window_t win) {
        std::vector<std::string> names;
        auto* p = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, win, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 0, 32),
            nullptr);
        if (!p)
            return names;
        const auto* types = static_cast<const xcb_atom_t*>(xcb_get_property_value(p));
        const int n = p->format == 32 ? xcb_get_property_value_length(p) / 4 : 0;
        for (int i = 0; i < n; ++i) {
            auto* r = xcb_get_atom_name_reply(c_, xcb_get_atom_name(c_, types[i]), nullptr);
            if (r)
                names.emplace_back(xcb_get_atom_name_name(r), xcb_get_atom_name_name_length(r));
            std::free(r);
        }
        std::free(p);
        return names;
    }

private:
    xcb_atom_t atom(const char* name) {
        auto* r = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr);
        const auto a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }

    xcb_connection_t* c_;
    xcb_screen_t* screen_;
};

// Whether Discord was last told `details` (an activity cleared counts as
// none).
bool discord_last_says(StandInDiscord& discord, const std::string& details) {
    const auto all = discord.activities();
    if (all.empty())
        return false;
    const auto& activity = all.back()["args"]["activity"];
    return activity.is_object() && activity.value("details", std::string()) == details;
}

// A server played through the fake Steam on an X server of the test's own:
// while the stand-in DayZ's window has the focus, the overlay's window lies
// over it and Discord's stand-in shows the server played; when DayZ ends,
// the overlay goes and Discord is back to Tarnik. DayZ is looked for only
// in the run's own process table.
TEST(UserPaths, APlayedServerHasTheOverlayOverTheFocusedDayZAndDiscordShowsItUntilDayZEnds) {
    XvfbDisplay x;
    ASSERT_TRUE(x.up()) << "Xvfb didn't start (scripts/install-deps installs it)";
    ProgramRun run;
    SignedInSteam steam(run.home);
    run.saved("Play Here", 2302);
    run.account_was_active();
    run.store("INSERT INTO account_notice_setting (account_id, overlay) VALUES (NULL, 1) "
              "ON CONFLICT DO UPDATE SET overlay = 1;"
              "INSERT INTO discord_account_setting (account_id, enabled, show_server, "
              "show_playing) VALUES (NULL, 1, 1, 1) "
              "ON CONFLICT DO UPDATE SET enabled = 1, show_server = 1, show_playing = 1;");
    run.dayz_on_path();
    run.extra_env["QT_QPA_PLATFORM"] = "xcb";
    run.extra_env["DISPLAY"] = x.name();
    // With a display and no session bus, D-Bus starts one of its own for
    // the tray: it forks the program's threads, and the child can stop for
    // good before it runs dbus-launch. The walk needs no bus.
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        run.extra_env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=/nonexistent/tarnik-test-bus";
    StandInDiscord discord(run.runtime / "discord-ipc-0");
    OverlayXScreen screen(x.name());
    const auto told = run.dir / "told";
    std::filesystem::create_directories(told);

    run.drive("overlay-session", told.string(), [&] {
        // The driver waits for this file before it ends the program, so
        // every way out of here writes it.
        struct Done {
            std::filesystem::path file;
            ~Done() { write_file(file, "done"); }
        } done{told / "done"};
        ASSERT_TRUE(eventually([&] { return std::filesystem::exists(told / "running"); }, 240s))
            << read_file(run.report) << run.logs();
        std::uint32_t dayz = 0;
        for (const auto& e : std::filesystem::directory_iterator(run.dir / "dayz-proc"))
            dayz = static_cast<std::uint32_t>(std::stoul(e.path().filename().string()));
        ASSERT_NE(dayz, 0u);
        const xcb_window_t game = screen.focused_window_of(dayz, 40, 30, 800, 600);
        EXPECT_TRUE(eventually([&] { return screen.shown_at(game, 40, 30, 800, 600) == 1; }, 60s))
            << "no overlay window over DayZ's: " << run.logs();
        // A notification the window manager keeps out of, of that one type.
        const auto overlays = screen.windows_at(game, 40, 30, 800, 600);
        ASSERT_EQ(overlays.size(), 1u);
        EXPECT_TRUE(screen.bypasses_the_window_manager(overlays[0]));
        EXPECT_EQ(screen.window_types(overlays[0]),
                  std::vector<std::string>{"_NET_WM_WINDOW_TYPE_NOTIFICATION"});
        EXPECT_TRUE(
            eventually([&] { return discord_last_says(discord, "Playing on Play Here"); }, 60s))
            << discord.activities().size() << " activities: " << run.logs();

        run.release_dayz();
        ASSERT_TRUE(eventually([&] { return std::filesystem::exists(told / "ended"); }, 60s))
            << run.logs();
        EXPECT_TRUE(eventually([&] { return screen.shown_at(game, 40, 30, 800, 600) == 0; }, 30s))
            << "the overlay stayed after DayZ ended";
        EXPECT_TRUE(eventually([&] { return discord_last_says(discord, "In Tarnik"); }, 60s))
            << discord.activities().back().dump();
    });
    EXPECT_EQ(run.dayz_running(), 0u);
}

// The launch summary's and the skip panel's scenes of a snapshot run, each
// with the words of its findings: the mods to download with their list, the
// password with its choice, the full server, the server that didn't answer.
TEST(UserPaths, TheLaunchPanelsSnapshotScenesShowTheirWords) {
    ProgramRun run;
    std::string list;
    for (const char* scene : {"summary-all", "summary-ask", "summary-full", "summary-password",
                              "summary-password-ask", "summary-noanswer", "skip"})
        list += (run.dir / "out" / (std::string(scene) + ".png")).string() + "\t1280x800\tlight\t" +
                scene + "\n";
    write_file(run.dir / "list.txt", list);
    const auto words = run.dir / "words.txt";
    ClientProcess client(run.program.string(),
                         {"--data", run.data.string(), "--seed", "20", "--snapshots",
                          (run.dir / "list.txt").string()},
                         run.runtime, run.dir / "stderr", run.env("summary-words", words.string()));
    ASSERT_EQ(client.wait(300s), 0) << read_file(run.dir / "stderr") << run.logs();
    const std::string shown = read_file(words);
    for (const char* said :
         {// summary-all
          "Badlands isn't owned", "Store page",
          "The server runs 1.30.164289; your DayZ is 1.30.164078", "Update in Steam",
          "3 mods to download · 412 MB", "The server needs these before it lets you in.", "@CF",
          "@Dabs Framework", "@Namalsk Island", "missing", "Couldn't check the Livonia DLC",
          "Full: 60 of 60, 4 in the queue", "This server needs a password",
          "Clearing DayZ's caches after the last crash", "stopped: Badlands isn't owned",
          // summary-ask
          "Fix and launch", "Launch without them",
          "Make this automatic in Edit server or Settings.",
          // summary-full
          "Join the queue", "DayZ joins when a place is free.",
          // summary-password and summary-password-ask
          "Remember it", "Asked every time, as this server is set. Change that in Edit server.",
          // summary-noanswer
          "The server didn't answer",
          // skip
          "Launch without 3 mods?", "These mods aren't ready:"})
        EXPECT_NE(shown.find(std::string(said) + "\n"), std::string::npos) << said << "\n" << shown;
}

// A QML warning during a snapshot run fails the run.
TEST(UserPaths, ASnapshotRunWithAQmlWarningFails) {
    ProgramRun run;
    write_file(run.dir / "list.txt", (run.dir / "out/one.png").string() + "\t1000x700\tlight\n");
    ClientProcess client(
        run.program.string(),
        {"--data", run.data.string(), "--snapshots", (run.dir / "list.txt").string()}, run.runtime,
        run.dir / "stderr", run.env("qml-warning"));
    EXPECT_EQ(client.wait(300s), 1) << read_file(run.dir / "stderr");
    EXPECT_NE(run.logs().find(
                  "QML warning: qrc:/probe/Broken.qml:2:8: ReferenceError: no_such_name is not "
                  "defined"),
              std::string::npos)
        << run.logs();
    EXPECT_NE(run.logs().find("the snapshots fail on QML's warnings count=1"), std::string::npos);
}

// A Workshop answer nested deeper than any of Steam's, within the download's
// bound, is refused as it is read instead of being built whole.
TEST(UserPaths, AWorkshopAnswerNestedTooDeepIsRefusedAsItIsRead) {
    ProgramRun run;
    SignedInSteam steam(run.home);
    run.saved("Needs A Mod", 2302);
    run.needs_mod("Needs A Mod", 4242, "Made Up Mod");
    run.workshop_answer = std::string(7u << 20, '[');
    const auto done = run.dir / "done";
    bool refused = false;
    run.drive("wait-for-file", done.string(), [&] {
        refused = eventually(
            [&] { return run.logs().find("it nests deeper than 16 levels") != std::string::npos; },
            120s);
        write_file(done, "");
    });
    EXPECT_TRUE(refused) << run.logs();
}

// One library of Steam's list with a path that isn't UTF-8 is passed over,
// and said so; Steam and its other libraries are still found.
TEST(UserPaths, ABadLibraryInSteamsListLosesOnlyThatLibrary) {
    namespace fs = std::filesystem;
    ProgramRun run;
    const fs::path root = run.home / ".local/share/Steam";
    fs::create_directories(root / "steamapps");
    fs::create_directories(run.dir / "games/steamapps");
    write_file(root / "steamapps/libraryfolders.vdf",
               "\"libraryfolders\"\n{\n\"1\" { \"path\" \"/mnt/caf\xE9\" }\n\"2\" { \"path\" \"" +
                   (run.dir / "games").string() + "\" }\n}\n");
    const auto done = run.dir / "done";
    bool found = false;
    run.drive("wait-for-file", done.string(), [&] {
        found = eventually(
            [&] {
                return run.logs().find("INFO tarnik: found Steam kind=Native") != std::string::npos;
            },
            120s);
        write_file(done, "");
    });
    EXPECT_TRUE(found) << run.logs();
    EXPECT_NE(run.logs().find("a library of Steam's list is passed over: its path isn't UTF-8 "
                              "entry=1"),
              std::string::npos)
        << run.logs();
}

// Under --seed, against the loopback directory: the first sync moves the
// saved server that follows its listing, and the saved server linked to the
// user's own listing offers to edit it.
TEST(UserPaths, ASeededDirectoryMovesAFollowServerAndOffersToEditAnOwnListing) {
    ProgramRun run;
    // Seeded once, then the second server set to follow its listing.
    const auto list = run.dir / "snapshots.txt";
    write_file(list, "");
    {
        ClientProcess seed(
            {"--data", run.data.string(), "--seed", "20", "--snapshots", list.string()},
            run.runtime, run.dir / "seed-stderr", run.env("none"));
        ASSERT_EQ(seed.wait(300s), 0) << read_file(run.dir / "seed-stderr");
    }
    sqlite3* c = nullptr;
    ASSERT_EQ(sqlite3_open((run.data / "client.db").c_str(), &c), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(c,
                           "UPDATE server SET address_changes = 'follow' WHERE address = "
                           "'198.51.100.1' AND game_port = 2302",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_EQ(sqlite3_changes(c), 1);
    sqlite3_close(c);
    run.directory = {{"/export/check", R"({"hash": "demo", "timestamp": 2})"},
                     {"/export/full",
                      R"({"servers": [{"id": 1001, "server_ip": "192.0.2.1", "server_port": 2302,
             "friendly_name": "Demo Linked Survival", "is_editor": true,
             "website_url": "https://example.com", "discord_invite": "demo-invite"},
            {"id": 1002, "server_ip": "203.0.113.250", "server_port": 27016,
             "query_port": 27017, "friendly_name": "Demo Moved Server"}]})"}};
    run.extra_env["TARNIK_DISCOVER_API"] = run.web.base();
    run.extra_args = {"--seed", "20"};
    run.drive("discover");
    EXPECT_EQ(run.count("address = '203.0.113.250' AND game_port = 27016 AND query_port = 27017"),
              1);
    EXPECT_NE(run.logs().find("a saved server follows its listing to a new address"),
              std::string::npos)
        << run.logs();
}

TEST(UserPaths, AnUnsavedDiscoverListingIsAddedToTheSavedServersAndOffersLaunch) {
    ProgramRun run;
    // The listing holds what a hostile one may (a NUL, a lone surrogate, a
    // byte that is no UTF-8) and is kept cleaned; its neighbour, with more
    // mods than a listing may have, is left out alone.
    std::string too_many_mods;
    for (int i = 0; i <= 1000; ++i)
        too_many_mods += std::string(i ? "," : "") + R"({"id": 7})";
    run.directory = {
        {"/export/check", R"({"hash": "one", "timestamp": 3})"},
        {"/export/full", R"({"servers": [{"id": 501, "server_ip": ")" + run.host +
                             R"(", "server_port": 2302,
                          "query_port": 2303, "friendly_name": "Listed\u0000 Only",
                          "about_text": "a lone \ud800 half and a byte )"
                             "\xFF"
                             R"("}, {"id": 502, "server_ip": "127.0.0.2", "server_port": 2302,
                          "friendly_name": "Too many mods", "mods": [)" +
                             too_many_mods + "]}]}"},
        {"/servers/client/all", R"({"servers": [], "is_admin": false})"},
        {"/lists/client/subscriptions", R"({"lists": []})"}};
    run.extra_env["TARNIK_DISCOVER_API"] = run.web.base();
    run.drive("discover-add");
    EXPECT_EQ(run.count("address = '" + run.host +
                        "' AND game_port = 2302 AND query_port = 2303 AND name = 'Listed Only'"),
              1);
    EXPECT_NE(
        run.logs().find("a Discover listing was left out: more than 1000 mods on a listing id=502"),
        std::string::npos);
}

} // namespace

QQuickItem* item_named(QQuickItem* item, const QString& name) {
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = item_named(child, name))
            return found;
    return nullptr;
}

void report_and_stay(const std::string& text) {
    g_driver->reported = true;
    std::ofstream(g_driver->report_file) << text;
}

std::vector<UserPathSteps>& user_path_tables() {
    static std::vector<UserPathSteps> tables;
    return tables;
}

bool is_user_path_run() {
    const char* scenario = std::getenv(scenario_variable);
    return scenario && *scenario && std::string_view(scenario) != "none";
}

int run_user_path(int argc, char** argv) {
    // The overlay's window process is this program again: it drives nothing.
    if (argc > 1 && std::string_view(argv[1]) == "--overlay-child")
        return run_client(argc, argv);
    static Driver driver;
    const std::string scenario = std::getenv(scenario_variable);
    driver.steps = path_steps(scenario);
    for (const auto table : user_path_tables())
        if (driver.steps.empty())
            driver.steps = table(scenario);
    driver.report_file = std::getenv(report_variable) ? std::getenv(report_variable) : "";
    if (driver.steps.empty()) {
        std::ofstream(driver.report_file) << "no such path";
        return 2;
    }
    g_driver = &driver;
    qAddPreRoutine(start_driver);
    return run_client(argc, argv);
}

} // namespace tarnik::app::test
