#include "app/src/list/import.hpp"

#include "app/src/list/actions_posts.hpp"

#include "app/src/list/add.hpp"
#include "app/src/list/dialogs.hpp"
#include "app/src/list/posts.hpp"
#include "app/src/list/state.hpp"
#include "app/src/list/tasks.hpp"
#include "app/src/share/read_share.hpp"
#include "rt/src/log.hpp"
#include "rt/src/log_form.hpp"
#include "rt/src/regular_file.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/text.hpp"
#include "rt/src/unique_fd.hpp"

#include <spdlog/spdlog.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnik::app {

namespace {

namespace asio = boost::asio;

const std::shared_ptr<spdlog::logger>& logger() {
    static const auto log = tarnik::log::get("tarnik::list::dialogs");
    return log;
}

// The transient notice that explains the previous version's track invites.
constexpr std::int32_t toast_track_invite = 20;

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
            if (state.offline_sender)
                (void)state.offline_sender->send(to_offline::ProfileFileRead{text});
            post_show_offline(state);
            return;
        }
    }
    // The text itself may hold a password: only the reason is logged.
    logger()->info("an import wasn't a server link or file why={}", why.debug());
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
    if (!picked || !*picked)
        co_return;
    const auto file = **picked;
    auto read = [file] { return read_share_file(file); };
    auto text = co_await rt::spawn_blocking(std::move(read));
    if (!text || !*text) {
        const std::string why = text ? text->error() : std::string("the read failed");
        logger()->warn("the .tnk file couldn't be read: {} file={}", why,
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
    const auto deadline = std::chrono::steady_clock::now() + time_limit;
    // A link is not followed, and the open doesn't wait: a FIFO or a device
    // in the file's place (even one swapped in after the sender looked)
    // would otherwise hold this thread until something writes to it.
    auto opened = rt::open_regular_file(file, rt::AtLink::Refuse);
    if (!opened) {
        const auto e = opened.error();
        if (e == std::errc::too_many_symbolic_link_levels)
            return err(std::string("the file is a link"));
        if (e == rt::not_a_regular_file() || e == std::errc::is_a_directory)
            return err(std::string("it isn't a regular file"));
        return err(e.message());
    }
    const rt::UniqueFd fd = std::move(*opened);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return err(std::string(std::strerror(errno)));
    // White space around a file's text is not worth megabytes: a larger
    // file is refused without being read whole.
    const std::string too_large = "the file is larger than 5 MiB";
    if (st.st_size > static_cast<off_t>(share::max_share_file_bytes))
        return err(too_large);
    std::string text;
    text.reserve(static_cast<std::size_t>(st.st_size));
    char buf[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return err(std::string("the file couldn't be read to its end"));
        if (n == 0)
            break;
        text.append(buf, static_cast<std::size_t>(n));
        // The file may grow while it is read.
        if (text.size() > share::max_share_file_bytes)
            return err(too_large);
        if (std::chrono::steady_clock::now() > deadline)
            return err(std::string("the file took too long to read"));
    }
    if (!is_valid_utf8(text))
        return err(std::string("the file isn't UTF-8 text"));
    return text;
}

} // namespace tarnik::app
