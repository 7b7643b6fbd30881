#pragma once
// A service's handler run on the test's runtime: takes what the service's
// own tasks send back, hands each to `dispatch`, until `holds` does.

#include "rt/src/channel.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <chrono>
#include <functional>

namespace tarnik::app::test {

// False when `holds` didn't within 20 s.
template <class Command>
boost::asio::awaitable<bool> take_until(rt::Receiver<Command>& rx,
                                        const std::function<void(Command)>& dispatch,
                                        const std::function<bool()>& holds) {
    using namespace boost::asio::experimental::awaitable_operators;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!holds()) {
        if (std::chrono::steady_clock::now() > limit)
            co_return false;
        boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor,
                                        std::chrono::milliseconds(50));
        auto next = co_await (rx.receive() || timer.async_wait(boost::asio::use_awaitable));
        if (next.index() == 0) {
            auto c = std::get<0>(std::move(next));
            if (c)
                dispatch(std::move(*c));
        }
    }
    co_return true;
}

} // namespace tarnik::app::test
