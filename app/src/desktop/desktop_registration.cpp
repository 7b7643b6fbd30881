/*
 * Registers the program with the user's desktop by writing files below the XDG data folder and
 * then running the tools that index them. Types that are switched off are first taken out of the
 * mimeapps.list files; the entry, the icon and the MIME package follow, and the tools come last
 * because they read what was written. The text builders touch no files, so the order and the error
 * handling sit in write_desktop_entries. That work blocks, which is why register_tnk_handlers
 * posts it to the blocking pool.
 */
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

#include <fstream>
#include <sstream>
#include <vector>

namespace tarnik::app {

namespace fs = std::filesystem;

Result<std::string, std::string> desktop_entry_text(const fs::path& appimage, bool links,
                                                    bool files) {
    auto exec = desktop_exec_quote(appimage);
    if (!exec)
        return err(std::move(exec).error());
    std::string t;
    t += "[Desktop Entry]\n";
    t += "Type=Application\n";
    t += "Name=Tarnik\n";
    t += "Comment=DayZ launcher and mod manager\n";
    // The quoted path already has its percent signs doubled, so this %u is the line's only field
    // code; the desktop replaces it with the link or file being opened.
    t += "Exec=" + *exec + " %u\n";
    t += fmt::format("Icon={}\n", desktop_app_id);
    t += fmt::format("StartupWMClass={}\n", desktop_app_id);
    t += "Categories=Game;\n";
    t += "Terminal=false\n";
    // With both types off the key is left out altogether. With both on the line reads
    // "MimeType=x-scheme-handler/tnk;application/x-tarnik-server;".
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

// Goes through the text line by line and copies what it doesn't change byte for byte, so a caller
// can compare input and output to see whether anything was dropped. For example,
// "application/x-tarnik-server=a.desktop;tarnik-client-4.desktop" becomes
// "application/x-tarnik-server=a.desktop;".
std::string mimeapps_without(std::string_view text, std::string_view type,
                             std::string_view desktop_file) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        // A last line without a line break is still handled, and gets none added.
        const bool last = end == std::string_view::npos;
        if (last)
            end = text.size();
        const std::string_view line = text.substr(at, end - at);
        at = last ? end : end + 1;
        const std::string_view newline = last ? "" : "\n";
        const std::size_t eq = line.find('=');
        // Group headers, comments and blank lines have no '=' or another key, so they pass through
        // here unchanged.
        if (eq == std::string_view::npos || trim_unicode_space(line.substr(0, eq)) != type) {
            out.append(line);
            out.append(newline);
            continue;
        }
        std::string kept;
        bool dropped = false;
        std::string_view entries = line.substr(eq + 1);
        while (!entries.empty()) {
            const std::size_t semi = entries.find(';');
            const std::string_view entry = entries.substr(0, semi);
            // Without a further semicolon the rest becomes empty, which ends the loop after this
            // entry.
            entries =
                semi == std::string_view::npos ? std::string_view() : entries.substr(semi + 1);
            if (trim_unicode_space(entry) == desktop_file) {
                dropped = true;
                continue;
            }
            // Empty pieces, as between two semicolons, are not carried over; each kept entry gets
            // its own semicolon.
            if (!trim_unicode_space(entry).empty()) {
                kept.append(entry);
                kept += ';';
            }
        }
        // A line that never held our entry is copied from the source and not from `kept`, so its
        // spacing and semicolons stay as the user had them.
        if (!dropped) {
            out.append(line);
        } else if (kept.empty()) {
            continue; // nothing of the line is left
        } else {
            out.append(line.substr(0, eq + 1));
            out.append(kept);
        }
        out.append(newline);
    }
    return out;
}

// The type named here has to match tnk_file_type, since the desktop entry and the xdg-mime call
// refer to it by that name.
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

// A folder that already exists counts as success.
Result<void, std::string> make_folder(const fs::path& p) {
    std::error_code ec;
    fs::create_directories(p, ec);
    if (ec)
        return err(fmt::format("creating {}: {}", p.string(), ec.message()));
    return {};
}

