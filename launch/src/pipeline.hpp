#pragma once
// A launch of a saved server from the press of Launch to DayZ's end: Steam's
// window, the checks run together, the pre-launch summary, the mod fix, the
// password, the profile folder, caches after a troubled session, DayZ's
// command line, the hand-off and the session's records. The pipeline only
// orders the steps; what it needs of the rest of the program comes through
// LaunchEnv, and everything it shows goes out on its two channels.

#include "db/src/servers_enums.hpp"
#include "db/src/session.hpp"
#include "launch/src/command_line.hpp"
#include "launch/src/findings.hpp"
#include "launch/src/launch_end.hpp"
#include "launch/src/profile_folder.hpp"
#include "launch/src/watcher.hpp"
#include "mods/src/link.hpp"
#include "mods/src/mod_state.hpp"
#include "rt/src/cancel.hpp"
#include "rt/src/channel.hpp"
#include "rt/src/oneshot.hpp"
#include "rt/src/result.hpp"
#include "rt/src/semaphore.hpp"

#include <boost/asio/awaitable.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::db {
class DatabaseService;
}
namespace tarnik::steam_install {
struct SteamInstall;
}

namespace tarnik::launch {

// The phase a running launch is in, as the window's progress line words it.
enum class LaunchPhase : std::uint32_t {
    Idle = 0,        // no launch, or it has ended
    Checking = 1,    // "Checking mods…"
    Downloading = 2, // "Downloading {} of {} mods · {}%"
    Starting = 3,    // "Starting DayZ…"
    Running = 4,     // "DayZ is running"
    ClearingCaches = 5,
    WaitingAnswer = 6,
    WaitingSteam = 7,
    WaitingSignIn = 8,
};

// What the counters of a launch status hold.
inline constexpr std::size_t counter_mods_done = 0;
inline constexpr std::size_t counter_mods = 1;
inline constexpr std::size_t counter_percent = 2;
inline constexpr std::size_t counter_end_kind = 3;

struct LaunchStatus {
    std::string detail;         // the end text in the end report
    std::int64_t server_id = 0; // minus the profile id for offline play
    LaunchPhase phase = LaunchPhase::Idle;
    std::array<std::uint32_t, 4> counters{};
    // Whole seconds waited for Steam so far, while the phase says so.
    std::uint32_t wait_seconds = 0;
    bool operator==(const LaunchStatus&) const = default;
};

enum class PasswordNeed : std::uint8_t {
    Needed = 0, // the server needs one that isn't known
    Ask = 1,    // asked for at every join
    Known = 2,  // known, or not needed
};

enum class SummaryChoice : std::uint8_t {
    GoOn = 0,          // as planned, fixing the mods when a fix is planned
    WithoutFixing = 1, // go on, leave the mods that aren't ready out
    NoAnswer = 2,      // cancelled, or the question went unanswered
};

struct SummaryAnswer {
    std::optional<std::string> password;
    bool remember = false;
    SummaryChoice choice = SummaryChoice::NoAnswer;
};

// A question to the user; the list service answers it through `reply`.
struct SummaryRequest {
    std::vector<PreLaunchFinding> findings;
    std::int64_t server_id = 0;
    std::shared_ptr<rt::OneshotSender<SummaryAnswer>> reply;
    bool trouble = false; // caches will be cleared before DayZ starts
    // The trouble was a start that failed rather than a crash.
    bool trouble_did_not_start = false;
    PasswordNeed password = PasswordNeed::Known;
};

struct LaunchChannels {
    rt::Sender<LaunchStatus> status;
    rt::Sender<SummaryRequest> summary;
};

// The mod-fix behaviour as the settings store it: 0 ask first, 1 fix
// automatically, 2 never fix.
ModFixBehaviour behaviour_from_stored(std::uint8_t stored);

struct LaunchServer {
    std::int64_t id = 0;
    std::string name;
    std::string address; // as typed
    std::uint16_t game_port = 0;
    std::optional<std::uint16_t> query_port;
    bool experimental = false;
    db::PasswordState password_state = db::PasswordState::None;
    // Stored behaviours (see behaviour_from_stored) and auto-launch flags;
    // none: not overridden here.
    std::optional<std::uint8_t> mod_fix, group_mod_fix;
    std::optional<bool> auto_launch, group_auto_launch;
    std::string extra_arguments;
    // The server's group: the account's profile choice for the group holds
    // where the server has none of its own.
    std::optional<std::int64_t> group_id;
    // From the server's last answer, for when it doesn't answer now.
    std::optional<std::string> last_version;
    std::optional<std::uint16_t> last_dlc;
};

struct LaunchPlayer {
    std::string name;
    std::optional<std::string> profile_path; // the account's own profile folder
    std::uint64_t steam_id = 0;
};

// This account's choice for this server (else for its group).
struct ProfileChoice {
    std::optional<std::string> name_override;
    std::optional<std::string> profile_path;
    bool operator==(const ProfileChoice&) const = default;
};

struct LaunchAccount {
    std::optional<std::int64_t> id;
    std::optional<LaunchPlayer> player;
    std::string extra_arguments;
    LaunchOptions options;
    std::uint8_t mod_fix = 0; // stored
    bool auto_launch = true;
};

struct LaunchInput {
    LaunchServer server;
    std::optional<std::string> password; // handed in with the launch
    LaunchAccount account;
    ProfilePaths profiles;
    std::optional<db::LaunchTrouble> trouble;
    rt::CancelToken cancel;
};

// The mod fix's answer to the launch.
enum class ModFixOutcome : std::uint8_t {
    GoOn = 0,
    Ready = 1,       // ready, but the user chose not to launch
    GoOnWithout = 2, // some failed; the user chose to go on
    Stopped = 3,
};

struct FixStep {
    std::vector<mods::ModState> mods;
    std::int64_t server_id = 0;
    std::string label;
    bool auto_launch = false;
    // Publishes the fix's progress in the launch's status: the phase
    // (Downloading or WaitingAnswer) and the three fix counters.
    std::function<void(LaunchPhase, std::uint32_t done, std::uint32_t total, std::uint32_t percent)>
        observe;
};

// A Workshop mod of an offline profile, with the name to show for it.
struct OfflineWorkshopMod {
    std::uint64_t workshop_id = 0;
    std::string name;
    bool operator==(const OfflineWorkshopMod&) const = default;
};

// What the server answered, as far as a launch reads it.
struct InfoAnswer {
    bool password = false;
    std::string version;
    std::uint32_t players = 0;
    std::uint32_t max = 0;
    std::optional<std::uint32_t> queue;
};

// A mod the server's rules list.
struct RulesMod {
    std::uint64_t workshop_id = 0;
    std::string name;
    std::uint32_t hash = 0;
    bool operator==(const RulesMod&) const = default;
};

struct RulesAnswer {
    std::optional<std::uint16_t> dlc_mask; // when the rules carry the DLC part
    std::vector<std::string> keys;         // empty unless decoded past DLC with flag 2 clear
    // The mods the rules list, in their order, and, when that isn't the
    // server's whole list, why not (the decoder's word for it).
    std::vector<RulesMod> mods;
    std::optional<std::string> mods_short;
};

// What the server's rules said of its mods at Play, for the launch's mod
// steps: a server the store holds no mods of (one joined once, or one whose
// list was never read) is launched with these.
struct RulesMods {
    std::vector<RulesMod> mods;
    std::optional<std::string> mods_short;
    std::vector<std::string> keys;
    bool operator==(const RulesMods&) const = default;
};

struct DlcAnswer {
    std::uint32_t app = 0;
    bool owned = false;
    bool installed = false;
};

struct QueryTarget {
    std::string address; // an IP address
    std::uint16_t port = 0;
};

// What a launch needs of the rest of the program. Each call reports its own
// failure as "nothing known" (none), never as an end of the launch, except
// where its result says otherwise.
class LaunchEnv {
public:
    virtual ~LaunchEnv() = default;

