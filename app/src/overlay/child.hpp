#pragma once
// The overlay's window process: this program again, with "--overlay-child",
// fed one frame line per round on its standard input. The write end of that
// pipe is ours alone (close-on-exec, never inherited by DayZ or any other
// child), so the window process sees the end of its input when we close it
// or when this process dies, and ends.

#include "app/src/overlay/frame.hpp"
#include "rt/src/unique_fd.hpp"

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::app::overlay {

struct OverlayChild {
    pid_t pid = -1;
    rt::UniqueFd input; // the write end, non-blocking
};

// How the window process and the warning sound are started; tests point
// them at stand-ins.
struct ChildPrograms {
    // The window process's program; empty: this process's own executable.
    std::filesystem::path program;
    std::vector<std::string> args = {"--overlay-child"};
    // The sound program, looked up in PATH.
    std::string sound_program = "canberra-gtk-play";
    // How long a stopped window process may take to end after its input
    // closed before it is sent SIGTERM.
    std::chrono::milliseconds stop_grace{5000};
};

// Starts the window process without WAYLAND_DISPLAY or XDG_SESSION_TYPE
// in its environment (it draws over DayZ, an X11 window), its output
// discarded. Logs and gives
// none on failure.
std::optional<OverlayChild> start_overlay_child(const ChildPrograms& programs);

// Closes the child's input and hands the process to a detached thread that
// reaps it, sending SIGTERM once it outlives `stop_grace`.
void stop_overlay_child(OverlayChild child, std::chrono::milliseconds stop_grace);

// Starts the warning sound without waiting for it; a missing program is
// logged at debug.
void play_warning_sound(const ChildPrograms& programs);

} // namespace tarnik::app::overlay
