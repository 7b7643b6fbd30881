/*
 * Turns shared text into a server to add, or into the panel that fits what the text turned out to
 * be. import_text works on the list's state directly. A file goes a longer way: open_tnk_file_task
 * has no access to that state, runs its two blocking steps through rt::spawn_blocking, and sends
 * the text or the failure back through the list's channel as a dialog command.
 */
#include "app/src/list/import.hpp"

#include "app/src/list/actions_posts.hpp"

#include "app/src/files/chosen_file.hpp"
#include "app/src/list/add.hpp"
#include "app/src/list/dialogs.hpp"
#include "app/src/list/posts.hpp"
#include "app/src/list/selection.hpp"
#include "app/src/list/state.hpp"
#include "app/src/list/tasks.hpp"
#include "app/src/share/read_share.hpp"
#include "rt/src/log.hpp"
#include "rt/src/log_form.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/text.hpp"

#include <spdlog/spdlog.h>

#include <iterator>

namespace tarnik::app {

namespace {

namespace asio = boost::asio;

const std::shared_ptr<spdlog::logger>& import_log() {
    static const auto log = tarnik::log::get("tarnik::list::dialogs");
    return log;
}

// The transient notice that explains the previous version's track invites.
constexpr std::int32_t toast_track_invite = 20;

// The fields are copied, not moved, because the whole record is handed on beside the request. A
// record without a name gives an empty one.
void import_share_record(ListState& state, share::ShareRecord record) {
    AddServerRequest request;
    request.address = record.ip_address;
    request.name = record.name.value_or(std::string());
    request.game_port = record.game_port;
    request.query_port = record.query_port;
    request.name_source = db::NameSource::Server;
    start_add_server_task(state, std::move(request), std::move(record), true);
}

} // namespace

void import_text(ListState& state, const std::string& text) {
    auto read = share::read_share_text(text);
    if (read) {
        import_share_record(state, std::move(read).value());
        return;
    }
    // Two kinds of text that isn't a server have an answer of their own, and both post
    // ServerPanel::None first. Every other failure, another kind included, falls through to the
    // ImportFailed panel.
    const auto& why = read.error();
    if (why.kind == share::LinkParseError::Kind::NotAServer) {
        if (iequals_ascii(why.kind_text, "channel")) {
            post_open_panel(state, ServerPanel::None);
            show_toast(state.window, toast_track_invite, std::string());
            post_show_about(state);
            return;
        }
        if (iequals_ascii(why.kind_text, "offline")) {
            post_open_panel(state, ServerPanel::None);
            // The offline profiles service reads the file itself.
            tell(state.offline_files, OfflineProfileFileGiven{text});
            post_show_offline(state);
            return;
        }
    }
    // The text itself may hold a password: only the reason is logged.
    import_log()->info("an import wasn't a server link or file why={}", why.debug());
    post_open_panel(state, ServerPanel::ImportFailed);
}

void open_import(const ListState& state) {
    post_to_actions(state.window, [](ActionsWindow& w) { w.open_import(); });
}

void open_tnk_file(ListState& state) {
    spawn_list_task(state, "open_tnk_file_task",
                    open_tnk_file_task(state.actions.file_dialogs, state.list_sender));
}

asio::awaitable<void> open_tnk_file_task(std::shared_ptr<FileDialogs> dialogs,
                                         rt::Sender<ListCommand> list) {
    if (!dialogs)
        co_return;
    auto pick = [dialogs] { return dialogs->open_file("Tarnik server", {"tnk"}); };
    auto picked = co_await rt::spawn_blocking(std::move(pick));
    // Two layers: the outer one is empty when the blocking call gave no result, the inner one when
    // no file was chosen. Either way the task ends without a message.
    if (!picked || !*picked)
        co_return;
    const auto file = **picked;
    auto read = [file] { return read_share_file(file); };
    auto text = co_await rt::spawn_blocking(std::move(read));
    // `text` is the outcome of the blocking call and `*text` that of the read itself, so only the
    // second has an error text of its own to log.
    if (!text || !*text) {
        const std::string why = text ? text->error() : std::string("the read failed");
        import_log()->warn("the .tnk file couldn't be read: {} file={}", why,
                           log::debug_form(file.string()));
        auto failed = make_dialog(dialog::ShowImportFailed{});
        list.send(cmd::Dialog{std::move(failed)});
        co_return;
    }
    auto request = make_dialog(dialog::ImportText{std::move(*text).value()});
    list.send(cmd::Dialog{std::move(request)});
}

Result<std::string, std::string> read_share_file(const std::filesystem::path& file,
                                                 std::chrono::milliseconds time_limit) {
    // White space around a file's text is not worth megabytes.
    auto text = read_chosen_file(file, share::max_share_file_bytes, time_limit);
    if (!text)
        return text;
    // Checked here so that text in another encoding is reported as a file that couldn't be read
    // and never reaches import_text.
    if (!is_valid_utf8(*text))
        return err(std::string("the file isn't UTF-8 text"));
    return text;
}

} // namespace tarnik::app
