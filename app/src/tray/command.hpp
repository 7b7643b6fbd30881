#pragma once
// Everything the tray service is told, one command at a time.

#include "app/src/services/shared_services.hpp"
#include "db/src/servers.hpp"
#include "db/src/settings.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tarnik::app::tray {

namespace tray_cmd {
// Start-up has made the services: the store and the mods service, with
// the account then in force.
struct Attach {
    SharedServicesValue services;
    std::optional<std::int64_t> account_id;
};
// Another account is the active one.
struct AccountChanged {
    std::optional<std::int64_t> account_id;
};
// A menu entry was chosen.
struct MenuItem {
    std::int32_t number = 0;
};
// The icon or one of our notifications was clicked.
struct ShowWindow {};
// The window was closed into the tray.
struct ClosedToTray {};
// A downloaded update is ready.
struct UpdateReady {
    std::string version;
};
// The quit question's "Quit anyway".
struct Quit {};
// The service's own read of the store at each refresh: the saved servers
// (empty when unreadable) and the settings (none when unreadable).
struct Loaded {
    std::vector<db::SavedServer> servers;
    std::optional<db::Settings> settings;
};
} // namespace tray_cmd

using TrayCommand = std::variant<tray_cmd::Attach, tray_cmd::AccountChanged, tray_cmd::MenuItem,
                                 tray_cmd::ShowWindow, tray_cmd::ClosedToTray,
                                 tray_cmd::UpdateReady, tray_cmd::Quit, tray_cmd::Loaded>;

} // namespace tarnik::app::tray
