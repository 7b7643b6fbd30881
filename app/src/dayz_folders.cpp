/*
 * Finds and copies the folders of DayZ profiles: it lists profile folders, collects cache folders,
 * copies a profile without caches and logs, and picks the newest entry with a given name prefix.
 * The walks look at each entry with symlink_status, so links to folders below the starting folder
 * aren't entered. The listing functions skip folders they can't open, while the copy reports such
 * an error to its caller.
 */
#include "app/src/dayz_folders.hpp"

#include "app/src/text_util.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <utility>

namespace tarnik::app {

namespace fs = std::filesystem;

namespace {

std::string name_text(const fs::path& p) {
    return utf8_lossy(p.filename().native());
}

bool is_steam_id_name(std::string_view name) {
    // Ten or more ASCII digits: "1234567890" passes, "123456789" does not.
    return name.size() > 9 &&
           std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_left_out_file(const fs::path& p) {
    // extension() includes the dot. A file named just ".log" has no extension by its rules, so it
    // is not left out.
    auto ext = to_lower_unicode(p.extension().native());
    return ext == ".rpt" || ext == ".log" || ext == ".mdmp" || ext == ".dmp";
}

} // namespace

bool is_cache_folder_name(std::string_view name) {
    // The whole name must match, in any case: "ShaderCache" does, "cache2" does not.
    auto lower = to_lower_unicode(name);
    return lower == "cache" || lower == "shadercache" || lower == "datacache";
}

// Appends to `out` in no set order. `depth` counts the levels below the root that are still
// entered: 0 looks only at the root's own entries, and 2 finds matches up to three levels down.
void find_cache_folders(std::vector<fs::path>& out, const fs::path& root, std::uint8_t depth) {
    std::vector<std::pair<fs::path, std::uint8_t>> stack{{root, depth}};
    // An explicit stack replaces recursion; each folder carries the number of levels left to it.
    while (!stack.empty()) {
        auto [folder, left] = std::move(stack.back());
        stack.pop_back();
        std::error_code ec;
        fs::directory_iterator it(folder, ec);
        if (ec)
            continue;
        for (; it != fs::directory_iterator(); it.increment(ec)) {
            if (ec)
                break;
            std::error_code sec;
            auto st = it->symlink_status(sec);
            if (sec || !fs::is_directory(st))
                continue;
            // A cache folder is reported whole and not entered, so caches nested in it aren't
            // listed. The test for left > 0 also keeps the unsigned count from wrapping to 255.
            if (is_cache_folder_name(name_text(it->path())))
                out.push_back(it->path());
            else if (left > 0)
                stack.emplace_back(it->path(), static_cast<std::uint8_t>(left - 1));
        }
    }
}

std::vector<fs::path> cache_folders_under(const std::optional<fs::path>& first,
                                          const fs::path& second) {
    std::vector<fs::path> out;
    if (first)
        find_cache_folders(out, *first, 2);
    find_cache_folders(out, second, 0);
    // Directory order is unspecified, so sorting makes the result stable. It doesn't merge a path
    // found from both roots.
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<fs::path> list_profile_dirs(const fs::path& root) {
    std::vector<fs::path> out;
    std::error_code ec;
    fs::directory_iterator it(root, ec);
    if (ec)
        return out;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        std::error_code sec;
        if (!fs::is_directory(it->symlink_status(sec)) || sec)
            continue;
        // A folder with a plain name is itself a profile. One named like a Steam id only holds
        // profiles: "1234567890/main" is listed, "1234567890" is not.
        if (!is_steam_id_name(name_text(it->path()))) {
            out.push_back(it->path());
            continue;
        }
        std::error_code iec;
        fs::directory_iterator inner(it->path(), iec);
        if (iec)
            continue;
        for (; inner != fs::directory_iterator(); inner.increment(iec)) {
            if (iec)
                break;
            std::error_code ssec;
            if (fs::is_directory(inner->symlink_status(ssec)) && !ssec)
                out.push_back(inner->path());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::error_code copy_profile_tree(const fs::path& source, const fs::path& target) {
    std::error_code ec;
    // The target is made before the source is opened, so it exists even when the source can't be
    // read.
    fs::create_directories(target, ec);
    if (ec)
        return ec;
    fs::directory_iterator it(source, ec);
    if (ec)
        return ec;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            return ec;
        auto st = it->symlink_status(ec);
        if (ec)
            return ec;
        auto dest = target / it->path().filename();
        // A link is neither a folder nor a regular file here, so it is not copied.
        if (fs::is_directory(st)) {
            if (is_cache_folder_name(name_text(it->path())))
                continue;
            // The recursion applies the same exclusions at every depth. A failed copy ends it at
            // once, and what was already copied stays.
            if (auto e = copy_profile_tree(it->path(), dest))
                return e;
        } else if (fs::is_regular_file(st)) {
            if (is_left_out_file(it->path()))
                continue;
            fs::copy_file(it->path(), dest, fs::copy_options::overwrite_existing, ec);
            if (ec)
                return ec;
        }
    }
    return {};
}

std::optional<fs::path> newest_file_with_prefix(const fs::path& folder, std::string_view prefix) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return std::nullopt;
    std::optional<fs::path> best;
    fs::file_time_type best_time{};
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        // The prefix is case-sensitive. The entry's type isn't tested, so a folder or a link can
        // be chosen too.
        if (!name_text(it->path()).starts_with(prefix))
            continue;
        std::error_code sec;
        auto st = it->symlink_status(sec);
        if (sec || !fs::exists(st))
            continue;
        // The entry's own time: a link's, not its target's.
        struct stat raw {};
        if (::lstat(it->path().c_str(), &raw) != 0)
            continue;
        // Used only to compare entries with each other, so the clock's starting point doesn't
        // matter.
        auto t = fs::file_time_type(std::chrono::seconds(raw.st_mtim.tv_sec) +
                                    std::chrono::nanoseconds(raw.st_mtim.tv_nsec));
        // On equal times the entry listed later wins.
        if (!best || t >= best_time) {
            best = it->path();
            best_time = t;
        }
    }
    return best;
}

} // namespace tarnik::app
