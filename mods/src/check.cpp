/*
 * Compares the uninstall marks with a fresh reading of the libraries, clears the marks of mods
 * subscribed again, then reloads, hashes and stores the outcome. The reading made here serves only
 * the marks; the names and the installed count come from the service's snapshot after the reload.
 * A library that can't be read or a database call that fails is logged, and the run goes on.
 */
#include "mods/src/check.hpp"
#include "rt/src/numbers.hpp"

#include "db/src/mod_store.hpp"
#include "mods/src/scan.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/text.hpp"

#include <limits>

namespace tarnik::mods {

namespace asio = boost::asio;

namespace {

const std::shared_ptr<spdlog::logger>& check_log() {
    static const auto log = tarnik::log::get("tarnik_mods::check");
    return log;
}

} // namespace

asio::awaitable<ModCheckRun> check_installed_mods(std::shared_ptr<ModsService> svc) {
    ModCheckRun run;
    LibraryList libraries = svc->libraries;
    auto read_all = [libraries] {
        std::vector<Result<InstalledMods, SteamFileError>> out;
        // A failed library adds its error instead of being skipped, so that index i below still
        // matches `libraries[i]`.
        for (const auto& lib : libraries)
            out.push_back(read_library(lib));
        return out;
    };
    auto readings = co_await rt::spawn_blocking(std::move(read_all));
    InstalledMods reading;
    for (std::size_t i = 0; i < libraries.size(); ++i) {
        const std::string library = utf8_lossy(libraries[i].native());
        // Without a job result there is nothing to index, so each library in turn is listed as
        // unreadable. A mod found only in an unreadable library keeps its mark.
        if (!readings) {
            check_log()->warn("the installed-mods check couldn't read a library: the blocking job "
                              "ended without a result library={}",
                              library);
            run.unreadable.push_back(library);
            continue;
        }
        auto& r = (*readings)[i];
        if (!r) {
            check_log()->warn("the installed-mods check couldn't read a library: {} library={}",
                              r.error().display(), library);
            run.unreadable.push_back(library);
            continue;
        }
        merge_installed_mods(reading, std::move(*r));
    }

    std::vector<std::uint64_t> cleared;
    {
        auto held = co_await svc->lock.acquire();
        auto& marks = svc->state.uninstalled_marks;
        for (auto it = marks.begin(); it != marks.end();) {
            const auto m = reading.find(*it);
            // Being in the reading isn't enough: a mod whose files remain but which has no
            // subscriber stays marked.
            if (m != reading.end() && m->second.subscribed_by) {
                cleared.push_back(*it);
                // `erase` returns the next element, so only the other branch steps forward;
                // stepping from an erased iterator would be undefined.
                it = marks.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (!cleared.empty()) {
        std::vector<std::int64_t> ids;
        // Ids beyond the signed 64-bit range are left out, since the cast would turn them into
        // negative ids.
        for (auto id : cleared)
            if (id <= rt::i64_max)
                ids.push_back(static_cast<std::int64_t>(id));
        auto r = co_await db::mark_mods_unsubscribed(svc->db, std::move(ids), false);
        if (!r)
            check_log()->warn("the installed-mods check couldn't clear the uninstalled marks: {}",
                              r.error().display());
    }

    // Comes after the marks are cleared, so that the snapshot below can name the mods that show
    // again.
    co_await reload_installed_mods(*svc);
    co_await hash_installed_mods(*svc, std::nullopt, rt::CancelToken(), false);

    const auto snap = svc->snapshot();
    std::map<std::uint64_t, std::string> names;
    for (const auto& row : snap->rows) {
        if (row->installed)
            ++run.installed;
        names.emplace(row->workshop_id, row->name);
    }
    for (auto id : cleared) {
        const auto n = names.find(id);
        // A cleared mod without a row is still reported, with its id as its name: 1000042 becomes
        // "1000042".
        run.found.push_back(FoundMod{id, n != names.end() ? n->second : std::to_string(id)});
    }
    check_log()->info("the installed-mods check ran installed={} marks_cleared={} unreadable={}",
                      run.installed, cleared.size(), run.unreadable.size());

    run.checked_at = svc->clock->unix_ms();
    std::vector<db::ModCheckFound> found;
    for (const auto& f : run.found)
        if (f.workshop_id <= rt::i64_max)
            found.push_back(db::ModCheckFound{static_cast<std::int64_t>(f.workshop_id), f.name});
    auto stored = co_await db::store_mod_check_result(svc->db, std::move(found), run.unreadable,
                                                      run.checked_at, run.installed);
    if (!stored)
        check_log()->warn("the installed-mods check ran but its result couldn't be kept: {}",
                          stored.error().display());
    co_return run;
}

} // namespace tarnik::mods
