#pragma once
// The tray service: it keeps the tray icon's menu and tooltip current (every
// 15 s once the list has attached it), announces mod updates, a ready update
// and the window closing into the tray, and carries out the menu's entries
// by sending the other services their commands.

#include "app/src/launch/command.hpp"
#include "app/src/list_inbox/command.hpp"
#include "app/src/services/app_window.hpp"
#include "app/src/tray/command.hpp"
#include "app/src/tray/desktop.hpp"
#include "mods/src/service.hpp"
#include "rt/src/channel.hpp"
#include "rt/src/clock.hpp"
#include "rt/src/watch.hpp"
#include "steam-install/src/watch_task.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tarnik::rt {
class Runtime;
}

namespace tarnik::app::tray {

struct TrayStateInit {
    std::shared_ptr<TrayDesktop> desktop;
    AppPosts app_window; // show the window, the quit question, quit
    rt::Sender<ListCommand> list;
    // Update mods runs the outdated mods' download through the launch's fix.
    std::optional<rt::Sender<LaunchCommand>> launch;
    std::optional<steam_install::SteamStatusReceiver> steam;
    std::function<void()> start_steam; // the accounts service
    // Whether a tray icon is in place; the close-to-tray flag holds only
    // with one.
    std::function<void(bool)> set_close_to_tray;
    std::function<std::int64_t()> wall_clock;
    // Where the store's reads and writes run.
    boost::asio::any_io_executor executor;
    // The mods' snapshots; empty: the mods service's, from Attach.
    std::optional<rt::WatchReceiver<mods::SnapshotPtr>> mods;
};

struct TrayState {
    TrayStateInit init;
    rt::Sender<TrayCommand> own;
    std::optional<std::int64_t> account;
    std::optional<db::DatabaseService> db;
    std::optional<rt::WatchReceiver<mods::SnapshotPtr>> mods;
    // The mods service from Attach, whose Workshop check the menu runs.
    std::shared_ptr<mods::ModsService> mods_service;
    std::optional<std::int64_t> last_notified_check;
    std::vector<TrayPlayEntry> play_entries;
    std::vector<OutdatedMod> outdated_mods;
    bool notify_mod_updates = true;
    bool tray_note_shown = false;
    bool note_read = false;
    // Refreshes run once Attach has come.
    bool attached = false;
};

TrayState make_tray_state(TrayStateInit init, rt::Sender<TrayCommand> own);

// Handles one command; the store is read in tasks that answer with Loaded.
void tray_dispatch(TrayState& state, TrayCommand command);
// A refresh: reads the store (answered with Loaded) once attached.
void tray_refresh(TrayState& state);

// How the updates service tells the tray of a downloaded update: UpdateReady
// on the tray's channel (dropped once the tray has gone).
std::function<void(std::string version)> update_ready_to(rt::Sender<TrayCommand> tray);

// The service with its 15 s refresh.
void spawn_tray_service(rt::Runtime& runtime, TrayStateInit init, rt::Sender<TrayCommand> own,
                        rt::Receiver<TrayCommand> commands,
                        std::chrono::milliseconds refresh = std::chrono::seconds(15),
                        std::shared_ptr<rt::Clock> clock = nullptr);

} // namespace tarnik::app::tray
