/*
 * Stores a server and then brings it into the list, in two halves joined by a message. The
 * coroutine half works on its own copies of the services, the sender and the window; it writes to
 * the store, reads the server back and sends a dialog command with the outcome. The other half
 * takes the ListState, and changes rows, selection and panels. A server that is already saved
 * takes the same route, but its id waits in state.actions.select_on_close until the user asks to
 * see it.
 */
#include "app/src/list/add.hpp"

#include "app/src/list/actions_posts.hpp"

#include "app/src/list/dialogs.hpp"
#include "app/src/list/edit.hpp"
#include "app/src/list/refresh_results.hpp"
#include "app/src/list/rows.hpp"
#include "app/src/list/selection.hpp"
#include "app/src/list/state.hpp"
#include "app/src/list/tasks.hpp"
#include "db/src/passwords.hpp"
#include "db/src/servers_edit.hpp"
#include "db/src/servers_query.hpp"
#include "rt/src/log.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>

namespace tarnik::app {

namespace {

namespace asio = boost::asio;

// A function-local static: the logger is fetched on the first call and shared by the later ones.
const std::shared_ptr<spdlog::logger>& add_log() {
    static const auto log = tarnik::log::get("tarnik::list::dialogs");
    return log;
}

// The saved server with this id as the store has it now; none when the read
// fails or the server is gone.
asio::awaitable<std::optional<db::SavedServer>> read_server(const db::DatabaseService& db,
                                                            std::int64_t id) {
    auto op = db::load_saved_servers(db);
    auto servers = co_await std::move(op);
    if (!servers)
        co_return std::nullopt;
    // A linear search through the whole loaded list. The match can be moved out because the list
    // is a local that ends with this call.
    for (auto& s : *servers)
        if (s.id == id)
            co_return std::move(s);
    co_return std::nullopt;
}

// What a shared record brings beside the address: its password and its
// branch and reboot schedule.
asio::awaitable<void> apply_shared_record(const db::DatabaseService& db, std::int64_t id,
                                          const share::ShareRecord& record) {
    // An empty password counts as none, so it doesn't reach the store. A failed write is only
    // logged, and the settings below are still applied.
    if (record.password && !record.password->empty()) {
        auto op = db::remember_server_password(db, id, *record.password);
        auto stored = co_await std::move(op);
        if (!stored)
            add_log()->warn("the imported password couldn't be stored: {} server={}",
                            stored.error().display(), id);
    }
    // The edit is built from the stored server, and only the four branch and reboot settings are
    // then replaced from the record.
    auto read = read_server(db, id);
    auto server = co_await std::move(read);
    if (!server)
        co_return;
    auto edit = server_edit_from(*server);
    // Branches outside 0 to 2 are pulled to the nearer end: 7 becomes 2 and -1 becomes 0.
    edit.branch = std::clamp<std::int64_t>(record.branch, 0, 2);
    // Only a positive interval is kept: 240 stays 240, while 0 or -5 becomes none.
    edit.reboot_interval_minutes =
        record.reboot_interval_minutes && *record.reboot_interval_minutes > 0
            ? record.reboot_interval_minutes
            : std::nullopt;
    edit.reboot_base_time_local = record.reboot_base_time_local;
    edit.reboot_show_countdown = record.show_reboot_as_countdown;
    auto op = db::update_server(db, std::move(edit));
    auto saved = co_await std::move(op);
    if (!saved)
        add_log()->warn("the imported server's settings couldn't be saved: {} server={}",
                        saved.error().display(), id);
}

} // namespace

void start_add_server_task(ListState& state, AddServerRequest request,
                           std::optional<share::ShareRecord> record, bool announce) {
    if (!state.services)
        return;
    // The task gets copies taken from the state and no reference to the ListState, so it can stay
    // suspended while the list changes.
    spawn_list_task(state, "add_server_task",
                    add_server_task(*state.services, state.list_sender, state.window,
                                    std::move(request), std::move(record), announce));
}

asio::awaitable<void> add_server_task(SharedServices services, rt::Sender<ListCommand> list,
                                      ListPosts window, AddServerRequest request,
                                      std::optional<share::ShareRecord> record, bool announce) {
    // Refers to the by-value parameter, which lives in the coroutine frame, so it holds across the
    // co_awaits below.
    const auto& db = services.db;
    db::NewServer input;
    input.address = request.address;
    input.game_port = request.game_port;
    input.query_port = request.query_port;
    input.name = request.name;
    input.name_source = request.name_source;
    input.group_id = request.group_id;
    auto op = db::add_server(db, std::move(input));
    auto added = co_await std::move(op);

    // The AlreadySaved error carries the id of the server that holds the address, which is how the
    // existing one is found.
    if (!added && added.error().is(db::DbError::Kind::AlreadySaved)) {
        const std::int64_t saved_id = added.error().id;
        auto read = read_server(db, saved_id);
        auto saved = co_await std::move(read);
        if (!saved)
            co_return;
        // A saved server without a query port counts as changed too. Saved 27016 against requested
        // 27017 is a change; 27016 against 27016 is not.
        const bool changed = !saved->query_port || *saved->query_port != request.query_port;
        if (changed) {
            auto set = db::set_server_query_port(db, saved_id, request.query_port);
            auto r = co_await std::move(set);
            if (!r)
                add_log()->warn("the saved server's query port couldn't be updated: {}",
                                r.error().display());
        }
        auto report =
            make_dialog(dialog::ServerAlreadySaved{saved_id, changed, request.query_port});
        list.send(cmd::Dialog{std::move(report)});
        co_return;
    }
    if (!added) {
        add_log()->error("the server couldn't be added: {}", added.error().display());
        // These posts go straight to the window, not through the list's sender: no row was added,
        // so the ListState has nothing to take in.
        post_to_actions(window, [](ActionsWindow& w) { w.open_panel(ServerPanel::None); });
        show_toast(window, static_cast<std::int32_t>(ui::ToastKind::ServerNotSaved), std::string());
        co_return;
    }

    const std::int64_t id = *added;
    if (record) {
        auto apply = apply_shared_record(db, id, *record);
        co_await std::move(apply);
    }
    // Read only after the shared record has been applied, so the reported server carries its
    // branch and reboot schedule.
    auto read = read_server(db, id);
    auto server = co_await std::move(read);
    if (!server)
        co_return;
    auto report = make_dialog(
        dialog::ServerAdded{std::make_unique<db::SavedServer>(std::move(*server)), announce});
    list.send(cmd::Dialog{std::move(report)});
}

void insert_saved_row(ListState& state, db::SavedServer server) {
    // The row goes in first, because the ping targets are worked out from the state alone.
    add_row(state, std::move(server));
    send_ping_targets(state);
}

bool server_added(ListState& state, db::SavedServer server, bool announce) {
    reload_mod_lists_later(state);
    // The id and the name are copied before the server is moved into its row; the selection, the
    // notice and the refresh need them afterwards.
    const auto id = server.id;
    auto name = server.name;
    insert_saved_row(state, std::move(server));
    state.selected_server = id;
    post_open_panel(state, ServerPanel::None);
    if (announce)
        show_list_notice(state, OutcomeKind::Imported, std::move(name));
    send_to_refresher(state, RefreshRequest::one(id));
    publish_saved_servers(state);
    return true;
}

void server_already_saved(ListState& state, std::int64_t server_id, bool changed,
                          std::uint16_t query_port) {
    if (changed) {
        // The row may be gone from the list by now; the port is then left alone and the panel is
        // still shown.
        if (auto* row = list_row_by_id(state, server_id))
            row->server.query_port = query_port;
    }
    // Only remembered here: the selection moves when show_saved_server runs.
    state.actions.select_on_close = server_id;
    auto label = server_label(state, server_id);
    // The window gets the new port, say 27017, or 0 when the port didn't change.
    const std::int32_t port = changed ? query_port : 0;
    post_to_actions(state.window, [label = std::move(label), port](ActionsWindow& w) mutable {
        w.already_saved(std::move(label.name), std::move(label.address_line), port);
    });
}

bool show_saved_server(ListState& state) {
    // The id is used once and cleared, so a later call without a new one closes the panel and
    // leaves the selection alone.
    if (auto id = state.actions.select_on_close) {
        state.selected_server = *id;
        state.actions.select_on_close.reset();
    }
    post_open_panel(state, ServerPanel::None);
    return true;
}

} // namespace tarnik::app
