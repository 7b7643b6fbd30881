/*
 * Runs the tray as a command loop: tray_dispatch hands a command to Apply, which changes TrayState
 * and passes work on to the window, the list, the launch or the desktop. The store is not read in
 * a handler; a refresh spawns read_task, which answers with a Loaded command on the tray's own
 * channel. Handling Loaded rebuilds the menu together with the lists that later clicks are
 * resolved against. Attach has to come before refreshes do anything, since it brings the database
 * and turns the ticks on.
 */
#include "app/src/tray/service.hpp"

#include "app/src/services/saved_server_ref.hpp"
#include "app/src/services/shared_services.hpp"
#include "db/src/servers.hpp"
#include "db/src/settings.hpp"
#include "db/src/settings_save.hpp"
#include "mods/src/service.hpp"
#include "rt/src/log.hpp"
#include "rt/src/serve.hpp"

#include <spdlog/spdlog.h>

#include <limits>

namespace tarnik::app::tray {

namespace {

namespace asio = boost::asio;
using namespace tray_cmd;

std::int64_t now_ms(const TrayState& s) {
    return s.init.wall_clock ? s.init.wall_clock() : db::now_unix_ms();
}

// Both parameters are taken by value so that the coroutine owns them and never touches TrayState
// while it is suspended. A failed read leaves its part of Loaded as constructed, and the answer is
// sent all the same.
asio::awaitable<void> read_task(db::DatabaseService db, rt::Sender<TrayCommand> out) {
    Loaded loaded;
    auto servers = co_await db::load_saved_servers(db);
    if (servers)
        loaded.servers = std::move(*servers);
    auto settings = co_await db::load_settings(db);
    if (settings)
        loaded.settings = std::move(*settings);
    out.send(std::move(loaded));
}

// "Check for mod updates now": the mods service's Workshop check, then a
// refresh, so that the menu's "checked …" and a notification of what the
// check found follow at once rather than at the next tick.
asio::awaitable<void> workshop_check_task(std::shared_ptr<mods::ModsService> svc,
                                          std::optional<db::DatabaseService> db,
                                          rt::Sender<TrayCommand> out) {
    auto check = mods::check_workshop_now(std::move(svc), rt::shutdown_token().child());
    co_await std::move(check);
    // Without a store no Loaded is sent, so the menu stays as it was after the check.
    if (db) {
        auto read = read_task(std::move(*db), std::move(out));
        co_await std::move(read);
    }
}

asio::awaitable<void> save_note_shown_task(db::DatabaseService db) {
    auto step = db::save_setting(db, std::nullopt, db::setting::TrayNoteShown{true});
    (void)co_await std::move(step);
}

mods::SnapshotPtr snapshot_of(const TrayState& s) {
    return s.mods ? s.mods->borrow() : nullptr;
}

void show_window(TrayState& s) {
    s.init.app_window.post([](AppWindow& w) { w.show_window(); });
}

void quit(TrayState& s) {
    s.init.app_window.post([](AppWindow& w) { w.quit(); });
}

void apply_settings(TrayState& s, const std::optional<db::Settings>& settings) {
    // When settings couldn't be read, mod notifications are on and closing to the tray is off.
    // note_read stays untouched, so a later successful read still picks up the stored note.
    if (!settings) {
        s.notify_mod_updates = true;
        if (s.init.set_close_to_tray)
            s.init.set_close_to_tray(false);
        return;
    }
    s.notify_mod_updates =
        settings->account_notice_setting.resolve(s.account, &db::AccountNoticeSettings::mod_updates)
            .value_or(true);
    // The stored note is read once; a note shown since stays shown.
    if (!s.note_read)
        s.tray_note_shown =
            s.tray_note_shown || settings->app_setting.tray_note_shown.value_or(false);
    s.note_read = true;
    if (s.init.set_close_to_tray)
        s.init.set_close_to_tray(settings->app_setting.close_to_tray.value_or(false));
}

void loaded(TrayState& s, Loaded& l) {
    apply_settings(s, l.settings);
    const auto snapshot = snapshot_of(s);
    const ModUpdateSummary summary =
        snapshot ? summarize_mod_updates(*snapshot, l.servers) : ModUpdateSummary{};
    // A click brings back only a number, so the mods and play entries behind the menu are kept
    // here and replaced in the same handler that sends the new menu.
    s.outdated_mods = summary.mods;
    const auto now = now_ms(s);
    s.play_entries = tray_play_entries(l.servers, summary, now);
    const auto steam_now = s.init.steam ? std::optional(s.init.steam->borrow()) : std::nullopt;
    // steam points into steam_now, which therefore has to live until the menu is built.
    const auto* steam = steam_now ? &*steam_now : nullptr;
    const auto status = steam_status_text(steam);
    const auto checked = snapshot ? snapshot->workshop_checked_at : std::nullopt;
    auto menu = build_tray_menu(status, s.play_entries, summary, check_text(checked, now),
                                steam && steam->running);
    if (s.init.desktop)
        s.init.desktop->update(std::move(menu), !summary.servers.empty(),
                               "Tarnik \xC2\xB7 " + status);
    if (!checked || s.last_notified_check == checked)
        return;
    // The check is marked as handled before the conditions below are tested. One that found
    // nothing, or came while notifications were off, is thus not announced later, and further
    // refreshes with the same check time return above.
    s.last_notified_check = checked;
    if (s.notify_mod_updates && !summary.servers.empty() && s.init.desktop)
        s.init.desktop->notify(mod_update_notification(summary, l.servers));
}

std::vector<launch::ModFixEntry> download_entries(const std::vector<OutdatedMod>& mods) {
    std::vector<launch::ModFixEntry> out;
    for (const auto& m : mods) {
        launch::ModFixEntry e;
        e.name = m.name;
        e.id = m.workshop_id;
        // An unknown size is left unset rather than passed on as 0 bytes.
        if (m.size_known)
            e.size = m.size;
        out.push_back(std::move(e));
    }
    return out;
}

void menu_item(TrayState& s, std::int32_t number) {
    tarnik::log::get("tarnik::tray")->debug("the tray's menu entry {} was chosen", number);
    switch (number) {
    case menu_open:
        show_window(s);
        return;
    case menu_update_mods:
        show_window(s);
        // The download covers the mods found by the last Loaded; nothing is read again at the
        // click.
        if (s.init.launch)
            (void)s.init.launch->send(to_launch::FixDownload{download_entries(s.outdated_mods)});
        return;
    case menu_check_now:
        if (s.mods_service)
            rt::spawn_detached(s.init.executor, "tray_workshop_check_task",
                               workshop_check_task(s.mods_service, s.db, s.own));
        return;
    case menu_start_steam:
        if (s.init.start_steam)
            s.init.start_steam();
        return;
    case menu_quit: {
        // Mods waiting in Steam's queue are stopped by a quit as much as
        // those downloading: both ask first.
        const auto snapshot = snapshot_of(s);
        // With downloads under way or queued, this only posts the counts to the window and returns
        // without quitting. They are copied into the closure because it runs apart from this
        // handler and its snapshot.
        if (snapshot && (snapshot->counts.downloading != 0 || snapshot->counts.queued != 0)) {
            const auto downloading = snapshot->counts.downloading;
            const auto queued = snapshot->counts.queued;
            s.init.app_window.post(
                [downloading, queued](AppWindow& w) { w.tray_count(downloading, queued); });
            return;
        }
        quit(s);
        return;
    }
    default:
        // The lower bound is tested first, so the subtraction can't go negative before the cast.
        // The upper one covers a click on a menu older than play_entries: with two entries left,
        // number 12 gives 2 < 2 and is ignored.
        if (number >= menu_first_play &&
            static_cast<std::size_t>(number - menu_first_play) < s.play_entries.size()) {
            show_window(s);
            s.init.list.send(cmd::LaunchServer{
                s.play_entries[static_cast<std::size_t>(number - menu_first_play)].server_id});
        }
        return;
    }
}

// The visitor for TrayCommand. std::visit needs an overload for every alternative, so a command
// added to the variant won't compile until it is handled here.
struct Apply {
    TrayState& s;
    void operator()(Attach& a) {
        if (!a.services)
            return;
        const auto& services = *a.services;
        s.db = services.db;
        s.account = a.account_id;
        s.mods_service = services.mods ? services.mods->mods_service() : nullptr;
        // Dropping the old receiver first keeps a repeated Attach without a mods service from
        // reading the former one's snapshots. A receiver given in init takes precedence and is
        // cloned, so init keeps its own.
        s.mods.reset();
        if (s.init.mods)
            s.mods = s.init.mods->clone();
        else if (services.mods)
            if (auto service = services.mods->mods_service())
                s.mods = service->subscribe();
        // A check made before the tray attached is never announced.
        const auto snapshot = snapshot_of(s);
        s.last_notified_check = snapshot ? snapshot->workshop_checked_at : std::nullopt;
        // The first refresh follows at once.
        s.attached = true;
    }
    // Only the id changes here; notify_mod_updates is resolved for the new account when the next
    // Loaded arrives.
    void operator()(AccountChanged& a) { s.account = a.account_id; }
    void operator()(MenuItem& m) { menu_item(s, m.number); }
    void operator()(ShowWindow&) { show_window(s); }
    void operator()(ClosedToTray&) {
        if (s.tray_note_shown)
            return;
        // Set before the save is spawned, so closing the window again while that runs shows no
        // second note. Without a store the note is remembered only in memory.
        s.tray_note_shown = true;
        if (s.init.desktop)
            s.init.desktop->notify(still_running_notification());
        if (s.db)
            rt::spawn_detached(s.init.executor, "tray_note_task", save_note_shown_task(*s.db));
    }
    void operator()(UpdateReady& u) {
        if (s.init.desktop)
            s.init.desktop->notify(update_ready_notification(u.version));
    }
    void operator()(Quit&) { quit(s); }
    void operator()(Loaded& l) { loaded(s, l); }
};

// Adapts the state to spawn_serve. wants_tick stays false until Attach has set attached, which
// holds back the periodic refresh.
struct TrayService {
    TrayState state;
    void handle(TrayCommand c) { tray_dispatch(state, std::move(c)); }
    void tick() { tray_refresh(state); }
    bool wants_tick() const { return state.attached; }
};

} // namespace

TrayState make_tray_state(TrayStateInit init, rt::Sender<TrayCommand> own) {
    TrayState s;
    s.init = std::move(init);
    s.own = std::move(own);
    return s;
}

void tray_dispatch(TrayState& state, TrayCommand command) {
    // The command is visited as an lvalue because the handlers take non-const references.
    std::visit(Apply{state}, command);
}

void tray_refresh(TrayState& state) {
    // Returns as soon as the task is spawned; the menu changes only once its Loaded has been
    // handled.
    if (state.db)
        rt::spawn_detached(state.init.executor, "tray_read_task", read_task(*state.db, state.own));
}

std::function<void(std::string version)> update_ready_to(rt::Sender<TrayCommand> tray) {
    // The callback only queues a command; the notification is made when the service handles it.
    return [tray = std::move(tray)](std::string version) {
        (void)tray.send(tray_cmd::UpdateReady{std::move(version)});
    };
}

void spawn_tray_service(rt::Runtime& runtime, TrayStateInit init, rt::Sender<TrayCommand> own,
                        rt::Receiver<TrayCommand> commands, std::chrono::milliseconds refresh,
                        std::shared_ptr<rt::Clock> clock) {
    // Filled in before init is moved into the state, since the tasks spawned later run on this
    // executor.
    if (!init.executor)
        init.executor = runtime.executor();
    rt::spawn_serve(runtime, "tray_service", std::move(commands),
                    TrayService{make_tray_state(std::move(init), std::move(own))},
                    rt::ServeTick{refresh, std::move(clock)});
}

} // namespace tarnik::app::tray
