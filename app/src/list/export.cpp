/*
 * Turns a row of the server list into a share record and delivers it as a link on the clipboard or
 * as a file at a place the user picks. share_server copies what is needed out of the list state
 * and starts share_server_task, which works on those copies alone and reports back through the
 * list's channel or the window. The task looks the password up only when asked to. Whether one was
 * really found, not whether it was wanted, then decides what the link or file holds and which mode
 * the file gets.
 */
#include "app/src/list/export.hpp"

#include "app/src/files/file_write.hpp"
#include "app/src/list/dialogs.hpp"
#include "app/src/list/rows.hpp"
#include "app/src/list/state.hpp"
#include "app/src/list/tasks.hpp"
#include "app/src/share/file_name.hpp"
#include "app/src/share/link.hpp"
#include "app/src/share/server_file.hpp"
#include "db/src/passwords.hpp"
#include "rt/src/log.hpp"
#include "rt/src/log_form.hpp"
#include "rt/src/oneshot.hpp"
#include "rt/src/runtime.hpp"

#include <spdlog/spdlog.h>

#include <ctime>

namespace tarnik::app {

namespace {

namespace asio = boost::asio;

// The logger is fetched on the first call, not while the program starts up, and the same one is
// handed out afterwards.
const std::shared_ptr<spdlog::logger>& export_log() {
    static const auto log = tarnik::log::get("tarnik::list::dialogs");
    return log;
}

// Takes the source by reference and copies from it, because the task still reads its id, name and
// password state for the notices that follow.
share::ShareRecord record_of(const ShareSource& s, std::optional<std::string> password) {
    share::ShareRecord r;
    r.ip_address = s.address;
    // The fallback is the game port + 1: 2302 without a query port gives 2303. 65535 is kept as it
    // is, since 65536 doesn't fit 16 bits and the cast would make it 0.
    r.name = s.name;
    r.game_port = s.game_port;
    r.query_port = s.query_port           ? *s.query_port
                   : s.game_port == 65535 ? std::uint16_t{65535}
                                          : static_cast<std::uint16_t>(s.game_port + 1);
    r.password = std::move(password);
    r.branch = s.branch;
    r.group_name = s.group_name;
    r.reboot_interval_minutes = s.reboot_interval_minutes;
    r.reboot_base_time_local = s.reboot_base_time_local;
    r.show_reboot_as_countdown = s.reboot_show_countdown;
    return r;
}

// Needs just the sender, so the task can raise a notice without holding the list state.
void send_notice(const rt::Sender<ListCommand>& list, OutcomeKind kind, std::string text) {
    auto request = make_dialog(dialog::ShowNotice{std::move(text), kind});
    list.send(cmd::Dialog{std::move(request)});
}

} // namespace

// localtime_r fills the caller's own struct, so calls from several threads don't share a result.
// With a four-digit year the stamp is 19 characters, well within the buffer, and strftime's count
// leaves out the terminator.
std::string export_time_stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    const auto n = std::strftime(buf, sizeof buf, "%Y-%m-%d_%H-%M-%S", &local);
    return std::string(buf, n);
}

// Only the password choice comes with the answer; the server and the choice between link and file
// are read from the pending dialog. With none pending, the panel is still closed and nothing is
// shared.
void share_answer(ListState& state, bool include_password) {
    post_open_panel(state, ServerPanel::None);
    if (const auto pending = state.pending_dialog)
        share_server(state, pending->server_id, include_password, pending->export_file);
}

void share_server(ListState& state, std::int64_t server_id, bool include_password,
                  bool export_file) {
    // The row is looked up by id at this moment, so a server that has left the list in the
    // meantime ends the share quietly.
    const auto* row = list_row_by_id(state, server_id);
    if (!row || !state.services)
        return;
    const auto& s = row->server;
    ShareSource source;
    source.server_id = s.id;
    source.name = s.name;
    source.address = s.address;
    source.game_port = s.game_port;
    source.query_port = s.query_port;
    source.branch = s.branch;
    source.group_name = row->group_name;
    source.reboot_interval_minutes = s.reboot_interval_minutes;
    source.reboot_base_time_local = s.reboot_base_time_local;
    source.reboot_show_countdown = s.reboot_show_countdown;
    source.password_state = s.password_state;
    // The task gets values and handles instead of the state or the row pointer, because it goes on
    // after this call returns and the list may change while it waits.
    spawn_list_task(state, "share_server_task",
                    share_server_task(std::move(source), include_password, export_file,
                                      state.services->db, state.actions.file_dialogs,
                                      state.list_sender, state.window));
}

