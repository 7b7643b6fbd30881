#pragma once
// What the tray service asks of the desktop: its icon's menu, badge and
// tooltip, and notifications. The D-Bus side (tray/dbus/) implements it on
// threads of its own; every call returns at once.

#include "app/src/tray/menu.hpp"

#include <string>
#include <vector>

namespace tarnik::app::tray {

class TrayDesktop {
public:
    virtual ~TrayDesktop() = default;
    // Replaces the icon's menu, badge and tooltip; dropped without an icon.
    virtual void update(std::vector<TrayMenuEntry> menu, bool attention, std::string tooltip) = 0;
    virtual void notify(NotificationText text) = 0;
};

} // namespace tarnik::app::tray
