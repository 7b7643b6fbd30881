#pragma once
// The overlay editor's enums.

#include "seam/src/seam_enum.hpp"

namespace tarnik::ui {

// What the edited layout is for (OverlayBridge.target_kind).
TARNIK_SEAM_ENUM(OverlayTarget, overlay_target_enum,
                 {
                     Everywhere = 0,
                     Group = 1,
                     Server = 2,
                     Profile = 3,
                 })

// The drop-down list open over the editor (OverlayBridge.open_menu). The
// lists are the page's own, not the window's layers.
TARNIK_SEAM_ENUM(OverlayMenu, overlay_menu_enum,
                 {
                     None = 0,
                     Targets = 1,
                     PreviewSources = 2,
                 })

// Which colour a swatch row, a preset or the custom colour row is for
// (OverlayBridge.custom_colour_for, pick_swatch).
TARNIK_SEAM_ENUM(ColourSlot, colour_slot_enum,
                 {
                     None = 0,
                     Text = 1,
                     Background = 2,
                     Warning = 3,
                 })

// The page the editor goes back to (OverlayBridge.opened_from).
TARNIK_SEAM_ENUM(OverlayReturn, overlay_return_enum,
                 {
                     Settings = 0,
                     Servers = 1,
                     Offline = 2,
                 })

// What a key pressed on the editor does (OverlayRules.key_action); the screen carries it out.
TARNIK_SEAM_ENUM(OverlayKey, overlay_key_enum,
                 {
                     Unhandled = 0,
                     CloseFields = 1,
                     CloseMenu = 2,
                     GoBack = 3,
                     Save = 4,
                 })

} // namespace tarnik::ui
