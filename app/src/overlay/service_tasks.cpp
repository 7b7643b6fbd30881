/*
 * Coroutines that do the overlay service's slow work, reading and saving designs or waiting, and
 * send the outcome back as a command. They never touch the service's state: what they need comes
 * in as parameters, and only the message carries results out. Those parameters are taken by value
 * because the tasks run detached and may outlive the caller's variables. A failed read of scopes
 * or items ends the task without a message, so the editor stays as it is.
 */
#include "app/src/overlay/service_tasks.hpp"

#include "app/src/overlay/frame.hpp"
#include "db/src/offline.hpp"
#include "db/src/overlay.hpp"
#include "db/src/servers.hpp"
#include "db/src/servers_groups.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"

#include <spdlog/spdlog.h>

namespace tarnik::app::overlay {

namespace asio = boost::asio;
using namespace overlay_cmd;

namespace {

const std::shared_ptr<spdlog::logger>& service_tasks_log() {
    static const auto log = tarnik::log::get("tarnik::overlay");
    return log;
}

} // namespace

asio::awaitable<void> load_scopes_task(db::DatabaseService db, rt::Sender<OverlayCommand> out) {
    ScopesLoaded loaded;
    // The global entry comes first, and the order is fixed: with two groups, index 0 is global, 1
    // and 2 are the groups, and 3 is the first server.
    loaded.scopes.push_back({0, 0, {}});
    auto groups = co_await db::load_server_groups(db);
    auto servers = co_await db::load_saved_servers(db);
    auto profiles = co_await db::load_offline_profiles(db);
    if (!groups || !servers || !profiles)
        co_return; // the editor keeps what it has
    for (const auto& g : *groups)
        loaded.scopes.push_back({1, g.id, g.name});
    for (const auto& s : *servers)
        loaded.scopes.push_back({2, s.id, s.name});
    for (const auto& p : *profiles)
        loaded.scopes.push_back({3, p.id, p.name});
    // The servers are moved out only now, after the loop above has read their ids and names.
    loaded.preview_servers = std::move(*servers);
    out.send(std::move(loaded));
}

// The editor's design of a scope: its own items, or the global ones.
asio::awaitable<void> load_design_task(db::DatabaseService db, db::OverlayOwner owner,
                                       bool global_only, rt::Sender<OverlayCommand> out) {
    DesignLoaded d;
    auto style = co_await db::load_overlay_style(db);
    // The style is read without an owner, so every scope gets the same one. A failed read falls
    // back to the defaults instead of ending the task.
    d.style = style ? std::move(*style) : default_overlay_style();
    if (!global_only) {
        auto own = co_await db::load_owner_overlay_items(db, owner);
        if (!own)
            co_return;
        // Must be worked out before the move below, which takes the items out of `own`.
        d.has_own = owner.kind != db::OverlayOwner::Kind::Global && !own->empty();
        d.items = std::move(*own);
    }
    auto counts = co_await db::count_overlay_layouts(db);
    if (counts)
        d.counts = *counts;
    // Reached for a scope without items and for `global_only`. The global list may be empty as
    // well; the DesignLoaded handler then puts in the default design.
    if (d.items.empty()) {
        d.has_own = false;
        auto global = co_await db::load_owner_overlay_items(db, db::OverlayOwner::global());
        if (!global)
            co_return;
        d.items = std::move(*global);
    }
    out.send(std::move(d));
}

asio::awaitable<void> save_task(db::DatabaseService db, db::OverlayOwner owner,
                                db::OverlayStyle style, std::vector<db::OverlayItem> items,
                                AppPosts window, rt::Sender<OverlayCommand> out) {
    auto step = db::save_overlay_layout(db, owner, std::move(style), std::move(items));
    auto saved = co_await std::move(step);
    // Without Saved the service keeps its dirty flag and the edits, so the user can try again.
    if (!saved) {
        service_tasks_log()->warn("the overlay couldn't be saved: {}", saved.error().display());
        show_toast(window, static_cast<std::int32_t>(ui::ToastKind::OverlayNotSaved), {});
        co_return;
    }
    show_toast(window, static_cast<std::int32_t>(ui::ToastKind::OverlaySaved), {});
    out.send(Saved{});
}

asio::awaitable<void> flash_task(std::shared_ptr<rt::Clock> clock, std::chrono::milliseconds wait,
                                 rt::Sender<OverlayCommand> out) {
    // The task holds its own share of the clock, which keeps it alive through the wait.
    co_await clock->sleep_until(clock->now() + wait);
    out.send(TestFlashEnd{});
}

void spawn_overlay_task(const boost::asio::any_io_executor& ex, std::string name,
                        boost::asio::awaitable<void> task) {
    rt::spawn_detached(ex, std::move(name), std::move(task));
}

} // namespace tarnik::app::overlay
