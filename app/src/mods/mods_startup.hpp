#pragma once
// Bringing up the mods service at start-up: the one ModsService for the
// Steam in use, filled from the store before its first list reload, the
// backup settings in force, and the wiring of the installed-mods check
// service to the window's three check actions.

#include "app/src/mods/modcheck.hpp"
#include "app/src/services/app_window.hpp"
#include "db/src/service.hpp"
#include "db/src/settings.hpp"
#include "mods/src/service.hpp"
#include "rt/src/cancel.hpp"
#include "rt/src/channel.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tarnik::rt {
class Runtime;
}

namespace tarnik::steam_op_client {
struct SteamOpClient;
}

namespace tarnik::app {

// The mod-backup settings in force for an account (or the global row
// alone): each value from the account's row where it sets one, else the
// global row's. None while backups are off. The folder defaults to
// "backups" in the data folder; days outside 1 to 2^32-1 count as 7.
std::optional<mods::BackupSettings>
effective_mod_backup_setting(const db::Settings& settings, std::optional<std::int64_t> account,
                             const std::filesystem::path& data_folder);

struct ModsServiceInputs {
    db::DatabaseService db;
    // This Steam's libraries, then other Steams' it can see; the root first.
    mods::LibraryList libraries;
    // How many of `libraries` are this Steam's own (all when unknown).
    std::size_t own_libraries = static_cast<std::size_t>(-1);
    std::filesystem::path data_folder;
    std::shared_ptr<steam_op_client::SteamOpClient> helper;
    // The Web API's base URL; none asks no web service (snapshots).
    std::optional<std::string> steam_web_api;
    std::optional<std::filesystem::path> ca_file;
    std::optional<std::int64_t> check_interval_min;
    std::optional<mods::BackupSettings> backups;
};

// The one mods service, its state filled from the store (marks, Workshop
// answers, hashes, keys, kept versions, collections) and its lists loaded.
boost::asio::awaitable<std::shared_ptr<mods::ModsService>> make_mods_service(ModsServiceInputs in);

// The installed-mods check service, started with the other services: its
// sender for the start-up task, and the window's three actions on it.
struct ModcheckWiring {
    rt::Sender<ModcheckCommand> sender;
    std::function<void()> check_now;
    std::function<void()> look_for_steam;
    std::function<void()> get_steam;
};

// `commands` is the service's channel.
ModcheckWiring spawn_modcheck_service(rt::Runtime& runtime, rt::CancelToken shutdown,
                                      rt::Sender<ModcheckCommand> tx,
                                      rt::Receiver<ModcheckCommand> commands);

} // namespace tarnik::app
