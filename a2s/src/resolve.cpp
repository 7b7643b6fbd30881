/*
 * Finds a server's query port by two routes that both end in query_info. resolve_query_port races
 * resolve_within_limits against the caller's token and an overall deadline; inside, the host is
 * looked up, Steam's rows for its IP become candidates, all are probed at once, and one answer per
 * game port is kept. probe_query_port uses no Steam list and tries guessed ports one by one. Names
 * are looked up through run_abandonable, because getaddrinfo blocks the calling thread.
 */
#include "a2s/src/resolve.hpp"
#include "a2s/src/blocking.hpp"
#include "a2s/src/querier.hpp"
#include "a2s/src/task_group.hpp"
#include "rt/src/log.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace tarnik::a2s {

namespace asio = boost::asio;
using namespace asio::experimental::awaitable_operators;

namespace {

const std::shared_ptr<spdlog::logger>& resolve_log() {
    static const auto cached = tarnik::log::get("tarnik_a2s::resolve");
    return cached;
}

constexpr std::uint32_t dayz_app = 221100;
constexpr std::uint32_t dayz_experimental_app = 1024020;
constexpr std::uint16_t default_game_port = 2302;

struct AddrInfoDeleter {
    void operator()(addrinfo* a) const { freeaddrinfo(a); }
};

std::string joined(const std::vector<std::uint16_t>& ports) {
    return fmt::format("{}", fmt::join(ports, ", "));
}

using Answers = std::vector<QueryPortAnswer>;
using Resolved = Result<Answers, QueryPortError>;

QueryPortError resolve_error(ResolveError::Kind k) {
    return QueryPortError::resolving(ResolveError::make(k));
}

// Everything of resolve_query_port but its time limit and its token.
asio::awaitable<Resolved> resolve_within_limits(const QueryServices& services,
                                                rt::CancelToken token, std::string host,
                                                std::optional<std::uint16_t> game_port) {
    auto ex = co_await asio::this_coro::executor;
    // The port only completes the SocketAddr: just `addr->ip` is used below, so the default has no
    // effect on which servers are found.
    auto addr = co_await lookup_server_host(std::move(host), game_port.value_or(default_game_port));
    if (!addr)
        co_return err(QueryPortError::resolving(ResolveError::lookup_failed(addr.error())));

    // The timer's expiry is fixed here, while the fetch starts only when the race is awaited.
    // Whichever side finishes first cancels the other. Index 1 is the timer; a fetch that returns
    // an error still wins as index 0, so `rows` needs its own check.
    asio::steady_timer limit(ex, services.steam_list_timeout);
    auto fetched = fetch_servers_at_address(services, addr->ip);
    auto limited = limit.async_wait(asio::use_awaitable);
    auto race = std::move(fetched) || std::move(limited);
    auto listed = co_await std::move(race);
    if (listed.index() == 1)
        co_return err(
            QueryPortError::steam_list(SteamListError::make(SteamListError::Kind::Timeout)));
    auto& rows = std::get<0>(listed);
    if (!rows)
        co_return err(QueryPortError::steam_list(rows.error()));

    std::vector<Candidate> candidates;
    for (const auto& row : *rows) {
        if (row.app_id != dayz_app && row.app_id != dayz_experimental_app)
            continue;
        if (game_port && row.game_port != *game_port)
            continue;
        candidates.push_back({row.game_port, row.addr.port});
    }
    // Candidates compare by game port, then query port. Sorting puts duplicates side by side for
    // unique() and sets the order the selection below relies on: (2302, 27017), (2302, 27016),
    // (2302, 27016) becomes (2302, 27016), (2302, 27017).
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());

    TaskGroup<ProbeOutcome> probes(ex, token);
    for (std::size_t i = 0; i < candidates.size(); ++i)
        probes.spawn(i, probe_candidate(services.querier, probes.token(), addr->ip, candidates[i]));
    // One slot per candidate, filled by the probe's index, so the order in which the answers come
    // in can't change which one is kept.
    std::vector<std::optional<QueryPortAnswer>> accepted(candidates.size());
    bool cancelled = false;
    // Runs until the group has no more results. A single probe that has no value or was cancelled
    // makes the whole search Cancelled, even if others were accepted, since the list could then be
    // incomplete.
    while (auto done = co_await probes.next()) {
        if (!done->value || done->value->kind == ProbeOutcome::Kind::Cancelled)
            cancelled = true;
        else if (done->value->kind == ProbeOutcome::Kind::Accepted)
            accepted[done->index] = std::move(done->value->answer);
    }
    if (cancelled)
        co_return err(resolve_error(ResolveError::Kind::Cancelled));

