/*
 * Runs a scripted UDP server on a thread of its own and supplies the addresses and ports that
 * tests use with it. The constructor binds the socket and then starts run(), which passes each
 * datagram to the script and queues the answers by the time they are due. One ppoll waits for a
 * request, the next due answer or the destructor's stop signal. The queue belongs to that thread
 * alone; the request counter is atomic because tests read it from outside. scripted_server() makes
 * a script that handles challenges and splitting.
 */
#include "a2s/tests/support/udp_stand_in.hpp"
#include "a2s/tests/support/packet.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>

namespace tarnik::a2s::testing {

namespace {
using Clock = std::chrono::steady_clock;

// A datagram waiting to leave. run() also receives into one, so the sender's address becomes the
// reply's target.
struct Pending {
    sockaddr_storage to;
    socklen_t to_len;
    Bytes bytes;
};

// Takes host byte order and converts it. The returned length is that of sockaddr_in, not of the
// larger storage.
std::pair<sockaddr_storage, socklen_t> ipv4(boost::asio::ip::address_v4 at, std::uint16_t port) {
    sockaddr_storage ss{};
    auto* a = reinterpret_cast<sockaddr_in*>(&ss);
    a->sin_family = AF_INET;
    a->sin_addr.s_addr = htonl(at.to_uint());
    a->sin_port = htons(port);
    return {ss, sizeof(sockaddr_in)};
}

std::pair<sockaddr_storage, socklen_t> loopback(bool ipv6, std::uint16_t port) {
    if (!ipv6)
        return ipv4(boost::asio::ip::address_v4::loopback(), port);
    sockaddr_storage ss{};
    auto* a = reinterpret_cast<sockaddr_in6*>(&ss);
    a->sin6_family = AF_INET6;
    a->sin6_addr = in6addr_loopback;
    a->sin6_port = htons(port);
    return {ss, sizeof(sockaddr_in6)};
}

// Asks the kernel, since a socket bound to port 0 learns its real port only this way.
std::uint16_t bound_port(int fd) {
    sockaddr_storage ss{};
    socklen_t len = sizeof ss;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&ss), &len);
    if (ss.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<sockaddr_in6*>(&ss)->sin6_port);
    return ntohs(reinterpret_cast<sockaddr_in*>(&ss)->sin_port);
}
} // namespace

boost::asio::ip::address_v4 own_loopback() {
    // 254 hosts (no .0, no .255) a block, clear of 127.0.0.0/10, where the
    // tests' fixed addresses lie.
    const auto pid = static_cast<std::uint32_t>(::getpid());
    // Pid 1000 gives host 1 + 238 = 239 in block 3, so 127.64.3.239. Pid 65024 is block 256, which
    // carries into the second number: 127.65.0.1.
    const std::uint32_t host = 1 + pid % 254;
    const std::uint32_t block = pid / 254;
    return boost::asio::ip::address_v4((127u << 24) | ((64u + block / 256) << 16) |
                                       ((block % 256) << 8) | host);
}

std::string own_loopback_host() {
    return own_loopback().to_string();
}

UdpStandIn::UdpStandIn(Script script, bool ipv6, std::uint16_t port)
    : UdpStandIn(std::move(script),
                 ipv6 ? boost::asio::ip::address(boost::asio::ip::address_v6::loopback())
                      : boost::asio::ip::address(boost::asio::ip::address_v4::loopback()),
                 port) {}

// The conversion to the general address type selects the private constructor; passing at unchanged
// would select this one again.
UdpStandIn::UdpStandIn(Script script, boost::asio::ip::address_v4 at, std::uint16_t port)
    : UdpStandIn(std::move(script), boost::asio::ip::address(at), port) {}

UdpStandIn::UdpStandIn(Script script, boost::asio::ip::address at, std::uint16_t port)
    : script_(std::move(script)) {
    // Non-blocking, because run() reads until recvfrom has nothing left. A blocking socket would
    // hang there and miss both due replies and the stop signal.
    fd_ = ::socket(at.is_v6() ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // An IPv6 address here can only be ::1, as only the first constructor makes one.
    auto [ss, len] = at.is_v6() ? loopback(true, port) : ipv4(at.to_v4(), port);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&ss), len) != 0)
        throw std::runtime_error(std::string("the stand-in couldn't bind: ") +
                                 std::strerror(errno));
    // Large bursts of requests (the benchmark) must not be dropped.
    int size = 4 << 20;
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    stop_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    addr_ = SocketAddr{at, bound_port(fd_)};
    // Started last, because run() uses the script and both descriptors at once.
    thread_ = std::thread([this] { run(); });
}

// The write makes stop_fd_ readable and so wakes ppoll. The join must come before the closes, or
// the thread could still use a closed descriptor. Replies not yet due are dropped.
UdpStandIn::~UdpStandIn() {
    std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(stop_fd_, &one, sizeof one);
    thread_.join();
    ::close(fd_);
    ::close(stop_fd_);
}

