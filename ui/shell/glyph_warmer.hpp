#pragma once
// Draws the interface's common characters once in each face its screens
// use, so that the first screen or panel a player opens finds their glyphs
// drawn: drawing a glyph the first time in a face (FreeType's outline to a
// bitmap, at each of its sub-pixel offsets) was about a fifth of the frame
// in which the launch summary opens and of the Help search's first
// keystroke. The glyphs are kept per face by Qt's font engines, whatever
// they are painted on, so drawing into a small image fills what the
// window's renderer reads.

#include <QFont>

#include <functional>

#include <vector>

class QQuickWindow;

namespace tarnik::ui {

// A slice at a time: each `warm_next()` draws one face's characters at one
// of their offsets (a few milliseconds) and says whether slices remain.
class GlyphWarmer {
public:
    // `scale`: the window's device pixel ratio, at which its glyphs are drawn.
    explicit GlyphWarmer(double scale = 1.0) : scale_(scale) {}

    bool warm_next();
    bool done() const;

private:
    double scale_ = 1.0;
    int next_ = 0;
    // The faces drawn, kept so that Qt's font cache, which lets go of an
    // engine no font holds when it grows, keeps their glyphs.
    std::vector<QFont> kept_;
};

// A second after the window's first frame, warms one slice per turn of the
// event loop, never in a frame's path: a player who opens a panel or
// searches Help seconds after the start finds its glyphs drawn, as the
// window benchmarks do, which warm them before they time. `then` runs once
// the last slice is warmed.
void warm_glyphs_after_first_frame(QQuickWindow& window, std::function<void()> then = {});

} // namespace tarnik::ui
