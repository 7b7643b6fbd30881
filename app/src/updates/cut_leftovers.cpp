#include "app/src/updates/cut_leftovers.hpp"

#include "app/src/updates/first_start_marker.hpp"
#include "app/src/updates/start_record.hpp"
#include "rt/src/numbers.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnik::app {

namespace {

// Whether `rest` is what mkostemp puts after a name: six letters or digits.
bool temporary_suffix(std::string_view rest) {
    return rest.size() == 6 && std::all_of(rest.begin(), rest.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
}

// Whether `rest` (what follows ".<name>") is a name a cut may have left.
bool cut_name(std::string_view rest) {
    if (rest == ".new")
        return true;
    // The settled note's copy is named after the start that writes it: one
    // whose start has ended was cut; one of a start that runs is being
    // written now, without the lock.
    static constexpr std::string_view settled = ".update-settled";
    if (rest.starts_with(settled) && rest.substr(settled.size()).starts_with(settled_part)) {
        const auto writer =
            rt::parse_unsigned<std::uint32_t>(rest.substr(settled.size() + settled_part.size()));
        return writer && *writer > 0 &&
               *writer <= std::uint32_t(std::numeric_limits<pid_t>::max()) &&
               !process_runs(static_cast<pid_t>(*writer));
    }
    for (const std::string_view note :
         {".update-pending.", ".rolled-back.", ".stopped-unrecorded.", ".update-settled."})
        if (rest.starts_with(note) && temporary_suffix(rest.substr(note.size())))
            return true;
    return false;
}

} // namespace

std::vector<std::string> clear_cut_leftovers(const std::filesystem::path& appimage) {
    std::vector<std::string> removed;
    const std::string own = "." + appimage.filename().string();
    std::error_code ec;
    for (std::filesystem::directory_iterator it(appimage.parent_path(), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(own) || !cut_name(std::string_view(name).substr(own.size())))
            continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (::unlink(it->path().c_str()) == 0)
            removed.push_back(name);
    }
    return removed;
}

} // namespace tarnik::app
