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

namespace asio = boost::asio;

namespace {

const std::shared_ptr<spdlog::logger>& logger() {
    static const auto log = tarnik::log::get("tarnik::list::bar");
    return log;
}

using ItemState = ui::FixItemState;

bool in_work(const FixBarItem& i) {
    return i.item_state == ItemState::Downloading || i.item_state == ItemState::Installing;
}

std::int32_t capped(std::uint64_t n) {
    return static_cast<std::int32_t>(
        std::min<std::uint64_t>(n, std::numeric_limits<std::int32_t>::max()));
}

// done × 100 ÷ size, at most 100; the product saturates.
std::int32_t percent_of(std::uint64_t done, std::uint64_t size) {
    if (size == 0)
        return 0;
    constexpr auto max = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t scaled = done > max / 100 ? max : done * 100;
    return static_cast<std::int32_t>(std::min<std::uint64_t>(scaled / size, 100));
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

bool space_short(const FixBarRecord& r) {
    if (!r.free_bytes || r.items.empty())
        return false;
    return *r.free_bytes < remaining_bytes(r);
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

FixBarView fix_bar_view(const FixBarRecord& r) {
    FixBarView v;
    if (const auto current = current_fix_item(r)) {
        v.current_name = current->second->name;
        v.current_position =
            current->first > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())
                ? 0
                : static_cast<std::int32_t>(current->first);
        if (current->second->size)
            v.current_percent = percent_of(current->second->done, *current->second->size);
    }
    v.server_name = r.server_name;
    v.disk = r.disk;
    v.free_text = format_byte_size(r.free_bytes);
    v.remaining_text = format_byte_size(remaining_bytes(r));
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
    v.total_text = format_byte_size(total);
    v.done_count = capped(done);
    v.failed_count = capped(failed);
    v.item_count = capped(r.items.size());
    v.percent = fix_bar_percent(r);
    v.bar_state = r.bar_state;
    v.steam_wait = r.steam_wait;
    v.bar_flag = r.bar_flag;
    v.space_short = space_short(r);
    return v;
}

std::vector<FixBarRow> fix_bar_rows(const std::vector<FixBarItem>& items) {
    std::vector<FixBarRow> rows;
    rows.reserve(items.size());
    for (const auto& i : items) {
        FixBarRow row;
        row.name = i.name;
        row.size_text = format_byte_size(i.size);
        row.percent = i.item_state == ItemState::Done ? 100
                      : i.size                        ? percent_of(i.done, *i.size)
                                                      : 0;
        row.detail = i.detail;
        row.item_state = i.item_state;
        row.started = i.item_state != ItemState::Queued && i.item_state != ItemState::Cancelled;
        rows.push_back(std::move(row));
    }
    return rows;
}

ui::StatusBarView status_bar_record(const FixBarView& v) {
    ui::StatusBarView b;
    b.current_name = v.current_name;
    b.fix_subject = v.server_name;
    b.finished_note = v.total_text;
    b.free_place = v.disk;
    b.free_text = v.free_text;
    b.needed_text = v.remaining_text;
    b.total_text = v.total_text;
    b.phase = static_cast<std::int32_t>(
        std::min<std::uint32_t>(v.bar_state, std::numeric_limits<std::int32_t>::max()));
    b.steam_wait = static_cast<std::int32_t>(
        std::min<std::uint32_t>(v.steam_wait, std::numeric_limits<std::int32_t>::max()));
    b.current_index = v.current_position;
    b.percent = v.current_percent;
    b.updated_count = v.done_count;
    b.failed_count = v.failed_count;
    b.total = v.item_count;
    b.overall_percent = v.percent;
    // The Mods screen's own download is for no server; without a name the
    // lines leave the name's place out rather than end in a lone " · ".
    b.no_subject = v.bar_flag || v.server_name.empty();
    b.short_of_space = v.space_short;
    return b;
}

std::vector<ui::DownloadRowView> download_row_records(const std::vector<FixBarRow>& rows) {
    std::vector<ui::DownloadRowView> out;
    out.reserve(rows.size());
    for (const auto& r : rows)
        out.push_back(ui::DownloadRowView{r.name, r.size_text, r.percent, r.detail,
                                          static_cast<std::int32_t>(r.item_state), r.started});
    return out;
}

void post_fix_bar(const ListPosts& posts, const FixBarRecord& r, bool open_details) {
    auto bar = status_bar_record(fix_bar_view(r));
    auto rows = download_row_records(fix_bar_rows(r.items));
    post_to_actions(posts, [bar = std::move(bar), rows = std::move(rows),
                            open_details](ActionsWindow& w) mutable {
        w.fix_bar(std::move(bar), std::move(rows), open_details);
    });
}

FixBarChannels open_fix_bar_channels(const ListState& state) {
    auto [progress_tx, progress_rx] = rt::channel<FixBarRecord>();
    auto [answers_tx, answers_rx] = rt::channel<std::uint8_t>();
    spawn_list_task(state, "fix_bar_relay",
                    fix_bar_relay(std::move(progress_rx), state.list_sender));
    return FixBarChannels{std::move(progress_tx), std::move(answers_rx), std::move(answers_tx)};
}

asio::awaitable<void> fix_bar_relay(rt::Receiver<FixBarRecord> progress,
                                    rt::Sender<ListCommand> list) {
    for (;;) {
        auto record = co_await progress.receive();
        if (!record)
            break;
        if (!list.send(cmd::FixBarUpdate{std::make_shared<FixBarRecord>(std::move(*record))}))
            break;
    }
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