    Answers kept;
    // Walks in sorted order, so the first accepted entry of a game port has its lowest answering
    // query port. If 27016 and 27017 both confirm 2302, 27016 is kept; if 27016 was rejected, its
    // slot is empty and 27017 is kept.
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (!accepted[i])
            continue;
        const bool seen = std::any_of(kept.begin(), kept.end(), [&](const QueryPortAnswer& a) {
            return a.info.game_port == candidates[i].game_port;
        });
        if (!seen)
            kept.push_back(std::move(*accepted[i]));
    }
    if (kept.empty())
        co_return err(QueryPortError::nothing_answers());
    co_return std::move(kept);
}

} // namespace

std::string ResolveError::display() const {
    switch (kind) {
    case Kind::Lookup:
        return fmt::format("the address couldn't be looked up: {}", lookup);
    case Kind::NoQueryPort:
        if (steam)
            return fmt::format("no query port answered ({})", steam->display());
        return "no query port answered";
    case Kind::TimedOut:
        return "resolution ran out of time";
    case Kind::Cancelled:
        return "cancelled";
    }
    // Reached only if `kind` holds none of the named values; each case above returns.
    return "the query port couldn't be found";
}

std::string display_resolve_error(const ResolveError& e) {
    return e.display();
}

std::string QueryPortError::display() const {
    switch (kind) {
    case Kind::NothingAnswers:
        return "Steam lists no DayZ server there that answers";
    case Kind::SteamList:
        return fmt::format("Steam's server list couldn't be read: {}", steam.display());
    case Kind::Resolve:
        return resolve.display();
    }
    return "the query port couldn't be found";
}

std::string display_query_port_error(const QueryPortError& e) {
    return e.display();
}

Result<std::vector<asio::ip::address>, std::string>
host_addresses_blocking(const std::string& host) {
    if (auto ip = parse_ip(host))
        return std::vector<asio::ip::address>{*ip};
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Naming one socket type keeps getaddrinfo from listing each address once per type.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    // Owns the list from here, so every return below frees it; unique_ptr skips the deleter while
    // `found` is null.
    std::unique_ptr<addrinfo, AddrInfoDeleter> list(found);
    // For EAI_SYSTEM the real reason is in errno, so nothing that may overwrite errno belongs
    // between the call and this line.
    if (rc == EAI_SYSTEM)
        return err(std::string(std::strerror(errno)));
    if (rc != 0)
        return err(std::string(::gai_strerror(rc)));
    std::vector<asio::ip::address> out;
    for (auto* a = list.get(); a; a = a->ai_next) {
        asio::ip::address ip;
        if (a->ai_family == AF_INET) {
            const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
            asio::ip::address_v4::bytes_type b;
            // Both sides hold the address in network byte order, so the bytes are copied without
            // swapping.
            std::memcpy(b.data(), &in->sin_addr, b.size());
            ip = asio::ip::address_v4(b);
        } else if (a->ai_family == AF_INET6) {
            const auto* in6 = reinterpret_cast<const sockaddr_in6*>(a->ai_addr);
            asio::ip::address_v6::bytes_type b;
            std::memcpy(b.data(), &in6->sin6_addr, b.size());
            // The scope id names the interface of a link-local address, which can't be reached
            // without it.
            ip = asio::ip::address_v6(b, in6->sin6_scope_id);
        } else {
            continue;
        }
        // Drops repeats but keeps the resolver's order, which prefer_ipv4 and probe_query_port's
        // front() depend on.
        if (std::find(out.begin(), out.end(), ip) == out.end())
            out.push_back(ip);
    }
    // Success therefore means at least one address; probe_query_port calls front() without
    // checking.
    if (out.empty())
        return err(std::string("no address for the host"));
    return out;
}

std::optional<asio::ip::address> prefer_ipv4(const std::vector<asio::ip::address>& addresses) {
    for (const auto& a : addresses)
        if (a.is_v4())
            return a;
    if (addresses.empty())
        return std::nullopt;
    return addresses.front();
}

asio::awaitable<Result<SocketAddr, std::string>> lookup_server_host(std::string host,
                                                                    std::uint16_t port) {
    if (auto ip = parse_ip(host))
        co_return SocketAddr{*ip, port};
    // The closure owns the name, so the work holds no reference into this coroutine's frame.
    auto work = [host = std::move(host)] { return host_addresses_blocking(host); };
    auto found = co_await run_abandonable(std::move(work));
    // Two layers can fail: the outer one when the work gave no result at all, the inner one with
    // the lookup's own error text.
    if (!found)
        co_return err(std::string("the lookup failed unexpectedly"));
    if (!*found)
        co_return err(std::move(*found).error());
    auto ip = prefer_ipv4(**found);
    if (!ip)
        co_return err(std::string("no address for the host"));
    co_return SocketAddr{*ip, port};
}

