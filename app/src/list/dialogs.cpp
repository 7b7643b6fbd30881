/*
 * Routes each message of the list's dialogs and panels to its handler and handles the smaller ones
 * itself. dialog_dispatch visits the request's variant once and passes on the handler's bool where
 * there is one, otherwise false. The handlers change ListState and post to the windows, while slow
 * work runs elsewhere: opening a link goes to the blocking pool, and a notice's timer reports back
 * with a message. A launch's question waits in state.actions.prompt_reply, which is taken out
 * before it is answered, so that it gets one answer only.
 */
#include "app/src/list/dialogs.hpp"

#include "app/src/list/actions_posts.hpp"

#include "app/src/list/add.hpp"
#include "app/src/list/dispatch.hpp"
#include "app/src/list/edit.hpp"
#include "app/src/list/export.hpp"
#include "app/src/list/fix_bugs.hpp"
#include "app/src/list/import.hpp"
#include "app/src/list/join.hpp"
#include "app/src/list/lookup.hpp"
#include "app/src/list/posts.hpp"
#include "app/src/list/remove.hpp"
#include "app/src/list/selection.hpp"
#include "app/src/list/state.hpp"
#include "app/src/list/tasks.hpp"
#include "rt/src/log.hpp"
#include "rt/src/log_form.hpp"
#include "rt/src/runtime.hpp"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <spdlog/spdlog.h>

