#pragma once
// What the overlay's window needs of X11 beyond Qt's flags: its window type.

#include "rt/src/result.hpp"

#include <QString>

class QWindow;

namespace tarnik::ui {

// On X11, gives the window the one window type Notification
// (_NET_WM_WINDOW_TYPE_NOTIFICATION), which Qt's flags can't give alone (it
// adds its own types beside any asked for). The native window must exist
// and not be mapped yet, and no flag may change after this, as Qt writes
// the type anew with each change. Nothing to do on another platform; the
// error is X11's refusal.
tarnik::Result<void, QString> set_notification_window_type(QWindow& window);

} // namespace tarnik::ui
