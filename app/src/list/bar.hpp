#pragma once
// The fix bar: the strip of the Servers screen that shows a mod fix at work.
// Its record's figures (bytes still to download, the current item, the
// overall percent), the tasks the window shows, and the entries of Update
// mods and of the Mods screen's download, which wait for a launch or
// another fix to end.

#include "app/src/list/command.hpp"
#include "app/src/list/demo.hpp"
#include "app/src/list/list_window.hpp"
#include "ui/bridge/task_record.hpp"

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

// The item the fix works on (`current_item` when it is in work, else the
// first item in work) with its position counted from 1.
std::optional<std::pair<std::size_t, const FixBarItem*>> current_fix_item(const FixBarRecord& r);

// The overall percent over the items of known size, 0 to 100.
std::int32_t fix_bar_percent(const FixBarRecord& r);

// The fix as the window shows it: a task of kind ModFix (the current mod,
// the counts, the sizes, the free space, and what it waits for), and one
// task of kind ModDownload per mod, in the fix's order.
ui::TaskView fix_task(const FixBarRecord& r);
std::vector<ui::TaskView> fix_mod_tasks(const std::vector<FixBarItem>& items);

// Shows `r` in the window's fix bar; `open_details` opens its task list.
void post_fix_bar(const ListPosts& posts, const FixBarRecord& r, bool open_details);

// Update mods on a visible row, and the Mods screen's download. Both refuse
// while a launch or a mod fix is under way (LAUNCH-005).
void update_mods_guard(ListState& state, std::int32_t row);
void mods_screen_download(ListState& state, std::vector<ModDownloadEntry> entries);

// Keeps a fix's latest record and shows it; a record of no fix (bar_state
// 0) ends the fix's answers. The task list opens when the fix has just
// failed.
void apply_fix_bar(ListState& state, std::shared_ptr<FixBarRecord> record);

} // namespace tarnik::app
