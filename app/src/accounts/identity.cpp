/*
 * Works out an account's profile folder and runs the identity work that needs the database. The
 * folder is resolved first and then, if Steam's installation is known, turned into a path Steam
 * can see. The tasks are coroutines that own their arguments, because they suspend while the
 * database works. Tasks that change names don't update the rows themselves: they send
 * RefreshIdentity back to the service, so the screen is filled from what is stored.
 */
#include "app/src/accounts/identity.hpp"

#include "db/src/identity.hpp"
#include "launch/src/profile_folder.hpp"
#include "rt/src/log.hpp"
#include "steam-install/src/paths.hpp"

namespace tarnik::app {

namespace asio = boost::asio;

namespace {

const std::shared_ptr<spdlog::logger>& identity_log() {
    // Looked up on the first call and kept for later ones.
    static const auto log = tarnik::log::get("tarnik::accounts");
    return log;
}

launch::SteamPathRules path_rules(const SteamInstall& install) {
    launch::SteamPathRules rules;
    rules.flatpak = install.kind == steam_install::SteamInstallKind::Flatpak;
    // Both callbacks hold their own copy of install, so the rules stay usable after the caller's
    // object has gone.
    rules.within_steam_roots = [install](const std::filesystem::path& p) {
        return steam_install::path_within_steam_roots(install, p);
    };
    rules.map_for_steam = [install](const std::filesystem::path& p) {
        return steam_install::map_path_for_steam(install, p, steam_install::home_dir());
    };
    return rules;
}

} // namespace

std::optional<std::filesystem::path>
account_profile_folder(const std::filesystem::path& profiles_base, const db::SteamAccount& account,
                       const std::optional<SteamInstall>& install) {
    // A Steam ID of 0 means the account has none, and it is passed on as missing, not as the
    // number 0.
    std::optional<std::uint64_t> steam_id;
    if (account.steam_id != 0)
        steam_id = account.steam_id;
    auto folder = launch::resolve_profile_folder(profiles_base, {account.profile_path}, steam_id);
    // The only case without a result. A missing installation or a folder that can't be made
    // visible still gives the resolved folder.
    if (!folder)
        return std::nullopt;
    if (!install)
        return std::move(folder).value();
    // What Steam can see stays; what lies below our own folder moves into a
    // Flatpak Steam's view; otherwise the folder stays as worked out (the
    // launch tells the user how to let Steam see it).
    auto visible = launch::visible_profile_folder(path_rules(*install), *folder, profiles_base);
    if (!visible)
        return std::move(folder).value();
    return std::move(visible).value();
}

asio::awaitable<void> identity_load_task(db::DatabaseService db, db::SteamAccount account,
                                         std::string folder, AccountsPosts window,
                                         AppPosts app_window) {
    auto post = [window, app_window](db::IdentityScreenData data) {
        // The display name is copied out here, before the next post moves the whole of data away;
        // swapping the two would send an empty or unspecified name.
        app_window.post(
            [name = data.display_name](AppWindow& w) mutable { w.identity(std::move(name)); });
        // The lambda is mutable because moving out of its captured data needs it non-const.
        window.post([data = std::move(data)](AccountsWindow& w) mutable {
            w.identity_screen(std::move(data));
        });
    };
    co_await db::refresh_identity_screen(account.id, account.display_name, std::move(folder),
                                         std::move(db), std::move(post));
}

asio::awaitable<void> add_name_task(db::DatabaseService db, std::string name, AccountsPosts window,
                                    rt::Sender<AccountsCommand> self) {
    auto valid = db::validate_player_name(name);
    // Starts as an error only because the result needs some value; both branches below overwrite
    // it.
    db::DbResult<void> added = err(db::DbError{});
    if (valid) {
        auto accepted = std::move(valid).value();
        // Only a validated name reaches the database. A name that fails validation and one the
        // database turns down end the same way, in name_refused.
        added = co_await db::add_player_name(db, std::move(accepted));
    } else {
        added = err(valid.error());
    }
    if (!added) {
        identity_log()->info("a player name wasn't added: {}", added.error().display());
        window.post([](AccountsWindow& w) { w.name_refused(); });
        // Nothing was stored, so no refresh is needed.
        co_return;
    }
    window.post([](AccountsWindow& w) { w.name_added(); });
    (void)self.send(accounts_cmd::RefreshIdentity{});
}

asio::awaitable<void> set_default_name_task(db::DatabaseService db, std::int64_t account_id,
                                            std::string name, rt::Sender<AccountsCommand> self) {
    // Unlike make_default_task, this passes the name on without validating it first.
    auto r = co_await db::set_default_player_name(db, account_id, std::move(name));
    // A failure is only logged. The refresh is sent either way, so the screen goes back to the
    // stored default if the change didn't take.
    if (!r)
        identity_log()->info("the default name wasn't changed: {}", r.error().display());
    (void)self.send(accounts_cmd::RefreshIdentity{});
}

asio::awaitable<void> make_default_task(db::DatabaseService db, std::int64_t account_id,
                                        std::string name, rt::Sender<AccountsCommand> self) {
    auto valid = db::validate_player_name(name);
    // A placeholder, as in add_name_task: an invalid name skips the database and leaves its own
    // error here for the log.
    db::DbResult<void> made = err(db::DbError{});
    if (valid) {
        auto accepted = std::move(valid).value();
        made = co_await db::make_default_player_name(db, account_id, std::move(accepted));
    } else {
        made = err(valid.error());
    }
    if (!made)
        identity_log()->warn("the default name couldn't change: {}", made.error().display());
    (void)self.send(accounts_cmd::RefreshIdentity{});
}

asio::awaitable<void> delete_name_task(db::DatabaseService db, std::string name,
                                       rt::Sender<AccountsCommand> self) {
    // The refresh follows a failed deletion too, so a name that is still stored is listed again.
    auto r = co_await db::delete_player_name(db, std::move(name));
    if (!r)
        identity_log()->warn("a player name couldn't be deleted: {}", r.error().display());
    (void)self.send(accounts_cmd::RefreshIdentity{});
}

} // namespace tarnik::app
