#pragma once
// The overlay service's window side. It answers the service's start with
// the window's translated words for day and night, and keeps the editor's
// latest state for the overlay editor screen, which reads it from here.

#include "app/src/overlay/command.hpp"
#include "app/src/overlay/window.hpp"
#include "rt/src/channel.hpp"

#include <optional>

namespace tarnik::app::overlay {

class OverlayWindowSide final : public OverlayWindow {
public:
    explicit OverlayWindowSide(rt::Sender<OverlayCommand> commands);

    void started() override;
    void editor(EditorView view) override;
    void preview(EditorPreview preview) override;
    void layout_counts(LayoutCounts counts) override;
    void flash(bool on) override;
    void session_ended() override;

    // What the service posted last; none before its first post.
    const std::optional<EditorView>& last_editor() const { return editor_; }
    bool flashing() const { return flashing_; }

private:
    rt::Sender<OverlayCommand> commands_;
    std::optional<EditorView> editor_;
    LayoutCounts counts_;
    bool flashing_ = false;
};

} // namespace tarnik::app::overlay
