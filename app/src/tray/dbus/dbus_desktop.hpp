#pragma once
// The tray on the desktop's session bus, through QtDBus: a
// StatusNotifierItem ("tarnik-client-4") with its com.canonical.dbusmenu
// menu, served on a connection and a thread of its own; and desktop
// notifications (org.freedesktop.Notifications), whose connection and
// thread come with the first one. A click is heard only from the
// notification service that showed the notification.

#include "app/src/tray/command.hpp"
#include "app/src/tray/desktop.hpp"
#include "rt/src/channel.hpp"
#include "rt/src/result.hpp"

#include <memory>
#include <string>

namespace tarnik::app::tray {

class DBusTrayItem;
class DBusNotifier;

class DBusDesktop final : public TrayDesktop {
public:
    // `item` may be empty (no tray on this desktop): menu updates are then
    // dropped, and notifications still go out.
    DBusDesktop(std::shared_ptr<DBusTrayItem> item, rt::Sender<TrayCommand> commands);
    ~DBusDesktop() override;

    void update(std::vector<TrayMenuEntry> menu, bool attention, std::string tooltip) override;
    void notify(NotificationText text) override;

private:
    std::shared_ptr<DBusTrayItem> item_;
    std::shared_ptr<DBusNotifier> notifier_;
};

// Puts the item on the session bus and registers it with the desktop's
// StatusNotifierWatcher; the error says why there is no tray. Menu entries
// and clicks are sent as `commands`.
Result<std::shared_ptr<DBusTrayItem>, std::string>
start_tray_item(rt::Sender<TrayCommand> commands);

} // namespace tarnik::app::tray
