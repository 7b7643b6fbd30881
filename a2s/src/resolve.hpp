#pragma once
// Finding the port on which a game server answers A2S queries: through
// Steam's list of servers at its IP, or by trying likely ports.

#include "a2s/src/addr.hpp"
#include "a2s/src/query_services.hpp"
#include "a2s/src/steam_list.hpp"
#include "a2s/src/wire.hpp"
#include "rt/src/cancel.hpp"
#include "rt/src/result.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::a2s {

struct ResolveError {
    enum class Kind { Lookup, NoQueryPort, TimedOut, Cancelled };
    Kind kind = Kind::Lookup;
    // Lookup: the system's error text.
    std::string lookup;
    // NoQueryPort: why Steam's list did not help, when it did not.
    std::optional<SteamListError> steam;

    static ResolveError make(Kind k) {
        ResolveError e;
        e.kind = k;
        return e;
    }
    static ResolveError lookup_failed(std::string text) {
        auto e = make(Kind::Lookup);
        e.lookup = std::move(text);
        return e;
    }
    std::string display() const;
};

std::string display_resolve_error(const ResolveError& e);

struct QueryPortError {
    enum class Kind { NothingAnswers, SteamList, Resolve };
    Kind kind = Kind::NothingAnswers;
    SteamListError steam;
    ResolveError resolve;

    static QueryPortError nothing_answers() { return {}; }
    static QueryPortError steam_list(SteamListError e) {
        QueryPortError q;
        q.kind = Kind::SteamList;
        q.steam = std::move(e);
        return q;
    }
    static QueryPortError resolving(ResolveError e) {
        QueryPortError q;
        q.kind = Kind::Resolve;
        q.resolve = std::move(e);
        return q;
    }
    std::string display() const;
};

std::string display_query_port_error(const QueryPortError& e);

// One confirmed server: its INFO reply and where it answered.
struct QueryPortAnswer {
    InfoReply info;
    SocketAddr addr;
};

// A possible (game port, query port) pair.
struct Candidate {
    std::uint16_t game_port = 0;
    std::uint16_t query_port = 0;
    auto operator<=>(const Candidate&) const = default;
};

struct ProbeOutcome {
    enum class Kind { Accepted, Rejected, Cancelled };
    Kind kind = Kind::Rejected;
    std::optional<QueryPortAnswer> answer;
};

// The system's addresses for `host` (an IP literal is returned as it is).
// Blocking: call on the blocking pool.
Result<std::vector<boost::asio::ip::address>, std::string>
host_addresses_blocking(const std::string& host);

// Of a lookup's addresses, the first IPv4 one, else the first.
std::optional<boost::asio::ip::address>
prefer_ipv4(const std::vector<boost::asio::ip::address>& addresses);

// `host` (IP literal or name) with `port`; the lookup runs on the blocking pool.
boost::asio::awaitable<Result<SocketAddr, std::string>> lookup_server_host(std::string host,
                                                                           std::uint16_t port);

// The query ports worth trying for a game port, most likely first.
std::vector<std::uint16_t> guess_query_ports(std::uint16_t game_port);

// Asks the candidate's query port at `ip`; accepted when the server answers
// for the candidate's game port.
boost::asio::awaitable<ProbeOutcome> probe_candidate(Querier querier, rt::CancelToken token,
                                                     boost::asio::ip::address ip,
                                                     Candidate candidate);

// Every DayZ server that Steam lists at the host's IP (for `game_port`, when
// given) and that confirms its game port; for each game port the lowest
// answering query port. Never empty on success.
boost::asio::awaitable<Result<std::vector<QueryPortAnswer>, QueryPortError>>
resolve_query_port(const QueryServices& services, rt::CancelToken token, std::string host,
                   std::optional<std::uint16_t> game_port);

struct ProbeFound {
    std::string name;
    std::string map;
    std::uint16_t query_port = 0;
};

// Tries the guessed query ports one after another. On failure, the ports it
// tried, joined with ", ".
boost::asio::awaitable<Result<ProbeFound, std::string>>
probe_query_port(Querier querier, std::string host, std::uint16_t game_port);

} // namespace tarnik::a2s
