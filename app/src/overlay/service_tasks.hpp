#pragma once
// The overlay service's side tasks: each reads or writes the store, or
// waits, and reports back on the service's own channel. Apart from the
// service's commands, so that the two compile side by side.

#include "app/src/overlay/command.hpp"
#include "app/src/services/app_window.hpp"
#include "db/src/service.hpp"
#include "rt/src/channel.hpp"
#include "rt/src/clock.hpp"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace tarnik::app::overlay {

// Runs a side task or a session on `ex`, detached.
void spawn_overlay_task(const boost::asio::any_io_executor& ex, std::string name,
                        boost::asio::awaitable<void> task);

// Sends ScopesLoaded: everywhere, then the groups, saved servers and
// offline profiles; nothing when a read fails.
boost::asio::awaitable<void> load_scopes_task(db::DatabaseService db,
                                              rt::Sender<OverlayCommand> out);

// Sends DesignLoaded: the global style and the scope's own items (none
// when `global_only`), or the global items when it has none.
boost::asio::awaitable<void> load_design_task(db::DatabaseService db, db::OverlayOwner owner,
                                              bool global_only, rt::Sender<OverlayCommand> out);

// Saves the scope's layout; shows the saved or failed notice, and sends
// Saved after a save.
boost::asio::awaitable<void> save_task(db::DatabaseService db, db::OverlayOwner owner,
                                       db::OverlayStyle style, std::vector<db::OverlayItem> items,
                                       AppPosts window, rt::Sender<OverlayCommand> out);

// Sends TestFlashEnd after `wait`.
boost::asio::awaitable<void> flash_task(std::shared_ptr<rt::Clock> clock,
                                        std::chrono::milliseconds wait,
                                        rt::Sender<OverlayCommand> out);

} // namespace tarnik::app::overlay
