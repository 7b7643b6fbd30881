#pragma once
// UDP for one A2S exchange: a socket connected to the server, so that the
// system delivers only the server's datagrams and reports an ICMP
// port-unreachable as a refused connection.

#include "a2s/src/addr.hpp"
#include "a2s/src/query_error.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <span>

namespace tarnik::a2s {

using boost::asio::ip::udp;

// A socket bound to the unspecified address of the target's family, port 0,
// and connected to the target.
Queried<udp::socket> open_exchange_socket(const boost::asio::any_io_executor& ex,
                                          const SocketAddr& target);

// Sends one whole datagram on the connected socket.
boost::asio::awaitable<Queried<void>> send_datagram(udp::socket& socket, ByteView packet);

// Waits for one datagram until `deadline` fires. Gives its size, NoAnswer
// when the deadline passed first, or the mapped receive error.
boost::asio::awaitable<Queried<std::size_t>> receive_datagram(udp::socket& socket,
                                                              boost::asio::steady_timer& deadline,
                                                              std::span<std::uint8_t> buffer);

// A refused or reset connection is PortUnreachable, anything else Socket.
QueryError map_socket_error(const boost::system::error_code& ec);

} // namespace tarnik::a2s
