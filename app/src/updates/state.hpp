#pragma once
// The updates service's state, owned by its one task, and what the start-up
// gives it.

#include "app/src/services/app_window.hpp"
#include "app/src/updates/command.hpp"
#include "app/src/updates/window.hpp"
#include "rt/src/cancel.hpp"
#include "rt/src/channel.hpp"
#include "rt/src/clock.hpp"

#include <boost/asio/any_io_executor.hpp>

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace tarnik::app {

// What the service does outside itself; tests replace them.
struct UpdatesHooks {
    // The feed in force, or why there is none (then every check fails with it).
    Result<FeedConfig, std::string> feed = err(std::string("no update feed is set"));
    std::string build_date;
    // The folder of the program's logs.
    std::optional<std::filesystem::path> logs;
    // Opens a folder or a web address. Blocking; the error is logged.
    std::function<Result<void, std::string>(const std::string&)> open;
    // The maker's pages: 1 the Discord invite, 2 donations, else the site.
    std::array<std::string, 3> links;
    // Whether DayZ runs; a failed look counts as not running. Blocking.
    std::function<bool()> dayz_running;
    // The AppImage the program runs from.
    std::optional<std::filesystem::path> appimage;
    // Starts the apply step for the package of `size` bytes, which waits
    // for this process to end; why it didn't (the install can't go in, the
    // step never came up), with the window still open.
    std::function<Result<void, std::string>(const std::filesystem::path& package,
                                            std::uint64_t size)>
        start_apply;
    // --seed: the newest release of each track, held in memory; checks
    // read it in place of the feed, its "download" fetches nothing, and it
    // is never applied.
    std::optional<std::array<FeedRelease, 3>> demo_feed;
    std::shared_ptr<rt::Clock> clock;
    std::chrono::milliseconds first_tick{60000};
    std::chrono::milliseconds tick_every{300000};
    std::chrono::milliseconds dayz_poll{5000};
    // What stops a running download: the program's end (shutdown_token)
    // when none is given.
    std::optional<rt::CancelToken> stop;
    // The apply step that started this Tarnik refused to install `version`
    // (empty: a version it never read) after the window that asked had
    // closed, and said `why`: the download that waits is shown failed with
    // that line, once, rather than offered again; Try again looks afresh.
    struct StepRefusal {
        std::string version;
        std::string why;
    };
    std::optional<StepRefusal> step_refused;
};

struct UpdatesState {
    std::optional<int> previous_track;
    std::array<std::optional<std::string>, 3> track_versions;
    // The version last taken back at the AppImage (rolled_back_version).
    std::optional<std::string> rolled_back;
    std::string rolled_back_reason;
    std::string running_version;
    std::optional<db::DatabaseService> database;
    int track = 0;
    std::shared_ptr<UpdateDescription> downloading;
    std::shared_ptr<UpdateDescription> ready;
    // A whole download that the install refused (no room, a file in the
    // way): Try again and the next check look at it again when the feed has
    // nothing to offer in its place, so an offline player who frees room
    // still gets it.
    std::shared_ptr<UpdateDescription> refused;
    bool auto_check = true;
    bool download_running = false;
    bool download_cancelled = false;
    // A check runs: a second answer that finds the same release starts no
    // second download.
    bool checking = false;
    // "Restart and update" runs: a second one adds nothing.
    bool applying = false;
    // The look for a download that waits runs: a check asked meanwhile
    // waits for it (`check_held`), so that it never fetches what is there.
    bool looking = false;
    bool check_held = false;
    // The install's look at a downloaded update runs: a check asked
    // meanwhile would only find the same download.
    bool install_look = false;
    // A check has run since the start.
    bool checked_once = false;
    // The automatic-check setting has been read (or set).
    bool auto_check_known = false;

    UpdatesPosts window;
    AppPosts app;
    std::function<void(std::string version)> ready_to_tray;
    std::optional<rt::Sender<UpdatesCommand>> commands;
    boost::asio::any_io_executor executor;
    UpdatesHooks hooks;
    std::map<std::string, std::uint64_t> started_tasks;
};

struct UpdatesInit {
    std::string running_version;
    UpdatesPosts window;
    AppPosts app;
    // Tells the tray that an update is downloaded and ready, for its
    // notification.
    std::function<void(std::string version)> ready_to_tray;
    rt::Sender<UpdatesCommand> commands;
    boost::asio::any_io_executor executor;
    UpdatesHooks hooks;
};

UpdatesState make_updates_state(UpdatesInit init);

// The demonstration feed of --seed: a release per track, each newer than
// `running`.
std::array<FeedRelease, 3> demo_update_feed(std::string_view running);

void updates_dispatch(UpdatesState& s, UpdatesCommand command);

// The rows of the track choice.
std::vector<UpdateTrackRowView> track_rows_of(const UpdatesState& s);

} // namespace tarnik::app

namespace tarnik::rt {
class Runtime;
}

namespace tarnik::app {
void spawn_updates_service(rt::Runtime& runtime, UpdatesState state,
                           rt::Receiver<UpdatesCommand> commands);
} // namespace tarnik::app
