/*
 * Picks one Steam installation from what the disk and the process table show, and fills in what
 * belongs to it. Candidate folders are gathered first and one is chosen; its libraries and those
 * of other Steams it can see are then joined into one list, its own first, and DayZ's folder is
 * looked up last. The coroutines at the end move this blocking work to the blocking pool and turn
 * exceptions, and jobs that gave no result, into errors. Folders are compared in canonical form,
 * so one reached through two links counts once.
 */
#include "steam-install/src/discovery.hpp"

#include "rt/src/log.hpp"
#include "rt/src/log_form.hpp"
#include "rt/src/runtime.hpp"
#include "steam-install/src/flatpak.hpp"
#include "steam-install/src/paths.hpp"
#include "steam-install/src/proc.hpp"

#include <fmt/format.h>

#include <cstdlib>
#include <exception>

namespace tarnik::steam_install {

namespace fs = std::filesystem;

namespace {

const std::shared_ptr<spdlog::logger>& discovery_log() {
    static const auto log = tarnik::log::get("tarnik::steam");
    return log;
}

bool is_folder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

bool holds_same(const std::vector<fs::path>& kept, const fs::path& p) {
    for (const auto& k : kept)
        if (same_path(k, p))
            return true;
    return false;
}

std::string display_of(const mods::SteamFileError& e) {
    return mods::display_steam_file_error(e);
}

} // namespace

SearchRoots SearchRoots::from_environment() {
    SearchRoots r;
    r.home = home_dir();
    // An XDG_DATA_HOME that is set but empty counts as unset.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        r.xdg_data_home = fs::path(xdg);
    return r;
}

std::vector<SteamInstall> find_steam_candidates(const SearchRoots& roots,
                                                const std::optional<fs::path>& configured) {
    const fs::path flatpak_data = roots.home / ".var" / "app" / std::string(flatpak_steam_id);
    // Roots are canonical when compared below, so the Flatpak data folder has to be resolved too:
    // with a linked ~/.var the prefix test would otherwise miss, and a Flatpak Steam would pass
    // for a native one.
    const fs::path flatpak_home = canonical_or_same(flatpak_data);

    std::vector<fs::path> folders;
    // Without a home these would name folders under the working folder.
    if (!roots.home.empty())
        folders = {
            roots.home / ".local" / "share" / "Steam",
            roots.home / ".steam" / "steam",
            roots.home / ".steam" / "root",
            flatpak_data / ".local" / "share" / "Steam",
            flatpak_data / "data" / "Steam",
        };
    // Goes last, so a configured folder that repeats a place above adds no second entry, and the
    // fallback to the first candidate prefers the usual places.
    if (configured)
        folders.push_back(*configured);

    std::vector<SteamInstall> out;
    std::vector<fs::path> kept;
    for (const auto& folder : folders) {
        if (!is_folder(mods::find_steamapps_dir(folder)))
            continue;
        auto root = canonical_or_same(folder);
        // ~/.steam/steam and ~/.steam/root are often links to one folder; the first to resolve
        // there becomes the candidate and the rest are dropped.
        if (holds_same(kept, root))
            continue;
        kept.push_back(root);
        SteamInstall c;
        c.root = root;
        // The kind follows from where the folder really lies, so a configured folder inside the
        // Flatpak's data becomes a Flatpak install as well.
        if (path_starts_with(root, flatpak_home)) {
            c.home = flatpak_home;
            c.extra_roots = flatpak_extra_roots(roots.home, roots.xdg_data_home, roots.system_root);
            c.kind = SteamInstallKind::Flatpak;
        } else {
            c.home = roots.home;
            c.kind = SteamInstallKind::Native;
        }
        out.push_back(std::move(c));
    }
    return out;
}

std::optional<fs::file_time_type> dayz_manifest_time(const SteamInstall& candidate) {
    auto libraries = mods::steam_library_roots(candidate.root);
    // When the library list can't be read, the root alone is searched, so a bad list doesn't rule
    // the candidate out.
    const mods::LibraryList list =
        libraries ? std::move(*libraries) : mods::LibraryList{candidate.root};
    const std::string manifest = "appmanifest_" + std::to_string(mods::dayz_app_id) + ".acf";

    std::optional<fs::file_time_type> latest;
    for (const auto& library : list) {
        const auto steamapps = mods::find_steamapps_dir(library);
        std::error_code ec;
        if (!fs::is_regular_file(steamapps / manifest, ec))
            continue;
        // A manifest from 10:00 in a steamapps folder changed at 10:05 gives 10:05. A time that
        // can't be read is passed over.
        for (const auto& p : {steamapps / manifest, steamapps}) {
            std::error_code time_ec;
            auto t = fs::last_write_time(p, time_ec);
            if (!time_ec && (!latest || t > *latest))
                latest = t;
        }
    }
    return latest;
}

std::optional<std::pair<SteamInstall, SteamChoice>>
choose_steam(const std::vector<SteamInstall>& candidates, const std::optional<fs::path>& configured,
             const fs::path& proc) {
    if (candidates.empty())
        return std::nullopt;
    // A running Steam wins even over the configured folder; if several run, the first in candidate
    // order is taken.
    for (const auto& c : candidates)
        if (running_steam_pid(c, proc))
            return std::pair{c, SteamChoice::Running};
    // A configured folder that didn't become a candidate, for want of a steamapps folder, matches
    // nothing here and the choice goes on below.
    if (configured) {
        const auto wanted = canonical_or_same(*configured);
        for (const auto& c : candidates)
            if (same_path(c.root, wanted))
                return std::pair{c, SteamChoice::Saved};
    }
    const SteamInstall* newest = nullptr;
    std::optional<fs::file_time_type> newest_time;
    for (const auto& c : candidates) {
        auto t = dayz_manifest_time(c);
        // Equal times go to the later candidate: with times 5, 9 and 9 the third is chosen. A
        // candidate without DayZ's manifest has no time and can't win.
        if (t && (!newest_time || *t >= *newest_time)) {
            newest = &c;
            newest_time = t;
        }
    }
    if (newest)
        return std::pair{*newest, SteamChoice::HasDayz};
    return std::pair{candidates.front(), SteamChoice::First};
}

Result<SteamLibraries, mods::SteamFileError>
steam_libraries(const SteamInstall& chosen, const std::vector<SteamInstall>& candidates,
                const fs::path& home) {
    auto list = mods::steam_library_roots(chosen.root);
    if (!list)
        return err(std::move(list).error());

    SteamLibraries out;
    std::vector<fs::path> kept; // canonical forms of every library kept
    for (const auto& library : *list) {
        // The translated path is what the caller gets; its canonical form serves only to spot
        // duplicates.
        auto seen = translate_flatpak_path(chosen, library, home);
        auto canonical = canonical_or_same(seen);
        if (holds_same(kept, canonical))
            continue;
        kept.push_back(std::move(canonical));
        out.own.push_back(std::move(seen));
    }

    for (const auto& other : candidates) {
        // The chosen installation is among the candidates too; its list has already been read
        // above.
        if (same_path(canonical_or_same(other.root), canonical_or_same(chosen.root)))
            continue;
        auto other_list = mods::steam_library_roots(other.root);
        if (!other_list) {
            // Another Steam's unreadable list costs only that Steam's libraries, while the chosen
            // one's, above, ends the call.
            out.unreadable.emplace_back(other.root, std::move(other_list).error());
            continue;
        }
        for (const auto& library : *other_list) {
            auto seen = translate_flatpak_path(other, library, home);
            // The chosen Steam must be able to reach the folder, and its steamapps folder must
            // exist. Since `kept` already holds the chosen one's libraries, a library both Steams
            // list stays in `own` alone.
            if (!path_within_steam_roots(chosen, seen) ||
                !is_folder(mods::find_steamapps_dir(seen)))
                continue;
            auto canonical = canonical_or_same(seen);
            if (holds_same(kept, canonical))
                continue;
            kept.push_back(std::move(canonical));
            out.others.push_back(std::move(seen));
        }
    }
    return out;
}

Result<SteamSearch, std::string> find_steam(const db::PathSettings& settings,
                                            const SearchRoots& roots) {
    const auto configured = configured_path(settings.steam);
    const auto candidates = find_steam_candidates(roots, configured);
    auto choice = choose_steam(candidates, configured, roots.proc);
    if (!choice)
        return err(std::string("no Steam folder found"));
    // These names refer into `choice`, so moving `chosen` into the result below empties it; read
    // it before that point.
    auto& [chosen, why] = *choice;

    std::vector<std::string> found;
    for (const auto& c : candidates)
        found.push_back(fmt::format("{} {}", kind_name(c.kind), c.root.string()));
    discovery_log()->info("chose the Steam in use kind={} root={} why={} found={}",
                          kind_name(chosen.kind), log::debug_form(chosen.root.string()),
                          choice_name(why), log::debug_form(found));

    auto libraries = steam_libraries(chosen, candidates, roots.home);
    if (!libraries)
        return err(display_of(libraries.error()));
    for (const auto& [root, error] : libraries->unreadable)
        discovery_log()->warn(
            "another Steam's libraries couldn't be read, so its mods are left out: {} root={}",
            display_of(error), log::debug_form(root.string()));
    if (!libraries->others.empty()) {
        std::vector<std::string> others;
        for (const auto& p : libraries->others)
            others.push_back(p.string());
        discovery_log()->info("reading mods from another Steam's libraries too others={}",
                              log::debug_form(others));
    }

    SteamSearch s;
    s.install = std::move(chosen);
    // Counted before the list is moved away. With 2 own libraries and 3 others, install.libraries
    // holds 5 and the first 2 are its own; find_steam_install cuts the list at this count, so the
    // order must stay.
    s.own_libraries = libraries->own.size();
    s.install.libraries = std::move(libraries->own);
    s.install.libraries.insert(s.install.libraries.end(), libraries->others.begin(),
                               libraries->others.end());
    return s;
}

boost::asio::awaitable<Result<SteamInstall, std::string>>
find_steam_install(db::PathSettings settings, SearchRoots roots) {
    // The job works on its own copies, and `settings` is still needed for DayZ's folder
    // afterwards.
    auto search = [settings, roots]() -> Result<SteamSearch, std::string> {
        try {
            return find_steam(settings, roots);
        } catch (const std::exception& e) {
            return err(fmt::format("the Steam search stopped: {}", e.what()));
        }
    };
    auto found = co_await rt::spawn_blocking(std::move(search));
    // There are two layers: the outer result tells whether the job delivered anything, the inner
    // one whether the search succeeded.
    if (!found)
        co_return err(std::string("the Steam search stopped: the search ended unexpectedly"));
    if (!*found)
        co_return err(std::move(*found).error());
    SteamSearch s = std::move(**found);

    // A configured DayZ folder is taken only if DayZ_x64.exe is a regular file in it. Otherwise,
    // or if the check's job fails, the libraries are searched as though none were configured.
    if (auto dayz = configured_path(settings.dayz)) {
        auto check = [folder = *dayz] {
            std::error_code ec;
            return fs::is_regular_file(folder / "DayZ_x64.exe", ec);
        };
        auto is_dayz = co_await rt::spawn_blocking(std::move(check));
        if (is_dayz && *is_dayz) {
            s.install.dayz_dir = std::move(*dayz);
            co_return std::move(s.install);
        }
    }

    // Only the chosen Steam's own libraries are searched, so a DayZ that lies in another Steam's
    // library isn't picked up here.
    mods::LibraryList own(s.install.libraries.begin(),
                          s.install.libraries.begin() +
                              static_cast<std::ptrdiff_t>(s.own_libraries));
    auto look = [own = std::move(own)]() -> Result<std::optional<fs::path>, mods::SteamFileError> {
        try {
            return mods::find_dayz_folder(own);
        } catch (const std::exception& e) {
            return err(mods::SteamFileError::read(
                {}, fmt::format("the read failed unexpectedly: {}", e.what())));
        }
    };
    auto folder = co_await rt::spawn_blocking(std::move(look));
    if (!folder)
        co_return err(display_of(
            mods::SteamFileError::read({}, "the read failed unexpectedly: the work ended")));
    if (!*folder)
        co_return err(display_of(folder->error()));
    s.install.dayz_dir = std::move(**folder);
    co_return std::move(s.install);
}

boost::asio::awaitable<std::vector<Result<mods::InstalledMods, mods::SteamFileError>>>
read_library_mods(std::vector<fs::path> libraries) {
    using One = Result<mods::InstalledMods, mods::SteamFileError>;
    // Taken before the move below empties `libraries`; the failure path needs it.
    const std::size_t count = libraries.size();
    auto read = [libraries = std::move(libraries)] {
        std::vector<One> out;
        for (const auto& library : libraries) {
            // The try sits inside the loop, so a library that throws costs only its own entry and
            // the results keep the libraries' order.
            try {
                out.push_back(mods::scan_library_mods(library));
            } catch (const std::exception& e) {
                out.push_back(err(mods::SteamFileError::read(
                    {}, fmt::format("the read failed unexpectedly: {}", e.what()))));
            }
        }
        return out;
    };
    auto result = co_await rt::spawn_blocking(std::move(read));
    if (result)
        co_return std::move(*result);
    // If the job gave nothing, 3 libraries still yield 3 errors, so a caller can match results to
    // libraries by index.
    std::vector<One> failed;
    for (std::size_t i = 0; i < count; ++i)
        failed.push_back(
            err(mods::SteamFileError::read({}, "the read failed unexpectedly: the work ended")));
    co_return failed;
}

} // namespace tarnik::steam_install
