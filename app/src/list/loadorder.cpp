/*
 * Builds the load order view of one saved server and posts it to the window. open_load_order reads
 * the list's state and copies what is needed into a LoadOrderJob, so load_order_task works without
 * touching that state. The task joins the server's stored mods with the installed ones by Workshop
 * id and keeps the order in which the database gave them.
 */
#include "app/src/list/loadorder.hpp"

#include "app/src/list/actions_posts.hpp"

#include "app/src/list/rows.hpp"
#include "app/src/list/state.hpp"
#include "app/src/list/tasks.hpp"
#include "app/src/view/display.hpp"
#include "db/src/servers_mods.hpp"

#include <limits>
#include <unordered_map>

namespace tarnik::app {

namespace {

namespace asio = boost::asio;

} // namespace

void open_load_order(ListState& state, std::int32_t row) {
    const auto id = list_visible_row_id(state, row);
    if (!id || !state.services)
        return;
    const auto* r = list_row_by_id(state, *id);
    if (!r)
        return;
    LoadOrderJob job;
    job.server_id = *id;
    job.name = r->server.name;
    job.address_line = address_line(r->server);
    job.mods_fetched_at = r->server.last_known.mods_fetched_at;
    // Taken when the view is asked for, so the age shown doesn't include the time the task takes.
    job.now_ms = state.wall_clock ? state.wall_clock() : db::now_unix_ms();
    // The cast gives null when the source can't list installed mods; the task then shows every mod
    // as missing.
    auto mods = std::dynamic_pointer_cast<InstalledModsSource>(state.services->mods);
    spawn_list_task(
        state, "load_order_task",
        load_order_task(std::move(job), state.services->db, std::move(mods), state.window));
}

asio::awaitable<void> load_order_task(LoadOrderJob job, db::DatabaseService db,
                                      std::shared_ptr<InstalledModsSource> mods, ListPosts window) {
    std::vector<db::ServerMod> server_mods;
    auto op = db::load_server_mods(db, job.server_id);
    // A failed load isn't reported here: the list stays empty and the view is still posted,
    // without rows.
    if (auto r = co_await std::move(op))
        server_mods = std::move(*r);
    std::unordered_map<std::uint64_t, InstalledModInfo> installed;
    if (mods) {
        for (auto& m : mods->installed_mods())
            installed.emplace(m.workshop_id, std::move(m));
    }

    LoadOrderView view;
    view.server_id = job.server_id;
    view.server_name = std::move(job.name);
    view.address_line = std::move(job.address_line);
    for (const auto& m : server_mods) {
        LoadOrderRow row;
        const auto id = static_cast<std::uint64_t>(m.workshop_id);
        const auto it = installed.find(id);
        // The installed title comes first, then the name stored with the server, then the id as
        // digits, so a row always has some text.
        if (it != installed.end() && it->second.title && !it->second.title->empty())
            row.name = *it->second.title;
        else if (!m.name.empty())
            row.name = m.name;
        else
            row.name = std::to_string(id);
        if (it != installed.end()) {
            row.state = static_cast<std::int32_t>(it->second.state);
            row.size = format_byte_size(it->second.size);
        } else {
            row.state = static_cast<std::int32_t>(ui::ModStatus::Missing);
            row.size = format_byte_size(std::nullopt);
        }
        view.rows.push_back(std::move(row));
    }
    // Age in whole seconds: fetched at 1000 ms and opened at 61500 ms gives 60. It is clamped to
    // 32 bits before the cast, and is negative if the clock was set back. Without a fetch time
    // age_s keeps its default.
    if (job.mods_fetched_at) {
        const std::int64_t age = (job.now_ms - *job.mods_fetched_at) / 1000;
        view.age_s = age > std::numeric_limits<std::int32_t>::max()
                         ? std::numeric_limits<std::int32_t>::max()
                     : age < std::numeric_limits<std::int32_t>::min()
                         ? std::numeric_limits<std::int32_t>::min()
                         : static_cast<std::int32_t>(age);
    }
    post_to_actions(window, [view = std::move(view)](ActionsWindow& w) mutable {
        w.load_order(std::move(view));
    });
}

} // namespace tarnik::app
