/*
 * Looks up a typed address in the background and acts on the servers that answer. look_up_address
 * puts a fresh token and the trimmed text in Add's slot, then spawns lookup_task, which sends its
 * result back as a list command instead of touching the state. lookup_done accepts that report
 * only if token and address still match the slot. It then opens a panel, adds the single server
 * found, or keeps several for pick_found_server.
 */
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
#include "rt/src/text.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <spdlog/spdlog.h>

namespace tarnik::app {

namespace {

namespace asio = boost::asio;
using namespace asio::experimental::awaitable_operators;

const std::shared_ptr<spdlog::logger>& lookup_log() {
    static const auto log = tarnik::log::get("tarnik::list::dialogs");
    return log;
}

} // namespace

rt::CancelToken replace_lookup(LookupSlot slot, std::string_view text) {
    // Cancelled before the token is overwritten; afterwards the slot would have no hold on the old
    // lookup.
    if (slot.token)
        slot.token->cancel();
    // Ends with the program too, which waits for its tasks.
    auto token = rt::shutdown_token().child();
    slot.token = token;
    // The same blanks as the address reader trims.
    slot.address = std::string(trim_ascii_space(text));
    return token;
}

namespace {

asio::awaitable<void> lookup_task(std::shared_ptr<a2s::QueryServices> queries,
                                  rt::CancelToken token, std::string host,
                                  std::optional<std::uint16_t> port, std::string address,
                                  rt::Sender<ListCommand> list, LookupReport report) {
    auto lookup = lookup_until_cancelled(token, std::move(queries), std::move(host), port);
    auto outcome = co_await std::move(lookup);
    // Checked again because a cancel can arrive just as the lookup finishes; such a result is
    // dropped unsent.
    if (!outcome || token.is_cancelled())
        co_return;
    auto found = shown_lookup(std::move(*outcome));
    list.send(report(std::move(found), std::move(address), std::move(token)));
}

} // namespace

void spawn_lookup(ListState& state, std::string name, rt::CancelToken token, std::string host,
                  std::optional<std::uint16_t> port, std::string address, LookupReport report) {
    spawn_list_task(state, std::move(name),
                    lookup_task(state.actions.queries, std::move(token), std::move(host), port,
                                std::move(address), state.list_sender, report));
}

// None means the report must be ignored, while an empty vector means the current lookup found
// nothing; callers have to tell the two apart.
std::optional<std::vector<a2s::QueryPortAnswer>>
take_lookup_report(LookupSlot slot, LookupShown found, const std::string& address,
                   const rt::CancelToken& lookup, std::string_view what,
                   const std::shared_ptr<spdlog::logger>& to) {
    if (!slot.token || !slot.token->same_as(lookup))
        return std::nullopt;
    if (address != slot.address)
        return std::nullopt;
    // Clearing the token uses the report up: a second one for the same lookup no longer matches.
    // The checks above return first, so a stale report leaves the running lookup alone.
    slot.token.reset();
    if (auto* error = std::get_if<std::string>(&found)) {
        to->info("{} found nothing: {} address={}", what, *error, log::debug_form(address));
        return std::vector<a2s::QueryPortAnswer>{};
    }
    return std::get<std::vector<a2s::QueryPortAnswer>>(std::move(found));
}

asio::awaitable<std::optional<LookupOutcome>>
lookup_until_cancelled(rt::CancelToken token, std::shared_ptr<a2s::QueryServices> queries,
                       std::string host, std::optional<std::uint16_t> port) {
    if (token.is_cancelled() || !queries)
        co_return std::nullopt;
    auto lookup = a2s::resolve_query_port(*queries, token, std::move(host), port);
    auto cancelled = token.cancelled();
    // Both are awaited together and the first to finish cancels the other. Index 0 is the lookup's
    // outcome, index 1 the cancellation.
    auto first = co_await (std::move(lookup) || std::move(cancelled));
    if (first.index() == 1)
        co_return std::nullopt;
    co_return std::move(std::get<0>(first));
}

LookupShown shown_lookup(LookupOutcome outcome) {
    if (outcome)
        return std::move(*outcome);
    // Silence at the address is a normal result, an empty list; only other errors become text.
    if (outcome.error().kind == a2s::QueryPortError::Kind::NothingAnswers)
        return std::vector<a2s::QueryPortAnswer>{};
    return a2s::display_query_port_error(outcome.error());
}

// Text that doesn't parse returns before the slot is touched, so a lookup already running goes on.
void look_up_address(ListState& state, const std::string& text) {
    auto parsed = parse_join_address(text);
    if (!parsed)
        return;
    if (!state.services || !state.actions.queries) {
        lookup_log()->info("a lookup was asked before start-up had ended; ignored");
        return;
    }
    auto& a = state.actions;
    // Must come before add_query is read below: it stores the trimmed text there, which the window
    // shows and the report has to name.
    auto token = replace_lookup({a.add_lookup_token, a.add_query}, text);
    auto shown = a.add_query;
    post_to_actions(state.window, [shown = std::move(shown)](ActionsWindow& w) mutable {
        w.looking_up(std::move(shown));
    });
    spawn_lookup(state, "look_up_address_task", std::move(token), std::move(parsed->host),
                 parsed->port, a.add_query,
                 &lookup_report<dialog::LookupDone, &dialog::LookupDone::result>);
}

void retry_lookup(ListState& state) {
    // A copy, because look_up_address writes add_query while it still holds its text by reference.
    const auto text = state.actions.add_query;
    look_up_address(state, text);
}

void lookup_done(ListState& state, LookupShown result, const std::string& address,
                 const rt::CancelToken& lookup) {
    auto& a = state.actions;
    auto found = take_lookup_report({a.add_lookup_token, a.add_query}, std::move(result), address,
                                    lookup, "Add", lookup_log());
    if (!found)
        return;
    // Errors end here as well, since take_lookup_report has logged them and turned them into an
    // empty list.
    if (found->empty()) {
        post_open_panel(state, ServerPanel::AddNothingFound);
        return;
    }
    if (found->size() == 1) {
        add_from_socket_address(state, found->front().addr, found->front().info);
        return;
    }
    // Kept in the state because the user's pick comes back as a mere position in this vector.
    a.add_candidates = std::move(*found);
    auto rows = found_server_rows(a.add_candidates);
    post_to_actions(state.window, [rows = std::move(rows)](ActionsWindow& w) mutable {
        w.import_preview(std::move(rows));
    });
}

void pick_found_server(ListState& state, std::int32_t position) {
    const auto& found = state.actions.add_candidates;
    // With three servers found, positions 0 to 2 pass; a negative or later one is ignored.
    if (position < 0 || static_cast<std::size_t>(position) >= found.size())
        return;
    // Copied, as add_from_socket_address gets the state that owns the vector, and a reference
    // would dangle if the candidates were replaced.
    const auto answer = found[static_cast<std::size_t>(position)];
    add_from_socket_address(state, answer.addr, answer.info);
}

} // namespace tarnik::app
