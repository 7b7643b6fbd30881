/*
 * Takes a typed address through a lookup to a launch. A Start message keeps the password and the
 * save choice in the state and starts the lookup; its report comes back as LookupDone, and the
 * join goes on at once with a single answer or waits for a Pick among several. join_server then
 * either launches from a record that isn't saved, or spawns join_save_task, which stores the
 * server and its password before it asks the list for the launch. The password leaves the state as
 * soon as a server is joined or the panel is cancelled.
 */
#include "app/src/list/join.hpp"

#include "app/src/list/actions_posts.hpp"

#include "app/src/list/dialogs.hpp"
#include "app/src/list/lookup.hpp"
#include "app/src/list/posts.hpp"
#include "app/src/list/state.hpp"
#include "app/src/list/tasks.hpp"
#include "app/src/list/view.hpp"
#include "db/src/passwords.hpp"
#include "db/src/servers_edit.hpp"
#include "rt/src/log.hpp"
#include "rt/src/log_form.hpp"
#include "rt/src/numbers.hpp"
#include "rt/src/text.hpp"

#include <spdlog/spdlog.h>

namespace tarnik::app {

namespace {

namespace asio = boost::asio;

const std::shared_ptr<spdlog::logger>& join_log() {
    static const auto log = tarnik::log::get("tarnik::list::join");
    return log;
}

// Start and Retry both come through here. When the address can't be read, or the services or the
// queries aren't there yet, it returns before replace_lookup, so the earlier lookup and the panel
// stay as they were.
void join_lookup(ListState& state, const std::string& text) {
    auto parsed = parse_join_address(text);
    if (!parsed || !state.services || !state.actions.queries)
        return;
    auto token = replace_lookup({state.join_token, state.join_address}, text);
    // Read after replace_lookup, which is given this field together with the new text. The panel
    // and the lookup's report are then tied to the same address.
    auto shown = state.join_address;
    post_to_actions(state.window, [shown = std::move(shown)](ActionsWindow& w) mutable {
        w.join_state(ui::JoinState::LookingUp, std::move(shown));
    });
    spawn_lookup(state, "join_lookup_task", std::move(token), std::move(parsed->host), parsed->port,
                 state.join_address, &lookup_report<join::LookupDone, &join::LookupDone::outcome>);
}

// The password is moved out and the field reset at once, since a moved-from optional still counts
// as holding a value. The panel gets the server's name only for a join without saving; with saving
// it gets an empty one.
void join_server(ListState& state, const a2s::QueryPortAnswer& answer) {
    auto password = std::move(state.join_password);
    state.join_password.reset();
    const bool save = state.join_save;
    auto joining = save ? std::string() : answer.info.name;
    post_to_actions(state.window, [joining = std::move(joining)](ActionsWindow& w) mutable {
        w.join_reset(std::move(joining));
    });
    if (save) {
        if (!state.services)
            return;
        spawn_list_task(state, "join_save_task",
                        join_save_task(state.services->db, state.list_sender, state.window,
                                       found_server_request(answer), std::move(password)));
        return;
    }
    state.actions.start_one_time_launch(
        state, OneTimeLaunch{joined_server_record(answer), std::move(password)});
}

void join_lookup_done(ListState& state, join::LookupDone& done) {
    // An empty result means that this report is not to be acted on, and the panel is left alone.
    auto answers =
        take_lookup_report({state.join_token, state.join_address}, std::move(done.outcome),
                           done.address, done.lookup, "Join by address", join_log());
    if (!answers)
        return;
    if (answers->empty()) {
        auto shown = done.address;
        post_to_actions(state.window, [shown = std::move(shown)](ActionsWindow& w) mutable {
            w.join_state(ui::JoinState::NothingFound, std::move(shown));
        });
        return;
    }
    if (answers->size() == 1) {
        join_server(state, answers->front());
        return;
    }
    // Kept because a later Pick names its server only by its row, which is used as an index into
    // this list. The rows shown are built from the same list, in one go.
    state.join_found = std::move(*answers);
    auto rows = found_server_rows(state.join_found);
    post_to_actions(state.window, [rows = std::move(rows)](ActionsWindow& w) mutable {
        w.join_preview(std::move(rows), 0);
    });
}

} // namespace

std::optional<JoinAddress> parse_join_address(std::string_view text) {
    text = trim_ascii_space(text);
    if (text.empty())
        return std::nullopt;
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos)
        return JoinAddress{std::string(text), std::nullopt};
    if (text.substr(0, colon).find(':') != std::string_view::npos)
        return JoinAddress{std::string(text), std::nullopt};
    // Space around the colon is allowed: "host : 2302" reads as "host:2302". Port 0 fits the type,
    // so it is refused by hand.
    const auto port = rt::parse_unsigned<std::uint16_t>(trim_ascii_space(text.substr(colon + 1)));
    if (!port || *port < 1)
        return std::nullopt;
    return JoinAddress{std::string(trim_ascii_space(text.substr(0, colon))), *port};
}

