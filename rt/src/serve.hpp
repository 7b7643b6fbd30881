#pragma once
// The one shape of a service: a loop over its command channel on a strand of
// its own, ending on its stop token (or once every sender has gone), with an
// optional publishing tick; and the subscription that turns each change of
// a watched value into one of the service's commands, so that everything a
// service learns reaches it through its one channel, in order.
//
// A service is its state plus a handler, a plain struct:
//
//     struct SettingsService {
//         SettingsState state;
//         void handle(SettingsCommand c) { settings_dispatch(state, std::move(c)); }
//     };
//
// `handle` may return bool: true asks for `publish()` at once. A service with
// a tick gives `tick()`, called once each period (a late tick is followed by
// the next a full period later), and may give `bool wants_tick() const`: the
// timer then runs only while it says so. A tick that is due goes before the
// next command, so that a steady stream of commands can't hold it back.
//
// A service that publishes a moment after the last of a burst gives
// `std::optional<Clock::TimePoint> deadline() const` and `at_deadline()`:
// the loop also wakes at the deadline while there is one, on the tick's
// clock (so such a service passes a ServeTick), and calls `at_deadline()`
// once it has passed. The service moves the deadline itself, usually in
// `handle`; `at_deadline` must clear or move it.
//
// Include this header only in the service's own .cpp: it brings Asio's
// awaitable operators with it.

#include "rt/src/cancel.hpp"
#include "rt/src/channel.hpp"
#include "rt/src/clock.hpp"
#include "rt/src/runtime.hpp"
#include "rt/src/watch.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace tarnik::rt {

// A service's publishing tick.
struct ServeTick {
    std::chrono::milliseconds period{0};
    // The time the tick goes by; the system's when empty (tests give a
    // ManualClock).
    std::shared_ptr<Clock> clock;
};

struct ServeOptions {
    // The service ends when it is cancelled. Its state usually holds a
    // sender of its own for its tasks, so its channel never closes by
    // itself: in the program it is the stop that ends it.
    CancelToken stop;
    std::optional<ServeTick> tick;
};

// The loop every service runs: takes the commands one at a time, in arrival
// order, and hands each to `service.handle`.
template <class Command, class Service>
asio::awaitable<void> serve(Receiver<Command> commands, Service service,
                            ServeOptions options = {}) {
    using namespace asio::experimental::awaitable_operators;
    constexpr bool has_tick = requires(Service & s) {
        s.tick();
    };
    constexpr bool has_publish = requires(Service & s) {
        s.publish();
    };
    constexpr bool has_deadline = requires(Service & s) {
        s.deadline();
        s.at_deadline();
    };
    std::shared_ptr<Clock> clock;
    if constexpr (has_tick || has_deadline) {
        if (options.tick)
            clock = options.tick->clock ? options.tick->clock : system_clock();
    }
    const auto deadline = [&]() -> std::optional<Clock::TimePoint> {
        if constexpr (has_deadline) {
            if (clock)
                return service.deadline();
        }
        return std::nullopt;
    };
    const auto wants_tick = [&] {
        if constexpr (has_tick) {
            if (!clock)
                return false;
            if constexpr (requires(const Service& s) { s.wants_tick(); })
                return static_cast<bool>(service.wants_tick());
            return true;
        }
        return false;
    };
    // The first tick is due at once.
    Clock::TimePoint due = clock ? clock->now() : Clock::TimePoint{};
    const auto handle = [&](Command&& command) {
        if constexpr (std::is_same_v<decltype(service.handle(std::move(command))), bool>) {
            const bool publish = service.handle(std::move(command));
            if constexpr (has_publish) {
                if (publish)
                    service.publish();
            }
        } else {
            service.handle(std::move(command));
        }
    };
    for (;;) {
        if (options.stop.is_cancelled())
            co_return;
        const bool ticking = wants_tick();
        if (ticking) {
            const auto now = clock->now();
            if (now >= due) {
                if constexpr (has_tick)
                    service.tick();
                due = (now > due ? now : due) + options.tick->period;
                continue;
            }
        }
        const auto until = deadline();
        if (until && clock->now() >= *until) {
            if constexpr (has_deadline)
                service.at_deadline();
            continue;
        }
        // A command that is already queued is taken without a wait: racing
        // the waits for each of a burst of thousands would start and cancel
        // the timer's and the stop's for every one.
        if (auto queued = commands.try_receive()) {
            handle(std::move(*queued));
            continue;
        }
        if (commands.all_senders_gone())
            co_return;
        // The race waits for the channel to hold a command rather than
        // taking one: a branch that loses holds nothing.
        auto arrived = commands.ready();
        auto stopped = options.stop.cancelled();
        if (ticking || until) {
            auto timer = clock->sleep_until(ticking && (!until || due < *until) ? due : *until);
            auto woke = co_await (std::move(arrived) || std::move(stopped) || std::move(timer));
            if (woke.index() == 1)
                co_return;
        } else {
            auto woke = co_await (std::move(arrived) || std::move(stopped));
            if (woke.index() == 1)
                co_return;
        }
    }
}

