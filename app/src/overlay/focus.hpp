#pragma once
// Whether DayZ's window has the focus, and where it is: the X11 root
// window's _NET_ACTIVE_WINDOW, that window's _NET_WM_PID checked against
// DayZ's processes, its size and its place on the root window. Blocking;
// one fresh connection per call.

#include "app/src/overlay/frame.hpp"

#include <sys/types.h>

#include <optional>
#include <vector>

namespace tarnik::app::overlay {

struct FocusLookup {
    std::optional<Rect> place; // none: DayZ's window isn't focused or isn't found
    // Set only where the platform can tell that DayZ draws exclusively;
    // never under X11.
    bool exclusive_fullscreen = false;
};

FocusLookup find_focused_dayz_window(const std::vector<pid_t>& dayz_pids);

} // namespace tarnik::app::overlay
