/*
 * Chooses the folder each needed mod is linked to, runs the linking as a blocking job and then
 * records what the launch used. The plan is a set of copies taken from the service's state, so the
 * lock is held while planning but not during the file work. A linking error ends the coroutine
 * before anything is recorded. Errors while recording are only logged, because the links are in
 * place by then.
 */
#include "mods/src/launch_links.hpp"
#include "rt/src/numbers.hpp"

#include "db/src/mod_store.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"

#include <limits>

namespace tarnik::mods {

namespace fs = std::filesystem;
namespace asio = boost::asio;

namespace {

const std::shared_ptr<spdlog::logger>& launch_links_log() {
    static const auto log = tarnik::log::get("tarnik_mods::launch");
    return log;
}

// Compares text and asks the file system nothing, so links aren't resolved. The normal form makes
// "/k/./a" equal to "/k/a".
bool same_path(const fs::path& a, const fs::path& b) {
    return a.native() == b.native() || a.lexically_normal() == b.lexically_normal();
}

} // namespace

LaunchPlan plan_launch_links(const ModsState& s, const std::vector<ModState>& needed) {
    LaunchPlan plan;
    for (const auto& m : needed) {
        ModToLink link;
        link.workshop_id = m.workshop_id;
        const auto w = s.index.workshop.find(m.workshop_id);
        link.title = w != s.index.workshop.end() && w->second.found && !w->second.title.empty()
                         ? w->second.title
                         : m.name;
        const auto local = s.index.hashes.find(m.workshop_id);
        const auto kept = s.index.backups.find(m.workshop_id);
        const auto installed = s.index.installed.find(m.workshop_id);
        // Both tests must hold for the kept version: needed hash B, local hash A and a backup of B
        // give the backup's folder. A local hash of B, a backup of some C, or no local hash at all
        // falls through to the installed folder.
        if (local != s.index.hashes.end() && local->second != m.hash &&
            kept != s.index.backups.end() && kept->second.mod_hash == m.hash)
            link.folder = fs::path(kept->second.backup_path);
        else if (installed != s.index.installed.end())
            link.folder = installed->second.folder;
        // Otherwise no folder: the linking stops with FolderMissing for it.
        if (link.folder && kept != s.index.backups.end() &&
            same_path(*link.folder, fs::path(kept->second.backup_path)))
            plan.kept_used.emplace_back(m.workshop_id, link.title);
        plan.launch.push_back(std::move(link));
    }
    for (const auto& [id, m] : s.index.installed)
        plan.installed.push_back(ModToLink{mod_display_name(s, id), m.folder, id});
    return plan;
}

asio::awaitable<LinkResult<LaunchLinks>>
link_mods_for_launch(fs::path game_folder, std::shared_ptr<ModsService> svc,
                     std::optional<std::vector<ModState>> needed) {
    if (!needed)
        co_return LaunchLinks{game_folder, {}};
    LaunchPlan plan;
    {
        auto held = co_await svc->lock.acquire();
        plan = plan_launch_links(svc->state, *needed);
    }
    LibraryList libraries = svc->libraries;
    // The job owns copies of all it needs, as it runs outside this coroutine; plan.kept_used stays
    // behind for the records below.
    auto job = [libraries, game_folder, installed = plan.installed, launch = plan.launch] {
        return run_link_job(libraries, game_folder, installed, launch);
    };
    auto done = co_await rt::spawn_blocking(std::move(job));
    // Two layers can fail: the outer one when the job gave no result, the inner one when the
    // linking itself reported an error.
    if (!done)
        co_return err(ModLinkError::link_failed(
            {}, "linking failed unexpectedly: the blocking job ended without a result"));
    if (!*done)
        co_return err(std::move(*done).error());
    LaunchLinks links = std::move(*done).value();

    const std::int64_t now = svc->clock->unix_ms();
    for (const auto& [id, title] : plan.kept_used) {
        launch_links_log()->info(
            "using your previous version of {}: this server hasn't updated yet id={}", title, id);
        const std::int64_t stored = id > rt::i64_max ? 0 : static_cast<std::int64_t>(id);
        auto recorded = co_await db::record_mod_backup_use(svc->db, stored, now);
        if (!recorded)
            launch_links_log()->warn("the backup's use couldn't be recorded: {} id={}",
                                     recorded.error().display(), id);
        // The lock wasn't held during the database call, so the backup is looked up again and
        // skipped if it has gone.
        auto held = co_await svc->lock.acquire();
        if (auto k = svc->state.index.backups.find(id); k != svc->state.index.backups.end())
            k->second.used_at = now;
    }
    std::vector<std::int64_t> used;
    for (const auto& l : links.links)
        if (l.workshop_id <= rt::i64_max)
            used.push_back(static_cast<std::int64_t>(l.workshop_id));
    auto last_use =
        co_await db::record_mods_last_used(svc->db, std::move(used), svc->clock->unix_ms());
    if (!last_use)
        launch_links_log()->warn("couldn't record the mods' last use: {}",
                                 last_use.error().display());
    co_return links;
}

} // namespace tarnik::mods
