/*
 * Moves three folders from beside the old database into the data folder, deletes the old Wine
 * prefix if a chain of checks allows it, then removes the desktop entries, icons and MIME files
 * that went with it. The order matters: a rename that fails ends the job before anything is
 * deleted, whereas a prefix that is kept doesn't stop the removal of the desktop files. Once the
 * prefix is gone a later run does nothing, because its drive_c folder is looked for first.
 */
#include "app/src/files/previous_cleanup.hpp"

#include "app/src/desktop/child_process.hpp"
#include "app/src/desktop/desktop_tools.hpp"
#include "rt/src/folder_deletion.hpp"
#include "rt/src/log.hpp"
#include "rt/src/path_guard.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/text.hpp"
#include "rt/src/text_file.hpp"

#include <boost/asio/post.hpp>

#include <cstdlib>

namespace tarnik::app {

namespace fs = std::filesystem;

namespace {

const std::shared_ptr<spdlog::logger>& previous_cleanup_log() {
    static const auto cached = tarnik::log::get("tarnik::handover");
    return cached;
}

// The two flags weigh differently in clean_up_previous_version: `ok` being false ends the whole
// job, while `clashed` only keeps the prefix from being deleted.
struct MoveOutcome {
    bool ok = true;
    bool clashed = false; // an entry stayed behind because its name was taken
};

// Moves one of Tarnik 3's folders into the data folder, merging into an
// existing target entry by entry.
MoveOutcome move_folder(const fs::path& source, const fs::path& target, const std::string& name) {
    std::error_code ec;
    // A source that isn't there has nothing to move and counts as a success, so a folder moved by
    // an earlier run doesn't hold up a later one.
    if (!fs::is_directory(source, ec))
        return {};
    auto fail = [&](const std::error_code& e) {
        previous_cleanup_log()->error(
            "Tarnik 3's files couldn't be moved out of its Wine prefix, so it stays: "
            "{} folder={}",
            e.message(), name);
        return MoveOutcome{false, false};
    };
    // A folder can't be renamed onto one that has entries, so the entries are moved one by one.
    // With "a" and "b" in the source and "b" in the target, "a" moves, "b" stays and the outcome
    // is clashed. Entries that are folders aren't merged any deeper: a taken name is a clash for
    // them too.
    if (fs::exists(target, ec)) {
        MoveOutcome out;
        fs::directory_iterator it(source, ec);
        if (ec)
            return fail(ec);
        for (; it != fs::directory_iterator(); it.increment(ec)) {
            if (ec)
                return fail(ec);
            auto dest = target / it->path().filename();
            std::error_code eec;
            if (fs::exists(dest, eec)) {
                out.clashed = true;
                previous_cleanup_log()->warn(
                    "Tarnik 3's file stays in its Wine prefix: the data folder has one "
                    "of the same name path={}",
                    it->path().string());
                continue;
            }
            fs::rename(it->path(), dest, ec);
            if (ec)
                return fail(ec);
        }
        return out;
    }
    if (target.has_parent_path()) {
        // rename doesn't make missing parent folders, so they are made first.
        fs::create_directories(target.parent_path(), ec);
        if (ec)
            return fail(ec);
    }
    // A rename works only within one file system. With the data folder on another one this fails,
    // the source stays whole and the caller stops.
    fs::rename(source, target, ec);
    if (ec)
        return fail(ec);
    return {};
}

bool names_prefix(const std::string& text, const std::string& prefix) {
    // WINEPREFIX=<prefix> ended by a quote, a blank or a line feed, or the
    // quoted form WINEPREFIX="<prefix>" that Wine writes.
    for (const std::string& head :
         {std::string("WINEPREFIX=") + prefix, std::string("WINEPREFIX=\"") + prefix}) {
        // The search goes on after a hit that ends wrongly, since a longer path may come first:
        // for the prefix "/w/p", "WINEPREFIX=/w/p2" is passed over because "2" follows it, and a
        // later "WINEPREFIX=/w/p " still counts. A hit at the very end of the text doesn't.
        for (auto pos = text.find(head); pos != std::string::npos; pos = text.find(head, pos + 1)) {
            auto end = pos + head.size();
            if (end < text.size() && (text[end] == '"' || text[end] == ' ' || text[end] == '\n'))
                return true;
        }
    }
    return false;
}

bool is_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// "1A2B_Tarnik...png": four hex digits, the first underscore fifth, then "Tarnik".
bool is_wine_tarnik_icon(const std::string& name) {
    auto underscore = name.find('_');
    // Finding the underscore at 4 also proves that the name has at least five characters, which
    // the loop and substr(5) below rely on.
    if (underscore != 4)
        return false;
    for (std::size_t i = 0; i < 4; ++i)
        if (!is_hex(name[i]))
            return false;
    if (!std::string_view(name).substr(5).starts_with("Tarnik"))
        return false;
    auto ext = fs::path(name).extension().string();
    return iequals_ascii(ext, ".png");
}

// What nothing inside may be deleted: the data folder, except for the one
// folder in it that was Tarnik 3's own: its launcher kept its Wine prefix
// in "wine" beside its script, which is the data folder's place by default.
std::vector<fs::path> folders_kept_whole(const fs::path& data_folder, const fs::path& prefix) {
    // The comparison is by text alone, without asking the file system. For the data folder "/d",
    // the prefix "/d/wine" gives an empty list and "/d/old" gives "/d". A spelling that fails to
    // match only leads to the stricter answer.
    if (prefix.lexically_normal() == (data_folder / "wine").lexically_normal())
        return {};
    return {data_folder};
}

fs::path desktop_folder(const fs::path& home) {
    auto out = run_program_capture("xdg-user-dir", {"DESKTOP"});
    if (out) {
        auto text = utf8_lossy(out->second);
        // The tool ends its answer with a line feed, which would otherwise become part of the
        // path. Without an answer, "Desktop" in the home folder is used.
        auto trimmed = trim_unicode_space(text);
        if (!trimmed.empty())
            return fs::path(std::string(trimmed));
    }
    return home / "Desktop";
}

} // namespace

void remove_previous_file(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return;
    // When the path is a link to a regular file, remove deletes the link and not the file it leads
    // to.
    fs::remove(path, ec);
    if (ec)
        previous_cleanup_log()->error("couldn't remove Tarnik 3's file: {} path={}", ec.message(),
                                      path.string());
    else
        previous_cleanup_log()->info("removed Tarnik 3's file path={}", path.string());
}

void find_wine_entries(const fs::path& folder, const fs::path& prefix, std::vector<fs::path>& out) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            return;
        std::error_code sec;
        auto st = it->symlink_status(sec);
        if (sec)
            continue;
        // The status is the entry's own, so a link to a folder isn't entered and the recursion
        // can't run in a circle through one.
        if (fs::is_directory(st)) {
            find_wine_entries(it->path(), prefix, out);
            continue;
        }
        if (!iequals_ascii(it->path().extension().string(), ".desktop"))
            continue;
        auto text = read_utf8_file(it->path());
        if (text && names_prefix(*text, utf8_lossy(prefix.native())))
            out.push_back(it->path());
    }
}

