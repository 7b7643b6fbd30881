#pragma once
// The first-run flow's enums: the PC check's lines and where the flow ends.

#include "seam/src/seam_enum.hpp"

namespace tarnik::ui {

// A line of the first-run PC check (SetupBridge.check_lines): what it is
// about, whether it was found, and Steam's own state on Steam's line.
TARNIK_SEAM_ENUM(CheckKind, check_kind_enum,
                 {
                     Steam = 0,
                     Dayz = 1,
                     WorkshopMods = 2,
                     EarlierSetup = 3,
                 })

TARNIK_SEAM_ENUM(CheckState, check_state_enum,
                 {
                     Checking = 0,
                     Found = 1,
                     Missing = 2,
                 })

TARNIK_SEAM_ENUM(SteamCheck, steam_check_enum,
                 {
                     NotRunning = 0,
                     NobodySignedIn = 1,
                     SignedIn = 2,
                 })

// The first-run flow's step (SetupBridge.step).
TARNIK_SEAM_ENUM(FirstRunStep, first_run_step_enum,
                 {
                     Welcome = 0,
                     Name = 1,
                     Check = 2,
                     Start = 3,
                 })

// Where the first-run flow's end leads (SetupBridge.finish).
TARNIK_SEAM_ENUM(FinishChoice, finish_choice_enum,
                 {
                     Discover = 0,
                     AddServer = 1,
                     MyServers = 2,
                     // Enter on a check that needs attention.
                     NeedsAttention = 3,
                     Skip = 4,
                 })

} // namespace tarnik::ui
