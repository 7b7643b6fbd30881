#pragma once
// The overlay child: what tarnik-client runs, and nothing else, when its
// first argument is exactly "--overlay-child". It shows the in-game overlay
// window and feeds it from standard input, one JSON design per line (see
// overlay_frame.hpp), until the parent closes the pipe.

namespace tarnik::ui {

// Returns the process's exit status: 0 when the input ended, 1 when the X
// display Qt needs doesn't answer, the window couldn't be made, X11
// refused its window type or the event loop failed (with one line on
// standard error).
int run_overlay_child(int argc, char** argv);

} // namespace tarnik::ui
