/*
 * Opens a connected UDP socket for one exchange, then sends and receives single datagrams on it.
 * The coroutines borrow the socket, buffers and timer, which must stay alive until each await
 * ends. Asio's outcomes are taken as tuples, so a socket error arrives as a value and leaves as a
 * QueryError.
 */
#include "a2s/src/transport.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace tarnik::a2s {

namespace asio = boost::asio;
using namespace asio::experimental::awaitable_operators;

QueryError map_socket_error(const boost::system::error_code& ec) {
    if (ec == asio::error::connection_refused || ec == asio::error::connection_reset)
        return QueryError::port_unreachable();
    return QueryError::socket(ec);
}

Queried<udp::socket> open_exchange_socket(const asio::any_io_executor& ex,
                                          const SocketAddr& target) {
    udp::socket socket(ex);
    boost::system::error_code ec;
    const auto family = target.ip.is_v4() ? udp::v4() : udp::v6();
    socket.open(family, ec);
    // Each step runs only if the one before succeeded, so `ec` keeps the first failure.
    if (!ec) {
        const auto any = target.ip.is_v4() ? asio::ip::address(asio::ip::address_v4::any())
                                           : asio::ip::address(asio::ip::address_v6::any());
        socket.bind(udp::endpoint(any, 0), ec);
    }
    if (!ec)
        socket.connect(udp::endpoint(target.ip, target.port), ec);
    if (ec)
        return err(QueryError::socket(ec));
    return socket;
}

asio::awaitable<Queried<void>> send_datagram(udp::socket& socket, ByteView packet) {
    // async_send waits for writability itself and retries on "would block".
    auto [ec, n] = co_await socket.async_send(asio::buffer(packet.data(), packet.size()),
                                              asio::as_tuple(asio::use_awaitable));
    if (ec)
        co_return err(map_socket_error(ec));
    if (n != packet.size())
        co_return err(QueryError::socket(asio::error::message_size));
    co_return Unit{};
}

asio::awaitable<Queried<std::size_t>> receive_datagram(udp::socket& socket,
                                                       asio::steady_timer& deadline,
                                                       std::span<std::uint8_t> buffer) {
    auto received = socket.async_receive(asio::buffer(buffer.data(), buffer.size()),
                                         asio::as_tuple(asio::use_awaitable));
    auto waited = deadline.async_wait(asio::as_tuple(asio::use_awaitable));
    // `||` waits for the first branch that doesn't throw, then cancels the other. Without
    // as_tuple, a receive error would be thrown and the race would go on until the deadline.
    auto race = std::move(received) || std::move(waited);
    auto got = co_await std::move(race);
    // The wait's own error code isn't looked at, so a timer cancelled from elsewhere also counts
    // as no answer.
    if (got.index() == 1)
        co_return err(QueryError::no_answer());
    auto [ec, n] = std::get<0>(got);
    if (ec)
        co_return err(map_socket_error(ec));
    co_return n;
}

} // namespace tarnik::a2s
