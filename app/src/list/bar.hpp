#pragma once
// The fix bar: the strip of the Servers screen that shows a mod fix at work
// (its tasks, launch/src/fix_tasks.hpp), and the entries of Update mods and
// of the Mods screen's download, which wait for a launch or another fix to
// end.

#include "app/src/list/demo.hpp"
#include "app/src/list/list_window.hpp"
#include "app/src/list_inbox/command.hpp"
#include "launch/src/fix_tasks.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarnik::app {

struct ListState;

// Shows a fix's tasks in the window's fix bar; `open_details` opens its
// task list.
void post_fix_bar(const ListPosts& posts, const launch::FixTasks& tasks, bool open_details);

// Update mods on a visible row; refused while a launch or a mod fix is under
// way (LAUNCH-005).
void update_mods_guard(ListState& state, std::int32_t row);

// Shows the fix's tasks the list now holds (state.launch.fix_bar), whose
// previous ones were `before`; the task list opens when the fix has just
// failed.
void show_fix_bar(ListState& state, const launch::FixTasks* before);

// The launch service refused the Mods screen's download, or Update mods.
void mods_screen_download_refused();
void update_mods_refused();

} // namespace tarnik::app
