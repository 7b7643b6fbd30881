#pragma once
// The accounts service's state, owned by its one task. Tasks it starts get
// copies and answer with an AccountsCommand.

#include "app/src/accounts/command.hpp"
#include "app/src/accounts/window.hpp"
#include "app/src/list_inbox/command.hpp"
#include "app/src/services/app_window.hpp"
#include "app/src/services/shared_services.hpp"
#include "app/src/services/watch_writers.hpp"
#include "db/src/accounts.hpp"
#include "db/src/service.hpp"
#include "rt/src/channel.hpp"
#include "steam-install/src/clock.hpp"
#include "steam-install/src/login_users.hpp"
#include "steam-install/src/watch_task.hpp"

#include <boost/asio/any_io_executor.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace tarnik::app {

// A switch of the Steam account in progress: the account to sign in as and
// the one signed in when it started (to go back to).
struct SwitchRecord {
    steam_install::LoginUser target;
    std::optional<steam_install::LoginUser> from;
};

// How long Steam may take to close after "-shutdown", and how long it may
// run during a switch without signing in as the target.
inline constexpr std::chrono::seconds steam_close_limit{60};
inline constexpr std::chrono::seconds switch_sign_in_limit{120};
// How often the relay reports Steam's state (and at most how often it
// looks for DayZ) when nothing changes.
inline constexpr std::chrono::seconds steam_relay_period{2};

struct AccountsState {
    // The last snapshot of Steam's state.
    steam_install::SteamStatus steam;
    // The folder below which the program makes DayZ profile folders.
    std::filesystem::path profiles_base;
    // The active account's DayZ profile folder as last worked out; empty
    // when its stored choice names no usable folder.
    std::filesystem::path resolved_folder;
    std::optional<SteamInstall> install;
    std::optional<db::SteamAccount> active;
    // The account chosen in the menu, waiting for confirmation.
    std::optional<steam_install::LoginUser> pending;
    std::optional<SwitchRecord> switching;
    // When Steam was first seen running during the current switch's wait.
    std::optional<std::chrono::steady_clock::time_point> switch_started;
    // A restart of Steam runs: one at a time.
    bool restart_running = false;
    // What a switch refused just before "-shutdown" gives back: the switch
    // that Back ended, and the panel the user confirmed in.
    std::optional<SwitchRecord> restore_on_refusal;
    ui::SwitchState reopen_on_refusal = ui::SwitchState::Switching;
    bool dayz_running = false;
    // Whether mods download or wait now (from the mods service's
    // snapshot), and what the window was last told of it.
    std::function<bool()> mods_busy;
    bool mods_busy_shown = false;
    // Where Steam's registry.vdf is copied before each write.
    std::filesystem::path backup_folder;

    AccountsPosts window;
    AppPosts app_window;
    rt::Sender<AccountsCommand> self_sender;
    rt::Sender<ListCommand> list_sender;
    // Where the active account is published at every switch (the services
    // that follow it read it there); none in a test that doesn't follow it.
    SharedWatchWriter<AccountValue> account_watch;
    std::optional<db::DatabaseService> db;
    // The status channel's writer, handed to the Steam watcher at the first
    // Init, and a reader to clone for the relay and each restart.
    std::optional<steam_install::SteamStatusSender> watch_sender;
    steam_install::SteamStatusReceiver watch;
    // The watcher's notice channel, handed to it at the first Init.
    std::optional<rt::Receiver<steam_install::SteamNotice>> watch_requests;

    boost::asio::any_io_executor task_executor;
    // The time of the switch's limits, the relay and the Steam watcher.
    std::shared_ptr<steam_install::SteamClock> clock;
    // The process table the Steam watcher reads Steam's processes from, and
    // the one the relay and a restart look for DayZ in (the launch's own).
    std::filesystem::path proc = "/proc";
    std::filesystem::path game_proc = "/proc";
};

// What main gives the accounts service.
struct AccountsStateInit {
    AccountsPosts window;
    AppPosts app_window;
    rt::Sender<AccountsCommand> self_sender;
    rt::Sender<ListCommand> list_sender;
    SharedWatchWriter<AccountValue> account_watch;
    boost::asio::any_io_executor task_executor;
    std::filesystem::path profiles_base;
    std::filesystem::path backup_folder;
    steam_install::SteamStatusSender watch_sender;
    rt::Receiver<steam_install::SteamNotice> watch_requests;
    std::filesystem::path game_proc = "/proc";
};

AccountsState make_accounts_state(AccountsStateInit init);

} // namespace tarnik::app
