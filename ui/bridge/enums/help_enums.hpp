#pragma once
// The Help screen's enums.

#include "seam/src/seam_enum.hpp"

namespace tarnik::ui {

// What the Help page's body shows (HelpBridge.mode).
TARNIK_SEAM_ENUM(HelpMode, help_mode_enum,
                 {
                     Home = 0,
                     Matches = 1,
                     NoMatch = 2,
                     Topic = 3,
                 })

// What a help block is (HelpBridge.blocks' kind).
TARNIK_SEAM_ENUM(HelpBlockKind, help_block_kind_enum,
                 {
                     Heading = 0,
                     Paragraph = 1,
                     Numbered = 2,
                     Bullet = 3,
                 })

// What a key does on the Help page (HelpRules.key_action).
TARNIK_SEAM_ENUM(HelpKey, help_key_enum,
                 {
                     Unhandled = 0,
                     FocusSearch = 1,
                     // Back to the home with the search emptied.
                     BackHome = 2,
                 })

} // namespace tarnik::ui