void remove_empty_folders(const fs::path& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return;
    // The subfolders are collected before any is deleted, so the listing isn't changed while it is
    // being read. Links to folders aren't among them.
    std::vector<fs::path> subfolders;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        std::error_code sec;
        if (fs::is_directory(it->symlink_status(sec)) && !sec)
            subfolders.push_back(it->path());
    }
    for (const auto& sub : subfolders)
        remove_empty_folders(sub);
    fs::remove(folder, ec); // removes nothing but an empty folder
}

void clean_up_previous_version(const fs::path& data_folder,
                               const PreviousVersionLocation& previous) {
    if (!previous.database || !previous.prefix || !previous.database->has_parent_path())
        return;
    const auto& prefix = *previous.prefix;
    std::error_code ec;
    // Every Wine prefix has a drive_c folder. Without one the path isn't taken for a prefix, and
    // the desktop files below are left alone as well.
    if (!fs::is_directory(prefix / "drive_c", ec))
        return;
    auto old_folder = previous.database->parent_path();
    bool clashed = false;
    for (const char* name : {"Profiles", "backups", "themes"}) {
        auto outcome = move_folder(old_folder / name, data_folder / name, name);
        if (!outcome.ok)
            return;
        // A clash in one folder is remembered while the others are still moved.
        clashed = clashed || outcome.clashed;
    }

    // The prefix goes only when nothing of Tarnik 3 is left in it unmoved,
    // and only when it is Tarnik 3's prefix and not a folder the program needs.
    auto log = previous_cleanup_log();
    // For the prefix "/w/p", the database "/w/p/drive_c/x.db" gives "drive_c/x.db" and lies
    // inside, while "/w/q/x.db" gives "../q/x.db" and doesn't. The result is empty when no
    // relative path can be formed, which counts as outside.
    auto db_rel =
        previous.database->lexically_normal().lexically_relative(prefix.lexically_normal());
    bool db_inside = !db_rel.empty() && *db_rel.begin() != "..";
    // The branches run from the reasons to keep the prefix to its deletion: remove_tree, called in
    // the last condition, is reached only when no earlier branch applied. Each outcome logs one
    // line, and the work below goes on after any of them.
    if (previous.keep_prefix) {
        log->warn("Tarnik 3's Wine prefix is kept: a file in use lies in it prefix={}",
                  prefix.string());
    } else if (clashed) {
        log->warn("Tarnik 3's Wine prefix is kept: some of its files weren't moved out prefix={}",
                  prefix.string());
    } else if (!db_inside || !fs::is_regular_file(*previous.database, ec)) {
        log->warn("Tarnik 3's Wine prefix is kept: Tarnik 3's database isn't in it prefix={}",
                  prefix.string());
    } else if (auto why = refuse_folder_deletion(prefix, {data_folder},
                                                 folders_kept_whole(data_folder, prefix))) {
        log->warn("Tarnik 3's Wine prefix is kept: it {} prefix={}", *why, prefix.string());
    } else if (auto removed = rt::remove_tree(
                   prefix, {{data_folder}, folders_kept_whole(data_folder, prefix)});
               !removed) {
        log->error("Tarnik 3's Wine prefix couldn't be removed: {} prefix={}",
                   removed.error().display(), prefix.string());
    } else {
        log->info("Tarnik 3's Wine prefix is removed prefix={}", prefix.string());
    }

    const char* home_env = std::getenv("HOME");
    if (!home_env)
        return;
    fs::path home(home_env);
    auto share = home / ".local" / "share";
    auto desktop = desktop_folder(home);
    remove_previous_file(share / "tarnik" / "tarnik");
    remove_previous_file(share / "applications" / "tarnik-client.desktop");
    remove_previous_file(desktop / "tarnik-client.desktop");
    remove_previous_file(share / "icons/hicolor/256x256/apps" / "tarnik-client.png");

    std::vector<fs::path> entries;
    // The prefix may be deleted by now; only its path is compared with the entries' text. The
    // matches are collected first and removed after the walk.
    find_wine_entries(share / "applications", prefix, entries);
    for (const auto& entry : entries) {
        remove_previous_file(entry);
        const auto stem = entry.stem().string();
        // The fixed part is 15 characters long: "wine-extension-abc.desktop" has the stem
        // "wine-extension-abc", so "x-wine-extension-abc.xml" is removed with it.
        if (is_valid_utf8(stem) && stem.size() >= 15 && stem.starts_with("wine-extension-"))
            remove_previous_file(share / "mime/packages" /
                                 ("x-wine-extension-" + stem.substr(15) + ".xml"));
    }
    // This comes after the entries are removed, as that is what may have emptied these folders.
    remove_empty_folders(share / "applications" / "wine");

    fs::directory_iterator sizes(share / "icons/hicolor", ec);
    if (!ec) {
        for (; sizes != fs::directory_iterator(); sizes.increment(ec)) {
            if (ec)
                break;
            std::error_code aec;
            fs::directory_iterator apps(sizes->path() / "apps", aec);
            // A size folder without "apps" is passed over and the next one is looked at.
            if (aec)
                continue;
            for (; apps != fs::directory_iterator(); apps.increment(aec)) {
                if (aec)
                    break;
                if (is_wine_tarnik_icon(utf8_lossy(apps->path().filename().native())))
                    remove_previous_file(apps->path());
            }
        }
    }
    // Both tools rebuild caches from the files in these folders, so they run last, when the
    // removed entries are gone.
    run_tool("update-desktop-database", {(share / "applications").string()});
    run_tool("update-mime-database", {(share / "mime").string()});
}

void start_previous_version_cleanup(fs::path data_folder, PreviousVersionLocation previous) {
    // The job owns both values, as it may run after the caller has returned.
    boost::asio::post(rt::blocking_pool(),
                      [data = std::move(data_folder), prev = std::move(previous)] {
                          clean_up_previous_version(data, prev);
                      });
}

} // namespace tarnik::app
