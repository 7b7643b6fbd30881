// Run by the ping tests inside a network namespace of their own
// (`unshare --net`, in a user namespace of its own where it can): brings the
// namespace's loopback up, lets the probe's own group use unprivileged ICMP
// there (the host's setting is untouched), and reports what the pinger
// measures, one "key value" line each.

#include "a2s/src/icmp.hpp"
#include "a2s/src/ping.hpp"
#include "a2s/tests/support/harness.hpp"
#include "rt/src/runtime.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>

using namespace tarnik;
using namespace tarnik::a2s;
using namespace tarnik::a2s::testing;
using namespace std::chrono_literals;

namespace {
bool loopback_up() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    ifreq req{};
    std::strncpy(req.ifr_name, "lo", IFNAMSIZ - 1);
    bool ok = ::ioctl(fd, SIOCGIFFLAGS, &req) == 0;
    req.ifr_flags |= IFF_UP;
    ok = ok && ::ioctl(fd, SIOCSIFFLAGS, &req) == 0;
    ::close(fd);
    return ok;
}

// Only the probe's group: in a user namespace no other group is mapped,
// and a range that names one is refused.
bool allow_ping_for_this_group() {
    std::ofstream f("/proc/sys/net/ipv4/ping_group_range");
    f << ::getegid() << ' ' << ::getegid() << '\n';
    f.flush();
    return static_cast<bool>(f);
}
} // namespace

int main() {
    if (!loopback_up() || !allow_ping_for_this_group()) {
        std::printf("setup-failed %s\n", std::strerror(errno));
        return 0;
    }
    std::printf("setup-ok 1\n");
    const auto lo = boost::asio::ip::make_address("127.0.0.1");
    auto direct = icmp_ping(lo, 1000ms);
    if (!direct)
        std::printf("direct-error %s\n", direct.error().message().c_str());
    else if (!*direct)
        std::printf("direct-none 1\n");
    else
        std::printf("direct-ms %u\n", round_trip_ms(**direct));

    // One sweep of the pinger: an IPv4 target answers, an IPv6 one never.
    rt::Runtime& rt = test_runtime();
    auto [targets_tx, targets_rx] =
        latest<PingTargets>({{7, lo}, {8, boost::asio::ip::make_address("::1")}, {9, lo}});
    auto [results_tx, results_rx] = rt::channel<PingSweep>();
    rt::CancelToken shutdown;
    auto done = boost::asio::co_spawn(
        rt.make_strand(), ping_task(std::move(targets_rx), std::move(results_tx), shutdown),
        boost::asio::use_future);
    auto sweep = results_rx.receive_blocking();
    shutdown.cancel();
    done.get();
    if (sweep)
        for (const auto& r : *sweep)
            std::printf("result %lld %u %u\n", static_cast<long long>(r.server_id), r.answered,
                        r.answered ? r.milliseconds : 0);
    std::fflush(stdout);
    return 0;
}
