#pragma once
// The first-run setup service's state, owned by its one task.

#include "app/src/services/app_window.hpp"
#include "app/src/services/shared_services.hpp"
#include "app/src/settings/region.hpp"
#include "app/src/setup/command.hpp"
#include "app/src/setup/window.hpp"
#include "db/src/accounts.hpp"
#include "db/src/service.hpp"
#include "db/src/settings_save.hpp"
#include "rt/src/channel.hpp"

#include <boost/asio/any_io_executor.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace tarnik::app {

// One choice on its way to the store; the setup's choices are stored one
// at a time in the order they were made.
struct SetupSave {
    db::DatabaseService db;
    db::SettingChange change;
};

struct SetupState {
    std::optional<db::SteamAccount> account;
    // The name the flow ended with while no account (or no store) was
    // known: it is saved for the account once one is.
    std::optional<std::string> pending_player_name;
    std::optional<SteamInstall> install;
    SetupPosts window;
    // The window-wide posts (the page).
    AppPosts app_window;
    rt::Sender<SetupCommand> own_sender;
    std::optional<db::DatabaseService> database;
    std::function<steam_install::SteamStatus()> steam_status;
    std::function<std::uint64_t()> workshop_mods;
    // Started for --snapshots: the funding notice never shows.
    bool snapshot_mode = false;
    // The funding notice is up and not closed yet.
    bool funding_notice_up = false;
    // A finished flow's start choice and tour flag, waiting for the funding
    // notice to close.
    std::optional<std::pair<ui::FinishChoice, bool>> pending_start;

    boost::asio::any_io_executor task_executor;
    rt::Sender<SetupSave> saves;
    // Unix milliseconds now (db::now_unix_ms when empty).
    std::function<std::int64_t()> wall_clock;
    EnvReader env;
};

// What main gives the setup service.
struct SetupStateInit {
    SetupPosts window;
    AppPosts app_window;
    rt::Sender<SetupCommand> own_sender;
    boost::asio::any_io_executor task_executor;
    bool snapshot_mode = false;
};

// The state at start: no context yet. The save queue is started on
// `init.task_executor`.
SetupState make_setup_state(SetupStateInit init);

} // namespace tarnik::app
