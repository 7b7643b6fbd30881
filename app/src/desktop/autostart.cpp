/*
 * Keeps the desktop's autostart entry in line with a setting: switched on, the entry is written
 * anew from the running AppImage's path; switched off, it is deleted. Failures travel back as
 * texts, and the outermost function turns them into a log line.
 */
#include "app/src/desktop/autostart.hpp"

#include "app/src/desktop/env_paths.hpp"
#include "app/src/files/file_write.hpp"
#include "rt/src/log.hpp"
#include "rt/src/text.hpp"

#include <cerrno>
#include <system_error>
#include <unistd.h>

namespace tarnik::app {

namespace fs = std::filesystem;

// A path that desktop_exec_quote refuses gives an error here, before any text is built.
Result<std::string, std::string> autostart_entry_text(const fs::path& appimage) {
    auto exec = desktop_exec_quote(appimage);
    if (!exec)
        return err(std::move(exec).error());
    std::string t;
    t += "[Desktop Entry]\n";
    t += "Type=Application\n";
    t += "Name=Tarnik\n";
    t += "Comment=Starts Tarnik in the tray, so mod checks have run before you play\n";
    t += "Exec=" + *exec + " --tray\n";
    t += "Terminal=false\n";
    t += "X-GNOME-Autostart-enabled=true\n";
    return t;
}

Result<void, std::string> write_start_at_login(bool enabled) {
    const auto config = home_env_path("XDG_CONFIG_HOME", ".config");
    if (!config)
        return err(std::string("neither XDG_CONFIG_HOME nor HOME is set"));
    const fs::path folder = *config / "autostart";
    const fs::path entry = folder / autostart_entry_name;
    // Switching off comes before the AppImage check, so the entry can be removed from any kind of
    // run. An entry that is already gone (ENOENT) counts as success.
    if (!enabled) {
        if (::unlink(entry.c_str()) != 0 && errno != ENOENT)
            return err("removing " + entry.string() + ": " +
                       std::error_code(errno, std::generic_category()).message());
        return {};
    }
    const auto appimage = appimage_path();
    if (!appimage)
        return err(std::string("Tarnik isn't running from its AppImage"));
    auto text = autostart_entry_text(*appimage);
    if (!text)
        return err(std::move(text).error());
    std::error_code ec;
    // An existing folder is no error here; only a real failure sets ec.
    fs::create_directories(folder, ec);
    if (ec)
        return err("creating " + folder.string() + ": " + ec.message());
    return replace_file(entry, *text);
}

void set_start_at_login(bool enabled) {
    if (auto r = write_start_at_login(enabled); !r)
        tarnik::log::get("tarnik::autostart")
            ->warn("starting at log-in couldn't be set: {}", r.error());
}

} // namespace tarnik::app
