#pragma once
// Looking a typed address up: the DayZ servers that answer there. Add and
// Join each run one lookup at a time through the same steps: a new one
// replaces the last, only the current one's report counts, and what it found
// is read the same way. Adding the one found, or offering the several found,
// is Add's part here; Join's is in join.hpp.

#include "a2s/src/query_services.hpp"
#include "a2s/src/resolve.hpp"
#include "app/src/list/dialog_requests.hpp"
#include "app/src/list_inbox/command.hpp"
#include "rt/src/cancel.hpp"
#include "rt/src/channel.hpp"
#include "rt/src/result.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace spdlog {
class logger;
}

namespace tarnik::app {

struct ListState;

// Where one kind of lookup keeps the one that runs: its token, and the
// address as typed (trimmed), as it is shown and as its report names it.
struct LookupSlot {
    std::optional<rt::CancelToken>& token;
    std::string& address;
};

// What a finished lookup shows: the answering servers (none when nothing
// answered) or the error's text.
using LookupShown = std::variant<std::vector<a2s::QueryPortAnswer>, std::string>;

// The command that brings a finished lookup back to the list.
using LookupReport = ListCommand (*)(LookupShown found, std::string address,
                                     rt::CancelToken lookup);

// The report as a `Done` request (Add's dialog::LookupDone, Join's
// join::LookupDone), which keeps what was found in its member `found_in`.
template <class Done, LookupShown Done::*found_in>
ListCommand lookup_report(LookupShown found, std::string address, rt::CancelToken lookup) {
    Done done;
    done.*found_in = std::move(found);
    done.address = std::move(address);
    done.lookup = std::move(lookup);
    return cmd::Dialog{make_dialog(std::move(done))};
}

// Cancels the slot's lookup and keeps a new one of `text`: its token.
rt::CancelToken replace_lookup(LookupSlot slot, std::string_view text);

// Runs the lookup of `host` (and `port`) under `token` as a task of the list;
// `report` makes the command that brings it back, naming `address`.
void spawn_lookup(ListState& state, std::string name, rt::CancelToken token, std::string host,
                  std::optional<std::uint16_t> port, std::string address, LookupReport report);

// The servers a report found, when it answers the slot's current lookup
// (the slot's lookup then ends); none for any other: a lookup cancelled or
// replaced since may still report, its answer racing the cancellation, even
// for the same address. An error reads as nothing found, logged as `what`
// found nothing.
std::optional<std::vector<a2s::QueryPortAnswer>>
take_lookup_report(LookupSlot slot, LookupShown found, const std::string& address,
                   const rt::CancelToken& lookup, std::string_view what,
                   const std::shared_ptr<spdlog::logger>& to);

// The lookup's outcome, or none when the token was cancelled first; the
// lookup is then dropped unfinished.
using LookupOutcome = Result<std::vector<a2s::QueryPortAnswer>, a2s::QueryPortError>;
boost::asio::awaitable<std::optional<LookupOutcome>>
lookup_until_cancelled(rt::CancelToken token, std::shared_ptr<a2s::QueryServices> queries,
                       std::string host, std::optional<std::uint16_t> port);

LookupShown shown_lookup(LookupOutcome outcome);

// Add's lookup.
void look_up_address(ListState& state, const std::string& text);
void retry_lookup(ListState& state);
void lookup_done(ListState& state, LookupShown result, const std::string& address,
                 const rt::CancelToken& lookup);
void pick_found_server(ListState& state, std::int32_t position);

} // namespace tarnik::app
