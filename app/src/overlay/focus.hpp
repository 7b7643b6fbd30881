#pragma once
// Whether DayZ's window has the focus, and where it is: the X11 root
// window's _NET_ACTIVE_WINDOW, whether that window's _NET_WM_PID is one of
// DayZ's processes, its size and its place on the root window. Blocking;
// one fresh connection per call.

#include "app/src/overlay/frame.hpp"

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>

namespace tarnik::app::overlay {

struct FocusLookup {
    std::optional<Rect> place; // none: DayZ's window isn't focused or isn't found
    // Set only where the platform can tell that DayZ draws exclusively;
    // never under X11.
    bool exclusive_fullscreen = false;
};

// Whether a process is one of DayZ's: asked only of the focused window's
// process, so that a round reads one process, not the whole table.
using DayzProcessCheck = std::function<bool(pid_t)>;

FocusLookup find_focused_dayz_window(const DayzProcessCheck& is_dayz);

// The check against a process table (a folder in the form of /proc).
DayzProcessCheck dayz_process_check(std::filesystem::path proc);

} // namespace tarnik::app::overlay
