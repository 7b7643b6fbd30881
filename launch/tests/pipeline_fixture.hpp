#pragma once
// A launch from Launch to DayZ's end, for the pipeline's tests: stand-ins
// for Steam's wait, the server's answers and the mods service, a real
// store, and the stand-in Steam client that plays DayZ in a fake process
// folder. The coroutines are compiled once, in pipeline_fixture.cpp, for
// every test file that launches.

#include "db/tests/servers_fixture.hpp"
#include "launch/src/offline.hpp"
#include "launch/src/pipeline.hpp"
#include "launch/tests/support.hpp"
#include "rt/src/channel.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/semaphore.hpp"
#include "steam-install/src/install.hpp"

#include <boost/asio/awaitable.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::launch::test {

std::string path_with(const std::filesystem::path& first);

mods::ModState mod(mods::ModStateKind kind, std::uint64_t id, std::string name = {});

// Everything the launch asks of the rest of the program, scripted.
class ScriptedEnv : public LaunchEnv {
public:
    std::optional<steam_install::SteamInstall> install;
    const db::DatabaseService* store = nullptr;

    std::optional<LaunchEnd> steam_end;
    bool steam_waits_for_cancel = false;
    std::optional<InfoAnswer> info;
    std::optional<RulesAnswer> rules;
    std::optional<std::vector<DlcAnswer>> dlc;
    bool dlc_silent = false;
    std::vector<std::uint32_t> dlc_asked;
    // Each read of the mod states takes the next; the last one stays.
    std::deque<std::optional<std::vector<mods::ModState>>> states{std::vector<mods::ModState>{}};
    std::optional<std::vector<mods::ModState>> linked;
    int link_calls = 0;
    std::size_t link_count = 0; // links made per linked mod (to fill the line)
    std::optional<FixStep> fix_asked;
    ModFixOutcome fix_outcome = ModFixOutcome::GoOn;
    // Runs the fix itself instead of giving fix_outcome: its download
    // installs every mod at once, and its answers come from here.
    std::shared_ptr<rt::Receiver<std::uint8_t>> fix_answers;
    int queries = 0;
    rt::Semaphore lock{1};
    std::vector<OfflineWorkshopMod> profile_asked;
    // What each read of the mod states was given of the server's rules, and
    // the states whose missing mods were explained.
    std::vector<RulesMods> rules_given;
    std::vector<std::optional<std::vector<mods::ModState>>> explained;
    std::optional<ProfileChoice> choice;

    const std::optional<steam_install::SteamInstall>& steam() const override;
    const db::DatabaseService& db() const override;
    boost::asio::awaitable<std::optional<LaunchEnd>>
    wait_for_steam(std::function<void(LaunchPhase, std::uint32_t)> phase,
                   rt::CancelToken cancel) override;
    boost::asio::awaitable<std::optional<InfoAnswer>> query_info(QueryTarget) override;
    boost::asio::awaitable<std::optional<RulesAnswer>> query_rules(QueryTarget) override;
    boost::asio::awaitable<std::optional<std::vector<DlcAnswer>>>
    query_dlc(std::vector<std::uint32_t> apps) override;
    boost::asio::awaitable<void> reload_installed_mods() override;
    boost::asio::awaitable<std::optional<std::vector<mods::ModState>>>
    mod_states(std::int64_t, RulesMods rules) override;
    boost::asio::awaitable<void>
    explain_missing_mods(std::optional<std::vector<mods::ModState>> states) override;
    boost::asio::awaitable<std::optional<std::vector<mods::ModState>>>
    profile_mod_states(std::vector<OfflineWorkshopMod> mods) override;
    boost::asio::awaitable<mods::LinkResult<mods::LaunchLinks>>
    link_mods(std::optional<std::vector<mods::ModState>> mods) override;
    boost::asio::awaitable<ModFixOutcome> run_mod_fix(FixStep step) override;
    boost::asio::awaitable<std::optional<ProfileChoice>>
        profile_choice(std::int64_t, std::int64_t, std::optional<std::int64_t>) override;
    rt::Semaphore steam_operations_lock() override;
};

class PipelineTest : public db::test::ServersStoreTest {
protected:
    TempDir t;
    const std::filesystem::path bin = t / "bin";
    const std::filesystem::path proc = t / "proc";
    const std::filesystem::path records = t / "records";
    const std::filesystem::path profiles = t / "profiles";
    const std::filesystem::path steam_root = t / "steam";
    const std::filesystem::path dayz = steam_root / "steamapps/common/DayZ";
    const std::filesystem::path hold = t / "hold";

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
    // The program ends once DayZ runs (env->stop cancelled), instead of
    // DayZ ending.
    bool stop_once_running = false;
    // The process table goes (moved to `proc_lost`) once DayZ runs, instead
    // of DayZ ending: the watch loses sight of it.
    bool lose_proc_once_running = false;
    const std::filesystem::path proc_lost = t / "proc-lost";

    void SetUp() override;
    void configure(ScriptedEnv& e);
    static void release(const std::filesystem::path& fifo);

    boost::asio::awaitable<bool> read_statuses(rt::Receiver<LaunchStatus> rx);
    boost::asio::awaitable<bool> answer_questions(rt::Receiver<SummaryRequest> rx);

    std::optional<LaunchEnd> launch();
    // The same, for an offline profile's launch.
    std::optional<LaunchEnd> launch_offline(const OfflineLaunchInput& offline);
    // Runs the launch `start` gives, reading its statuses and answering its
    // questions, to its end.
    std::optional<LaunchEnd>
    follow(std::function<boost::asio::awaitable<std::optional<LaunchEnd>>(LaunchChannels)> start);
    // Runs the launch `start` gives on the pool of `runtime`, as the program
    // does, and ends the program once the launch posts `phase`, as the
    // program's end does: the stop token (env->stop) first, then the fix's
    // answers, whose sender the launch service drops as it ends. The
    // launch's end; what it posted is in `statuses`.
    std::optional<LaunchEnd> end_program_at(
        rt::Runtime& runtime, LaunchPhase phase, rt::Sender<std::uint8_t> answers,
        std::function<boost::asio::awaitable<std::optional<LaunchEnd>>(LaunchChannels)> start);

    nlohmann::json steam_record() const;
    bool steam_started() const;
    std::vector<LaunchPhase> phases() const;
};

// An offline profile with a stored row, as the offline profiles service
// hands it to the list.
OfflineLaunchInput offline_input(const LaunchInput& server_input, std::int64_t profile_id);

} // namespace tarnik::launch::test
