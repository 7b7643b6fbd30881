#pragma once
// The fix bar: the strip of the Servers screen that shows a mod fix at work.
// Its record's figures (bytes still to download, free space, the current
// item, the overall percent), the summary and rows the window shows, the
// channels that tie a running fix to the list service, and the entries of
// Update mods and of the Mods screen's download, which wait for a launch or
// another fix to end.

#include "app/src/list/command.hpp"
#include "app/src/list/demo.hpp"
#include "app/src/list/list_window.hpp"
#include "rt/src/channel.hpp"
#include "ui/bridge/view_records.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarnik::app {

struct ListState;

// Over the items not done whose size is known and at least their bytes
// done: the bytes still to come.
std::uint64_t remaining_bytes(const FixBarRecord& r);

// The free space is known and smaller than what is still to come.
bool space_short(const FixBarRecord& r);

// The item the fix works on (`current_item` when it is in work, else the
// first item in work) with its position counted from 1.
std::optional<std::pair<std::size_t, const FixBarItem*>> current_fix_item(const FixBarRecord& r);

// The overall percent over the items of known size, 0 to 100.
std::int32_t fix_bar_percent(const FixBarRecord& r);

// The summary the window shows for a record.
struct FixBarView {
    std::string current_name;
    std::int32_t current_position = 0;
    std::int32_t current_percent = 0;
    std::string server_name;
    std::string disk;
    std::string free_text;
    std::string remaining_text;
    std::string total_text;
    std::int32_t done_count = 0;
    std::int32_t failed_count = 0;
    std::int32_t item_count = 0;
    std::int32_t percent = 0;
    std::uint32_t bar_state = 0;
    std::uint32_t steam_wait = 0;
    bool bar_flag = false;
    bool space_short = false;
    bool operator==(const FixBarView&) const = default;
};

FixBarView fix_bar_view(const FixBarRecord& r);

// One row of the window's list of the fix's mods.
struct FixBarRow {
    std::string name;
    std::string size_text;
    std::int32_t percent = 0;
    std::int32_t detail = 0;
    ui::FixItemState item_state = ui::FixItemState::Queued;
    bool started = false;
    bool operator==(const FixBarRow&) const = default;
};

std::vector<FixBarRow> fix_bar_rows(const std::vector<FixBarItem>& items);

// The window's records of a summary and of its rows.
ui::StatusBarView status_bar_record(const FixBarView& v);
std::vector<ui::DownloadRowView> download_row_records(const std::vector<FixBarRow>& rows);

// Shows `r` in the window's fix bar; `open_details` opens its task list.
void post_fix_bar(const ListPosts& posts, const FixBarRecord& r, bool open_details);

// What ties a running fix to the list service: the fix sends its records
// on `progress` (relayed to the list as FixBarUpdate), and takes the user's
// answers from `answers`; the list keeps `answers_sender` as launch_answers.
struct FixBarChannels {
    rt::Sender<FixBarRecord> progress;
    rt::Receiver<std::uint8_t> answers;
    rt::Sender<std::uint8_t> answers_sender;
};

FixBarChannels open_fix_bar_channels(const ListState& state);

// Sends each record to the list as FixBarUpdate until every progress sender
// has gone or the list takes no more commands.
boost::asio::awaitable<void> fix_bar_relay(rt::Receiver<FixBarRecord> progress,
                                           rt::Sender<ListCommand> list);

// Update mods on a visible row, and the Mods screen's download. Both refuse
// while a launch or a mod fix is under way (LAUNCH-005).
void update_mods_guard(ListState& state, std::int32_t row);
void mods_screen_download(ListState& state, std::vector<ModDownloadEntry> entries);

// Keeps a fix's latest record and shows it; a record of no fix (bar_state
// 0) ends the fix's answers. The task list opens when the fix has just
// failed.
void apply_fix_bar(ListState& state, std::shared_ptr<FixBarRecord> record);

} // namespace tarnik::app