    virtual const std::optional<steam_install::SteamInstall>& steam() const = 0;
    virtual const db::DatabaseService& db() const = 0;

    // Waits until Steam's window is up and an account signed in; none then,
    // else how the launch ends. Reports its waiting through `phase`.
    virtual boost::asio::awaitable<std::optional<LaunchEnd>>
    wait_for_steam(std::function<void(LaunchPhase, std::uint32_t waited_s)> phase,
                   rt::CancelToken cancel) = 0;

    virtual boost::asio::awaitable<std::optional<InfoAnswer>> query_info(QueryTarget target) = 0;
    virtual boost::asio::awaitable<std::optional<RulesAnswer>> query_rules(QueryTarget target) = 0;
    // Steam's answer about the apps, or none; the launch bounds it in time.
    virtual boost::asio::awaitable<std::optional<std::vector<DlcAnswer>>>
    query_dlc(std::vector<std::uint32_t> apps) = 0;

    virtual boost::asio::awaitable<void> reload_installed_mods() = 0;
    // The states of the server's mods: its stored list, or the rules' where
    // the store holds none, judged with the rules' key names (else the
    // stored ones); none while the installed mods are unread.
    virtual boost::asio::awaitable<std::optional<std::vector<mods::ModState>>>
    mod_states(std::int64_t server_id, RulesMods rules) = 0;
    // Logs why each missing mod among `states` counts as missing.
    virtual boost::asio::awaitable<void>
    explain_missing_mods(std::optional<std::vector<mods::ModState>> states);
    // The states of an offline profile's Workshop mods; none while the
    // installed mods are unread.
    virtual boost::asio::awaitable<std::optional<std::vector<mods::ModState>>>
    profile_mod_states(std::vector<OfflineWorkshopMod> mods) = 0;
    // Links the mods for DayZ; none for the server's whole list as known.
    virtual boost::asio::awaitable<mods::LinkResult<mods::LaunchLinks>>
    link_mods(std::optional<std::vector<mods::ModState>> mods) = 0;
    virtual boost::asio::awaitable<ModFixOutcome> run_mod_fix(FixStep step) = 0;