Result<std::string, std::string> read_text_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // An unopened file skips the copy and is reported by the check below, which also catches a
    // read error midway.
    if (in)
        text << in.rdbuf();
    if (!in || in.bad())
        return err(std::string("it can't be read"));
    return std::move(text).str();
}

// Takes our entry off the lines of the types switched off, in the user's
// mimeapps.list and in the older one among the applications.
Result<void, std::string> forget_defaults(const fs::path& data_home, bool links, bool files) {
    const std::string desktop_file = fmt::format("{}.desktop", desktop_app_id);
    std::vector<fs::path> lists{data_home / "applications/mimeapps.list"};
    // The list in the config folder goes first; without a config folder only the one among the
    // applications is looked at.
    if (auto config = home_env_path("XDG_CONFIG_HOME", ".config"))
        lists.insert(lists.begin(), *config / "mimeapps.list");
    for (const fs::path& list : lists) {
        std::error_code ec;
        // A missing list holds no entry of ours, so it is skipped without an error.
        if (!fs::is_regular_file(list, ec))
            continue;
        auto text = read_text_file(list);
        if (!text)
            return err(fmt::format("reading {}: {}", list.string(), text.error()));
        // Both removals work on one copy, so a list is written at most once even with both types
        // off.
        std::string next = *text;
        if (!links)
            next = mimeapps_without(next, tnk_scheme_type, desktop_file);
        if (!files)
            next = mimeapps_without(next, tnk_file_type, desktop_file);
        // An unchanged list is not rewritten.
        if (next == *text)
            continue;
        // The first failure ends the loop; a list handled before it keeps its change.
        if (auto r = replace_file(list, next); !r)
            return r;
    }
    return {};
}

} // namespace

Result<void, std::string> write_desktop_entries(bool links, bool files) {
    auto log = tarnik::log::get("tarnik::desktop");
    auto home = home_env_path("XDG_DATA_HOME", ".local/share");
    if (!home)
        return err(std::string("neither XDG_DATA_HOME nor HOME is set"));
    // Done before the AppImage check, so switching a type off takes effect in other kinds of run
    // too.
    if (auto r = forget_defaults(*home, links, files); !r)
        return r;
    auto appimage = appimage_path();
    if (!appimage) {
        log->info("not run from an AppImage: Tarnik's desktop entry is left as it is");
        return {};
    }
    // The text is made before the first folder is created, so a path that can't be quoted leaves
    // the entry and icon untouched.
    auto entry_text = desktop_entry_text(*appimage, links, files);
    if (!entry_text)
        return err(std::move(entry_text).error());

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
    if (auto r = replace_file(entry, *entry_text); !r)
        return r;
    if (files) {
        auto packages = *home / "mime/packages";
        if (auto r = make_folder(packages); !r)
            return r;
        if (auto r =
                replace_file(packages / fmt::format("{}.xml", desktop_app_id), mime_package_text());
            !r)
            return r;
        // The tool builds its database from the packages folder, so it runs after the XML file is
        // in place. A tool's failure is only logged by run_tool and doesn't change this function's
        // result.
        run_tool("update-mime-database", {(*home / "mime").string()});
    }
    // This needs the finished entry too: it indexes the MimeType lines of the entries in the
    // folder.
    run_tool("update-desktop-database", {applications.string()});
    auto desktop_file = fmt::format("{}.desktop", desktop_app_id);
    // Listing a type in the entry only offers the program for it; this call makes it the default.
    if (links)
        run_tool("xdg-mime", {"default", desktop_file, std::string(tnk_scheme_type)});
    if (files)
        run_tool("xdg-mime", {"default", desktop_file, std::string(tnk_file_type)});
    return {};
}

void register_tnk_handlers(bool register_tnk_protocol, bool register_tnk_file) {
    // The two flags are captured by value because the function has returned by the time the pool
    // runs this.
    boost::asio::post(rt::blocking_pool(), [register_tnk_protocol, register_tnk_file] {
        auto r = write_desktop_entries(register_tnk_protocol, register_tnk_file);
        if (!r)
            tarnik::log::get("tarnik::tnk")
                ->warn("Tarnik's desktop entry couldn't be written: {}", r.error());
    });
}

} // namespace tarnik::app
