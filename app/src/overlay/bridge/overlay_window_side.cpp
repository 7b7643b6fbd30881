/*
 * Stores the service's latest posts for later reading instead of pushing them on: an editor post
 * replaces the whole view, and preview posts then patch that view in place.
 */
#include "app/src/overlay/bridge/overlay_window_side.hpp"

#include "ui/words/ov.hpp"

namespace tarnik::app::overlay {

OverlayWindowSide::OverlayWindowSide(rt::Sender<OverlayCommand> commands)
    : commands_(std::move(commands)) {}

void OverlayWindowSide::started() {
    commands_.send(
        overlay_cmd::PhaseWords{ui::ov_day().toStdString(), ui::ov_night().toStdString()});
}

void OverlayWindowSide::editor(EditorView view) {
    editor_ = std::move(view);
}

void OverlayWindowSide::preview(EditorPreview p) {
    // A preview that arrives before the first editor post has no view to patch and is dropped.
    if (!editor_)
        return;
    // The shorter list sets the bound: with three items and two previews, the third item keeps its
    // old preview.
    for (std::size_t i = 0; i < editor_->items.size() && i < p.previews.size(); ++i)
        editor_->items[i].preview = std::move(p.previews[i]);
    editor_->problems = std::move(p.problems);
    editor_->dirty = p.dirty;
}

void OverlayWindowSide::layout_counts(LayoutCounts counts) {
    counts_ = counts;
}

void OverlayWindowSide::flash(bool on) {
    flashing_ = on;
}

void OverlayWindowSide::session_ended() {}

} // namespace tarnik::app::overlay
