#pragma once
// The enums of the task record (seam/src/task_record.hpp): what runs, where
// it stands and how it ended. Every long job the window shows progress of
// is a task of one of these kinds.

#include "seam/src/seam_enum.hpp"

namespace tarnik::ui {

// What a task does (TaskView.kind). Each kind says in its own line what its
// `step` and `reason` mean; a kind without one leaves them 0.
TARNIK_SEAM_ENUM(TaskKind, task_kind_enum,
                 {
                     None = 0,
                     // Hashing every installed mod again (the Mods screen's scan); `name`
                     // is the mod hashed last.
                     ModScan = 1,
                     // A batch of Workshop mods made ready through Steam: a launch's mod
                     // fix, or the Mods screen's download (no `subject`). `step` is a
                     // SteamWait while it waits for Steam.
                     ModFix = 2,
                     // One mod of such a batch; `reason` is a FixFailure once it failed.
                     ModDownload = 3,
                     // A launch of a saved server (`subject_id`; 0 for a server joined
                     // without saving it): `step` is a LaunchPhase, `reason` a LaunchEnd.
                     Launch = 4,
                     // A launch of an offline profile (`subject_id` is minus the profile's
                     // id), with the same `step` and `reason`.
                     OfflineLaunch = 5,
                     // One task of each at a time (TasksBridge.tasks): a setup's export or
                     // import, an update's download, a data-folder move, a Discover sync.
                     Backup = 6,
                     Update = 7,
                     DataFolderMove = 8,
                     DiscoverSync = 9,
                 })

// Where a task stands (TaskView.phase).
TARNIK_SEAM_ENUM(TaskPhase, task_phase_enum,
                 {
                     // No task: nothing to show.
                     None = 0,
                     // Waits for its turn.
                     Queued = 1,
                     // Does its work: downloads, hashes, copies.
                     Working = 2,
                     // The last step after the work (installing, checking, cleaning up).
                     Finishing = 3,
                     // Waits for the user's answer or for another program (Steam).
                     Waiting = 4,
                     // Over; `outcome` says how.
                     Ended = 5,
                 })

// How a task ended (TaskView.outcome); None while it hasn't.
TARNIK_SEAM_ENUM(TaskOutcome, task_outcome_enum,
                 {
                     None = 0,
                     Done = 1,
                     // `reason` says why, in the kind's terms.
                     Failed = 2,
                     Cancelled = 3,
                 })

} // namespace tarnik::ui
