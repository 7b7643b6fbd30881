/*
 * Updates mods: backs up the versions about to be replaced if backups are set up, downloads the
 * batch while its progress is relayed, then reads and hashes the installed mods again. Each mod's
 * progress lives in the service's index from before the download until the batch has ended, and is
 * erased then whatever the result. The service's lock guards that index and is taken for short
 * edits only, not across the copying or the download. Backup trouble is logged and doesn't hold up
 * the update.
 */
#include "mods/src/update.hpp"
#include "rt/src/numbers.hpp"

#include "db/src/mod_store.hpp"
#include "mods/src/mod_copy.hpp"
#include "mods/src/scan.hpp"
#include "rt/src/cancel.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/text.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <fmt/format.h>

#include <limits>

namespace tarnik::mods {

namespace fs = std::filesystem;
namespace asio = boost::asio;
using namespace asio::experimental::awaitable_operators;

namespace {

const std::shared_ptr<spdlog::logger>& update_log() {
    static const auto log = tarnik::log::get("tarnik_mods::update");
    return log;
}

// Settle waits and attempts as the launch's updates use them.
constexpr auto settle_quiet = std::chrono::seconds(5);
constexpr auto settle_limit = std::chrono::seconds(600);
constexpr std::uint32_t attempts = 3;

// What back_up copies out under the lock for one mod, so that the slow copying can run without it.
struct Candidate {
    std::uint64_t id = 0;
    std::uint32_t hash = 0;
    fs::path folder;
};

// Borrows the service by reference, which holds because update_mods awaits it while owning the
// shared pointer.
asio::awaitable<void> back_up(ModsService& svc, BackupSettings settings,
                              std::vector<std::uint64_t> ids) {
    std::vector<Candidate> candidates;
    {
        auto held = co_await svc.lock.acquire();
        const auto& s = svc.state;
        for (auto id : ids) {
            const auto h = s.index.hashes.find(id);
            const auto m = s.index.installed.find(id);
            // All three are needed: a mod that isn't outdated has nothing to save, the hash
            // identifies the version kept, and the install entry gives the folder. A mod without a
            // known hash is updated without a backup.
            if (is_outdated(s, id) && h != s.index.hashes.end() && m != s.index.installed.end())
                candidates.push_back(Candidate{id, h->second, m->second.folder});
        }
    }
    for (const auto& c : candidates) {
        auto copy = [root = settings.folder, c] {
            return backup_mod_folder(root, c.id, c.hash, c.folder);
        };
        auto made = co_await rt::spawn_blocking(std::move(copy));
        // Two layers of failure: here the job itself gave no result, below it ran and the backup
        // failed. Either way the next mod gets its turn.
        if (!made) {
            update_log()->warn("the backup stopped: the blocking job ended without a result id={}",
                               c.id);
            continue;
        }
        if (!*made) {
            update_log()->warn("the mod couldn't be backed up before its update: {} id={}",
                               made->error().display(), c.id);
            continue;
        }
        const BackupFolder folder = std::move(*made).value();
        db::ModBackup row;
        row.workshop_id = c.id > rt::i64_max ? 0 : static_cast<std::int64_t>(c.id);
        row.mod_hash = c.hash;
        row.backup_path = utf8_lossy(folder.path.native());
        row.original_path = utf8_lossy(c.folder.native());
        row.created_at = svc.clock->unix_ms();
        // Clamped to the largest signed value, because a plain cast of a bigger size would come
        // out negative.
        row.size = folder.size > rt::i64_max ? std::numeric_limits<std::int64_t>::max()
                                             : static_cast<std::int64_t>(folder.size);
        // Must be made before the row is moved into the store call.
        const KeptVersion kept = kept_version_from_row(row);
        auto stored = co_await db::store_mod_backup(svc.db, std::move(row));
        if (!stored)
            update_log()->warn("the backup's record couldn't be stored: {} id={}",
                               stored.error().display(), c.id);
        // The index gets the backup even if its record couldn't be stored, since the copy does
        // exist on disk. It takes the place of the entry the mod had before.
        auto held = co_await svc.lock.acquire();
        svc.state.index.backups[c.id] = kept;
        svc.touch(c.id);
        update_log()->info("backed up the version an update replaces id={} hash={:08X} size={}",
                           c.id, c.hash, folder.size);
    }
}

// Turns the batch's progress into the mods' states and passes every event
// on; ends when the batch has ended.
asio::awaitable<void> relay(rt::Receiver<DownloadEvent> batch, ModsService& svc,
                            std::optional<rt::Sender<DownloadEvent>> caller) {
    for (;;) {
        auto next = co_await batch.receive();
        if (!next)
            break;
        // p points into the event, so the state is updated first and the event moved on to the
        // caller afterwards. The lock is released between the two.
        if (const auto* p = std::get_if<download_event::Progress>(&*next)) {
            auto held = co_await svc.lock.acquire();
            svc.state.index.downloads[p->id] = ModDownload{true, p->bytes, p->total};
            svc.touch(p->id);
            svc.publish();
        }
        // A caller that stopped listening doesn't end the loop: the mods' states still need the
        // remaining events.
        if (caller && !caller->send(std::move(*next)))
            update_log()->trace("download progress with nobody listening");
    }
}

} // namespace

asio::awaitable<DownloadResult> update_mods(std::shared_ptr<ModsService> svc,
                                            UpdateRequest request) {
    // Has to finish before the download starts, because the download replaces the files being
    // saved. The ids are copied since the request's own list is used again below.
    if (auto settings = svc->backup_settings()) {
        auto ids = request.ids;
        co_await back_up(*svc, *settings, std::move(ids));
    }

    DownloadJob job;
    {
        auto held = co_await svc->lock.acquire();
        auto& s = svc->state;
        for (auto id : request.ids) {
            steam_op::DownloadItem item{id, std::nullopt};
            // The expected time is passed on only if the Workshop entry was found and has one that
            // isn't negative; cast to unsigned, -1 would become 18446744073709551615.
            if (const auto w = s.index.workshop.find(id);
                w != s.index.workshop.end() && w->second.found && w->second.time_updated &&
                *w->second.time_updated >= 0)
                item.expect = static_cast<std::uint64_t>(*w->second.time_updated);
            job.items.push_back(item);
            // A blank entry marks the mod as part of the batch before its first progress event,
            // which then replaces it. One publish after the loop covers all of them.
            s.index.downloads[id] = ModDownload{};
            svc->touch(id);
        }
        svc->publish();
    }

    auto [events_tx, events_rx] = rt::channel<DownloadEvent>();
    job.settle_quiet = settle_quiet;
    job.settle_limit = settle_limit;
    job.attempts = attempts;
    job.helper = svc->helper;
    job.clock = svc->clock;
    // The sender moves into the job and none stays behind here, so relay's loop can end along with
    // the batch.
    job.events = std::move(events_tx);
    job.cancel = request.cancel;
    job.item_cancels = std::move(request.item_cancels);
    // A download still running as the program ends stops as a Cancel: the
    // helper would take its closing input as one anyway, and the shutdown
    // doesn't wait on a download nobody will see end.
    const auto ending = rt::shutdown_token().on_cancel([cancel = request.cancel] { cancel.cancel(); });
    auto batch = run_mod_downloads(std::move(job));
    auto relaying = relay(std::move(events_rx), *svc, std::move(request.events));
    // Runs both side by side and resumes when both are done. One after the other, the progress
    // would reach the screen only once the download was over. relay returns nothing, so the
    // combined value is the batch's result alone.
    auto both = co_await (std::move(batch) && std::move(relaying));
    DownloadResult result = std::move(both);

    {
        // Done before the shutdown check, so no mod is left showing a download, also after a
        // failure or a cancel.
        auto held = co_await svc->lock.acquire();
        for (auto id : request.ids) {
            svc->state.index.downloads.erase(id);
            svc->touch(id);
        }
    }
    if (rt::shutdown_token().is_cancelled())
        co_return result; // the next start reads and hashes the mods
    // The folders may hold new versions now, so they are read before they are hashed. Both run
    // whatever the result says, as part of the batch may have succeeded. The hashing gets a fresh
    // token, so cancelling the request doesn't stop it.
    co_await reload_installed_mods(*svc);
    co_await hash_installed_mods(*svc, std::nullopt, rt::CancelToken(), false);
    co_return result;
}

} // namespace tarnik::mods
