/*
 * Converts between "address:port" text and a SocketAddr without any name lookup. parse_socket_addr
 * cuts the text in two, leaves the host part to parse_ip and takes brackets exactly when the
 * address is IPv6, the same form that to_string writes.
 */
#include "a2s/src/addr.hpp"

#include <fmt/format.h>

#include <charconv>

namespace tarnik::a2s {

std::string SocketAddr::to_string() const {
    if (ip.is_v6())
        return fmt::format("[{}]:{}", ip.to_string(), port);
    return fmt::format("{}:{}", ip.to_string(), port);
}

std::optional<boost::asio::ip::address> parse_ip(std::string_view text) {
    // make_address also takes an IPv6 scope ("fe80::1%eth0"), which is not
    // a server's address.
    if (text.empty() || text.find('%') != std::string_view::npos)
        return std::nullopt;
    boost::system::error_code ec;
    auto ip = boost::asio::ip::make_address(std::string(text), ec);
    if (ec)
        return std::nullopt;
    return ip;
}

std::optional<SocketAddr> parse_socket_addr(std::string_view text) {
    // The last colon, because an IPv6 host has colons of its own: "[::1]:27016" splits into
    // "[::1]" and "27016".
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    auto host = text.substr(0, colon);
    const auto port_text = text.substr(colon + 1);
    std::uint16_t port = 0;
    auto [end, ec] = std::from_chars(port_text.data(), port_text.data() + port_text.size(), port);
    // from_chars stops quietly at the first non-digit, so the end check refuses "27016x"; 65536
    // doesn't fit the type and sets ec.
    if (port_text.empty() || ec != std::errc() || end != port_text.data() + port_text.size())
        return std::nullopt;
    const bool bracketed = host.size() >= 2 && host.front() == '[' && host.back() == ']';
    if (bracketed)
        host = host.substr(1, host.size() - 2);
    auto ip = parse_ip(host);
    if (!ip || ip->is_v6() != bracketed)
        return std::nullopt;
    return SocketAddr{*ip, port};
}

} // namespace tarnik::a2s
