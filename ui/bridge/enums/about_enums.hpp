#pragma once
// The About page's enums: its panel and the maker's links.

#include "seam/src/seam_enum.hpp"

namespace tarnik::ui {

// The About page's panel (UpdatesBridge.about_panel).
TARNIK_PANEL_ENUM(AboutPanel, about_panel_enum,
                  {
                      None = 0,
                      Licences = 2,
                  })

// The maker's web pages the About and Help pages open.
TARNIK_SEAM_ENUM(MakerLink, maker_link_enum,
                 {
                     Site = 0,
                     CommunityChat = 1,
                     Donations = 2,
                 })

// The update track the program follows.
TARNIK_SEAM_ENUM(UpdateTrack, update_track_enum,
                 {
                     Live = 0,
                     Beta = 1,
                     Test = 2,
                 })

// What the updates service is doing (UpdatesBridge.update_state).
TARNIK_SEAM_ENUM(UpdateState, update_state_enum,
                 {
                     Idle = 0,
                     Checking = 1,
                     Downloading = 2,
                     Ready = 3,
                     Failed = 4,
                     OlderTrack = 5,
                     Unreachable = 6,
                     NoFeed = 7,
                 })

// What the last failure (UpdateState::Failed) stopped: the check, the
// download or the install of a downloaded update.
TARNIK_SEAM_ENUM(UpdateFailure, update_failure_enum,
                 {
                     Check = 0,
                     Download = 1,
                     Install = 2,
                 })

// The colour an About part takes (AboutRules.status): the theme's neutral
// border, green, grey, red or the accent.
TARNIK_SEAM_ENUM(AboutTone, about_tone_enum,
                 {
                     Neutral = 0,
                     Good = 1,
                     Muted = 2,
                     Danger = 3,
                     Accent = 4,
                 })

} // namespace tarnik::ui
