#pragma once
// The process's one A2S querier: sends requests, collects the reply
// datagrams, answers challenges, and bounds how many exchanges are in flight.
//
// Call it from a strand (every service runs on one): an exchange races its
// receive against its time limit and the caller's token.

#include "a2s/src/addr.hpp"
#include "a2s/src/query_error.hpp"
#include "a2s/src/wire.hpp"
#include "rt/src/cancel.hpp"
#include "rt/src/semaphore.hpp"

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <cstdint>

namespace tarnik::a2s {

struct QuerierConfig {
    // Time limit of one receive phase (from a request sent to the whole reply).
    std::chrono::milliseconds timeout{2000};
    // Exchanges in flight at once, process-wide; 0 counts as 1.
    std::size_t concurrency = 32;
    // Extra attempts after an attempt that got no usable answer.
    std::uint32_t retries = 1;
    // Challenges answered within one attempt.
    std::uint32_t max_challenges = 5;
    // Datagrams accepted within one receive phase.
    std::uint32_t max_packets = 510;
};

// A shared handle, cheap to copy; every copy shares the same bound.
class Querier {
public:
    explicit Querier(QuerierConfig config);

    const QuerierConfig& config() const { return config_; }
    const rt::Semaphore& bound() const { return bound_; }

private:
    QuerierConfig config_;
    rt::Semaphore bound_;
};

Querier new_querier(QuerierConfig config);

// One attempt: the whole reply (header included), or why there is none.
boost::asio::awaitable<Queried<Bytes>> query_once(const Querier& querier, SocketAddr target,
                                                  QueryKind kind, rt::CancelToken token);

// query_once, retried after silence, a refused port or a socket error.
boost::asio::awaitable<Queried<Bytes>> query_with_retry(const Querier& querier, SocketAddr target,
                                                        QueryKind kind, rt::CancelToken token);

// query_with_retry of kind Info, parsed.
boost::asio::awaitable<Queried<InfoReply>> query_info(const Querier& querier, SocketAddr target,
                                                      rt::CancelToken token);

} // namespace tarnik::a2s
