/*
 * Removal has two halves: confirm_remove starts a task that deletes the server from the database
 * and, on success, reports through the list's channel; server_removed takes the row out of the
 * state and finds a new selection. The folder choice runs the dialog and its checks as blocking
 * work and posts either the path or a refusal to the window. Both tasks get what they need by
 * value and don't touch ListState.
 */
#include "app/src/list/remove.hpp"

#include "app/src/list/actions_posts.hpp"

#include "app/src/list/dialogs.hpp"
#include "app/src/list/refresh_results.hpp"
#include "app/src/list/rows.hpp"
#include "app/src/list/selection.hpp"
#include "app/src/list/state.hpp"
#include "app/src/list/tasks.hpp"
#include "db/src/servers_edit.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/text.hpp"

#include <spdlog/spdlog.h>

#include <cstdlib>
#include <system_error>

namespace tarnik::app {

namespace {

namespace asio = boost::asio;

const std::shared_ptr<spdlog::logger>& remove_log() {
    static const auto log = tarnik::log::get("tarnik::list::dialogs");
    return log;
}

} // namespace

void confirm_remove(ListState& state) {
    post_open_panel(state, ServerPanel::None);
    // Taken out before the checks, so a second confirmation finds nothing pending and can't start
    // another removal.
    auto pending = std::move(state.pending_dialog);
    state.pending_dialog.reset();
    if (!pending || !state.services)
        return;
    spawn_list_task(state, "remove_server_task",
                    remove_server_task(state.services->db, pending->server_id, state.list_sender));
}

asio::awaitable<void> remove_server_task(db::DatabaseService db, std::int64_t server_id,
                                         rt::Sender<ListCommand> list) {
    // The store removes the server with everything that hangs on it, its
    // password in the keyring included: nothing of it is left behind.
    auto op = db::remove_server(db, server_id);
    auto removed = co_await std::move(op);
    if (!removed) {
        remove_log()->error("the server couldn't be removed: {} server={}",
                            removed.error().display(), server_id);
        // The list is told nothing, so a failed removal leaves its rows as they are.
        co_return;
    }
    auto report = make_dialog(dialog::ServerRemoved{server_id});
    list.send(cmd::Dialog{std::move(report)});
}

bool server_removed(ListState& state, std::int64_t server_id) {
    reload_mod_lists_later(state);
    // Where the server was shown, and its neighbours there.
    std::optional<std::int64_t> after;
    std::optional<std::int64_t> before;
    bool shown = false;
    // This has to come before remove_row: visible holds positions in rows, and taking a row out
    // shifts those after it.
    for (std::size_t i = 0; i < state.visible.size(); ++i) {
        const auto pos = state.visible[i];
        if (pos >= state.rows.size() || state.rows[pos].server.id != server_id)
            continue;
        shown = true;
        if (i + 1 < state.visible.size() && state.visible[i + 1] < state.rows.size())
            after = state.rows[state.visible[i + 1]].server.id;
        if (i > 0 && state.visible[i - 1] < state.rows.size())
            before = state.rows[state.visible[i - 1]].server.id;
        break;
    }
    const bool was_selected = state.selected_server == server_id;
    // Repeats until remove_row returns false; the ping targets and saved servers below are then
    // sent from the rows that remain.
    while (remove_row(state, server_id)) {
    }
    send_ping_targets(state);
    publish_saved_servers(state);
    // With A, B, C shown, removing B selects C and removing C selects B. A server hidden by the
    // filters has no neighbours here, so the first row is taken.
    if (was_selected) {
        if (shown && after)
            state.selected_server = after;
        else if (shown && before)
            state.selected_server = before;
        else if (!state.rows.empty())
            state.selected_server = state.rows.front().server.id;
        else
            state.selected_server.reset();
    }
    return true;
}

void pick_profile_folder(ListState& state) {
    spawn_list_task(state, "pick_profile_folder_task",
                    pick_profile_folder_task(state.actions.file_dialogs,
                                             state.profiles_folders.folder, state.window));
}

bool refuses_profile_folder(const std::filesystem::path& folder,
                            const std::filesystem::path& home) {
    if (!is_valid_utf8(folder.native()))
        return true;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return true;
    // Resolves links and dot parts, so that a link to the home folder is compared as the home
    // folder itself.
    const auto chosen = std::filesystem::weakly_canonical(folder, ec);
    if (ec)
        return true;
    if (chosen == chosen.root_path())
        return true;
    if (home.empty())
        return false;
    const auto own = std::filesystem::weakly_canonical(home, ec);
    if (ec)
        return false;
    // `home` itself or a folder above it: every part of the chosen path
    // begins `home`'s path.
    auto c = chosen.begin();
    auto h = own.begin();
    for (; c != chosen.end() && h != own.end(); ++c, ++h) {
        if (c->empty())
            break; // a trailing separator
        if (*c != *h)
            return false;
    }
    return c == chosen.end() || c->empty();
}

asio::awaitable<void> pick_profile_folder_task(std::shared_ptr<FileDialogs> dialogs,
                                               std::filesystem::path start, ListPosts window) {
    if (!dialogs)
        co_return;
    // Two layers of optional keep three outcomes apart: the outer one empty for a cancelled
    // dialog, the inner one empty for a refused folder, otherwise the path.
    auto pick = [dialogs, start]() -> std::optional<std::optional<std::filesystem::path>> {
        std::error_code ec;
        std::optional<std::filesystem::path> from;
        // A start folder that is no longer there isn't passed on; the dialog then gets none.
        if (!start.empty() && std::filesystem::is_directory(start, ec))
            from = start;
        auto chosen = dialogs->pick_folder("This server's DayZ profile folder", from);
        if (!chosen)
            return std::nullopt; // cancelled
        const char* home = std::getenv("HOME");
        if (refuses_profile_folder(*chosen,
                                   home ? std::filesystem::path(home) : std::filesystem::path()))
            return std::optional<std::filesystem::path>{};
        return chosen;
    };
    auto picked = co_await rt::spawn_blocking(std::move(pick));
    // The outermost layer here is spawn_blocking's own result. If that is empty, or the user
    // cancelled, the window hears nothing.
    if (!picked || !*picked)
        co_return;
    if (!**picked) {
        remove_log()->warn("a profile folder was refused: the top folder, the home folder or one "
                           "above it, not a folder, or a name that isn't UTF-8");
        post_to_actions(window, [](ActionsWindow& w) { w.profile_folder_refused(); });
        co_return;
    }
    auto text = (***picked).string();
    post_to_actions(window, [text = std::move(text)](ActionsWindow& w) mutable {
        w.profile_folder(std::move(text));
    });
}

} // namespace tarnik::app
