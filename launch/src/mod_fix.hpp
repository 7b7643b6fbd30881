#pragma once
// Making a set of Workshop mods ready through Steam before a launch (or for
// Update mods and the Mods screen): measure the free space, download them
// through the mods service, follow each mod's progress, retry the mods that
// failed when Steam went away, and ask the user when it can't finish
// alone. Everything it does goes out as a ModFixStatus; the user's choices
// come back as FixAnswer values.

#include "launch/src/pipeline.hpp"
#include "mods/src/download.hpp"
#include "rt/src/cancel.hpp"
#include "rt/src/channel.hpp"
#include "steam-install/src/watch_task.hpp"

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::db {
class DatabaseService;
}

namespace tarnik::launch {

enum class ModFixState : std::uint32_t {
    Queued = 0,
    Downloading = 1,
    Installing = 2,
    Done = 3,
    Failed = 4,
    Cancelled = 5
};

enum class ModFixFailure : std::uint32_t {
    None = 0,
    SteamNotRunning = 1,
    SteamStopped = 2,
    SteamRefused = 3,
    NotInstalled = 4,
    HelperStopped = 5,
    HelperNotStarted = 6,
};

struct ModFixEntry {
    std::optional<std::uint64_t> size;
    std::string name;
    std::uint64_t id = 0;
    std::uint64_t bytes_done = 0;
    ModFixState state = ModFixState::Queued;
    ModFixFailure failure = ModFixFailure::None;
    bool operator==(const ModFixEntry&) const = default;
};

enum class ModFixPhase : std::uint32_t {
    Idle = 0,
    Downloading = 1,
    AskReady = 2,
    AskFailed = 3,
    WaitingForSteam = 4,
};

struct ModFixStatus {
    std::optional<std::uint64_t> free_bytes;
    std::optional<std::uint64_t> current;
    std::string label;
    std::vector<ModFixEntry> mods;
    std::string space_on;
    std::int64_t server_id = 0;
    ModFixPhase phase = ModFixPhase::Idle;
    std::uint32_t detail = 0;
    bool nothing_to_launch = false;
    bool operator==(const ModFixStatus&) const = default;
};

enum class FixAnswer : std::uint8_t {
    Cancel = 0,
    Retry = 1,
    WithoutFailed = 2,
    Launch = 3,
    StopWaiting = 4,
};

// What a wait for Steam inside the fix tells the user.
enum class SteamWaitDetail : std::uint32_t {
    StartingSteam = 0,
    SignIn = 1,
    SteamDidNotStart = 2, // 2 minutes passed, or Steam couldn't be started
    SteamClosed = 3,
    PlayingElsewhere = 4,
    SteamNotAnswering = 5, // Steam runs, signed in by its logs, but the helper can't reach it
};

// How the fix's wait for Steam ended.
enum class FixSteamEnd : std::uint8_t {
    SignedIn,
    Closed,           // not running and not to be started, or closed while waited for
    PlayingElsewhere, // the account plays on another PC
    Stopped,          // stopped, or Steam's state is no longer followed
};

// Steam as the fix waits for it.
struct FixSteam {
    // Waits with no time limit until an account is signed in, starting
    // Steam only when `may_start`; reports each thing it waits for; ends
    // with Stopped soon after `stop` is cancelled.
    std::function<boost::asio::awaitable<FixSteamEnd>(
        bool may_start, std::function<void(SteamWaitDetail)> report, rt::CancelToken stop)>
        wait;
    // Ends with true once Steam runs; false when Steam's state is no longer
    // followed. Cancelled through the awaiting operation.
    std::function<boost::asio::awaitable<bool>()> started;
};

// One pass's download: the ids, a cancel handle and where its events go;
// gives one outcome per id.
using ModFixDownload = std::function<boost::asio::awaitable<mods::DownloadResult>(
    std::vector<std::uint64_t>, rt::CancelToken, rt::Sender<mods::DownloadEvent>)>;

struct ModFixRequest {
    std::string label;
    std::filesystem::path space_folder; // empty: no measure
    std::int64_t server_id = 0;
    bool auto_launch = false;
    bool nothing_to_launch = false;
    ModFixDownload download;
    // Steam's wait before each pass; none: no Steam installation, and the
    // passes start at once.
    std::optional<FixSteam> steam;
    // Whether Steam runs now; none: not known (taken as running).
    std::function<bool()> steam_running;
    // Where the fix tells Steam's watcher that the helper couldn't reach
    // Steam (Steam's logs may still say signed in); none: nobody watches.
    std::optional<rt::Sender<steam_install::SteamNotice>> steam_notices;
    // The pause after a pass, before its end is judged.
    std::chrono::milliseconds settle{200};
};

struct ModFixChannels {
    rt::Sender<ModFixStatus> status;
    rt::Receiver<std::uint8_t> answers;
};

// Called with the status before each publication but the final one.
using ModFixObserver = std::function<void(const ModFixStatus&)>;

// One entry per id, in the order of `ids`: the name from the states, else
// the id; the size from a found stored Workshop answer.
boost::asio::awaitable<std::vector<ModFixEntry>>
read_workshop_answers(const db::DatabaseService& db, std::vector<std::uint64_t> ids,
                      std::vector<mods::ModState> states);

void apply_download_progress(ModFixStatus& status, const mods::DownloadEvent& event);

// The ids of the failed mods, each put back in the queue.
std::vector<std::uint64_t> take_failed_mods(ModFixStatus& status);

// A failure that says Steam went away rather than that the mod is at fault.
bool is_steam_gone_failure(const mods::download_outcome::Failed& failed);

boost::asio::awaitable<ModFixOutcome> run_mod_fix(std::vector<ModFixEntry> mods,
                                                  const ModFixRequest& request,
                                                  ModFixChannels& channels,
                                                  ModFixObserver observer);

} // namespace tarnik::launch