// Runs `serve` on a strand of its own, ending on the shutdown token.
template <class Command, class Service>
void spawn_serve(Runtime& runtime, std::string name, Receiver<Command> commands, Service service,
                 std::optional<ServeTick> tick = std::nullopt) {
    ServeOptions options;
    options.stop = shutdown_token().child();
    options.tick = std::move(tick);
    spawn_service(runtime, std::move(name),
                  serve(std::move(commands), std::move(service), std::move(options)));
}

namespace detail {

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

// Sends what `make` gave: a command, or an optional one (none sends
// nothing). False once the service has gone.
template <class Command, class Made>
bool send_made(const Sender<Command>& to, Made made) {
    if constexpr (is_optional<Made>::value) {
        if (!made)
            return true;
        Command command = std::move(*made);
        return to.send(std::move(command));
    } else {
        Command command = std::move(made);
        return to.send(std::move(command));
    }
}

} // namespace detail

// A subscription: each new value of `watch` becomes the command
// `make(value)` on `to` (a `make` that gives an optional command skips the
// values it gives none for), until the watch's writer has gone, the
// service has gone or `stop` is cancelled. The value in force when the
// reader was made counts as seen: a service reads it with `borrow()` when
// it starts.
template <class T, class Command, class Make>
asio::awaitable<void> forward_changes(WatchReceiver<T> watch, Sender<Command> to, Make make,
                                      CancelToken stop) {
    using namespace asio::experimental::awaitable_operators;
    for (;;) {
        auto changed = watch.changed();
        auto stopped = stop.cancelled();
        auto woke = co_await (std::move(changed) || std::move(stopped));
        if (woke.index() == 1 || !std::get<0>(woke))
            co_return;
        if (!detail::send_made(to, make(watch.borrow_and_mark_seen())))
            co_return;
    }
}

// Starts a subscription on its own strand of the runtime, ending on the
// shutdown token.
template <class T, class Command, class Make>
void subscribe(Runtime& runtime, std::string name, WatchReceiver<T> watch, Sender<Command> to,
               Make make) {
    auto stop = shutdown_token().child();
    spawn_service(
        runtime, std::move(name),
        forward_changes(std::move(watch), std::move(to), std::move(make), std::move(stop)));
}

// A follower of news (rt/src/news.hpp): each item becomes the command
// `make(item)` on `to`, or nothing where `make` gives an optional command
// and none for it, in order, until the news or the service has gone.
template <class T, class Command, class Make>
asio::awaitable<void> forward_news(Receiver<T> news, Sender<Command> to, Make make) {
    for (;;) {
        auto item = co_await news.receive();
        if (!item)
            co_return;
        if (!detail::send_made(to, make(std::move(*item))))
            co_return;
    }
}

// Starts a follower of news on its own strand of the runtime, ending on the
// shutdown token.
template <class T, class Command, class Make>
void follow_news(Runtime& runtime, std::string name, Receiver<T> news, Sender<Command> to,
                 Make make) {
    spawn_service(runtime, std::move(name),
                  forward_news(std::move(news), std::move(to), std::move(make)));
}

// Sends each message (a variant whose alternatives are also commands) on
// as a command, until either side has gone.
template <class Command, class Message>
asio::awaitable<void> forward_as_commands(Receiver<Message> from, Sender<Command> to) {
    for (;;) {
        auto message = co_await from.receive();
        if (!message)
            co_return;
        auto command = std::visit([](auto& m) -> Command { return std::move(m); }, *message);
        if (!to.send(std::move(command)))
            co_return;
    }
}

} // namespace tarnik::rt
