/*
 * Starts Update mods for a row and posts the mod fix's progress to the window. The guard runs
 * through early returns and starts the update only when all its checks pass; the bar is built from
 * the tasks in state.launch.fix_bar.
 */
#include "app/src/list/bar.hpp"

#include "app/src/launch/launch_state.hpp"
#include "app/src/list/actions_posts.hpp"
#include "app/src/list/launching.hpp"
#include "app/src/list/rows.hpp"
#include "app/src/list/state.hpp"
#include "app/src/list/tasks.hpp"
#include "app/src/view/display.hpp"
#include "rt/src/log.hpp"

#include <algorithm>
#include <limits>

namespace tarnik::app {

namespace {

const std::shared_ptr<spdlog::logger>& bar_log() {
    static const auto log = tarnik::log::get("tarnik::list::bar");
    return log;
}

constexpr const char* download_waits = "a launch or a mod fix is under way; the Mods screen's "
                                       "download waits for it (LAUNCH-005)";
constexpr const char* update_waits =
    "a launch or a mod fix is under way; Update mods waits for it (LAUNCH-005)";

// True means the caller must stop; the given line has then been logged.
bool refused_while_busy(const ListState& state, const char* line) {
    if (list_launch_busy(state)) {
        bar_log()->info("{}", line);
        return true;
    }
    return false;
}

} // namespace

void post_fix_bar(const ListPosts& posts, const launch::FixTasks& tasks, bool open_details) {
    // The closure captures both members by value and keeps no reference to `tasks`.
    post_to_actions(posts,
                    [fix = tasks.fix, mods = tasks.mods, open_details](ActionsWindow& w) mutable {
                        w.fix_bar(std::move(fix), std::move(mods), open_details);
                    });
}

void update_mods_guard(ListState& state, std::int32_t row) {
    // The row is a position among the visible rows, so it is turned into an id first and the name
    // is looked up by that id.
    const auto id = list_visible_row_id(state, row);
    if (!id)
        return;
    if (refused_while_busy(state, update_waits))
        return;
    if (!state.services)
        return;
    const auto* server = list_row_by_id(state, *id);
    if (!server)
        return;
    start_update_mods(state, *id, server->server.name);
}

void update_mods_refused() {
    bar_log()->info("{}", update_waits);
}

void show_fix_bar(ListState& state, const launch::FixTasks* before) {
    // With no fix held in the state, nothing is posted.
    if (const auto* now = state.launch.fix_bar.get())
        post_fix_bar(state.window, *now, fix_failed_now(before, now));
}

void mods_screen_download_refused() {
    bar_log()->info("{}", download_waits);
}

} // namespace tarnik::app
