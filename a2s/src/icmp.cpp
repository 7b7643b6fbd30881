/*
 * Sends one ICMP echo request over IPv4 and times the reply. icmp_ping sends the packet from
 * build_icmp_echo, then reads datagrams until is_our_echo_reply accepts one or the limit has
 * passed. ping_address turns a setup error into "no round trip", and round_trip_ms turns the
 * measured time into whole milliseconds. The calls block their thread, and each ping has its own
 * socket, so pings on several threads share only the logger and the flag that limits the warning.
 */
#include "a2s/src/icmp.hpp"
#include "rt/src/last_error.hpp"
#include "rt/src/log.hpp"

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string_view>

namespace tarnik::a2s {

using rt::last_error;

namespace {

const std::shared_ptr<spdlog::logger>& icmp_log() {
    static const auto cached = tarnik::log::get("tarnik::ping");
    return cached;
}

std::atomic<bool> unavailable_logged{false};

struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

std::array<std::uint8_t, 40> build_icmp_echo(std::uint16_t sequence) {
    constexpr std::string_view payload = "tarnik-ping-tarnik-ping-tarnik-p";
    static_assert(payload.size() == 32);
    std::array<std::uint8_t, 40> p{};
    // Type 8 is an echo request; the code stays 0. Bytes 4 and 5, the identifier, also stay 0
    // because Linux fills them in for this kind of socket.
    p[0] = 8;
    p[6] = static_cast<std::uint8_t>(sequence >> 8);
    p[7] = static_cast<std::uint8_t>(sequence);
    std::memcpy(p.data() + 8, payload.data(), payload.size());
    // The checksum bytes must still be 0 here, as the sum is defined over the packet with that
    // field cleared.
    std::uint32_t sum = icmp_checksum(p, 0);
    // One fold can carry again: 0x1FFFF gives 0x10000, which needs a second round to become 1.
    while (sum > 0xFFFF)
        sum = (sum & 0xFFFF) + (sum >> 16);
    const auto check = static_cast<std::uint16_t>(~sum);
    p[2] = static_cast<std::uint8_t>(check >> 8);
    p[3] = static_cast<std::uint8_t>(check);
    return p;
}

std::uint32_t icmp_checksum(std::span<const std::uint8_t> bytes, std::uint32_t sum) {
    std::size_t i = 0;
    // Comparing i + 1 rather than size() - 1 keeps an empty span from wrapping around. The bytes
    // 01 02 03 add 0x0102 and 0x0300, giving 0x0402; the carries are left for the caller to fold.
    for (; i + 1 < bytes.size(); i += 2)
        sum += static_cast<std::uint32_t>(bytes[i] << 8 | bytes[i + 1]);
    if (i < bytes.size())
        sum += static_cast<std::uint32_t>(bytes[i] << 8);
    return sum;
}

bool is_our_echo_reply(std::span<const std::uint8_t> d) {
    // Type 0 is an echo reply, and bytes 6 and 7 are the sequence number in network order, so this
    // must match the 1 that icmp_ping sends.
    return d.size() >= 8 && d[0] == 0 && d[6] == 0x00 && d[7] == 0x01;
}

Result<RoundTrip, std::error_code> icmp_ping(const boost::asio::ip::address& address,
                                             std::chrono::milliseconds limit) {
    using Clock = std::chrono::steady_clock;
    if (!address.is_v4())
        return RoundTrip{};
    Fd s{::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP)};
    if (s.fd < 0)
        return err(last_error());
    // The microseconds field must stay below one million: 1500 ms becomes 1 s and 500000 µs.
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(limit).count();
    timeval tv{static_cast<time_t>(us / 1000000), static_cast<suseconds_t>(us % 1000000)};
    if (::setsockopt(s.fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0)
        return err(last_error());

    const auto request = build_icmp_echo(1);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    const auto bytes = address.to_v4().to_bytes();
    std::memcpy(&to.sin_addr, bytes.data(), bytes.size());
    const auto t0 = Clock::now();
    if (::sendto(s.fd, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&to),
                 sizeof to) < 0)
        return RoundTrip{};
    std::array<std::uint8_t, 128> buf{};
    for (;;) {
        // The socket's timeout starts afresh with each recv, so without this check a run of
        // unrelated datagrams could keep the loop going. It also ends a limit of 0 before recv,
        // where a zero timeout would mean waiting forever.
        if (Clock::now() - t0 >= limit)
            return RoundTrip{};
        const auto n = ::recv(s.fd, buf.data(), buf.size(), 0);
        if (n < 0)
            return RoundTrip{};
        if (is_our_echo_reply(std::span(buf.data(), static_cast<std::size_t>(n))))
            return RoundTrip{Clock::now() - t0};
    }
}

RoundTrip ping_address(const boost::asio::ip::address& address, std::chrono::milliseconds limit) {
    auto r = icmp_ping(address, limit);
    if (r)
        return *r;
    // exchange returns the old value, so just one of several threads failing together writes the
    // warning.
    if (!unavailable_logged.exchange(true))
        icmp_log()->warn("ping isn't available on this PC, so every server says no ping: {}",
                         r.error().message());
    return RoundTrip{};
}

std::uint32_t round_trip_ms(std::chrono::nanoseconds rtt) {
    // A negative duration counts as 0 and so ends up as 1 ms; 0.4 ms also gives 1, and 12.9 ms
    // gives 12.
    const auto ns = rtt.count() < 0 ? 0 : static_cast<std::uint64_t>(rtt.count());
    const std::uint64_t ms = ns / 1000000;
    if (ms > std::numeric_limits<std::uint32_t>::max())
        return std::numeric_limits<std::uint32_t>::max();
    return ms == 0 ? 1 : static_cast<std::uint32_t>(ms);
}

} // namespace tarnik::a2s