void UdpStandIn::run() {
    std::multimap<Clock::time_point, Pending> queue;
    std::vector<std::uint8_t> buf(65536);
    for (;;) {
        const auto now = Clock::now();
        while (!queue.empty() && queue.begin()->first <= now) {
            auto& p = queue.begin()->second;
            ::sendto(fd_, p.bytes.data(), p.bytes.size(), 0, reinterpret_cast<sockaddr*>(&p.to),
                     p.to_len);
            queue.erase(queue.begin());
        }
        // Waits to the nanosecond, so that replies leave on time.
        timespec wait{};
        // A null timeout lets ppoll wait without limit when nothing is queued.
        timespec* timeout = nullptr;
        if (!queue.empty()) {
            const auto ns = std::max<long long>(
                std::chrono::duration_cast<std::chrono::nanoseconds>(queue.begin()->first - now)
                    .count(),
                0);
            // 1.5 s splits into 1 s and 500000000 ns; ppoll rejects a nanosecond part of a whole
            // second or more.
            wait.tv_sec = static_cast<time_t>(ns / 1000000000);
            wait.tv_nsec = static_cast<long>(ns % 1000000000);
            timeout = &wait;
        }
        pollfd fds[2] = {{fd_, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
        // A signal isn't a failure: revents are still zero, so the loop starts over and works out
        // the wait anew.
        if (::ppoll(fds, 2, timeout, nullptr) < 0 && errno != EINTR)
            return;
        if (fds[1].revents)
            return;
        if (!(fds[0].revents & POLLIN))
            continue;
        for (;;) {
            Pending from{};
            // Made afresh for each datagram, since recvfrom overwrites to_len and needs the full
            // size on entry.
            from.to_len = sizeof from.to;
            const auto n = ::recvfrom(fd_, buf.data(), buf.size(), 0,
                                      reinterpret_cast<sockaddr*>(&from.to), &from.to_len);
            if (n < 0)
                break;
            // Counted before the script runs, so a test that has its reply also sees the request
            // counted. Empty datagrams count too.
            ++requests_;
            // Taken before the script runs, so its running time isn't added to the delay. A slow
            // script still holds up other replies, as it shares this thread.
            const auto at = Clock::now();
            for (auto& d : script_(ByteView(buf.data(), static_cast<std::size_t>(n)))) {
                Pending p = from;
                p.bytes = std::move(d.bytes);
                // A multimap keeps equal keys in insertion order, so fragments with the same delay
                // leave in the script's order.
                queue.emplace(at + d.delay, std::move(p));
            }
        }
    }
}

Script scripted_server(ServerScript s) {
    // Captures a copy, so the script doesn't depend on the caller's ServerScript.
    return [s](ByteView req) -> std::vector<Datagram> {
        // The type is the fifth byte, after the four-byte header. Short or unknown requests get no
        // answer.
        if (req.size() < 5)
            return {};
        const bool info = req[4] == 0x54;
        const bool rules = req[4] == 0x56;
        if (!info && !rules)
            return {};
        const bool needs_challenge = info ? s.challenge_info : s.challenge_rules;
        // INFO has 5 bytes of head and type, then "Source Engine Query" with its zero, 20 bytes,
        // before the challenge. In RULES it follows the type directly.
        const std::size_t challenge_at = info ? 25 : 5;
        const bool answered_challenge =
            req.size() >= challenge_at + 4 &&
            std::equal(s.challenge.begin(), s.challenge.end(), req.begin() + challenge_at);
        // A missing and a wrong challenge are treated alike: the client is sent the right one.
        if (needs_challenge && !answered_challenge)
            return {{challenge_reply(s.challenge), s.delay}};
        const Bytes& reply = info ? s.info : s.rules;
        std::vector<Datagram> out;
        // A split_payload of 0 turns splitting off and never reaches the division in
        // split_datagrams. A reply of exactly that size goes out whole.
        if (s.split_payload && reply.size() > s.split_payload) {
            for (auto& d : split_datagrams(reply, 7, s.split_payload))
                out.push_back({std::move(d), s.delay});
        } else {
            out.push_back({reply, s.delay});
        }
        return out;
    };
}

std::uint16_t closed_udp_port(boost::asio::ip::address_v4 at) {
    // A connected UDP socket takes only its peer's datagrams: any other is
    // refused with the port unreachable message a closed port sends. The
    // peer, port 9 of the same address, sends nothing. The socket is kept
    // open to the process's end, which closes it.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // Port 0 lets the kernel pick a free one, which bound_port reads back below.
    auto [ss, len] = ipv4(at, 0);
    auto [peer, peer_len] = ipv4(at, 9);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&ss), len) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&peer), peer_len) != 0)
        throw std::runtime_error(std::string("no closed port could be held: ") +
                                 std::strerror(errno));
    // The descriptor isn't kept anywhere, so each call holds one more port, and repeated calls on
    // one address give different ports.
    return bound_port(fd);
}

} // namespace tarnik::a2s::testing
