#pragma once
// What the settings service asks of the rest of the program. Main fills
// these once; an empty hook is a part of the program that isn't there (the
// service then leaves that effect out, or, for the folder chooser, treats
// the dialog as cancelled).

#include "app/src/desktop/file_dialogs.hpp"
#include "db/src/settings.hpp"
#include "rt/src/result.hpp"

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tarnik::mods {
class ModsService;
}

namespace tarnik::app {

struct SettingsHooks {
    // The mods service's handles. Each is given the mods service that came
    // with the shared services (none without Steam: then it does nothing).
    // Its backup settings follow the stored ones (the settings, the account
    // in scope and the data folder that holds the default backups folder).
    std::function<void(const std::shared_ptr<mods::ModsService>&, const db::Settings&,
                       std::optional<std::int64_t> account,
                       const std::filesystem::path& data_folder)>
        refresh_mod_backups;
    // Its mod check interval (it keeps it at 60 s or more).
    std::function<void(const std::shared_ptr<mods::ModsService>&, std::chrono::seconds)>
        set_mod_check_interval;
    // Removes every kept mod version in the folder with its record; gives
    // the folder's size afterwards (none when it couldn't be measured).
    std::function<boost::asio::awaitable<std::optional<std::uint64_t>>(
        std::shared_ptr<mods::ModsService>, std::filesystem::path)>
        delete_all_backups;
    // Blocking: the bytes a file or folder tree uses; none on failure.
    std::function<std::optional<std::uint64_t>(const std::filesystem::path&)> disk_size;
    // Writes or removes the autostart entry.
    std::function<void(bool)> set_start_at_login;
    // The log level name in force for the stored program settings.
    std::function<std::string(const db::AppSettings&)> effective_log_level;
    // The desktop's folder chooser.
    std::shared_ptr<FileDialogs> dialogs;
    // Blocking: shows a folder in the desktop's file manager; the error text.
    std::function<Result<void, std::string>(const std::filesystem::path&)> open_folder;

    // Process-wide switches; `default_settings_hooks` sets the real ones.
    std::function<void(std::string_view)> set_log_level;
    std::function<void(bool links, bool files)> register_tnk_handlers;
    std::function<void(bool)> set_close_to_tray;
    std::function<void(bool)> set_month_first;
};

// The hooks that exist in every build: the log filter and its level, the
// desktop registration, starting at log-in, the close-to-tray flag, the
// date order, the mods service's handles, disk sizes and opening a folder.
// The folder chooser is the window's to give.
SettingsHooks default_settings_hooks();

// The bytes the backups folder holds: 0 while it isn't made yet; none when
// it can't be measured (the log says why), which the page tells apart from
// an empty folder.
std::optional<std::uint64_t> measure_backup_space(const std::filesystem::path& folder);

} // namespace tarnik::app
