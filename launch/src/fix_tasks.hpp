#pragma once
// A mod fix as the window shows it: its status (ModFixStatus) as one task
// of kind ModFix and one task of kind ModDownload per mod, made here once
// for a launch's fix, Update mods and the Mods screen's download alike.

#include "seam/src/task_record.hpp"

#include <vector>

namespace tarnik::launch {

struct ModFixStatus;

struct FixTasks {
    // The whole fix: the mod in work, the counts, the sizes, the free space
    // and what it waits for. Its phase is None while no fix runs.
    ui::TaskView fix;
    // Its mods in the fix's order, keyed by their place from 1.
    std::vector<ui::TaskView> mods;
    bool operator==(const FixTasks&) const = default;
};

FixTasks fix_tasks(const ModFixStatus& status);

} // namespace tarnik::launch
