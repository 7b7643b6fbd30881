/*
 * Queries a game server over UDP and returns the raw reply or, through query_info, the parsed
 * INFO. query_with_retry repeats query_once, which races guarded_exchange against the caller's
 * token. Inside, exchange holds a permit, sends the request and answers challenges, while
 * receive_reply joins datagrams into one reply per round. Failures travel up as QueryError values,
 * and their kind decides whether another attempt is made.
 */
#include "a2s/src/querier.hpp"
#include "a2s/src/split.hpp"
#include "a2s/src/transport.hpp"
#include "rt/src/log.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <fmt/format.h>

#include <memory>
#include <new>
#include <span>

namespace tarnik::a2s {

namespace asio = boost::asio;
using namespace asio::experimental::awaitable_operators;

namespace {

const std::shared_ptr<spdlog::logger>& querier_log() {
    static const auto cached = tarnik::log::get("tarnik_a2s::querier");
    return cached;
}

// A UDP datagram can't be longer than its 16-bit length field can say, so a receive into this
// buffer never cuts one short.
constexpr std::size_t receive_buffer_size = 65535;

std::uint8_t expected_type(QueryKind kind) {
    return kind == QueryKind::Info ? reply_info : reply_rules;
}

// One receive phase: datagrams until a whole reply, the time limit or an
// error.
asio::awaitable<Queried<Bytes>> receive_reply(udp::socket& socket, const QuerierConfig& cfg,
                                              std::span<std::uint8_t> buffer) {
    // One deadline covers all datagrams of this phase, so a slow trickle of pieces can't extend
    // it. Each challenge round calls this function again and gets the full timeout anew.
    asio::steady_timer deadline(socket.get_executor(), cfg.timeout);
    SplitCollector collector;
    for (std::uint32_t packets = 0;; ++packets) {
        // Counts datagrams, complete or not: with max_packets 3, three may arrive without
        // finishing a reply before this gives up, and 0 fails without receiving.
        if (packets >= cfg.max_packets)
            co_return err(QueryError::bad_data(WireError::too_many_packets()));
        auto n = co_await receive_datagram(socket, deadline, buffer);
        if (!n)
            co_return err(n.error());
        auto accepted = collector.accept_packet(buffer.first(*n));
        if (!accepted)
            co_return err(QueryError::bad_data(accepted.error()));
        // An empty inner optional means that the reply isn't complete yet, so the loop reads on.
        if (*accepted)
            co_return std::move(**accepted);
    }
}

// The exchange itself, holding a permit of the bound from start to end.
asio::awaitable<Queried<Bytes>> exchange(Querier querier, SocketAddr target, QueryKind kind) {
    const auto& cfg = querier.config();
    // Taken before the socket is opened, so a query waiting its turn holds no socket, and the wait
    // doesn't count against the receive timeout.
    auto permit = co_await querier.bound().acquire();
    auto socket = open_exchange_socket(co_await asio::this_coro::executor, target);
    if (!socket)
        co_return err(socket.error());
    const Bytes request = build_a2s_request(kind, std::nullopt);
    auto send = send_datagram(*socket, request);
    auto sent = co_await std::move(send);
    if (!sent)
        co_return err(sent.error());

    // Left uninitialised: only the bytes each receive wrote are ever read.
    auto storage = std::make_unique_for_overwrite<std::uint8_t[]>(receive_buffer_size);
    const std::span<std::uint8_t> buffer(storage.get(), receive_buffer_size);
    for (std::uint32_t challenges = 0;;) {
        auto reply = co_await receive_reply(*socket, cfg, buffer);
        if (!reply)
            co_return err(std::move(reply).error());
        const Bytes& r = *reply;
        // The type follows the four header bytes, so five bytes are the least that r[4] needs.
        if (r.size() < 5)
            co_return err(QueryError::bad_data(WireError::truncated("the reply type")));
        if (r[4] == expected_type(kind))
            co_return std::move(*reply);
        // Neither the wanted reply nor a challenge; the exchange ends here instead of waiting for
        // a better datagram.
        if (r[4] != reply_challenge)
            co_return err(QueryError::bad_data(WireError::bad_type(r[4])));
        // With max_challenges 1 the first challenge is answered and a second one is an error,
        // which keeps a server from prolonging the exchange with endless challenges.
        if (++challenges > cfg.max_challenges)
            co_return err(QueryError::bad_data(WireError::too_many_challenges()));
        // Four header bytes, the type and a four-byte challenge make nine. The challenge goes back
        // byte for byte, so its byte order doesn't matter.
        if (r.size() < 9)
            co_return err(QueryError::bad_data(WireError::truncated("the challenge")));
        const std::array<std::uint8_t, 4> challenge{r[5], r[6], r[7], r[8]};
        const Bytes answer = build_a2s_request(kind, challenge);
        auto send_answer = send_datagram(*socket, answer);
        sent = co_await std::move(send_answer);
        if (!sent)
            co_return err(sent.error());
    }
}

// The exchange, with failures that surface as exceptions turned into errors:
// a branch of `||` that throws would leave the race waiting on the token.
// Cancellation still propagates as the exception it is.
asio::awaitable<Queried<Bytes>> guarded_exchange(Querier querier, SocketAddr target,
                                                 QueryKind kind) {
    try {
        co_return co_await exchange(std::move(querier), target, kind);
    } catch (const boost::system::system_error& e) {
        // Turned into a Socket error, a cancellation would look like a failure worth retrying.
        if (e.code() == asio::error::operation_aborted)
            throw;
        co_return err(QueryError::socket(e.code()));
    } catch (const std::bad_alloc&) {
        // Reported as a Socket error, so query_with_retry may try again.
        co_return err(QueryError::socket(make_error_code(boost::system::errc::not_enough_memory)));
    }
}

// BadData means that something did answer, and Cancelled that the caller no longer wants the
// reply, so neither is tried again.
bool worth_retrying(const QueryError& e) {
    using K = QueryError::Kind;
    return e.kind == K::NoAnswer || e.kind == K::PortUnreachable || e.kind == K::Socket;
}

} // namespace

std::string QueryError::display() const {
    switch (kind) {
    case Kind::NoAnswer:
        return "no answer";
    case Kind::PortUnreachable:
        return "nothing answers on that port";
    case Kind::BadData:
        return fmt::format("bad data: {}", wire.display());
    case Kind::Socket:
        return fmt::format("socket error: {}", system.message());
    case Kind::Cancelled:
        return "cancelled";
    }
    return "an unknown query error";
}

std::string display_query_error(const QueryError& e) {
    return e.display();
}

// A concurrency of 0 is raised to 1, since a bound without permits would block every exchange.
Querier::Querier(QuerierConfig config)
    : config_(config), bound_(std::max<std::size_t>(config.concurrency, 1)) {}

Querier new_querier(QuerierConfig config) {
    return Querier(config);
}

asio::awaitable<Queried<Bytes>> query_once(const Querier& querier, SocketAddr target,
                                           QueryKind kind, rt::CancelToken token) {
    // A token that has already fired ends the query before any socket is opened or packet sent.
    if (token.is_cancelled())
        co_return err(QueryError::cancelled());
    auto exchanged = guarded_exchange(querier, target, kind);
    auto cancelled = token.cancelled();
    auto race = std::move(exchanged) || std::move(cancelled);
    auto outcome = co_await std::move(race);
    // The token finished first. The race cancels the losing branch and waits for it to end, so the
    // exchange is over by the time this returns.
    if (outcome.index() == 1)
        co_return err(QueryError::cancelled());
    co_return std::move(std::get<0>(outcome));
}

asio::awaitable<Queried<Bytes>> query_with_retry(const Querier& querier, SocketAddr target,
                                                 QueryKind kind, rt::CancelToken token) {
    // retries counts the attempts after the first: with 1, a silent server is asked twice. Each
    // attempt is a whole new exchange with its own permit, socket and challenge count.
    for (std::uint32_t attempts = 0;; ++attempts) {
        auto result = co_await query_once(querier, target, kind, token);
        if (result || !worth_retrying(result.error()) || attempts >= querier.config().retries)
            co_return result;
        querier_log()->trace("no reply; trying once more addr={} kind={} error={}",
                             target.to_string(), query_kind_name(kind), result.error().display());
    }
}

asio::awaitable<Queried<InfoReply>> query_info(const Querier& querier, SocketAddr target,
                                               rt::CancelToken token) {
    auto reply = co_await query_with_retry(querier, target, QueryKind::Info, std::move(token));
    if (!reply)
        co_return err(reply.error());
    auto info = parse_a2s_info(*reply);
    if (!info)
        co_return err(QueryError::bad_data(info.error()));
    // Extra bytes are only logged; the fields that were read are still returned.
    if (info->extra_bytes != 0)
        querier_log()->debug("unexpected bytes after the INFO reply's last field addr={} bytes={}",
                             target.to_string(), info->extra_bytes);
    co_return std::move(*info);
}

} // namespace tarnik::a2s