namespace tarnik::app {

namespace {

namespace asio = boost::asio;

// Takes its arguments by value, because they must last in the coroutine across the wait. It never
// touches ListState: when the time is up it only sends the notice's number back as a message.
asio::awaitable<void> clear_notice_later_task(std::uint64_t seq, rt::Sender<ListCommand> list) {
    asio::steady_timer timer(co_await asio::this_coro::executor, notice_lifetime);
    co_await timer.async_wait(asio::use_awaitable);
    auto request = make_dialog(dialog::ClearNotice{seq});
    list.send(cmd::Dialog{std::move(request)});
}

void cancel_dialog(ListState& state) {
    auto& a = state.actions;
    // Cancelling stops the lookup, and dropping the token leaves no current lookup that a late
    // report could belong to.
    if (a.add_lookup_token) {
        a.add_lookup_token->cancel();
        a.add_lookup_token.reset();
    }
    if (auto reply = std::move(a.prompt_reply)) {
        a.prompt_reply.reset();
        // Closing the panel counts as an answer too: choice 2 tells the waiting launch that there
        // was none.
        reply->send(FindingsAnswer{2, std::nullopt, false});
    }
    post_open_panel(state, ServerPanel::None);
}

void answer_prompt(ListState& state, dialog::AnswerPrompt& answer) {
    auto& a = state.actions;
    // Back from the skip panel to the summary, which shows as it was.
    if (answer.choice == 3) {
        if (!a.prompt_reply || !a.prompt_items_saved)
            return;
        // Puts the mods back as unconfirmed, so that choosing "Launch without them" again leads to
        // the skip panel again.
        a.prompt_items = std::move(a.prompt_items_saved);
        a.prompt_items_saved.reset();
        post_open_panel(state, ServerPanel::LaunchSummary);
        return;
    }
    // "Launch without them" while mods wait for the user's choice asks
    // first, in the skip panel.
    if (answer.choice == 2 && a.prompt_reply && a.prompt_items) {
        // The first choice 2 only moves the mods to prompt_items_saved and shows the skip panel.
        // The second finds prompt_items empty, passes this block and answers the launch. The saved
        // copy has to be made before the mods are moved into the posted function.
        auto mods = std::move(*a.prompt_items);
        a.prompt_items.reset();
        a.prompt_items_saved = mods;
        post_to_actions(state.window, [mods = std::move(mods)](ActionsWindow& w) mutable {
            w.prompt_mods(std::move(mods), true);
        });
        return;
    }
    if (!a.prompt_reply)
        return;
    // Taken out of the state before sending, so a second click finds no reply and returns at the
    // check above.
    auto reply = std::move(a.prompt_reply);
    a.prompt_reply.reset();
    FindingsAnswer out;
    // The panel's numbers differ from the launch's: 1 becomes 0, 2 becomes 1, and anything else
    // becomes 2, no answer.
    out.choice = answer.choice == 1 ? 0 : answer.choice == 2 ? 1 : 2;
    // The text goes along only with a real answer and outside prompt_mode 2; otherwise it stays
    // unset.
    if (out.choice != 2 && a.prompt_mode != 2)
        out.text = std::move(answer.text);
    out.flag = answer.flag;
    reply->send(std::move(out));
    post_open_panel(state, ServerPanel::None);
}

void open_prompt_link(ListState& state, std::int32_t position) {
    const auto& links = state.actions.prompt_links;
    // The negative check comes before the cast to an unsigned type. An entry within range can
    // still be empty, and then nothing is opened.
    if (position < 0 || static_cast<std::size_t>(position) >= links.size() || !links[position])
        return;
    auto open = state.actions.maintenance.open_url;
    if (!open)
        return;
    auto url = *links[position];
    // The job owns its copies of the function and the address, since the state may change before
    // the pool gets to run it.
    auto job = [open = std::move(open), url = std::move(url)] { open(url); };
    asio::post(rt::blocking_pool(), std::move(job));
}

void edit_overlay(ListState& state) {
    // The form names no server itself; the pending dialog does, so without one the panel is left
    // open.
    if (!state.pending_dialog)
        return;
    post_open_panel(state, ServerPanel::None);
    relay_to_overlay(state, 2, state.pending_dialog->server_id);
}

} // namespace

void post_open_panel(const ListState& state, ServerPanel panel) {
    post_to_actions(state.window, [panel](ActionsWindow& w) { w.open_panel(panel); });
}

void show_list_notice(ListState& state, OutcomeKind kind, std::string text) {
    post_list_notice(state, kind, std::move(text));
    // notice_seq is read after the notice has been posted, so the task carries the number that
    // then stands.
    spawn_list_task(state, "clear_notice_later_task",
                    clear_notice_later_task(state.notice_seq, state.list_sender));
}

DialogRequest::~DialogRequest() = default;

bool dialog_dispatch(ListState& state, DialogRequest& request) {
    // Handlers get the message by reference and several move its contents out, so a request is
    // good for one dispatch.
    return std::visit(
        [&](auto& r) -> bool {
            using R = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<R, dialog::CancelDialog>) {
                cancel_dialog(state);
            } else if constexpr (std::is_same_v<R, dialog::LookUpAddress>) {
                look_up_address(state, r.address);
            } else if constexpr (std::is_same_v<R, dialog::PickFoundServer>) {
                pick_found_server(state, r.position);
            } else if constexpr (std::is_same_v<R, dialog::RetryLookup>) {
                retry_lookup(state);
            } else if constexpr (std::is_same_v<R, dialog::ShowSavedServer>) {
                return show_saved_server(state);
            } else if constexpr (std::is_same_v<R, dialog::ImportText>) {
                import_text(state, r.text);
            } else if constexpr (std::is_same_v<R, dialog::OpenTnkFile>) {
                open_tnk_file(state);
            } else if constexpr (std::is_same_v<R, dialog::OpenImport>) {
                open_import(state);
            } else if constexpr (std::is_same_v<R, dialog::ShareAnswer>) {
                share_answer(state, r.include_password);
            } else if constexpr (std::is_same_v<R, dialog::ConfirmRemove>) {
                confirm_remove(state);
            } else if constexpr (std::is_same_v<R, dialog::AnswerPrompt>) {
                answer_prompt(state, r);
            } else if constexpr (std::is_same_v<R, dialog::OpenPromptLink>) {
                open_prompt_link(state, r.position);
            } else if constexpr (std::is_same_v<R, dialog::SaveEdit>) {
                save_edit_request(state, std::move(r.form));
            } else if constexpr (std::is_same_v<R, dialog::PickProfileFolder>) {
                pick_profile_folder(state);
            } else if constexpr (std::is_same_v<R, dialog::EditOverlay>) {
                edit_overlay(state);
            } else if constexpr (std::is_same_v<R, dialog::LookupDone>) {
                lookup_done(state, std::move(r.result), r.address, r.lookup);
            } else if constexpr (std::is_same_v<R, dialog::ServerAdded>) {
                if (!r.server)
                    return false;
                return server_added(state, std::move(*r.server), r.announce);
            } else if constexpr (std::is_same_v<R, dialog::ServerAlreadySaved>) {
                server_already_saved(state, r.server_id, r.query_port_changed, r.query_port);
            } else if constexpr (std::is_same_v<R, dialog::ShowImportFailed>) {
                post_open_panel(state, ServerPanel::ImportFailed);
            } else if constexpr (std::is_same_v<R, dialog::EditFormLoaded>) {
                edit_form_loaded(state, std::move(r));
            } else if constexpr (std::is_same_v<R, dialog::EditSaved>) {
                return edit_saved(state, std::move(r.server), std::move(r.groups),
                                  r.later_step_failed);
            } else if constexpr (std::is_same_v<R, dialog::EditFailed>) {
                // The save is over, so the flag is cleared before the form shows the error.
                state.actions.edit_saving = false;
                const auto code = r.code;
                post_to_actions(state.window,
                                [code](ActionsWindow& w) { w.edit_save_error(code); });
            } else if constexpr (std::is_same_v<R, dialog::ServerRemoved>) {
                return server_removed(state, r.server_id);
            } else if constexpr (std::is_same_v<R, dialog::ShowNotice>) {
                show_list_notice(state, r.kind, std::move(r.text));
            } else if constexpr (std::is_same_v<R, dialog::ClearNotice>) {
                // Clears only the notice that the timer was started for. If notice 5 has replaced
                // notice 4, the message with 4 doesn't match and notice 5 stays until its own
                // timer ends.
                if (r.seq == state.notice_seq)
                    state.window.post([](ListWindow& w) { w.list_notice(OutcomeKind::None, {}); });
            } else if constexpr (requires { on_join(state, r); }) {
                // Join and cache-clearing messages are recognised by whether an on_join or
                // on_fixbugs overload accepts them, so a new one needs only its overload declared,
                // not a branch here.
                on_join(state, r);
            } else if constexpr (requires { on_fixbugs(state, r); }) {
                on_fixbugs(state, r);
            } else {
                // The condition depends on R, so it is checked only for a message that reaches
                // this branch. A new message without a handler therefore stops the build instead
                // of being dropped.
                static_assert(sizeof(R) == 0, "a dialog message without handling");
            }
            return false;
        },
        request.request);
}

} // namespace tarnik::app