    // This account's choice for the server, else for its group; none when
    // neither has one or the read failed.
    virtual boost::asio::awaitable<std::optional<ProfileChoice>>
    profile_choice(std::int64_t account_id, std::int64_t server_id,
                   std::optional<std::int64_t> group_id) = 0;

    // The Steam helper client's lock, held while DayZ starts.
    virtual rt::Semaphore steam_operations_lock() = 0;

    std::filesystem::path proc = proc_folder;
    WatchTimings timings;
    std::chrono::milliseconds dlc_limit{5'000};
    // The program's end: a launch stops where it is, and its watch lets go
    // of DayZ, which goes on running.
    rt::CancelToken stop = rt::shutdown_token();
};

// Sets the phase and posts a copy; a closed channel is ignored.
void send_launch_phase(LaunchStatus& status, const LaunchChannels& channels, LaunchPhase phase);

// The whole launch; none when DayZ was played to a normal end.
boost::asio::awaitable<std::optional<LaunchEnd>> run_launch(LaunchStatus& status,
                                                            const LaunchInput& input,
                                                            LaunchEnv& env,
                                                            const LaunchChannels& channels);

// run_launch, its end logged and posted as the final status (phase Idle,
// the end's kind and text). Gives the end; none too when the program's end
// (LaunchEnv::stop) stopped it first, which posts nothing.
boost::asio::awaitable<std::optional<LaunchEnd>>
launch_task(LaunchInput input, std::shared_ptr<LaunchEnv> env, LaunchChannels channels);

} // namespace tarnik::launch
