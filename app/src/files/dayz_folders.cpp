/*
 * Reads one folder's entries to answer two questions: which profile folders it holds, and which
 * entry with a given name prefix was modified last. Neither function reports an error: a folder
 * that can't be opened gives an empty answer, and a listing that breaks off gives what was found
 * until then. Names are tested in the text form that name_text makes, while the returned paths are
 * the entries' own.
 */
#include "app/src/files/dayz_folders.hpp"

#include "app/src/view/text_util.hpp"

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
    // Ten digits are the least that pass: "1234567890" does, "123456789" counts as an ordinary
    // profile folder.
    return name.size() > 9 &&
           std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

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
        // symlink_status looks at the entry itself, so a link to a folder is neither listed nor
        // entered.
        if (!fs::is_directory(it->symlink_status(sec)) || sec)
            continue;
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
        // This time is only compared with others built the same way, so the epoch of the file
        // clock doesn't matter.
        auto t = fs::file_time_type(std::chrono::seconds(raw.st_mtim.tv_sec) +
                                    std::chrono::nanoseconds(raw.st_mtim.tv_nsec));
        if (!best || t >= best_time) {
            best = it->path();
            best_time = t;
        }
    }
    return best;
}

} // namespace tarnik::app