std::vector<std::uint16_t> guess_query_ports(std::uint16_t game_port) {
    // Widened to 32 bits so that sums past 65535 are dropped below instead of wrapping round to
    // low ports. Game port 2302 gives 2303, 2302, 2304 to 2312, 27016, 27015; 65530 gives 65531,
    // 65530, 65532 to 65535, then the same last two.
    const std::uint32_t g = game_port;
    std::vector<std::uint32_t> wanted{g + 1, g};
    for (std::uint32_t i = 2; i <= 10; ++i)
        wanted.push_back(g + i);
    wanted.push_back(27016);
    wanted.push_back(27015);
    std::vector<std::uint16_t> out;
    for (auto p : wanted) {
        if (p == 0 || p > 65535)
            continue;
        const auto port = static_cast<std::uint16_t>(p);
        // Keeps the first, more likely position of a repeated port: for game port 27015 the two
        // fixed ports are already in the list.
        if (std::find(out.begin(), out.end(), port) == out.end())
            out.push_back(port);
    }
    return out;
}

asio::awaitable<ProbeOutcome> probe_candidate(Querier querier, rt::CancelToken token,
                                              asio::ip::address ip, Candidate candidate) {
    const SocketAddr at{ip, candidate.query_port};
    auto reply = co_await query_info(querier, at, std::move(token));
    // Only cancellation is kept apart, because it ends the whole search; silence, a refused port
    // and bad data just rule out this candidate.
    if (!reply) {
        if (reply.error().kind == QueryError::Kind::Cancelled)
            co_return ProbeOutcome{ProbeOutcome::Kind::Cancelled, std::nullopt};
        co_return ProbeOutcome{ProbeOutcome::Kind::Rejected, std::nullopt};
    }
    // An empty optional never equals a number, so a reply that names no game port is rejected
    // here.
    if (reply->game_port == candidate.game_port)
        co_return ProbeOutcome{ProbeOutcome::Kind::Accepted,
                               QueryPortAnswer{std::move(*reply), at}};
    resolve_log()->debug(
        "a server answered for another game port addr={} game_port={} answered_for={}",
        at.to_string(), candidate.game_port,
        reply->game_port ? std::to_string(*reply->game_port) : "none");
    co_return ProbeOutcome{ProbeOutcome::Kind::Rejected, std::nullopt};
}

// `services` is held by reference across every suspension, so the caller must keep it alive until
// the result arrives.
asio::awaitable<Resolved> resolve_query_port(const QueryServices& services, rt::CancelToken token,
                                             std::string host,
                                             std::optional<std::uint16_t> game_port) {
    if (token.is_cancelled())
        co_return err(resolve_error(ResolveError::Kind::Cancelled));
    asio::steady_timer deadline(co_await asio::this_coro::executor, services.resolve_timeout);
    auto resolved = resolve_within_limits(services, token, std::move(host), game_port);
    auto cancelled = token.cancelled();
    auto timed_out = deadline.async_wait(asio::use_awaitable);
    // The index tells who finished first: 0 the search, 1 the token, 2 the deadline. The deadline
    // also covers the lookup and the probes, whereas the Steam request has its own limit and
    // reports Timeout as a SteamList error.
    auto race = std::move(resolved) || std::move(cancelled) || std::move(timed_out);
    auto outcome = co_await std::move(race);
    if (outcome.index() == 1)
        co_return err(resolve_error(ResolveError::Kind::Cancelled));
    if (outcome.index() == 2)
        co_return err(resolve_error(ResolveError::Kind::TimedOut));
    co_return std::move(std::get<0>(outcome));
}

asio::awaitable<Result<ProbeFound, std::string>> probe_query_port(Querier querier, std::string host,
                                                                  std::uint16_t game_port) {
    const auto ports = guess_query_ports(game_port);
    // Nothing here cancels this token; it only satisfies query_info's signature.
    rt::CancelToken own;
    std::optional<asio::ip::address> ip = parse_ip(host);
    if (!ip) {
        auto work = [host = std::move(host)] { return host_addresses_blocking(host); };
        auto found = co_await run_abandonable(std::move(work));
        if (found && *found)
            ip = (*found)->front();
    }
    if (!ip)
        co_return err(joined(ports));
    // One at a time, so an earlier guess wins over a later one, and the waits on silent ports add
    // up.
    for (const auto port : ports) {
        auto reply = co_await query_info(querier, SocketAddr{*ip, port}, own);
        if (!reply)
            continue;
        // Unlike probe_candidate, accepts a reply without a game port; only a different one rules
        // the port out.
        if (!reply->game_port || *reply->game_port == game_port)
            co_return ProbeFound{reply->name, reply->map, port};
    }
    co_return err(joined(ports));
}

} // namespace tarnik::a2s
