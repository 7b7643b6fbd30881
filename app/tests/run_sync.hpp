#pragma once
// Runs one coroutine to completion on a private io_context.

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>

#include <optional>
#include <utility>

namespace tarnik::app::test {

// Rethrows what the coroutine threw.
inline void run_sync(boost::asio::awaitable<void> task) {
    boost::asio::io_context io;
    auto fut = boost::asio::co_spawn(io, std::move(task), boost::asio::use_future);
    io.run();
    fut.get();
}

// Awaits `task` and keeps its value in `out`.
template <class T>
boost::asio::awaitable<void> await_into(boost::asio::awaitable<T> task, std::optional<T>& out) {
    auto value = co_await std::move(task);
    out.emplace(std::move(value));
}

// A value's coroutine runs inside a void one: spawning each value type
// anew costs a file hundreds of Asio's functions.
template <class T>
T run_sync(boost::asio::awaitable<T> task) {
    std::optional<T> out;
    run_sync(await_into(std::move(task), out));
    return std::move(*out);
}

} // namespace tarnik::app::test
