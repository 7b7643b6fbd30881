#pragma once
// Tasks started together by one coroutine, whose results it takes in the
// order they finish. The tasks run under a child of the owner's token;
// dropping the group cancels them, but a cancelled task may still be ending
// after its owner has returned: a task must own (take by value) everything it
// uses, never borrow from the owner's frame.

#include "rt/src/cancel.hpp"
#include "rt/src/channel.hpp"
#include "rt/src/runtime.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>

#include <exception>
#include <optional>

namespace tarnik::a2s {

template <class T>
class TaskGroup {
public:
    struct Done {
        // The index given to spawn.
        std::size_t index = 0;
        // nullopt when the task was cancelled or ended with an exception.
        std::optional<T> value;
        bool cancelled = false;
        std::exception_ptr error;
    };

    TaskGroup(rt::Executor ex, const rt::CancelToken& parent)
        : ex_(std::move(ex)), token_(parent.child()) {
        auto [tx, rx] = rt::channel<Done>();
        tx_ = std::move(tx);
        rx_ = std::move(rx);
    }
    ~TaskGroup() { token_.cancel(); }
    TaskGroup(const TaskGroup&) = delete;
    TaskGroup& operator=(const TaskGroup&) = delete;

    // The token the tasks must run under.
    const rt::CancelToken& token() const { return token_; }

    void spawn(std::size_t index, boost::asio::awaitable<T> task) {
        ++running_;
        boost::asio::co_spawn(ex_, wrap(std::move(task), token_, tx_, index),
                              boost::asio::detached);
    }

    std::size_t running() const { return running_; }

    // The next task to finish, or nullopt when none is running.
    boost::asio::awaitable<std::optional<Done>> next() {
        if (running_ == 0)
            co_return std::nullopt;
        auto done = co_await rx_.receive();
        --running_;
        co_return done;
    }

private:
    struct Caught {
        std::optional<T> value;
        std::exception_ptr error;
    };

    // Never throws: a branch of `||` that threw would leave the race
    // waiting for the token.
    static boost::asio::awaitable<Caught> catching(boost::asio::awaitable<T> task) {
        try {
            // Not `Caught{co_await ...}`: g++ 12 mishandles a co_await inside
            // a braced initialiser.
            auto value = co_await std::move(task);
            co_return Caught{std::move(value), nullptr};
        } catch (...) {
            co_return Caught{std::nullopt, std::current_exception()};
        }
    }

    // Runs the task until it ends or the group's token fires.
    static boost::asio::awaitable<void> wrap(boost::asio::awaitable<T> task, rt::CancelToken token,
                                             rt::Sender<Done> tx, std::size_t index) {
        using namespace boost::asio::experimental::awaitable_operators;
        auto ran = catching(std::move(task));
        auto cancelled = token.cancelled();
        auto race = std::move(ran) || std::move(cancelled);
        auto outcome = co_await std::move(race);
        if (outcome.index() == 1) {
            tx.send(Done{index, std::nullopt, true, nullptr});
            co_return;
        }
        auto& caught = std::get<0>(outcome);
        tx.send(Done{index, std::move(caught.value), false, caught.error});
    }

    rt::Executor ex_;
    rt::CancelToken token_;
    rt::Sender<Done> tx_;
    rt::Receiver<Done> rx_;
    std::size_t running_ = 0;
};

} // namespace tarnik::a2s
