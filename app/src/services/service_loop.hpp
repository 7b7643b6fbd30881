#pragma once
// The loop of a service driven by its commands, and the forwarder that
// turns another service's messages into those commands.

#include "rt/src/cancel.hpp"
#include "rt/src/channel.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>

#include <utility>
#include <variant>

namespace tarnik::app {

// Hands each command to `dispatch`, in order, until `stop` is cancelled or
// every sender has gone.
template <class Command, class Dispatch>
boost::asio::awaitable<void> serve_commands(rt::Receiver<Command> commands, rt::CancelToken stop,
                                            Dispatch dispatch) {
    using namespace boost::asio::experimental::awaitable_operators;
    for (;;) {
        if (stop.is_cancelled())
            co_return;
        auto next = commands.receive();
        auto stopped = stop.cancelled();
        auto got = co_await (std::move(next) || std::move(stopped));
        if (got.index() == 1)
            co_return;
        auto command = std::get<0>(std::move(got));
        if (!command)
            co_return;
        dispatch(std::move(*command));
    }
}

// Sends each message (a variant whose alternatives are also commands) on
// as a command, until either side has gone.
template <class Command, class Message>
boost::asio::awaitable<void> forward_as_commands(rt::Receiver<Message> from,
                                                 rt::Sender<Command> to) {
    for (;;) {
        auto message = co_await from.receive();
        if (!message)
            co_return;
        auto command = std::visit([](auto& m) -> Command { return std::move(m); }, *message);
        if (!to.send(std::move(command)))
            co_return;
    }
}

} // namespace tarnik::app
