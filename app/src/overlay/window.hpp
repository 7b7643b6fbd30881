#pragma once
// The overlay service's window side: the overlay editor's state, posted
// whole (notices and page changes go through the app-wide AppPosts). The
// implementation lives in overlay/bridge/; the service reaches it only
// through OverlayPosts. Every argument is owned.

#include "app/src/services/window_posts.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace tarnik::app::overlay {

// One overlay of the editor.
struct EditorItemView {
    std::string template_text;
    std::string preview; // rendered with the preview server's values
    std::int32_t anchor = 0;
    std::int32_t offset_x = 0;
    std::int32_t offset_y = 0;
    bool operator==(const EditorItemView&) const = default;
};

// A scope of the chooser: kind 0 everywhere, 1 a group, 2 a server, 3 an
// offline profile, with its name (empty for everywhere). The window words
// the label from the kind.
struct EditorScopeView {
    std::int32_t kind = 0;
    std::string name;
    bool operator==(const EditorScopeView&) const = default;
};

// The editor's whole state.
struct EditorView {
    std::vector<EditorScopeView> scopes;
    std::int32_t scope_index = 0;
    std::vector<std::string> preview_servers;
    std::int32_t preview_index = 0;
    std::vector<EditorItemView> items;
    std::int32_t selected_item = 0;
    std::string problems; // the selected item's unknown fields, joined by ", "
    std::string text_colour;
    std::string bg_colour;
    std::string warn_colour;
    std::int32_t font_size = 15;
    std::int32_t bg_opacity_percent = 66;
    std::int32_t text_opacity_percent = 100;
    std::int32_t warn_minutes = 10;
    bool warning_enabled = true;
    bool warning_sound = false;
    bool dirty = false;
    bool has_own = false;
    // 0 settings, 1 a server, 2 an offline profile.
    std::int32_t origin = 0;
    bool operator==(const EditorView&) const = default;
};

// What typing changes: the previews, the problems line and the dirty flag.
struct EditorPreview {
    std::vector<std::string> previews;
    std::string problems;
    bool dirty = false;
    bool operator==(const EditorPreview&) const = default;
};

struct LayoutCounts {
    std::int64_t servers = 0;
    std::int64_t groups = 0;
    std::int64_t profiles = 0;
};

struct OverlayWindow {
    virtual ~OverlayWindow() = default;
    // The service has started: the window answers with its words for day
    // and night (PhaseWords).
    virtual void started() = 0;
    virtual void editor(EditorView view) = 0;
    virtual void preview(EditorPreview preview) = 0;
    virtual void layout_counts(LayoutCounts counts) = 0;
    // The editor's test of the reboot warning's look.
    virtual void flash(bool on) = 0;
    // The play session's overlay has ended.
    virtual void session_ended() = 0;
};

using OverlayPosts = WindowPosts<OverlayWindow>;

} // namespace tarnik::app::overlay
