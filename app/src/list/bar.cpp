#include "app/src/list/bar.hpp"

#include "app/src/launch/start_launch.hpp"
#include "app/src/list/actions_posts.hpp"
#include "app/src/list/rows.hpp"
#include "app/src/list/state.hpp"
#include "app/src/list/tasks.hpp"
#include "app/src/view/display.hpp"
#include "mods/src/download.hpp"
#include "rt/src/log.hpp"

#include <algorithm>
#include <limits>

namespace tarnik::app {

namespace {

const std::shared_ptr<spdlog::logger>& logger() {
    static const auto log = tarnik::log::get("tarnik::list::bar");
    return log;
}

using ItemState = ui::FixItemState;

bool in_work(const FixBarItem& i) {
    return i.item_state == ItemState::Downloading || i.item_state == ItemState::Installing;
}

bool refused_while_busy(const ListState& state, const char* line) {
    if (state.launch_status.phase > 0 || state.launch_answers) {
        logger()->info("{}", line);
        return true;
    }
    return false;
}

} // namespace

std::uint64_t remaining_bytes(const FixBarRecord& r) {
    std::uint64_t sum = 0;
    for (const auto& i : r.items)
        if (i.item_state != ItemState::Done && i.size && *i.size >= i.done) {
            const std::uint64_t left = *i.size - i.done;
            sum = left > std::numeric_limits<std::uint64_t>::max() - sum
                      ? std::numeric_limits<std::uint64_t>::max()
                      : sum + left;
        }
    return sum;
}

std::optional<std::pair<std::size_t, const FixBarItem*>> current_fix_item(const FixBarRecord& r) {
    if (r.current_item)
        for (std::size_t i = 0; i < r.items.size(); ++i)
            if (r.items[i].id == *r.current_item && in_work(r.items[i]))
                return std::pair{i + 1, &r.items[i]};
    for (std::size_t i = 0; i < r.items.size(); ++i)
        if (in_work(r.items[i]))
            return std::pair{i + 1, &r.items[i]};
    return std::nullopt;
}

std::int32_t fix_bar_percent(const FixBarRecord& r) {
    std::vector<mods::DownloadEntry> entries;
    entries.reserve(r.items.size());
    for (const auto& i : r.items)
        entries.push_back(mods::DownloadEntry{i.size, i.done, i.item_state == ItemState::Done});
    return static_cast<std::int32_t>(mods::download_batch_percent(entries));
}

ui::TaskView fix_task(const FixBarRecord& r) {
    ui::TaskView t;
    t.kind = ui::TaskKind::ModFix;
    switch (static_cast<ui::FixBarState>(r.bar_state)) {
    case ui::FixBarState::None:
        break;
    case ui::FixBarState::Ready:
        t.phase = ui::TaskPhase::Ended;
        t.outcome = ui::TaskOutcome::Done;
        break;
    case ui::FixBarState::Failed:
        t.phase = ui::TaskPhase::Ended;
        t.outcome = ui::TaskOutcome::Failed;
        break;
    case ui::FixBarState::WaitingForSteam:
        t.phase = ui::TaskPhase::Waiting;
        break;
    case ui::FixBarState::Fixing:
    default:
        t.phase = ui::TaskPhase::Working;
        break;
    }
    // A ready fix is over: its Launch and Dismiss take its place.
    t.cancellable = t.phase != ui::TaskPhase::None && t.outcome != ui::TaskOutcome::Done;
    t.step = ui::task_count(r.steam_wait);
    if (const auto current = current_fix_item(r)) {
        t.name = current->second->name;
        t.current =
            current->first > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())
                ? 0
                : static_cast<std::int32_t>(current->first);
        if (current->second->size)
            t.item_percent = ui::task_percent(current->second->done, *current->second->size);
    }
    // The Mods screen's own download is for no server.
    if (!r.bar_flag)
        t.subject = r.server_name;
    std::uint64_t total = 0;
    std::uint64_t done = 0;
    std::uint64_t failed = 0;
    for (const auto& i : r.items) {
        if (i.size)
            total = *i.size > std::numeric_limits<std::uint64_t>::max() - total
                        ? std::numeric_limits<std::uint64_t>::max()
                        : total + *i.size;
        done += i.item_state == ItemState::Done;
        failed += i.item_state == ItemState::Failed;
    }
    t.done = ui::task_count(done);
    t.failed = ui::task_count(failed);
    t.total = ui::task_count(r.items.size());
    t.percent = fix_bar_percent(r);
    const std::uint64_t left = std::min(remaining_bytes(r), total);
    t.bytes_total = ui::task_bytes(total);
    t.bytes_done = ui::task_bytes(total - left);
    t.free_bytes = ui::task_bytes(r.free_bytes);
    t.free_place = r.disk;
    return t;
}

