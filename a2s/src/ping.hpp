#pragma once
// The pinger: every 10 seconds, an ICMP echo to each saved server whose
// address is an IP literal, the sweep's results handed to the list service.

#include "a2s/src/latest.hpp"
#include "rt/src/cancel.hpp"
#include "rt/src/channel.hpp"
#include "rt/src/semaphore.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/address.hpp>

#include <chrono>
#include <cstdint>
#include <vector>

namespace tarnik::a2s {

struct PingTarget {
    std::int64_t server_id = 0;
    boost::asio::ip::address address;
    bool operator==(const PingTarget&) const = default;
};

struct PingResult {
    std::int64_t server_id = 0;
    // 1 when an echo reply came back in time, 0 when not.
    std::uint32_t answered = 0;
    // The round trip in whole milliseconds; meaningless when not answered.
    std::uint32_t milliseconds = 0;
    bool operator==(const PingResult&) const = default;
};

using PingTargets = std::vector<PingTarget>;
using PingSweep = std::vector<PingResult>;

struct PingTiming {
    // From the start of one sweep to the start of the next.
    std::chrono::milliseconds period{10000};
    // How long one echo may take.
    std::chrono::milliseconds limit{1000};
    // Pings in flight at once.
    std::size_t permits = 16;
};

// One target's ping: waits for a permit of `pool`, then pings on the
// blocking pool.
boost::asio::awaitable<PingResult> ping_server(rt::Semaphore pool, std::int64_t server_id,
                                               boost::asio::ip::address address,
                                               std::chrono::milliseconds limit);

// The pinger's loop; ends when `shutdown` fires or the results' receiver
// has gone. Run it on a strand.
boost::asio::awaitable<void> ping_task(LatestReceiver<PingTargets> targets,
                                       rt::Sender<PingSweep> results, rt::CancelToken shutdown,
                                       PingTiming timing = {});

} // namespace tarnik::a2s
