/*
 * Does the list's slow work away from its service: database reads and saves, waiting on the mods
 * link and reading shared files. The coroutines never take the ListState; they get handles and ids
 * by value and send what they found back as ListCommands, so the state stays with its one owner.
 * spawn_list_task starts a task on the state's executor. save_custom_order shares a
 * CustomOrderSaves with its saver under a mutex, so that one saver at a time writes the newest
 * order.
 */
#include "app/src/list/tasks.hpp"

#include "app/src/list/actions_dispatch.hpp"
#include "app/src/list/import.hpp"
#include "app/src/services/record_lookups.hpp"
#include "db/src/servers_groups.hpp"
#include "db/src/servers_mods.hpp"
#include "db/src/servers_order.hpp"
#include "db/src/session.hpp"
#include "db/src/settings.hpp"
#include "rt/src/log.hpp"
#include "rt/src/log_form.hpp"
#include "rt/src/runtime.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>

#include <spdlog/spdlog.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

namespace tarnik::app {

namespace asio = boost::asio;
using namespace boost::asio::experimental::awaitable_operators;

namespace {

auto& tasks_log() {
    // Looked up at the first use and kept for later calls.
    static auto log = tarnik::log::get("tarnik::list");
    return log;
}

} // namespace

// Without an executor the task is dropped before any of it has run, and only its name is logged.
void spawn_list_task(const ListState& state, std::string name, asio::awaitable<void> task) {
    if (!state.task_executor) {
        tasks_log()->debug("a background task has nowhere to run: {}", name);
        return;
    }
    rt::spawn_detached(state.task_executor, std::move(name), std::move(task));
}

namespace {

asio::awaitable<void> save_custom_orders_task(db::DatabaseService db,
                                              std::shared_ptr<CustomOrderSaves> saves) {
    for (;;) {
        std::vector<std::int64_t> ids;
        {
            // Finding nothing waiting and clearing the saving flag happen under one lock. An order
            // left just before is seen here, and one left just after finds the flag cleared and
            // starts a new saver. With two separate locks an order could slip in between and wait
            // with nobody to save it.
            std::lock_guard lock(saves->mutex);
            if (!saves->waiting) {
                saves->saving = false;
                co_return;
            }
            ids = std::move(*saves->waiting);
            saves->waiting.reset();
        }
        // The lock has been released by now, so a newer order can be left while this one is
        // written; the next turn of the loop picks it up.
        auto r = co_await db::save_custom_order(db, std::move(ids));
        // A failed save is logged and not tried again; the loop goes on to whatever order is
        // waiting.
        if (!r)
            tasks_log()->warn("the custom order couldn't be saved: {}", r.error().display());
    }
}

} // namespace

void save_custom_order(const ListState& state, std::vector<std::int64_t> ids) {
    // Checked before the saving flag is set, because only a running saver clears it: set without
    // an executor to run on, it would block later saves.
    if (!state.services || !state.order_saves || !state.task_executor)
        return;
    auto& saves = *state.order_saves;
    {
        std::lock_guard lock(saves.mutex);
        // Replaces an order that hasn't been taken yet. If A is being written when B and then C
        // arrive, B is overwritten and the running saver writes C after A.
        saves.waiting = std::move(ids);
        if (saves.saving)
            return;
        saves.saving = true;
    }
    spawn_list_task(state, "save_custom_order_task",
                    save_custom_orders_task(state.services->db, state.order_saves));
}

asio::awaitable<void> load_selection_mods(SharedServices services, rt::Sender<ListCommand> list,
                                          std::int64_t server_id) {
    std::vector<db::ServerMod> mods;
    // A failed read leaves the mods empty and the task goes on, so the list still gets its
    // message; the keys below are treated the same way.
    if (auto r = co_await db::load_server_mods(services.db, server_id))
        mods = std::move(r).value();
    std::vector<std::string> names;
    names.reserve(mods.size());
    for (const auto& m : mods)
        names.push_back(m.name.empty() ? std::to_string(m.workshop_id) : m.name);
    std::vector<std::string> keys;
    if (auto r = co_await db::load_server_keys(services.db, server_id))
        keys = std::move(r).value();
    std::int32_t to_download = 0;
    if (services.mods) {
        auto counting = services.mods->count_to_download(mods, keys);
        const auto n = co_await std::move(counting);
        // Without a count the number stays 0. A count above 2147483647 is capped there before it
        // is narrowed to 32 bits.
        if (n)
            to_download = static_cast<std::int32_t>(
                std::min<std::size_t>(*n, std::numeric_limits<std::int32_t>::max()));
    }
    // The server's id goes along because the selection may have changed while the reads ran.
    list.send(cmd::SelectionModsLoaded{std::move(names), server_id, to_download});
}

asio::awaitable<void> selection_details_task(SharedServices services, rt::Sender<ListCommand> list,
                                             std::int64_t server_id) {
    co_await load_selection_mods(std::move(services), std::move(list), server_id);
}

// Answers with the same message as read_play_times_task, here with a single entry. The two reads
// are independent: if one fails, its field keeps its default and the entry is still sent.
asio::awaitable<void> read_played_server_task(db::DatabaseService db, std::int64_t account_id,
                                              std::int64_t server_id,
                                              rt::Sender<ListCommand> list) {
    PlayStats stats;
    stats.server_id = server_id;
    if (auto r = co_await db::load_play_time(db, account_id, server_id))
        stats.play_seconds = r.value();
    if (auto r = co_await db::load_saved_servers(db)) {
        if (auto s = take_server_by_id(std::move(r).value(), server_id))
            stats.last_played_at = s->last_played_at;
    }
    std::vector<PlayStats> all;
    all.push_back(stats);
    list.send(cmd::PlayStatsLoaded{std::move(all)});
}

// Reads all the saved servers and picks out the one asked for. Nothing is sent when the read fails
// or the id is no longer stored.
asio::awaitable<void> reload_server_task(db::DatabaseService db, std::int64_t server_id,
                                         rt::Sender<ListCommand> list) {
    auto r = co_await db::load_saved_servers(db);
    if (!r)
        co_return;
    if (auto s = take_server_by_id(std::move(r).value(), server_id))
        list.send(cmd::ServerChanged{std::make_unique<db::SavedServer>(std::move(*s))});
}

asio::awaitable<void> read_play_times_task(db::DatabaseService db, std::int64_t account_id,
                                           std::vector<std::int64_t> server_ids,
                                           rt::Sender<ListCommand> list) {
    std::vector<PlayStats> all;
    all.reserve(server_ids.size());
    // The reads go one after another. A failed one still adds its entry, with the default play
    // time, so the answer holds one entry for each id in the order given.
    for (auto id : server_ids) {
        PlayStats stats;
        stats.server_id = id;
        if (auto r = co_await db::load_play_time(db, account_id, id))
            stats.play_seconds = r.value();
        all.push_back(stats);
    }
    list.send(cmd::PlayStatsLoaded{std::move(all)});
}

asio::awaitable<void> mods_state_watcher(std::shared_ptr<ModsLink> mods,
                                         rt::Sender<ListCommand> list, rt::CancelToken stop) {
    if (!mods)
        co_return;
    // The mark to compare with: the state found at the start isn't announced, only changes from
    // it.
    auto mark = mods->state_mark();
    for (;;) {
        // The watcher holds the mods service it waits on, whose state then
        // never ends by itself: without the token it would keep the
        // program's work from ending.
        auto replaced = mods->state_replaced();
        auto stopped = stop.cancelled();
        // Whichever wait finishes first ends the other.
        auto woke = co_await (std::move(replaced) || std::move(stopped));
        // Index 0 is the wait for a new state. The stop token finishing first, or that wait giving
        // false, ends the watcher.
        if (woke.index() != 0 || !std::get<0>(woke))
            break;
        auto now = mods->state_mark();
        // A wake with the mark unchanged tells the list nothing. Several changes before the mark
        // is read come out as one message.
        if (now == mark)
            continue;
        mark = now;
        // A refused send means that the list has gone, so there is nobody left to watch for.
        if (!list.send(cmd::ModsStateChanged{}))
            co_return;
    }
}

asio::awaitable<void> reload_mod_lists_task(std::shared_ptr<ModsLink> mods) {
    if (!mods)
        co_return;
    auto r = co_await mods->reload_mod_lists();
    if (!r)
        tasks_log()->warn("the mods pipeline couldn't reload the servers' lists: {}", r.error());
}

asio::awaitable<void> reload_mod_lists_and_details_task(SharedServices services,
                                                        std::optional<std::int64_t> selected,
                                                        rt::Sender<ListCommand> list) {
    // Waited for first, so that the count of mods to download is asked for after the reload. A
    // failed reload is only logged and the details are read all the same. The link is copied here;
    // the services are moved only afterwards.
    co_await reload_mod_lists_task(services.mods);
    if (selected)
        co_await load_selection_mods(std::move(services), std::move(list), *selected);
}

asio::awaitable<void> load_groups_task(db::DatabaseService db, rt::Sender<ListCommand> list) {
    auto r = co_await db::load_server_groups(db);
    // A failed read sends nothing, so the groups the list already holds aren't replaced by an
    // empty set.
    if (r)
        list.send(cmd::GroupsLoaded{std::move(r).value()});
}

asio::awaitable<void> read_tnk_file_task(std::filesystem::path file, rt::Sender<ListCommand> list) {
    // The same bounded reader as an import: a stranger's file is refused
    // before it is read whole when it is too large.
    auto read = [file] { return read_share_file(file); };
    // Reading a file blocks, so it runs through spawn_blocking and the coroutine only waits for
    // it. The lambda holds its own copy of the path, as the log lines below still need it.
    auto r = co_await rt::spawn_blocking(std::move(read));
    // There are two results, one inside the other: the outer tells whether the blocking call came
    // through, the inner what read_share_file returned. A failure of either is logged and nothing
    // reaches the list.
    if (!r) {
        tasks_log()->warn("the .tnk file couldn't be read: {} file={}", "the reading failed",
                          log::debug_form(file.string()));
        co_return;
    }
    if (!*r) {
        tasks_log()->warn("the .tnk file couldn't be read: {} file={}", r->error(),
                          log::debug_form(file.string()));
        co_return;
    }
    list.send(cmd::Dialog{import_text_request(std::move(*r).value())});
}

} // namespace tarnik::app
