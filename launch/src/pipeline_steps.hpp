#pragma once
// The steps a server launch and an offline launch share, in the order they
// run: Steam and DayZ with Steam's window, the launch's mods read and
// planned, the question to the user, the mod fix, the profile folder,
// DayZ's command line with its -mod= argument, the hand-off and following
// DayZ to the session's end, and the task around a launch. A launch of
// either kind only chooses what goes into each step.

#include "launch/src/findings.hpp"
#include "launch/src/pipeline.hpp"
#include "launch/src/profile_folder.hpp"
#include "launch/src/session_record.hpp"
#include "launch/src/start.hpp"
#include "steam-install/src/install.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace spdlog {
class logger;
}
namespace tarnik::db {
class DatabaseService;
}
namespace tarnik::launch {

// Posts a copy of the status; a list service that has gone no longer shows
// anything, and the launch goes on without it.
void post_status(const LaunchStatus& status, const LaunchChannels& channels);

// The mods' names as the log shows them, separated by commas.
std::string names_of(const std::vector<mods::ModState>& mods);

// Asks the summary's question and waits for the answer; an unanswered
// question gives SummaryAnswer's defaults (NoAnswer).
boost::asio::awaitable<SummaryAnswer>
ask_user_summary(LaunchStatus& status, const LaunchChannels& channels,
                 std::vector<PreLaunchFinding> findings, std::int64_t server_id,
                 std::optional<db::LaunchTrouble> trouble, PasswordNeed need);

// The plan for the launch's mods, and what the summary says of them.
struct ModsPlan {
    std::optional<ModsFinding> finding;
    std::optional<std::vector<mods::ModState>> fix_list;
    bool fix_auto_launch = false;
};

boost::asio::awaitable<ModsPlan> plan_of(LaunchEnv& env,
                                         const std::optional<std::vector<mods::ModState>>& states,
                                         ModFixBehaviour behaviour, bool auto_launch);

// Steam and DayZ as a launch found them.
struct LaunchGround {
    steam_install::SteamInstall steam;
    std::filesystem::path dayz;
    std::uint32_t app_id = 0;
    bool flatpak = false;
};

// Posts Checking, finds Steam and DayZ (the experimental app for
// `experimental`) and waits for Steam's window; the launch's end when
// either is missing or Steam never came.
boost::asio::awaitable<std::variant<LaunchGround, LaunchEnd>>
reach_steam_and_dayz(LaunchStatus& status, const LaunchChannels& channels, LaunchEnv& env,
                     bool experimental, const rt::CancelToken& cancel);

// Asks LaunchEnv for the states of a launch's mods: a server's or an
// offline profile's.
using ModsReading =
    std::function<boost::asio::awaitable<std::optional<std::vector<mods::ModState>>>()>;

// The launch's mod states as `read` gives them, the ones not checked yet
// logged and the missing ones explained.
boost::asio::awaitable<std::optional<std::vector<mods::ModState>>>
read_launch_mods(LaunchEnv& env, ModsReading read);

// The pre-launch summary of a launch, asked only when there is something
// to say.
struct SummaryStep {
    std::vector<PreLaunchFinding> findings;
    std::optional<ModsFinding> mods_finding;
    DayzInstallState install_state = DayzInstallState::Ready;
    std::int64_t identity = 0; // the server id, or the offline launch's
    std::optional<db::LaunchTrouble> trouble;
    PasswordNeed need = PasswordNeed::Known;
    // Logs, before the question, the findings it asks about (their debug
    // form).
    std::function<void(const std::string& findings)> note;
};

struct SummaryTaken {
    SummaryAnswer answer; // GoOn when nothing was asked
    bool skip_fix = false;
};

// Asks the summary's question when there are findings or a password to
// ask for; the launch ends when it goes unanswered, when a DLC it needs
// isn't owned, and when Steam is updating DayZ.
boost::asio::awaitable<std::variant<SummaryTaken, LaunchEnd>>
take_summary(LaunchStatus& status, const LaunchChannels& channels, SummaryStep step);

// The mod fix of a launch and the re-check after it.
struct ModsStep {
    ModsPlan plan;
    bool skip_fix = false;
    std::int64_t identity = 0; // the server id, or the offline launch's
    std::string label;
    std::optional<db::LaunchTrouble> trouble;
    // The launch's mod states, read again after the fix (through
    // read_launch_mods).
    ModsReading read;
};

// Whether the launch goes on without fixing its mods: the user chose so in
// the summary, or the mods plan isn't one that asks.
bool fix_skipped(std::optional<SummaryChoice> choice,
                 const std::optional<ModsFinding>& mods_finding);

// The Workshop ids a launch leaves out of `-mod=` when it goes on without
// fixing: every mod that isn't ready (unchecked ones still count as there).
std::set<std::uint64_t> mods_not_ready(const std::optional<std::vector<mods::ModState>>& states);

// Runs the planned fix and reads the mods again, setting `states` to the
// re-read states. Gives the Workshop ids to leave out of -mod= (the mods
// not ready, when the launch goes on without fixing them), or the
// launch's end when it ends here.
boost::asio::awaitable<std::variant<std::set<std::uint64_t>, LaunchEnd>>
fix_and_recheck(LaunchStatus& status, const LaunchChannels& channels, LaunchEnv& env, ModsStep step,
                std::optional<std::vector<mods::ModState>>& states);

// A whole launch, or none when `stop` (the program's end) came first: the
// launch is then left where it was, and its DayZ, if started, runs on.
boost::asio::awaitable<std::optional<std::optional<LaunchEnd>>>
run_until_stopped(boost::asio::awaitable<std::optional<LaunchEnd>> launch, rt::CancelToken stop);

// Follows DayZ to the session's end, then writes its records. Nothing but
// the session's end (or the program's) ends this: a Cancel of the launch
// doesn't reach here.
boost::asio::awaitable<std::optional<LaunchEnd>>
watch_and_record(LaunchStatus& status, LaunchEnv& env, const LaunchChannels& channels,
                 HandOff hand_off, SessionFacts facts,
                 std::function<boost::asio::awaitable<void>()> on_running);

// Waits for Steam's window, showing the wait's seconds; the only step a
// launch's Cancel reaches. Returns the launch's end when Steam never came.
boost::asio::awaitable<std::optional<LaunchEnd>>
wait_for_steam_window(LaunchStatus& status, const LaunchChannels& channels, LaunchEnv& env,
                      const rt::CancelToken& cancel_flag);

// The profile folder a launch starts DayZ with: the launch's own choice
// (`chosen`) when it has one, else the account's; DayZ's caches cleared
// after a troubled last session, and filled from the previous version's
// folder when it is new. A launch that can't have it ends with the returned
// end.
struct ProfilePlacement {
    const steam_install::SteamInstall& steam;
    std::filesystem::path dayz;
    const ProfilePaths& paths;
    std::optional<std::string> chosen;
    const LaunchAccount& account;
    std::optional<db::LaunchTrouble> trouble;
};

boost::asio::awaitable<std::variant<PreparedProfile, LaunchEnd>>
place_profile_folder(LaunchStatus& status, const LaunchChannels& channels, LaunchEnv& env,
                     spdlog::logger& log, const ProfilePlacement& place);

// What a launch of its own puts into DayZ's command line.
struct RequestWords {
    // The launch's player name, else the account's.
    std::optional<std::string> player_name;
    std::string extra_arguments; // the server's, or the offline profile's
    LaunchTarget target;
};

// The mods that go on DayZ's command line.
struct ModArgumentStep {
    // The Workshop mods to link; none: the server's whole list as known.
    std::optional<std::vector<mods::ModState>> to_link;
    // Folders loaded as they are, after the linked ones.
    std::vector<std::filesystem::path> local;
    // A list over DayZ's limit ends with its length against the limit,
    // rather than with the linker's words.
    bool say_length = false;
};

// The mods among `states` that aren't left out; none when the states
// were never read.
std::optional<std::vector<mods::ModState>>
mods_to_link(const std::optional<std::vector<mods::ModState>>& states,
             const std::set<std::uint64_t>& left_out);

// DayZ's command line for a launch: the request made from `words` and the
// -mod= argument of `mods`, linked for it within the room the request
// leaves. The launch ends when the request can't be made (a bad profile
// folder, or bad words for the command line), or a mod folder can't be
// linked, reached by Flatpak Steam or put on the command line, or the
// list is too long.
boost::asio::awaitable<std::variant<LaunchCommand, LaunchEnd>>
dayz_command(LaunchEnv& env, const LaunchGround& ground, const PreparedProfile& profile,
             const LaunchAccount& account, RequestWords words, ModArgumentStep mods);

// Hands DayZ over to Steam, holding Steam's operations lock, then follows
// it to the session's end (watch_and_record). `facts` is stamped with the
// start time here.
boost::asio::awaitable<std::optional<LaunchEnd>>
start_and_follow(LaunchStatus& status, LaunchEnv& env, const LaunchChannels& channels,
                 LaunchCommand command, SessionFacts facts,
                 std::function<boost::asio::awaitable<void>()> on_running);

// The trouble of the last session as the settings store it; none when
// there is none or the settings can't be read.
boost::asio::awaitable<std::optional<db::LaunchTrouble>>
stored_launch_trouble(const db::DatabaseService& db);

// What the task around a launch logs, in each launch's own words.
struct LaunchTaskNotes {
    std::int64_t identity = 0; // the server id, or the offline launch's
    std::function<void()> stopped;
    std::function<void(std::int64_t ms, const std::string& outcome)> ended;
};

// Runs a launch until it ends or the program does (LaunchEnv::stop), then
// logs its end and posts the final status (phase Idle, the end's kind and
// text). Gives the end; none too when the program's end stopped it first,
// which posts nothing.
boost::asio::awaitable<std::optional<LaunchEnd>>
run_launch_task(boost::asio::awaitable<std::optional<LaunchEnd>> launch, rt::CancelToken stop,
                const LaunchChannels& channels, LaunchTaskNotes notes);

} // namespace tarnik::launch
