/*
 * Ends Steam subscriptions through the helper and carries the result through to disk, database and
 * memory. One map of outcomes by id runs through all the steps: ask_steam fills it, the ids it
 * calls Unsubscribed are the only ones whose folders are waited for and deleted, and a folder that
 * stays turns its outcome into FilesStayed before the ids to record are picked. The service's lock
 * is held only while its state is copied or changed, not while the helper, the disk or the
 * database is waited for. The report goes out last.
 */
#include "mods/src/uninstall.hpp"
#include "rt/src/numbers.hpp"

#include "db/src/mod_store.hpp"
#include "mods/src/installed_mods.hpp"
#include "mods/src/link.hpp"
#include "mods/src/remove.hpp"
#include "mods/src/scan.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"
#include "steam-op-client/src/client.hpp"
#include "steam-op-client/src/steam_op.hpp"

#include <algorithm>
#include <limits>

namespace tarnik::mods {

namespace fs = std::filesystem;
namespace asio = boost::asio;
namespace sc = steam_op_client;
namespace ev = steam_op::ev;
namespace uo = uninstall_outcome;

namespace {

const std::shared_ptr<spdlog::logger>& uninstall_log() {
    static const auto log = tarnik::log::get("tarnik_mods::uninstall");
    return log;
}

using Outcomes = std::map<std::uint64_t, UninstallOutcome>;

// Runs the helper's unsubscribe and reads its answers.
asio::awaitable<Outcomes> ask_steam(std::shared_ptr<sc::SteamOpClient> helper,
                                    std::vector<std::uint64_t> ids) {
    Outcomes outcomes;
    // emplace leaves an existing entry alone, so this fails only the ids still without an answer.
    // If 1 of the ids 1, 2 and 3 has been answered, 2 and 3 become Failed and 1 keeps its outcome.
    auto fail_all_open = [&](const std::string& message) {
        for (auto id : ids)
            outcomes.emplace(id, uo::Failed{message});
    };
    // Starts out as the error that stands when there is no helper, so both ways of not starting
    // share the branch below.
    Result<sc::SteamOp, sc::SteamOpError> started =
        err(sc::SteamOpError{sc::SteamOpError::Kind::Start, "no Steam helper is set up"});
    if (helper) {
        steam_op::Request request = steam_op::req::Unsubscribe{ids};
        auto start = sc::start_steam_op(helper, std::move(request));
        started = co_await std::move(start);
    }
    if (!started) {
        fail_all_open("the Steam helper couldn't start: " + started.error().display());
        co_return outcomes;
    }
    sc::SteamOp op = std::move(started).value();
    // Answers about ids nobody asked for are ignored; they would otherwise add outcomes, and an
    // Unsubscribed one could get a folder deleted.
    const std::set<std::uint64_t> asked(ids.begin(), ids.end());
    for (;;) {
        auto next = co_await sc::next_event(op);
        if (!next)
            break;
        if (const auto* item = std::get_if<ev::Item>(&*next)) {
            if (!asked.count(item->id))
                continue;
            // The state is a list of words, and the item still counts as subscribed if that word
            // is anywhere in it.
            const bool subscribed =
                std::find(item->state.begin(), item->state.end(),
                          steam_op::ItemStateWord::Subscribed) != item->state.end();
            if (subscribed)
                outcomes[item->id] = uo::StillSubscribed{};
            else
                outcomes[item->id] = uo::Unsubscribed{};
        } else if (const auto* failed = std::get_if<ev::ItemFailed>(&*next)) {
            if (asked.count(failed->id))
                outcomes[failed->id] = uo::Failed{failed->message};
        } else if (const auto* error = std::get_if<ev::Error>(&*next)) {
            // The loop goes on after a general error, and a later answer for an id still
            // overwrites the failure set here.
            fail_all_open(error->message);
        }
    }
    // Waited for so that the helper is wound up before the outcomes are used. Its result is
    // dropped, since the outcomes come from the events.
    auto finishing = sc::finish(std::move(op));
    (void)co_await std::move(finishing);
    // After this, each id asked for has an outcome, which the final report depends on.
    fail_all_open("the Steam helper ended without an answer");
    co_return outcomes;
}

// False for an empty map, so with nothing to remove the wait ends at its first look.
bool any_present(const std::map<std::uint64_t, fs::path>& folders) {
    return std::any_of(folders.begin(), folders.end(),
                       [](const auto& f) { return path_present(f.second); });
}

} // namespace

// The arguments are held by value because the coroutine outlives the call that made it; the shared
// pointer keeps the service alive across each suspension.
asio::awaitable<void> uninstall_mods_via_helper(std::vector<std::uint64_t> ids,
                                                std::optional<fs::path> dayz_folder,
                                                std::shared_ptr<ModsService> svc,
                                                TaskResultSink report) {
    auto asking = ask_steam(svc->helper, ids);
    Outcomes outcomes = co_await std::move(asking);

    std::map<std::uint64_t, fs::path> folders;
    {
        // The folders are copied out so that the lock is free during the wait. An unsubscribed id
        // that isn't in the index gets no folder, hence nothing to wait for or delete, but keeps
        // its outcome.
        auto held = co_await svc->lock.acquire();
        for (const auto& [id, o] : outcomes) {
            if (!std::holds_alternative<uo::Unsubscribed>(o))
                continue;
            if (const auto m = svc->state.index.installed.find(id);
                m != svc->state.index.installed.end())
                folders.emplace(id, m->second.folder);
        }
    }

    // Steam removes an unsubscribed mod's files itself, given a moment.
    auto& clock = *svc->clock;
    const auto deadline = clock.now() + svc->uninstall_wait;
    for (;;) {
        // Takes its own copy of the map, as it runs on the blocking pool.
        auto look = [folders] { return any_present(folders); };
        auto present = co_await rt::spawn_blocking(std::move(look));
        // A look that ended without a result counts as "maybe still there" and the wait goes on,
        // up to the deadline.
        if ((present && !*present) || clock.now() >= deadline)
            break;
        // The last sleep is cut to the deadline: with a wait of 10 s and a poll of 4 s, the looks
        // fall at about 0, 4, 8 and 10 s.
        const auto until = std::min(deadline, clock.now() + svc->uninstall_poll);
        co_await clock.sleep_until(until);
    }

    const RemovalGuard guard = svc->removal_guard();
    for (const auto& [id, folder] : folders) {
        auto remove = [guard, id, folder]() -> std::pair<bool, std::optional<std::string>> {
            // Steam may have removed the folder since the last look; then there is nothing to
            // delete and nothing to log.
            if (!path_present(folder))
                return {false, std::nullopt};
            uninstall_log()->info(
                "Steam hasn't removed the unsubscribed mod's files; deleting them id={}", id);
            std::optional<std::string> message;
            if (auto r = remove_mod_folder_guarded(guard, folder, id); !r)
                message = r.error().display();
            // What counts is whether the folder is still there afterwards, not whether the removal
            // reported an error; the message only explains a folder that stayed.
            return {path_present(folder), message};
        };
        auto done = co_await rt::spawn_blocking(std::move(remove));
        std::optional<std::string> message;
        bool stayed = false;
        if (!done) {
            message = "deleting stopped: the blocking job ended without a result";
            stayed = path_present(folder);
        } else {
            stayed = done->first;
            message = done->second;
        }
        if (!stayed)
            continue;
        const std::string why = message.value_or("the folder is still there");
        uninstall_log()->warn("the uninstalled mod's files stayed: {} id={}", why, id);
        // Replacing Unsubscribed here also keeps the id out of to_record below, so a mod whose
        // files remain isn't marked uninstalled.
        outcomes[id] = uo::FilesStayed{why};
    }

    std::vector<std::int64_t> to_record;
    for (const auto& [id, o] : outcomes) {
        if (std::holds_alternative<uo::Unsubscribed>(o)) {
            // The database takes signed ids. A larger one would turn negative in the cast, so it
            // is left unrecorded.
            if (id <= rt::i64_max)
                to_record.push_back(static_cast<std::int64_t>(id));
        } else if (std::holds_alternative<uo::StillSubscribed>(o)) {
            uninstall_log()->info("Steam still has the mod subscribed; its files stay id={}", id);
        } else if (const auto* f = std::get_if<uo::Failed>(&o)) {
            uninstall_log()->warn("Steam didn't unsubscribe the mod: {} id={}", f->message, id);
        }
    }
    if (!to_record.empty()) {
        // A failed write is only logged: the marks in memory are still set, and the outcomes don't
        // change.
        auto marked = co_await db::mark_mods_unsubscribed(svc->db, to_record, true);
        if (!marked)
            uninstall_log()->warn("the uninstalled mods couldn't be recorded: {}",
                                  marked.error().display());
        auto held = co_await svc->lock.acquire();
        for (auto id : to_record)
            svc->state.uninstalled_marks.insert(static_cast<std::uint64_t>(id));
    }

    // Has to follow the deletions, so that the removed folders are gone when the mods are read
    // again.
    co_await reload_installed_mods(*svc);

    // Also after the deletions, since a link is dead only once its target has gone.
    if (dayz_folder) {
        auto sweep = [folder = *dayz_folder] { return remove_dead_workshop_links(folder); };
        auto swept = co_await rt::spawn_blocking(std::move(sweep));
        if (!swept)
            uninstall_log()->warn(
                "removing the !Workshop links stopped: the blocking job ended without "
                "a result");
        else if (!*swept)
            uninstall_log()->warn("the uninstalled mods' !Workshop links couldn't be removed: {}",
                                  swept->error().display());
        else
            uninstall_log()->debug("!Workshop links to uninstalled mods removed n={}",
                                   swept->value());
    }

    // An empty sink would throw when called, hence the check. The sink's answer is ignored because
    // no work is left to stop.
    if (report)
        (void)report(UninstallFinished{std::move(outcomes)});
}

} // namespace tarnik::mods
