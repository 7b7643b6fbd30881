#pragma once
// The periodic refresh of the saved servers: passes of A2S queries, the
// following of servers that moved to another query port, and one store
// write per pass.

#include "a2s/src/addr.hpp"
#include "a2s/src/query_services.hpp"
#include "a2s/src/resolve.hpp"
#include "db/src/servers.hpp"
#include "db/src/servers_query.hpp"
#include "db/src/service.hpp"
#include "rt/src/cancel.hpp"
#include "rt/src/channel.hpp"
#include "rt/src/clock.hpp"

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tarnik::app {

// What the list service asks of the refresher.
struct RefreshRequest {
    enum class Kind { Every, All, One, AtOnce };
    Kind kind = Kind::All;
    std::chrono::nanoseconds every{0}; // Every: the new interval
    std::int64_t server_id = 0;        // One: the server
    std::size_t at_once = 0;           // AtOnce: servers asked at the same time

    static RefreshRequest interval(std::chrono::nanoseconds d) { return {Kind::Every, d, 0, 0}; }
    static RefreshRequest all() { return {Kind::All, {}, 0, 0}; }
    static RefreshRequest one(std::int64_t id) { return {Kind::One, {}, id, 0}; }
    static RefreshRequest concurrency(std::size_t n) { return {Kind::AtOnce, {}, 0, n}; }
};

// How many servers a pass asks at once for the stored "Servers asked at
// once": 1 to 50, 10 when none is stored.
std::size_t refresh_at_once(std::optional<std::int64_t> setting);

// How one server's step ended.
enum class RefreshStatus : std::uint8_t {
    Truncated = 0,     // the reply ended inside a field
    Malformed = 1,     // bad header, type or split
    ChallengeLoop = 2, // the server kept answering with a new challenge
    Unsupported = 3,   // compressed, or too many packets
    Answered = 5,      // an INFO reply was read
    NotResponding = 6, // no answer, and no new query port found (or looked for yet)
};

// A server's answer as the store keeps it and the list shows it.
struct LastAnswer {
    std::optional<double> time_acceleration;
    std::optional<double> night_time_acceleration;
    std::optional<std::uint16_t> required_dlc_flags;
    std::string name;
    std::string map;
    std::string version;
    std::string keywords;
    std::optional<std::string> server_time; // "07:05"
    std::uint64_t players = 0;
    std::uint64_t max_players = 0;
    bool operator==(const LastAnswer&) const = default;
};

struct OutcomeMod {
    std::int64_t workshop_id = 0;
    std::string name;
    std::uint32_t hash = 0;
    bool operator==(const OutcomeMod&) const = default;
};

// The result of one server's step.
struct QueryOutcome {
    std::optional<LastAnswer> answer;
    std::vector<std::string> keys;
    std::optional<std::vector<OutcomeMod>> mods;
    std::optional<std::uint32_t> query_ms;
    std::int64_t server_id = 0;
    std::int64_t queried_at = 0;
    RefreshStatus status = RefreshStatus::NotResponding;
    bool operator==(const QueryOutcome&) const = default;
};

// What the refresher tells the list service.
struct PassStarted {
    std::vector<std::int64_t> server_ids; // in store order
    bool manual = false;                  // asked for, not started by the timer
};
struct ServerRefreshed {
    QueryOutcome outcome;
};
struct NextRefreshAt {
    std::int64_t unix_ms = 0;
    bool rules_read = false; // the pass that just ended read at least one mod list
};
using RefreshFeed = std::variant<PassStarted, ServerRefreshed, NextRefreshAt>;

// What the refresher remembers of one saved server between passes.
struct ServerEndpoint {
    std::string host;
    std::optional<rt::Clock::TimePoint> last_resolve;
    std::optional<a2s::SocketAddr> query_addr;
    std::uint16_t game_port = 0;
};

ServerEndpoint endpoint_from_server(const db::SavedServer& server);

enum class ResolveVia { Listing, Probe };
std::string_view resolve_via_name(ResolveVia via);

struct Followed {
    a2s::SocketAddr addr;
    a2s::InfoReply info;
    ResolveVia via = ResolveVia::Listing;
};

// Finds where the endpoint's server answers now: Steam's list first, then
// the guessed ports. Limited by the services' resolution time limit.
boost::asio::awaitable<Result<Followed, a2s::ResolveError>>
follow_query_port(ServerEndpoint endpoint, const a2s::QueryServices& services,
                  rt::CancelToken token);

struct RefreshJob {
    db::SavedServer server;
    ServerEndpoint endpoint;
};

struct StepResult {
    ServerEndpoint endpoint;
    std::int64_t server_id = 0;
    std::optional<QueryOutcome> outcome; // absent only when cancelled
    std::optional<std::uint16_t> new_query_port;
};

// One server's step of a pass. It takes the services by value: a step that
// a shutdown cancelled may still be ending after its pass has returned.
boost::asio::awaitable<StepResult> refresh_server(RefreshJob job, a2s::QueryServices services,
                                                  bool manual, rt::CancelToken token,
                                                  std::shared_ptr<rt::Clock> clock);

// The record of an outcome, as the store takes it.
db::QueryResult query_record(const QueryOutcome& outcome);

struct RefreshSetup {
    std::chrono::nanoseconds interval{std::chrono::seconds(30)};
    db::DatabaseService db;
    a2s::QueryServices services;
    rt::Receiver<RefreshRequest> requests;
    rt::Sender<RefreshFeed> feed;
    rt::CancelToken shutdown;
    std::shared_ptr<rt::Clock> clock = rt::system_clock();
    // Servers asked at the same time (RefreshRequest::concurrency changes it).
    std::size_t at_once = 10;
};

// The refresher; ends when `shutdown` fires or every request sender has
// gone (noticed between passes). Run it on a strand.
boost::asio::awaitable<void> refresh_task(RefreshSetup setup);

} // namespace tarnik::app
