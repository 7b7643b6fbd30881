#pragma once
// The active account's player names and DayZ profile folder: working out
// the folder from its stored choice, the identity load behind the Identity
// screen, and the tasks of the four name edits.

#include "app/src/accounts/command.hpp"
#include "app/src/accounts/window.hpp"
#include "app/src/services/app_window.hpp"
#include "app/src/services/saved_server_ref.hpp"
#include "app/src/services/shared_services.hpp"
#include "db/src/accounts.hpp"
#include "db/src/servers.hpp"
#include "db/src/service.hpp"
#include "rt/src/channel.hpp"

#include <boost/asio/awaitable.hpp>

#include <filesystem>
#include <optional>
#include <string>

namespace tarnik::app {

// The account's DayZ profile folder as the installed Steam is to see it:
// its stored choice below `profiles_base` (at the account's level), moved
// into a Flatpak Steam's view where it lies below `profiles_base`. None
// when the choice names no usable folder (it climbs out with "..").
std::optional<std::filesystem::path>
account_profile_folder(const std::filesystem::path& profiles_base, const db::SteamAccount& account,
                       const std::optional<SteamInstall>& install);

// Reads the account's identity and posts it to the Identity screen and, as
// the active account's name, to the window.
boost::asio::awaitable<void> identity_load_task(db::DatabaseService db, db::SteamAccount account,
                                                std::string folder, AccountsPosts window,
                                                AppPosts app_window);

// The four edits; each asks for the identity to be read again afterwards
// (the add only when it succeeded).
boost::asio::awaitable<void> add_name_task(db::DatabaseService db, std::string name,
                                           AccountsPosts window, rt::Sender<AccountsCommand> self);
boost::asio::awaitable<void> set_default_name_task(db::DatabaseService db, std::int64_t account_id,
                                                   std::string name,
                                                   rt::Sender<AccountsCommand> self);
boost::asio::awaitable<void> make_default_task(db::DatabaseService db, std::int64_t account_id,
                                               std::string name, rt::Sender<AccountsCommand> self);
boost::asio::awaitable<void> delete_name_task(db::DatabaseService db, std::string name,
                                              rt::Sender<AccountsCommand> self);

} // namespace tarnik::app
