#pragma once
// What the window receives of the running launch (ListBridge.launch_status):
// a task (seam/src/task_record.hpp) of kind Launch or OfflineLaunch, made
// from the list's launch status (launch_task, search.hpp); the launch words
// and the details inspector read it.

#include "seam/src/task_record.hpp"

#include <cstdint>

namespace tarnik::app {

// A 64-bit id as the window's 32-bit one: -1 when it does not fit.
constexpr std::int32_t window_id(std::int64_t id) {
    return ui::task_id(id);
}

} // namespace tarnik::app
