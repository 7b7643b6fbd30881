#include "app/src/list/lookup.hpp"

#include "app/src/list/actions_posts.hpp"

#include "app/src/list/dialogs.hpp"
#include "app/src/list/join.hpp"
#include "app/src/list/rows.hpp"
#include "app/src/list/state.hpp"
#include "app/src/list/tasks.hpp"
#include "app/src/list/view.hpp"
#include "rt/src/log.hpp"
#include "rt/src/log_form.hpp"

#include <spdlog/spdlog.h>

namespace tarnik::app {

namespace {

namespace asio = boost::asio;

const std::shared_ptr<spdlog::logger>& logger() {
    static const auto log = tarnik::log::get("tarnik::list::dialogs");
    return log;
}

} // namespace

void look_up_address(ListState& state, const std::string& text) {
    auto parsed = parse_join_address(text);
    if (!parsed)
        return;
    if (!state.services || !state.actions.queries) {
        logger()->info("a lookup was asked before start-up had ended; ignored");
        return;
    }
    auto& a = state.actions;
    if (a.add_lookup_token)
        a.add_lookup_token->cancel();
    // Ends with the program too, which waits for its tasks.
    auto token = rt::shutdown_token().child();
    a.add_lookup_token = token;
    // The same blanks as the address reader trims.
    const auto first = text.find_first_not_of(" \t\n\r\f\v");
    const auto last = text.find_last_not_of(" \t\n\r\f\v");
    a.add_query = text.substr(first, last - first + 1);
    auto shown = a.add_query;
    post_to_actions(state.window, [shown = std::move(shown)](ActionsWindow& w) mutable {
        w.looking_up(std::move(shown));
    });
    spawn_list_task(state, "look_up_address_task",
                    look_up_address_task(a.queries, std::move(token), std::move(parsed->host),
                                         parsed->port, a.add_query, state.list_sender));
}

void retry_lookup(ListState& state) {
    const auto text = state.actions.add_query;
    look_up_address(state, text);
}

void lookup_done(ListState& state,
                 std::variant<std::vector<a2s::QueryPortAnswer>, std::string> result,
                 const std::string& address, const rt::CancelToken& lookup) {
    auto& a = state.actions;
    // A cancelled or replaced lookup may still have reported (its answer can
    // race the cancellation): only the current one counts, even for the same
    // address.
    if (!a.add_lookup_token || !a.add_lookup_token->same_as(lookup))
        return;
    if (address != a.add_query)
        return;
    a.add_lookup_token.reset();
    if (auto* error = std::get_if<std::string>(&result)) {
        logger()->info("Add found nothing: {} address={}", *error, log::debug_form(address));
        post_open_panel(state, ServerPanel::AddNothingFound);
        return;
    }
    auto& found = std::get<std::vector<a2s::QueryPortAnswer>>(result);
    if (found.empty()) {
        post_open_panel(state, ServerPanel::AddNothingFound);
        return;
    }
    if (found.size() == 1) {
        add_from_socket_address(state, found.front().addr, found.front().info);
        return;
    }
    a.add_candidates = std::move(found);
    auto rows = found_server_rows(a.add_candidates);
    post_to_actions(state.window, [rows = std::move(rows)](ActionsWindow& w) mutable {
        w.import_preview(std::move(rows));
    });
}

void pick_found_server(ListState& state, std::int32_t position) {
    const auto& found = state.actions.add_candidates;
    if (position < 0 || static_cast<std::size_t>(position) >= found.size())
        return;
    const auto answer = found[static_cast<std::size_t>(position)];
    add_from_socket_address(state, answer.addr, answer.info);
}

asio::awaitable<void> look_up_address_task(std::shared_ptr<a2s::QueryServices> queries,
                                           rt::CancelToken token, std::string host,
                                           std::optional<std::uint16_t> port, std::string address,
                                           rt::Sender<ListCommand> list) {
    auto lookup = lookup_until_cancelled(token, std::move(queries), std::move(host), port);
    auto outcome = co_await std::move(lookup);
    if (!outcome || token.is_cancelled())
        co_return;
    dialog::LookupDone done;
    done.address = std::move(address);
    done.result = shown_lookup(std::move(*outcome));
    done.lookup = std::move(token);
    auto request = make_dialog(std::move(done));
    list.send(cmd::Dialog{std::move(request)});
}

} // namespace tarnik::app
