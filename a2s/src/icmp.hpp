#pragma once
// ICMP echo through Linux's unprivileged datagram ICMP socket. Blocking: run
// it on the blocking pool.

#include "rt/src/result.hpp"

#include <boost/asio/ip/address.hpp>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <system_error>

namespace tarnik::a2s {

using RoundTrip = std::optional<std::chrono::nanoseconds>;

// The 40-byte echo request with `sequence`, checksum filled in.
std::array<std::uint8_t, 40> build_icmp_echo(std::uint16_t sequence);

// The running sum of `bytes` read as big-endian 16-bit words; an odd last
// byte is the high byte of a word whose low byte is 0.
std::uint32_t icmp_checksum(std::span<const std::uint8_t> bytes, std::uint32_t sum);

// Whether a received datagram is the echo reply to sequence number 1.
bool is_our_echo_reply(std::span<const std::uint8_t> datagram);

// The round trip to `address`, none when no reply came within `limit` (or
// the address is IPv6, or sending failed); an error when no socket could
// be set up.
Result<RoundTrip, std::error_code> icmp_ping(const boost::asio::ip::address& address,
                                             std::chrono::milliseconds limit);

// icmp_ping that never fails: the first error of the process is logged
// once, every error gives no round trip.
RoundTrip ping_address(const boost::asio::ip::address& address, std::chrono::milliseconds limit);

// Whole milliseconds, at least 1, 4294967295 when larger.
std::uint32_t round_trip_ms(std::chrono::nanoseconds rtt);

} // namespace tarnik::a2s
