#include "app/src/desktop/desktop_registration.hpp"

#include "app/src/desktop/desktop_tools.hpp"
#include "app/src/desktop/env_paths.hpp"
#include "app/src/files/file_write.hpp"
#include "app/src/view/embedded_data.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/text.hpp"

#include <boost/asio/post.hpp>
#include <fmt/format.h>

namespace tarnik::app {

namespace fs = std::filesystem;

std::string desktop_entry_text(const fs::path& appimage, bool links, bool files) {
    std::string t;
    t += "[Desktop Entry]\n";
    t += "Type=Application\n";
    t += "Name=Tarnik\n";
    t += "Comment=DayZ launcher and mod manager\n";
    t += "Exec=" + shell_quote(utf8_lossy(appimage.native())) + " %u\n";
    t += fmt::format("Icon={}\n", desktop_app_id);
    t += fmt::format("StartupWMClass={}\n", desktop_app_id);
    t += "Categories=Game;\n";
    t += "Terminal=false\n";
    if (links || files) {
        t += "MimeType=";
        if (links)
            t += fmt::format("{};", tnk_scheme_type);
        if (files)
            t += fmt::format("{};", tnk_file_type);
        t += "\n";
    }
    return t;
}

std::string mime_package_text() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\"application/x-tarnik-server\">\n"
           "    <sub-class-of type=\"application/json\"/>\n"
           "    <comment>Tarnik server</comment>\n"
           "    <glob pattern=\"*.tnk\" weight=\"60\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

std::string_view application_icon_png() {
    return embedded::application_icon();
}

namespace {

Result<void, std::string> make_folder(const fs::path& p) {
    std::error_code ec;
    fs::create_directories(p, ec);
    if (ec)
        return err(fmt::format("creating {}: {}", p.string(), ec.message()));
    return {};
}

} // namespace

Result<void, std::string> write_desktop_entries(bool links, bool files) {
    auto log = tarnik::log::get("tarnik::desktop");
    auto home = home_env_path("XDG_DATA_HOME", ".local/share");
    if (!home)
        return err(std::string("neither XDG_DATA_HOME nor HOME is set"));
    auto appimage = appimage_path();
    if (!appimage) {
        log->info("not run from an AppImage: Tarnik's desktop entry is left as it is");
        return {};
    }
    // A line break in the path would end the Exec line and let the rest of
    // the path write keys of its own into the entry.
    if (appimage->native().find_first_of("\n\r") != std::string::npos)
        return err(std::string("the AppImage's path holds a line break"));

    auto applications = *home / "applications";
    if (auto r = make_folder(applications); !r)
        return r;
    auto icons = *home / "icons/hicolor/64x64/apps";
    if (auto r = make_folder(icons); !r)
        return r;
    if (auto r =
            replace_file(icons / fmt::format("{}.png", desktop_app_id), application_icon_png());
        !r)
        return r;
    auto entry = applications / fmt::format("{}.desktop", desktop_app_id);
    if (auto r = replace_file(entry, desktop_entry_text(*appimage, links, files)); !r)
        return r;
    if (files) {
        auto packages = *home / "mime/packages";
        if (auto r = make_folder(packages); !r)
            return r;
        if (auto r =
                replace_file(packages / fmt::format("{}.xml", desktop_app_id), mime_package_text());
            !r)
            return r;
        run_tool("update-mime-database", {(*home / "mime").string()});
    }
    run_tool("update-desktop-database", {applications.string()});
    auto desktop_file = fmt::format("{}.desktop", desktop_app_id);
    if (links)
        run_tool("xdg-mime", {"default", desktop_file, std::string(tnk_scheme_type)});
    if (files)
        run_tool("xdg-mime", {"default", desktop_file, std::string(tnk_file_type)});
    return {};
}

void register_tnk_handlers(bool register_tnk_protocol, bool register_tnk_file) {
    boost::asio::post(rt::blocking_pool(), [register_tnk_protocol, register_tnk_file] {
        auto r = write_desktop_entries(register_tnk_protocol, register_tnk_file);
        if (!r)
            tarnik::log::get("tarnik::tnk")
                ->warn("Tarnik's desktop entry couldn't be written: {}", r.error());
    });
}

} // namespace tarnik::app
