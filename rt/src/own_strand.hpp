#pragma once
// Runs a coroutine on a strand of its own and passes the caller's
// cancellation on to it: the mod fix and the mods' downloads race their
// channels against each other, which loses nothing only on a strand, and
// their caller may not be on one.
//
// `co_await asio::co_spawn(strand, body, asio::use_awaitable)` looks the
// same but isn't safe with Boost 1.81: its co_spawn hands the caller's
// cancellation to the other strand by posting a bare pointer to a signal
// that lives in the caller's cancellation slot. When the body ends as the
// cancel comes (the program's end stops a launch just as the fix's answers
// close), the caller resumes first, clears its slot and frees the signal,
// and the posted emit then reads freed memory. Here the signal is shared
// with every emit still on its way, and only the body's strand touches it.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/associated_cancellation_slot.hpp>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/bind_executor.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/cancellation_type.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

namespace tarnik::rt {

namespace detail {

// The caller's cancellation on its way to the body. Only the body's strand
// reads or writes it; a cancel that comes before the body has started waits
// in `pending`.
struct StrandCancel {
    boost::asio::cancellation_signal signal;
    boost::asio::cancellation_type pending = boost::asio::cancellation_type::none;
    bool started = false;
};

// On the body's strand: passes a cancel on to the body, or keeps it until
// the body has started. (Compiled apart: Qt's `emit` macro would eat the
// signal's member of that name in a file that sees Qt.)
void pass_cancel(StrandCancel& cancel, boost::asio::cancellation_type type);
// On the body's strand, once the body has started: passes on what was kept.
void body_started(StrandCancel& cancel);

template <class T>
struct OwnStrandSignature {
    using type = void(std::exception_ptr, T);
};
template <>
struct OwnStrandSignature<void> {
    using type = void(std::exception_ptr);
};

template <class T>
auto async_on_strand(boost::asio::any_io_executor strand, boost::asio::awaitable<T> body) {
    namespace asio = boost::asio;
    auto initiate = [](auto handler, asio::any_io_executor strand, asio::awaitable<T> body) {
        auto cancel = std::make_shared<StrandCancel>();
        // Assigned before the handler moves on: the caller's slot is touched
        // here, on the caller's side, and cleared when the caller resumes.
        auto slot = asio::get_associated_cancellation_slot(handler);
        if (slot.is_connected())
            slot.assign([cancel, strand](asio::cancellation_type type) {
                asio::post(strand, [cancel, type] { pass_cancel(*cancel, type); });
            });
        // The body's cancellation state lives in the signal's slot: the
        // completion keeps the signal until the body's coroutine has ended.
        auto caller = asio::get_associated_executor(handler);
        auto done = asio::bind_executor(
            caller, [cancel, handler = std::move(handler)](auto&&... result) mutable {
                std::move(handler)(std::forward<decltype(result)>(result)...);
            });
        auto start = [cancel, strand, body = std::move(body), done = std::move(done)]() mutable {
            asio::co_spawn(strand, std::move(body),
                           asio::bind_cancellation_slot(cancel->signal.slot(), std::move(done)));
            body_started(*cancel);
        };
        asio::post(strand, std::move(start));
    };
    return asio::async_initiate<decltype(asio::use_awaitable),
                                typename OwnStrandSignature<T>::type>(
        std::move(initiate), asio::use_awaitable, std::move(strand), std::move(body));
}

} // namespace detail

// Runs `body` on a new strand of the caller's executor and gives its value
// (or throws what it threw); a cancel of the caller reaches the body.
template <class T>
boost::asio::awaitable<T> on_own_strand(boost::asio::awaitable<T> body) {
    auto ex = co_await boost::asio::this_coro::executor;
    boost::asio::any_io_executor strand = boost::asio::make_strand(ex);
    auto run = detail::async_on_strand<T>(std::move(strand), std::move(body));
    co_return co_await std::move(run);
}

} // namespace tarnik::rt
