#pragma once
// What the overlay's window needs of X11 beyond Qt's flags: a display that
// answers before Qt is asked for one, and its window type.

#include "rt/src/result.hpp"

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWindow;

namespace tarnik::ui {

// The X display Qt will connect to when it will start its X11 platform
// ("xcb") with nothing to fall back on, as Qt chooses: the "-platform"
// argument, else QT_QPA_PLATFORM, else its default, which tries Wayland
// first in a Wayland session (WAYLAND_DISPLAY set, or XDG_SESSION_TYPE
// "wayland"). The display is the "-display" argument's, else empty for
// DISPLAY's. None when Qt may start another platform. `args` are the
// arguments after the program's name; `env` reads a variable (null when
// unset).
std::optional<std::string> x11_display_qt_needs(const std::vector<std::string>& args,
                                                const std::function<const char*(const char*)>& env);

// Connects to the X display Qt will need, if it needs one, and lets go
// again. Qt ends the process itself (status 134, with words of its own)
// when its only platform can't connect, so this is where that is told; the
// error is the cause.
tarnik::Result<void, QString> check_x11_display(int argc, char** argv);

// On X11, gives the window the one window type Notification
// (_NET_WM_WINDOW_TYPE_NOTIFICATION), which Qt's flags can't give alone (it
// adds its own types beside any asked for). The native window must exist
// and not be mapped yet, and no flag may change after this, as Qt writes
// the type anew with each change. Nothing to do on another platform; the
// error is X11's refusal.
tarnik::Result<void, QString> set_notification_window_type(QWindow& window);

} // namespace tarnik::ui