void on_join(ListState& state, join::Start& r) {
    // An empty password field means no password. Left as an empty string it would be passed to the
    // launch, or stored with the saved server, as if one had been typed.
    if (r.password && r.password->empty())
        r.password.reset();
    state.join_password = std::move(r.password);
    state.join_save = r.save;
    join_lookup(state, r.address);
}

void on_join(ListState& state, join::LookupDone& r) {
    join_lookup_done(state, r);
}

void on_join(ListState& state, join::Pick& r) {
    // The row is signed and comes from a message, so both ends are checked; a row outside the
    // found servers is ignored.
    if (r.row >= 0 && static_cast<std::size_t>(r.row) < state.join_found.size()) {
        const auto answer = state.join_found[static_cast<std::size_t>(r.row)];
        join_server(state, answer);
    }
}

void on_join(ListState& state, join::Retry&) {
    // A copy, because join_lookup passes its text and state.join_address to replace_lookup
    // together. A reference to the field would make the two the same string.
    const auto address = state.join_address;
    join_lookup(state, address);
}

void on_join(ListState& state, join::Cancel&) {
    // Cancelling the token ends interest in the running lookup; the password goes too, so that it
    // isn't kept for a join that was given up.
    if (state.join_token) {
        state.join_token->cancel();
        state.join_token.reset();
    }
    state.join_password.reset();
    post_to_actions(state.window,
                    [](ActionsWindow& w) { w.join_state(ui::JoinState::Closed, std::string()); });
}

db::SavedServer joined_server_record(const a2s::QueryPortAnswer& answer) {
    db::SavedServer s;
    s.id = 0;
    s.address = answer.addr.ip.to_string();
    // A server that doesn't report its game port gets the port that answered the query: an answer
    // from port 27016 without a game port gives 27016 for both. found_server_request follows the
    // same rule.
    s.game_port = answer.info.game_port.value_or(answer.addr.port);
    s.query_port = answer.addr.port;
    s.name = answer.info.name;
    s.name_source = db::NameSource::Server;
    s.last_known.map = answer.info.map;
    s.last_known.version = answer.info.version;
    s.last_known.players = answer.info.players;
    s.last_known.max_players = answer.info.max_players;
    s.password_state = answer.info.password ? db::PasswordState::Needed : db::PasswordState::None;
    s.created_at = db::now_unix_ms();
    s.branch = 0;
    s.custom_order = 0;
    s.address_changes = db::AddressChanges::Off;
    s.auto_launch_override = std::nullopt;
    s.reboot_show_countdown = false;
    s.auto_launch_after_fix = false;
    return s;
}

AddServerRequest found_server_request(const a2s::QueryPortAnswer& answer) {
    AddServerRequest r;
    r.address = answer.addr.ip.to_string();
    r.game_port = answer.info.game_port.value_or(answer.addr.port);
    r.query_port = answer.addr.port;
    r.name = answer.info.name;
    r.name_source = db::NameSource::Server;
    return r;
}

// Everything is taken by value, since the coroutine outlives the call that spawned it. A new
// server and one that is already saved both end in a launch; any other failure to save ends the
// task with a toast.
asio::awaitable<void> join_save_task(db::DatabaseService db, rt::Sender<ListCommand> list,
                                     ListPosts window, AddServerRequest input,
                                     std::optional<std::string> password) {
    db::NewServer server;
    server.address = input.address;
    server.game_port = input.game_port;
    server.query_port = input.query_port;
    server.name = input.name;
    server.name_source = input.name_source;
    server.group_id = input.group_id;
    auto op = db::add_server(db, std::move(server));
    auto added = co_await std::move(op);
    std::int64_t id = 0;
    if (added) {
        id = *added;
        // add_server gives back only the id, but ServerAdded carries the whole record, so the
        // servers are read again to find it. If that read fails, only the ServerAdded message is
        // left out; the launch still follows.
        auto read = db::load_saved_servers(db);
        auto servers = co_await std::move(read);
        if (servers) {
            for (auto& s : *servers) {
                if (s.id != id)
                    continue;
                auto report = make_dialog(
                    dialog::ServerAdded{std::make_unique<db::SavedServer>(std::move(s)), false});
                list.send(cmd::Dialog{std::move(report)});
                break;
            }
        }
    } else if (added.error().is(db::DbError::Kind::AlreadySaved)) {
        // The error names the server that is already saved. It is launched like a new one, and a
        // typed password is stored for it too.
        id = added.error().id;
    } else {
        join_log()->error("the joined server couldn't be saved: {}", added.error().display());
        // The panel has closed already: without the toast the join would
        // just not happen.
        show_toast(window, static_cast<std::int32_t>(ui::ToastKind::ServerNotSaved), std::string());
        co_return;
    }
    // Stored before LaunchServer is sent, so that the launch can find it. A failure here is only
    // logged and the launch goes on.
    if (password) {
        auto op2 = db::remember_server_password(db, id, std::move(*password));
        auto stored = co_await std::move(op2);
        if (!stored)
            join_log()->warn("the joined server's password couldn't be stored: {}",
                             stored.error().display());
    }
    list.send(cmd::LaunchServer{id});
}

} // namespace tarnik::app
