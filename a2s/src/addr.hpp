#pragma once
// A server's socket address: an IP address and a port.

#include <boost/asio/ip/address.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarnik::a2s {

struct SocketAddr {
    boost::asio::ip::address ip;
    std::uint16_t port = 0;

    bool operator==(const SocketAddr&) const = default;
    // "1.2.3.4:27016", or "[::1]:27016" for IPv6.
    std::string to_string() const;
};

// An IP literal (dotted IPv4 or IPv6 notation, without brackets).
std::optional<boost::asio::ip::address> parse_ip(std::string_view text);

// "IPv4:port" or "[IPv6]:port"; nullopt for anything else (host names too).
std::optional<SocketAddr> parse_socket_addr(std::string_view text);

} // namespace tarnik::a2s
