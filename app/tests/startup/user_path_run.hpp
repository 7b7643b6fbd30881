#pragma once
// The test's side of the user-path tests: a run of the program in a
// temporary home, with every outside host a loopback stand-in, and Steam's
// client signed in there.

#include "app/tests/startup/client_process.hpp"
#include "app/tests/startup/user_path_driver.hpp"
#include "app/tests/test_support.hpp"
#include "db/tests/takeover_fixture.hpp"
#include "net/tests/support/web_stand_in.hpp"

#include <fmt/format.h>
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tarnik::a2s::testing {
class UdpStandIn;
}

namespace tarnik::app::test {

// The test program itself, which a user-path run starts as tarnik-client.
std::filesystem::path own_program();

// The first column of the first row `sql` gives on the store `db`, or -1.
std::int64_t count_rows(const std::filesystem::path& db, const std::string& sql);

// Steam's client signed in as "Ada" in the home, the stand-in started as
// Steam's own bootstrap would; it stops when this goes. `other_users` are
// further entries of loginusers.vdf.
struct SignedInSteam {
    std::filesystem::path root;
    pid_t pid = -1;

    explicit SignedInSteam(const std::filesystem::path& home, const std::string& other_users = {});
    ~SignedInSteam();
    SignedInSteam(const SignedInSteam&) = delete;
    SignedInSteam& operator=(const SignedInSteam&) = delete;
};

// A run of the program in a temporary home, every outside host a loopback
// stand-in.
struct ProgramRun {
    TempDir dir;
    // The program started; its folder's "helper" is the Steam helper it uses.
    std::filesystem::path program = own_program();
    std::map<std::string, std::string> extra_env;
    std::filesystem::path data = dir / "data";
    std::filesystem::path home = dir / "home";
    std::filesystem::path runtime = dir / "run";
    std::filesystem::path report = dir / "report";
    // Where the run's servers and their stand-ins live: an address of this
    // process's own, which nothing else answers on.
    std::string host;
    std::vector<std::unique_ptr<a2s::testing::UdpStandIn>> servers;
    // Whether the program finds its folders in the home, as a user's first
    // start does, instead of being given one with --data.
    bool folders_from_home = false;
    std::string steam_rows;
    // Steam's Web API lists the game servers made for the run; anything
    // else it is asked (the mods' checks) it doesn't know.
    // What the Workshop answers about items; none: it doesn't know them.
    std::optional<std::string> workshop_answer;
    // What the stand-in answers as the Discover directory, by path ending.
    std::map<std::string, std::string> directory;
    // Anything else the stand-in serves, by path (the update feed).
    std::map<std::string, net::testing::WebReply> files;
    std::vector<std::string> extra_args;
    net::testing::WebStandIn web{[this](const net::testing::WebRequest& r) {
        if (auto file = files.find(r.path); file != files.end())
            return file->second;
        for (const auto& [ending, body] : directory)
            if (r.path.ends_with(ending))
                return net::testing::WebReply::ok(body);
        if (workshop_answer && r.path.find("GetPublishedFileDetails") != std::string::npos)
            return net::testing::WebReply::ok(*workshop_answer);
        if (r.path.find("GetServersAtAddress") == std::string::npos)
            return net::testing::WebReply::status_only(404);
        return net::testing::WebReply::ok(
            fmt::format(R"({{"response":{{"success":true,"servers":[{}]}}}})", steam_rows));
    }};

    ProgramRun();
    ~ProgramRun();

    // A DayZ server at `host` that Steam's list names with `game_port`;
    // it answers RULES with `rules` (a whole reply) when given.
    void game_server(std::uint16_t game_port, std::string name,
                     std::vector<std::uint8_t> rules = {});

    // A server the user saved at `host`, whose query port is closed.
    void saved(const std::string& name, std::uint16_t game_port);

    // Runs `sql` on the store, made with its schema first.
    void store(const std::string& sql);

    // The saved server named `server` needs the Workshop mod `id`.
    void needs_mod(const std::string& server, std::uint64_t id, const std::string& name);

    // The program started from a folder of its own, with the real helper
    // beside it, which loads the stand-in libsteam_api.so from its own
    // folder as it would load Valve's; the stand-in plays `scenario`.
    void with_helper(const nlohmann::json& scenario);

    // The stand-in Steam's calls, one a line.
    std::string helper_calls() const { return read_file(dir / "calls.txt"); }

    std::map<std::string, std::string> env(const std::string& scenario,
                                           const std::string& arg = {}) const;

    std::map<std::string, std::string> base_env(const std::string& scenario,
                                                const std::string& arg) const {
        return {{scenario_variable, scenario},
                {report_variable, report.string()},
                {argument_variable, arg},
                {host_variable, host},
                {"HOME", home.string()},
                {"XDG_DATA_HOME", (home / ".local/share").string()},
                {"XDG_CONFIG_HOME", (home / ".config").string()},
                {"XDG_STATE_HOME", (home / ".local/state").string()},
                {"XDG_CACHE_HOME", (home / ".cache").string()},
                {"TARNIK_STEAM_WEB_API", web.base() + "/"},
                {"TARNIK_CA_FILE", web.ca_file()},
                // DayZ is looked for in the run's own process table, which
                // another test's stand-in DayZ never enters.
                {"TARNIK_PROCESS_TABLE", (dir / "dayz-proc").string()}};
    }

    // Starts the program on the path and waits for it to end; the driver's
    // report says whether the window showed every step.
    void drive(const std::string& scenario, const std::string& arg = {},
               const std::function<void()>& meanwhile = {});

    // A first start's own folders, in the home, with Tarnik 3 installed
    // there as its launcher left it; the keyring stays out of reach.
    db::testing::OldInstall install_tarnik3();

    std::string logs() const {
        return read_logs(folders_from_home ? home / ".local/state/tarnik/logs" : data / "logs");
    }

    // The last DayZ session crashed.
    void crashed();

    // The first run was done in an earlier session, and the funding notice
    // that follows it closed: either, over every page of a fresh folder,
    // would take a path's clicks.
    void past_first_run() {
        store("INSERT OR IGNORE INTO app_setting (id) VALUES (1); "
              "UPDATE app_setting SET first_setup_done = 1, funding_notice_shown = 1");
    }

    // The account Steam signs in as was the active one in an earlier
    // session, so the list knows it from its start. Without it the list
    // learns the account only once the accounts service has stored it,
    // after the rail already shows Steam signed in: a Launch pressed in
    // between runs without an account, in another profile folder.
    void account_was_active() {
        store("INSERT INTO steam_account (steam_id, display_name, is_active, created_at) "
              "VALUES (76561197960278073, 'Ada', 1, 1)");
    }

    // "steam" on the program's search path is the stand-in, which writes
    // down what it was given and ends: a launch never reaches a real Steam.
    void steam_on_path();

    // "steam" on the program's search path is the launch tests' stand-in,
    // which starts a stand-in DayZ (a real process named DayZ_x64.exe) that
    // runs until release_dayz().
    void dayz_on_path();
    // The stand-in DayZs that still run.
    std::size_t dayz_running() const;
    // Lets the stand-in DayZ end, as a player quitting would.
    void release_dayz() const;

    std::int64_t count(const std::string& where) const {
        return count_rows(data / "client.db", "SELECT count(*) FROM server WHERE " + where);
    }
};

} // namespace tarnik::app::test
