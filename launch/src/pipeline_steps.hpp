#pragma once
// The steps a server launch and an offline launch share: the question to
// the user, the plan for the mods and their fix, Steam's window, the
// profile folder, and following DayZ to the session's end.

#include "launch/src/findings.hpp"
#include "launch/src/pipeline.hpp"
#include "launch/src/profile_folder.hpp"
#include "launch/src/session_record.hpp"
#include "launch/src/start.hpp"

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
namespace tarnik::steam_install {
struct SteamInstall;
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

boost::asio::awaitable<ModsPlan> plan_of(LaunchEnv& env, const ModGroups& groups,
                                         ModFixBehaviour behaviour, bool auto_launch);

// The mod fix of a launch and the re-check after it.
struct ModsStep {
    std::optional<std::vector<mods::ModState>> fix_list;
    bool skip_fix = false;
    bool fix_auto_launch = false;
    std::int64_t identity = 0; // the server id, or the offline launch's
    std::string label;
    std::optional<db::LaunchTrouble> trouble;
    // Reads the launch's mod states again.
    std::function<boost::asio::awaitable<std::optional<std::vector<mods::ModState>>>()> reread;
};

// Whether the launch goes on without fixing its mods: the user chose so in
// the summary, or the mods plan isn't one that asks.
bool fix_skipped(std::optional<SummaryChoice> choice,
                 const std::optional<ModsFinding>& mods_finding);

// The Workshop ids a launch leaves out of `-mod=` when it goes on without
// fixing: every mod that isn't ready (unchecked ones still count as there).
std::set<std::uint64_t> mods_not_ready(const std::optional<std::vector<mods::ModState>>& states);

// Runs the planned fix and reads the mods again; sets `skip_fix` when the
// user chose to go on without the mods still not ready, and `states` to
// the re-read states. Gives the launch's end when it ends here.
boost::asio::awaitable<std::optional<LaunchEnd>>
fix_and_recheck(LaunchStatus& status, const LaunchChannels& channels, LaunchEnv& env,
                ModsStep& step, std::optional<std::vector<mods::ModState>>& states);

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

// How a launch ends when DayZ's command line can't be made from `request`
// (a bad profile folder, or bad words for the command line); none when it can.
std::optional<LaunchEnd> refused_request_end(const LaunchRequest& request);

// The first of `folders` that Flatpak Steam can't reach, checked on the
// blocking pool; none when it reaches them all.
boost::asio::awaitable<std::optional<std::string>>
first_folder_hidden_from_steam(std::vector<std::filesystem::path> folders,
                               const steam_install::SteamInstall& steam);

} // namespace tarnik::launch
