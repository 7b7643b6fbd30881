/*
 * Applies account commands to one AccountsState and posts what changed to the accounts window and
 * the app window. Init hands out the Steam watcher's channels and starts the relay; the relay's
 * SteamUpdate reports then drive the menu, the active account and the end of a switch. A switch
 * runs from ChooseAccount to ConfirmSwitch, a restart of Steam, RestartEnded, and then a
 * SteamUpdate that shows the target signed in or the time limit passed. Work that blocks or waits
 * runs in spawned tasks, and those that change the state do so by sending a command back, so the
 * state needs no lock.
 */
#include "app/src/accounts/service.hpp"
#include "app/src/list_inbox/send_command.hpp"
#include "rt/src/serve.hpp"

#include "app/src/accounts/identity.hpp"
#include "app/src/accounts/steam_relay.hpp"
#include "app/src/accounts/switch.hpp"
#include "db/src/identity_text.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"
#include "steam-install/src/start.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>

namespace tarnik::app {

namespace asio = boost::asio;
using namespace asio::experimental::awaitable_operators;
using steam_install::LoginUser;
using steam_install::SteamStatus;

namespace {

// The logger is looked up on first use and then kept. Initialisation of a function's static is
// thread-safe, which matters because tasks on other threads log through it too.
const std::shared_ptr<spdlog::logger>& service_log() {
    static const auto log = tarnik::log::get("tarnik::accounts");
    return log;
}

// Without an executor the task is dropped: the awaitable is destroyed before its body starts, so
// nothing it would have posted or sent arrives.
void spawn_accounts_task(const AccountsState& state, std::string name, asio::awaitable<void> task) {
    if (!state.task_executor) {
        service_log()->debug("an accounts task has nowhere to run: {}", name);
        return;
    }
    rt::spawn_detached(state.task_executor, std::move(name), std::move(task));
}

// Turns the flag and the id into one optional, so an id that is still filled in while nobody is
// signed in can't be mistaken for a signed-in account.
std::optional<std::uint64_t> signed_in_id(const SteamStatus& s) {
    if (!s.signed_in)
        return std::nullopt;
    return s.steam_id;
}

// The pointer leads into `s.accounts`, so it holds only while that status is alive and unchanged.
// Callers copy what they need before `state.steam` is replaced.
const LoginUser* user_with_id(const SteamStatus& s, std::uint64_t id) {
    for (const auto& u : s.accounts)
        if (u.steam_id == id)
            return &u;
    return nullptr;
}

// Sends both windows their part of the last snapshot. The name stays empty when nobody is signed
// in or when the signed-in id isn't in Steam's account list. The closures own their values, so
// later changes to the state don't reach a post that is still waiting.
void post_account_menu(AccountsState& state) {
    const auto& s = state.steam;
    std::string signed_in_name;
    if (auto id = signed_in_id(s))
        if (const auto* u = user_with_id(s, *id))
            signed_in_name = u->persona_name;
    state.app_window.post([running = s.running, signed_in = s.signed_in,
                           name = std::move(signed_in_name), dayz = state.dayz_running,
                           not_answering = s.not_answering](AppWindow& w) mutable {
        w.accounts_state(running, signed_in, std::move(name), dayz, not_answering);
    });
    state.window.post([rows = account_menu_rows(s, state.active)](AccountsWindow& w) mutable {
        w.account_menu(std::move(rows));
    });
}

// Works the folder out afresh from the active account and the install, so it must run after either
// changes. Without a store or an active account it leaves `resolved_folder` as it was.
void refresh_identity(AccountsState& state) {
    if (!state.db || !state.active)
        return;
    auto folder = account_profile_folder(state.profiles_base, *state.active, state.install);
    // An empty path stands for "no usable folder"; open_profile_folder tests for exactly that, and
    // the load task gets the same value as an empty string.
    state.resolved_folder = folder.value_or(std::filesystem::path());
    spawn_accounts_task(state, "identity_load_task",
                        identity_load_task(*state.db, *state.active, state.resolved_folder.string(),
                                           state.window, state.app_window));
}

// Makes the signed-in account the active one in the store first, and tells others only once that
// has worked. On an error nothing is published and the service keeps its old active account.
asio::awaitable<void> activate_signed_in_account(std::string name, std::uint64_t steam_id,
                                                 db::DatabaseService db,
                                                 SharedWatchWriter<AccountValue> account_watch,
                                                 rt::Sender<AccountsCommand> self) {
    auto row = co_await db::activate_steam_account(db, steam_id, std::move(name));
    if (!row) {
        service_log()->error("the active account couldn't change: {}", row.error().display());
        co_return;
    }
    service_log()->info("Steam signed in as another account; it is now the active one");
    // Every service that follows the account takes the switch from here.
    if (account_watch)
        account_watch->send(*row);
    (void)self.send(accounts_cmd::ActiveAccountChanged{std::move(row).value()});
}

// Carries `for_switch` through the restart unchanged, so that restart_ended can tell a switch from
// an added account. `error` stays empty on success; a refusal also arrives as an error, marked by
// its `refused` field.
asio::awaitable<void> restart_task(RestartInput in, steam_install::SteamStatusReceiver watch,
                                   std::shared_ptr<steam_install::SteamClock> clock,
                                   rt::Sender<AccountsCommand> self, bool for_switch) {
    auto done = co_await restart_steam(std::move(in), std::move(watch), std::move(clock));
    std::optional<RestartFailure> error;
    if (!done)
        error = std::move(done).error();
    (void)self.send(accounts_cmd::RestartEnded{for_switch, std::move(error)});
}

// `mods_busy` is empty until Init sets it, and calling an empty std::function throws; until then
// mods count as idle.
bool mods_busy_now(const AccountsState& state) {
    return state.mods_busy && state.mods_busy();
}

RestartRefusal refusal_now(const AccountsState& state) {
    return restart_refusal(state.dayz_running, mods_busy_now(state));
}

// Call this only with a real refusal: any value other than DayzRunning, None included, reads as a
// download.
const char* refusal_words(RestartRefusal r) {
    return r == RestartRefusal::DayzRunning ? "DayZ is running" : "mods are downloading";
}

// A refused Add another account says why in the window's notice.
void show_add_refused(AccountsState& state, RestartRefusal refused) {
    const auto kind = refused == RestartRefusal::DayzRunning ? ui::ToastKind::RestartRefusedDayz
                                                             : ui::ToastKind::RestartRefusedMods;
    show_toast(state.app_window, static_cast<std::int32_t>(kind), std::string());
}

// A restart of Steam, one at a time; its end comes back as RestartEnded.
// Steam's state is read here, when the restart is asked for.
void start_restart(AccountsState& state, std::string login_name, bool for_switch) {
    // Set before the task is spawned, so a command handled while Steam restarts finds it true.
    // Only restart_ended clears it.
    state.restart_running = true;
    // Each restart reads from its own clone, so marking the value as seen here doesn't use up a
    // change that another reader waits for.
    auto watch = state.watch.clone();
    RestartInput in;
    in.login_name = std::move(login_name);
    in.install = state.install;
    in.was_running = watch.borrow_and_mark_seen().running;
    in.backup_folder = state.backup_folder;
    in.proc = state.game_proc;
    // The restart gets the check itself and not its present answer, so it can ask again later,
    // after a download may have begun.
    in.mods_busy = state.mods_busy;
    spawn_accounts_task(
        state, "restart_steam",
        restart_task(std::move(in), std::move(watch), state.clock, state.self_sender, for_switch));
}

// Requires `state.switching` to be set, since the panel's names come from it. The name to go back
// to is empty when the record has no `from`, as it is while going back, and the reason is empty
// unless the restart gave one.
void post_switch_failed(AccountsState& state, std::string reason = {}) {
    const auto& sw = *state.switching;
    SwitchPanel panel{ui::SwitchState::Failed, sw.target.persona_name,
                      std::to_string(sw.target.steam_id),
                      sw.from ? sw.from->persona_name : std::string(), std::move(reason)};
    state.window.post([panel = std::move(panel)](AccountsWindow& w) mutable {
        w.switch_panel(std::move(panel));
    });
}

// Takes the target as an argument because at this point there may be no SwitchRecord: a first
// choice lives only in `state.pending` until it is confirmed.
void post_switch_confirmation(AccountsState& state, const LoginUser& target) {
    SwitchPanel panel{
        ui::SwitchState::Switching, target.persona_name, std::to_string(target.steam_id), {}, {}};
    state.window.post([panel = std::move(panel)](AccountsWindow& w) mutable {
        w.switch_panel(std::move(panel));
    });
}

// A refused restart gives the user back the panel they asked in; its words
// say why (App.dayz_running, App.mods_busy).
void reopen_refused_panel(AccountsState& state, ui::SwitchState panel,
                          const std::optional<LoginUser>& target) {
    // The failure panel needs a switch record to fill it. If there is none, the confirmation is
    // shown for the target instead, and with no target either, nothing is posted.
    if (panel == ui::SwitchState::Failed && state.switching)
        post_switch_failed(state);
    else if (target)
        post_switch_confirmation(state, *target);
}

// Records the switch before the restart begins, so the updates that follow are checked against the
// new target. `from` is what Back will return to; none means there is nothing to go back to.
void switch_steam_account(AccountsState& state, LoginUser target, std::optional<LoginUser> from) {
    service_log()->info("switching Steam account persona={}", target.persona_name);
    state.app_window.post(
        [name = target.persona_name](AppWindow& w) mutable { w.switching_to(std::move(name)); });
    // Copied before `target` is moved into the record. Steam is restarted with the account name,
    // while the windows show the persona name.
    auto login = target.account_name;
    state.switching = SwitchRecord{std::move(target), std::move(from)};
    // A time left from an earlier attempt would count against this one and could make it fail at
    // its first update.
    state.switch_started.reset();
    start_restart(state, std::move(login), true);
}

// Switch (from the confirmation) and Try again (from the failure panel).
void confirm_switch(AccountsState& state, ui::SwitchState asked_in) {
    std::optional<LoginUser> target;
    // A switch on record wins over the menu's choice, so Try again goes to the same target as the
    // attempt that failed.
    if (state.switching)
        target = state.switching->target;
    else
        target = state.pending;
    if (!target)
        return;
    // Checked before anything in the state changes, so a refusal here leaves the pending choice or
    // the failed switch as it was and only shows its panel again.
    if (auto refused = refusal_now(state); refused != RestartRefusal::None) {
        service_log()->info("the switch waits: {}", refusal_words(refused));
        reopen_refused_panel(state, asked_in, target);
        return;
    }
    if (state.restart_running) {
        service_log()->info("the switch waits: Steam is already restarting");
        return;
    }
    // Back should lead to the account signed in now, if Steam lists it. After a failed attempt
    // Steam may be signed out, and then the earlier record's `from` is kept. For example, going
    // from A to B fails with nobody signed in: trying B again still offers A.
    std::optional<LoginUser> from;
    if (auto id = signed_in_id(state.steam); id && user_with_id(state.steam, *id))
        from = *user_with_id(state.steam, *id);
    else if (state.switching)
        from = state.switching->from;
    state.restore_on_refusal.reset();
    // Must be worked out before switch_steam_account, which fills `state.switching` and would make
    // a first attempt look like a retry.
    state.reopen_on_refusal = state.switching ? ui::SwitchState::Failed : asked_in;
    switch_steam_account(state, std::move(*target), std::move(from));
}

// Ends the current switch and, when it has a `from`, starts a new one in the opposite direction.
// Going from A to B becomes a switch to A with no `from` of its own.
void switch_back(AccountsState& state) {
    if (!state.switching)
        return;
    if (state.restart_running) {
        service_log()->info("going back waits: Steam is already restarting");
        return;
    }
    // Without a `from`, going back restarts nothing and only forgets the switch, so a running game
    // or a download is no reason to refuse it.
    if (state.switching->from)
        if (auto refused = refusal_now(state); refused != RestartRefusal::None) {
            service_log()->info("going back waits: {}", refusal_words(refused));
            post_switch_failed(state);
            return;
        }
    // The record is moved out before the reset, because its `from` is the next target and the
    // whole record may have to be restored.
    auto record = std::move(*state.switching);
    state.switching.reset();
    state.switch_started.reset();
    // An empty name tells the app window that no switch is under way. When there is an account to
    // go back to, switch_steam_account sets the new name straight after.
    state.app_window.post([](AppWindow& w) { w.switching_to(std::string()); });
    if (record.from) {
        auto from = *record.from;
        // If the restart is refused after all, restart_refused puts this record back, so the
        // failed switch from A to B is there again with its Try again and Back.
        state.restore_on_refusal = std::move(record);
        state.reopen_on_refusal = ui::SwitchState::Failed;
        switch_steam_account(state, std::move(from), std::nullopt);
    }
}

void add_account(AccountsState& state) {
    if (state.restart_running) {
        service_log()->info("adding an account waits: Steam is already restarting");
        return;
    }
    if (auto refused = refusal_now(state); refused != RestartRefusal::None) {
        service_log()->info("adding an account waits: {}", refusal_words(refused));
        show_add_refused(state, refused);
        return;
    }
    // The empty login name means that no account is chosen for the restart. No SwitchRecord is
    // made, so watch_switch doesn't wait for anyone to sign in.
    start_restart(state, std::string(), false);
}

// DayZ or a download started between the confirmation and "-shutdown":
// nothing was done, and the user is back where they asked.
void restart_refused(AccountsState& state, bool for_switch, RestartRefusal refused) {
    // Moving from an optional leaves it engaged with a moved-from value, so the reset on the next
    // line is what really empties it.
    auto restore = std::move(state.restore_on_refusal);
    state.restore_on_refusal.reset();
    if (!for_switch) {
        show_add_refused(state, refused);
        return;
    }
    if (!state.switching)
        return;
    state.app_window.post([](AppWindow& w) { w.switching_to(std::string()); });
    // Taken before the record is replaced or dropped below. For a refused first switch to B, the
    // record goes, yet the confirmation for B can still be shown from this copy.
    std::optional<LoginUser> target = state.switching->target;
    // There are three cases. A refused Back gets the old record again; a refused first attempt
    // loses its record and returns to the confirmation; a refused retry keeps its record and
    // returns to the failure panel.
    if (restore)
        state.switching = std::move(*restore);
    else if (state.reopen_on_refusal != ui::SwitchState::Failed)
        state.switching.reset(); // a new switch isn't remembered, as when refused at once
    state.switch_started.reset();
    reopen_refused_panel(state, state.reopen_on_refusal, target);
}

void restart_ended(AccountsState& state, accounts_cmd::RestartEnded c) {
    // Cleared first, for every outcome, since each branch below may return and the next restart is
    // turned away while this is true.
    state.restart_running = false;
    // Success here means only that the restart itself ended well. `state.switching` stays set
    // until watch_switch sees the target signed in.
    if (!c.error) {
        state.restore_on_refusal.reset();
        return;
    }
    // A refusal is handled apart from a failure: the user goes back to the panel they asked in,
    // and no failure reason is shown.
    if (c.error->refused != RestartRefusal::None) {
        service_log()->info("the restart of Steam waits: {}", c.error->error);
        restart_refused(state, c.for_switch, c.error->refused);
        return;
    }
    state.restore_on_refusal.reset();
    if (!c.for_switch) {
        service_log()->warn("Add another account couldn't restart Steam: {}", c.error->error);
        return;
    }
    service_log()->warn("the switch couldn't restart Steam: {}", c.error->error);
    // The switch stays for Try again and Back; the user hears of it at once,
    // with the reason.
    if (state.switching) {
        state.switch_started.reset();
        post_switch_failed(state, c.error->error);
    }
}

// The caller makes sure that `state.switching` is set. `sw` refers into it, so nothing may use
// `sw` once the record is reset.
void watch_switch(AccountsState& state, const SteamStatus& s) {
    auto& sw = *state.switching;
    if (s.signed_in && s.steam_id == sw.target.steam_id) {
        service_log()->info("the switch of account finished");
        state.switching.reset();
        state.switch_started.reset();
        state.app_window.post([](AppWindow& w) { w.switching_to(std::string()); });
        return;
    }
    // Updates with Steam down don't start the count and can't end the switch. A count that has
    // already begun keeps its start time, though.
    if (!s.running)
        return;
    const auto now = state.clock->now();
    if (!state.switch_started)
        state.switch_started = now;
    // With Steam first seen running at 10 s, an update at 129 s still waits and one at 130 s
    // fails. The check runs only when an update arrives, so the relay's regular reports are what
    // make the limit take effect.
    if (now - *state.switch_started >= switch_sign_in_limit) {
        service_log()->warn("the switch of account didn't finish in 2 minutes persona={}",
                            sw.target.persona_name);
        // The record itself stays, so Try again and Back work and a late sign-in still finishes
        // the switch. The next update with Steam running starts a new count.
        state.switch_started.reset();
        post_switch_failed(state);
    }
}

void steam_update(AccountsState& state, accounts_cmd::SteamUpdate c) {
    // Comes first because it reads `c.status`, which is moved into the state further down.
    if (state.switching)
        watch_switch(state, c.status);
    if (state.db && c.status.signed_in) {
        const auto id = c.status.steam_id;
        const bool active = state.active && state.active->steam_id == id;
        // Compares with the previous snapshot, so it must run before `state.steam` is replaced. If
        // account 1 is active and Steam moves to 2, the first update starts the task; the next
        // finds 2 already seen and starts no second one while the first still runs.
        const bool seen = signed_in_id(state.steam) == id;
        // One change is acted on once, even when acting on it failed.
        if (!active && !seen) {
            // Stays empty when Steam's list doesn't have the signed-in id; the account is
            // activated all the same.
            std::string name;
            if (const auto* u = user_with_id(c.status, id))
                name = u->persona_name;
            spawn_accounts_task(state, "activate_signed_in_account",
                                activate_signed_in_account(std::move(name), id, *state.db,
                                                           state.account_watch, state.self_sender));
        }
    }
    // The relay reports even when nothing has changed, so the menu is posted only for a real
    // difference. The comparison has to come before the two assignments below.
    const bool changed = !(c.status == state.steam) || c.dayz_running != state.dayz_running;
    state.steam = std::move(c.status);
    state.dayz_running = c.dayz_running;
    if (changed)
        post_account_menu(state);
    // Nothing announces a change in downloads here, so it is looked up at each Steam update and
    // posted only when it differs from what the window was last told.
    if (const bool busy = mods_busy_now(state); busy != state.mods_busy_shown) {
        state.mods_busy_shown = busy;
        state.app_window.post([busy](AppWindow& w) { w.mods_busy(busy); });
    }
}

// The fields are set before the tasks start, because the watcher's inputs and the identity load
// are built from them.
void init(AccountsState& state, accounts_cmd::Init c) {
    state.db = std::move(c.db);
    state.install = std::move(c.steam);
    state.active = std::move(c.account);
    state.mods_busy = std::move(c.mods_busy);
    // Both channels can be handed over only once. A later Init finds them gone and renews the
    // store, install and account without starting a second watcher or relay.
    if (state.watch_sender && state.watch_requests) {
        steam_install::SteamWatchInputs in;
        in.install = state.install;
        in.status = std::move(*state.watch_sender);
        in.notices = std::move(*state.watch_requests);
        in.clock = state.clock;
        in.proc = state.proc;
        // Taking the value out with a move leaves the optional engaged, so only this reset marks
        // the channel as handed over.
        state.watch_sender.reset();
        state.watch_requests.reset();
        spawn_accounts_task(state, "steam_watch_task",
                            steam_install::steam_watch_task(std::move(in)));
        spawn_accounts_task(state, "steam_state_relay",
                            steam_state_relay(state.watch.clone(), state.self_sender, state.clock,
                                              state.game_proc));
    }
    refresh_identity(state);
}

// The menu closes as the start begins: a start that fails says so on
// screen, or the click would seem to do nothing.
asio::awaitable<void> start_steam_task(std::optional<SteamInstall> install, AppPosts app) {
    // Remembered so that the message after a failure can tell a missing Steam from one that didn't
    // start.
    const bool found = install.has_value();
    auto run = [install] {
        return steam_install::start_steam_client(install, std::nullopt, "start");
    };
    auto done = co_await rt::spawn_blocking(std::move(run));
    // There are two results, one inside the other: the outer tells whether the blocking call
    // returned normally, the inner whether Steam started. Both must hold, and the inner error may
    // be read only when the outer one is good.
    if (done && *done) {
        service_log()->info("Steam started from the account menu");
        co_return;
    }
    if (!done)
        service_log()->warn("Start Steam stopped: the start failed unexpectedly");
    else
        service_log()->warn("{}", done->error());
    const auto kind = found ? ui::ToastKind::SteamNotStarted : ui::ToastKind::SteamNotFound;
    show_toast(app, static_cast<std::int32_t>(kind), std::string());
}

// Starting a process blocks, so even this quick one runs on the pool.
asio::awaitable<void> show_steam_task(std::optional<SteamInstall> install) {
    auto run = [install] {
        return steam_install::start_steam_client(install, std::string("steam://open/main"),
                                                 "show its window");
    };
    auto done = co_await rt::spawn_blocking(std::move(run));
    if (done && !*done)
        service_log()->warn("Steam's window couldn't be shown: {}", done->error());
}

void choose_account(AccountsState& state, std::uint64_t index) {
    const auto& users = state.steam.accounts;
    // The index comes from a menu drawn earlier, and Steam's list may have become shorter since.
    // With three accounts, 0 to 2 are valid and 3 is ignored.
    if (index >= users.size())
        return;
    // A copy, not a reference: the next SteamUpdate replaces `state.steam` and the list with it,
    // while the choice must last until it is confirmed.
    state.pending = users[static_cast<std::size_t>(index)];
    post_switch_confirmation(state, *state.pending);
}

asio::awaitable<void> open_folder_task(std::filesystem::path folder) {
    auto open = [folder] { return steam_install::open_in_desktop(folder); };
    (void)co_await rt::spawn_blocking(std::move(open));
}

void open_profile_folder(AccountsState& state) {
    if (state.resolved_folder.empty())
        return; // the stored choice names no folder
    spawn_accounts_task(state, "open_profile_folder", open_folder_task(state.resolved_folder));
}

void open_profile_owner(AccountsState& state, std::int32_t owner) {
    // A positive owner is a server's id and opens that server for editing; zero or below stands
    // for a group.
    if (owner > 0) {
        (void)send_list_command(state.list_sender, cmd::EditServer{owner});
        return;
    }
    // Groups are edited on the Settings page.
    state.app_window.post([](AppWindow& w) { w.go_to_page(ui::Page::Settings); });
}

// The name edits need the store and an active account.
template <class Make>
void name_edit(AccountsState& state, const char* name, Make make) {
    if (!state.db || !state.active)
        return;
    spawn_accounts_task(state, name, make(*state.db, *state.active));
}

} // namespace

std::vector<AccountMenuRow> account_menu_rows(const SteamStatus& steam,
                                              const std::optional<db::SteamAccount>& active) {
    std::vector<AccountMenuRow> rows;
    rows.reserve(steam.accounts.size());
    const auto signed_in = signed_in_id(steam);
    // Rows keep the order of `steam.accounts`, because choose_account uses a row's index directly
    // in that list.
    for (const auto& u : steam.accounts) {
        AccountMenuRow row;
        row.steam_id = std::to_string(u.steam_id);
        row.initial = db::upper_initial(u.persona_name);
        row.name = u.persona_name;
        // Steam's sign-in decides when there is one, and the stored active account only when there
        // isn't. With account 2 signed in and 1 active, row 2 is current; with nobody signed in,
        // row 1 is current and also marked as last used.
        row.current = signed_in ? u.steam_id == *signed_in
                                : active.has_value() && active->steam_id == u.steam_id;
        row.last_used = row.current && !signed_in;
        rows.push_back(std::move(row));
    }
    return rows;
}

AccountsState make_accounts_state(AccountsStateInit init) {
    AccountsState s;
    s.window = std::move(init.window);
    s.app_window = std::move(init.app_window);
    s.self_sender = std::move(init.self_sender);
    s.list_sender = std::move(init.list_sender);
    s.account_watch = std::move(init.account_watch);
    s.task_executor = std::move(init.task_executor);
    s.profiles_base = std::move(init.profiles_base);
    s.backup_folder = std::move(init.backup_folder);
    // Subscribe before the sender is moved away on the next line; afterwards `init.watch_sender`
    // is no longer usable.
    s.watch = init.watch_sender.subscribe();
    s.watch_sender = std::move(init.watch_sender);
    s.watch_requests = std::move(init.watch_requests);
    s.clock = steam_install::system_steam_clock();
    s.game_proc = std::move(init.game_proc);
    return s;
}

// The command is taken by value and visited by mutable reference, so each branch may move its
// contents out. The chain has no final else: a command type without a branch compiles and is
// silently ignored.
void accounts_dispatch(AccountsState& state, AccountsCommand command) {
    namespace a = accounts_cmd;
    std::visit(
        [&](auto& c) {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, a::Init>) {
                init(state, std::move(c));
            } else if constexpr (std::is_same_v<C, a::SteamUpdate>) {
                steam_update(state, std::move(c));
            } else if constexpr (std::is_same_v<C, a::StartSteam>) {
                spawn_accounts_task(state, "start_steam",
                                    start_steam_task(state.install, state.app_window));
            } else if constexpr (std::is_same_v<C, a::ShowSteamWindow>) {
                spawn_accounts_task(state, "show_steam_window", show_steam_task(state.install));
            } else if constexpr (std::is_same_v<C, a::AddAccount>) {
                add_account(state);
            } else if constexpr (std::is_same_v<C, a::ChooseAccount>) {
                choose_account(state, c.index);
            } else if constexpr (std::is_same_v<C, a::ConfirmSwitch>) {
                confirm_switch(state, ui::SwitchState::Switching);
            } else if constexpr (std::is_same_v<C, a::RetrySwitch>) {
                confirm_switch(state, ui::SwitchState::Failed);
            } else if constexpr (std::is_same_v<C, a::SwitchBack>) {
                switch_back(state);
            } else if constexpr (std::is_same_v<C, a::AddPlayerName>) {
                // Capturing by reference works because name_edit calls this before it returns. The
                // task itself is given its own store handle, name, window and sender, and may
                // outlive the command.
                name_edit(state, "add_name_task", [&](auto db, const auto&) {
                    return add_name_task(std::move(db), std::move(c.name), state.window,
                                         state.self_sender);
                });
            } else if constexpr (std::is_same_v<C, a::SetDefaultName>) {
                name_edit(state, "set_default_name_task", [&](auto db, const auto& account) {
                    return set_default_name_task(std::move(db), account.id, std::move(c.name),
                                                 state.self_sender);
                });
            } else if constexpr (std::is_same_v<C, a::MakeDefaultName>) {
                name_edit(state, "make_default_task", [&](auto db, const auto& account) {
                    return make_default_task(std::move(db), account.id, std::move(c.name),
                                             state.self_sender);
                });
            } else if constexpr (std::is_same_v<C, a::DeletePlayerName>) {
                name_edit(state, "delete_name_task", [&](auto db, const auto&) {
                    return delete_name_task(std::move(db), std::move(c.name), state.self_sender);
                });
            } else if constexpr (std::is_same_v<C, a::OpenProfileFolder>) {
                open_profile_folder(state);
            } else if constexpr (std::is_same_v<C, a::OpenProfileOwner>) {
                open_profile_owner(state, c.owner);
            } else if constexpr (std::is_same_v<C, a::RefreshIdentity>) {
                refresh_identity(state);
            } else if constexpr (std::is_same_v<C, a::ActiveAccountChanged>) {
                // Must be set before the two calls below, which read the active account for the
                // folder and for the menu's current row.
                state.active = std::move(c.account);
                refresh_identity(state);
                post_account_menu(state);
            } else if constexpr (std::is_same_v<C, a::RestartEnded>) {
                restart_ended(state, std::move(c));
            }
        },
        command);
}

namespace {

// The service's shape (rt/src/serve.hpp): its state and how one command is
// handled.
struct AccountsService {
    AccountsState state;
    void handle(AccountsCommand command) { accounts_dispatch(state, std::move(command)); }
};

} // namespace

// Not a coroutine itself: the state moves into the service object during this call, and the caller
// awaits what rt::serve returns.
asio::awaitable<void> accounts_service(AccountsState state, rt::Receiver<AccountsCommand> commands,
                                       rt::CancelToken stop) {
    rt::ServeOptions options;
    options.stop = std::move(stop);
    return rt::serve(std::move(commands), AccountsService{std::move(state)}, std::move(options));
}

void spawn_accounts_service(rt::Runtime& runtime, AccountsStateInit init,
                            rt::Receiver<AccountsCommand> commands) {
    // Filled in before the state is made, because spawn_accounts_task drops its work when there is
    // no executor. One given by the caller is kept.
    if (!init.task_executor)
        init.task_executor = runtime.executor();
    auto state = make_accounts_state(std::move(init));
    rt::spawn_serve(runtime, "accounts_service", std::move(commands),
                    AccountsService{std::move(state)});
}

} // namespace tarnik::app
