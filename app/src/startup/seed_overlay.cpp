/*
 * Gives the first saved server an overlay layout of its own with two items, so it has to run after
 * servers have been stored. It stops without a log line when the count is zero, when overlay items
 * exist, when no server is saved, or when either load fails. Only a failed save is logged.
 */
#include "app/src/startup/seeding.hpp"

#include "app/src/overlay/frame.hpp"
#include "db/src/overlay.hpp"
#include "db/src/servers.hpp"
#include "rt/src/log.hpp"

namespace tarnik::app {

namespace {

const std::shared_ptr<spdlog::logger>& seed_overlay_log() {
    static const auto log = tarnik::log::get("tarnik");
    return log;
}

} // namespace

boost::asio::awaitable<void> seed_demo_overlay(db::DatabaseService db, std::uint64_t count) {
    if (count == 0)
        co_return;
    auto items = co_await db::count_overlay_items(db);
    // A failed count ends here too, so a store that can't be read isn't taken for an empty one.
    if (!items || *items != 0)
        co_return; // only an empty store gets the demonstration layout
    auto servers = co_await db::load_saved_servers(db);
    if (!servers || servers->empty())
        co_return;
    std::vector<db::OverlayItem> layout(2);
    layout[0].template_text = "{server} · {players}/{maxplayers}{ · {ping} ms}";
    layout[0].anchor = 0;
    layout[0].offset_x = 10;
    layout[0].offset_y = 10;
    layout[1].template_text = "{time} {phase}{ · reboot in {reboot}}";
    layout[1].anchor = 8;
    layout[1].offset_x = 10;
    layout[1].offset_y = 40;
    auto step = db::save_overlay_layout(db, db::OverlayOwner::server(servers->front().id),
                                        overlay::default_overlay_style(), std::move(layout));
    auto saved = co_await std::move(step);
    if (!saved)
        seed_overlay_log()->warn("the demonstration overlay couldn't be saved: {}",
                                 saved.error().display());
}

} // namespace tarnik::app