asio::awaitable<void> share_server_task(ShareSource source, bool include_password, bool export_file,
                                        db::DatabaseService db,
                                        std::shared_ptr<FileDialogs> dialogs,
                                        rt::Sender<ListCommand> list, ListPosts window) {
    // Stays empty when no password was asked for, when the lookup fails and when it finds
    // something other than text. The share goes on without it in each of these cases.
    std::optional<std::string> password;
    if (include_password) {
        auto op = db::load_server_password(db, source.server_id);
        auto found = co_await std::move(op);
        if (found && found->kind == db::PasswordLookup::Kind::Text)
            password = std::move(found->password);
    }
    // From here on this stands in for include_password, so a password that was asked for but not
    // found is never announced as included.
    const bool with_password = password.has_value();
    auto record = record_of(source, std::move(password));

    if (!export_file) {
        auto link = share::build_server_link(record, with_password);
        // The notice says the link was copied only once the clipboard has
        // taken it: the interface thread answers.
        auto [took_tx, took_rx] = rt::oneshot<bool>();
        auto took_reply = std::make_shared<rt::OneshotSender<bool>>(std::move(took_tx));
        const bool posted =
            window.post([link = std::move(link), took_reply](ListWindow& w) mutable {
                took_reply->send(w.copy_to_clipboard(std::move(link)));
            });
        // A lambda that wasn't posted won't run, so there would be no answer to wait for.
        if (!posted)
            co_return;
        auto answer = took_rx.receive();
        const auto took = co_await std::move(answer);
        if (!took)
            co_return; // the window went before it could copy
        // The window answered, but the clipboard didn't take the link. The log names the server by
        // its id and leaves out the link, which can carry the password.
        if (!*took) {
            export_log()->warn("the link couldn't be put on the clipboard server={}",
                               source.server_id);
            co_return;
        }
        // A stored password that didn't go along is mentioned whether the user declined it or the
        // lookup gave none. A server without a stored password gets the plain Copied.
        const auto kind = with_password ? OutcomeKind::CopiedWithPassword
                          : source.password_state == db::PasswordState::Stored
                              ? OutcomeKind::CopiedWithoutPassword
                              : OutcomeKind::Copied;
        send_notice(list, kind, std::string());
        co_return;
    }

    // The time stamp is taken before the dialog opens, so the proposed name carries the time of
    // the export, not that of the user's choice.
    const auto proposed = share::export_file_name(record, export_time_stamp());
    auto content = share::build_server_file(record, with_password);
    if (!dialogs)
        co_return;
    // The closure holds its own share of the dialogs, which keeps them alive while the blocking
    // call waits for the user.
    auto pick = [dialogs, proposed] {
        return dialogs->save_file("Tarnik server", "tnk", proposed);
    };
    auto picked = co_await rt::spawn_blocking(std::move(pick));
    // Two layers: the outer one is empty when the blocking job gave no result, the inner one when
    // the dialog gave no path. Both end the export without a notice.
    if (!picked || !*picked)
        co_return;
    const auto path = **picked;
    // A file that holds the password is for the user alone.
    const unsigned mode = with_password ? 0600 : 0644;
    auto write = [path, content = std::move(content), mode] {
        return replace_file(path, content, mode);
    };
    auto written = co_await rt::spawn_blocking(std::move(write));
    // The outer layer has to be tested first: without a result from the job there is no error text
    // to read, and the fixed text takes its place.
    if (!written || !*written) {
        const std::string why = written ? written->error() : std::string("the write failed");
        export_log()->error("the server couldn't be exported: {} file={}", why,
                            log::debug_form(path.string()));
        show_toast(window, static_cast<std::int32_t>(ui::ToastKind::ExportFailed), std::string());
        co_return;
    }
    // Asked with a stored password that the keyring didn't give: the notice
    // says the file is without it.
    const auto kind =
        include_password && !with_password && source.password_state == db::PasswordState::Stored
            ? OutcomeKind::ExportedWithoutPassword
            : OutcomeKind::Exported;
    // Unlike the link's notice, this one carries the server's name.
    send_notice(list, kind, source.name);
}

} // namespace tarnik::app
