#pragma once
// The availability checks of the cached listings: in passes, an ICMP ping
// of every distinct IP and an A2S info query of every distinct query
// address, the results sent to the Discover service in batches of per-
// listing records. A pass starts once the target list is published, then a
// minute after the last one ended or as soon as the list is replaced.

#include "a2s/src/querier.hpp"
#include "app/src/discover/command.hpp"
#include "rt/src/channel.hpp"
#include "rt/src/clock.hpp"
#include "rt/src/watch.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/address.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarnik::app {

// One cached listing to probe.
struct ProbeTarget {
    std::string address; // an IP literal or a host name
    std::int64_t listing_id = 0;
    // Its query port, or its game port + 1 (65535 stays 65535).
    std::uint16_t query_port = 0;
    bool operator==(const ProbeTarget&) const = default;
};
using ProbeTargets = std::shared_ptr<const std::vector<ProbeTarget>>;

// Whether a listing's query address answered in the pass.
enum class Answering : std::uint8_t { No = 0, Yes = 1, Unknown = 2 };

// What one pass learned of a listing.
struct ListingProbe {
    // When its last A2S answer of the pass arrived (ms since the epoch).
    std::optional<std::int64_t> answered_at;
    // The round trip to its IP in the pass, ms.
    std::optional<std::uint32_t> ping;
    std::int64_t players = 0;
    std::int64_t max_players = 0;
    // Players waiting in the server's queue.
    std::int64_t queue = 0;
    // When its last query ended (0 until one did).
    std::int64_t checked_at = 0;
    bool passworded = false;
    Answering answering = Answering::Unknown;
    bool operator==(const ListingProbe&) const = default;
};

using ProbeBatch = std::vector<std::pair<std::int64_t, ListingProbe>>;

// One ICMP echo: the round trip in whole ms (at least 1), none without an
// answer in time. Blocking; run on the blocking pool.
using ProbePing = std::function<std::optional<std::uint32_t>(const boost::asio::ip::address&,
                                                             std::chrono::milliseconds limit)>;
ProbePing icmp_probe_ping();

struct ProbeSetup {
    a2s::Querier querier;
    rt::WatchReceiver<ProbeTargets> targets;
    rt::Sender<DiscoverCommand> reply;
    ProbePing ping = icmp_probe_ping();
    std::shared_ptr<rt::Clock> clock{};
    std::chrono::milliseconds pause{60000};
    std::chrono::milliseconds ping_limit{1000};
    std::size_t ping_permits = 16;
    std::size_t batch = 64;
};

// Ends when the target list's sender has gone or the service's channel has
// closed.
boost::asio::awaitable<void> discover_probe_task(ProbeSetup setup);

// The same passes played without a packet, as the demo servers' refresh is:
// each listing answers with players of its own (one in eleven doesn't).
boost::asio::awaitable<void> discover_demo_probe_task(ProbeSetup setup);

} // namespace tarnik::app