std::vector<ui::TaskView> fix_mod_tasks(const std::vector<FixBarItem>& items) {
    std::vector<ui::TaskView> tasks;
    tasks.reserve(items.size());
    std::int32_t place = 0;
    for (const auto& i : items) {
        ui::TaskView t;
        t.id = ++place;
        t.kind = ui::TaskKind::ModDownload;
        t.name = i.name;
        switch (i.item_state) {
        case ItemState::Downloading:
            t.phase = ui::TaskPhase::Working;
            break;
        case ItemState::Installing:
            t.phase = ui::TaskPhase::Finishing;
            break;
        case ItemState::Done:
            t.phase = ui::TaskPhase::Ended;
            t.outcome = ui::TaskOutcome::Done;
            break;
        case ItemState::Failed:
            t.phase = ui::TaskPhase::Ended;
            t.outcome = ui::TaskOutcome::Failed;
            t.reason = i.detail;
            break;
        case ItemState::Cancelled:
            t.phase = ui::TaskPhase::Ended;
            t.outcome = ui::TaskOutcome::Cancelled;
            break;
        case ItemState::Queued:
        default:
            t.phase = ui::TaskPhase::Queued;
            break;
        }
        t.percent = i.item_state == ItemState::Done ? 100
                    : i.size                        ? ui::task_percent(i.done, *i.size)
                                                    : 0;
        t.bytes_total = ui::task_bytes(i.size);
        t.bytes_done = ui::task_bytes(i.done);
        tasks.push_back(std::move(t));
    }
    return tasks;
}

void post_fix_bar(const ListPosts& posts, const FixBarRecord& r, bool open_details) {
    auto fix = fix_task(r);
    auto mods = fix_mod_tasks(r.items);
    post_to_actions(posts, [fix = std::move(fix), mods = std::move(mods),
                            open_details](ActionsWindow& w) mutable {
        w.fix_bar(std::move(fix), std::move(mods), open_details);
    });
}

void update_mods_guard(ListState& state, std::int32_t row) {
    const auto id = list_visible_row_id(state, row);
    if (!id)
        return;
    if (refused_while_busy(state, "a launch or a mod fix is under way; Update mods waits for it "
                                  "(LAUNCH-005)"))
        return;
    if (!state.services || !list_row_by_id(state, *id))
        return;
    // The task runs the pre-launch mod fix, which comes with the launch.
    logger()->debug("updating a server's mods isn't built yet");
}

void mods_screen_download(ListState& state, std::vector<ModDownloadEntry> entries) {
    if (refused_while_busy(state, "a launch or a mod fix is under way; the Mods screen's "
                                  "download waits for it (LAUNCH-005)"))
        return;
    if (!state.services)
        return;
    start_mods_screen_download(state, std::move(entries));
}

void apply_fix_bar(ListState& state, std::shared_ptr<FixBarRecord> record) {
    if (!record)
        return;
    // No fix runs any more: nothing may answer it, and a launch or another
    // fix may start.
    if (record->bar_state == 0)
        state.launch_answers.reset();
    const auto previous = state.fix_bar ? state.fix_bar->bar_state : 0u;
    state.fix_bar = std::move(record);
    const bool failed_now = state.fix_bar->bar_state == 3 && previous != 3;
    post_fix_bar(state.window, *state.fix_bar, failed_now);
}

} // namespace tarnik::app
