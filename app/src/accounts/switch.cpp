#include "app/src/accounts/switch.hpp"

#include "app/src/accounts/state.hpp"
#include "rt/src/runtime.hpp"
#include "steam-install/src/registry.hpp"
#include "steam-install/src/start.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>

namespace tarnik::app {

namespace asio = boost::asio;
using namespace asio::experimental::awaitable_operators;

namespace {

// Runs a Steam step on the blocking pool; a step that fails abnormally
// ends the restart with that text.
template <class F>
asio::awaitable<Result<void, std::string>> blocking_step(F step) {
    auto done = co_await rt::spawn_blocking(std::move(step));
    if (!done)
        co_return err(std::string("a step of the restart failed unexpectedly"));
    co_return std::move(*done);
}

} // namespace

asio::awaitable<Result<void, std::string>>
restart_steam(std::string login_name, std::optional<SteamInstall> install, bool was_running,
              steam_install::SteamStatusReceiver watch,
              std::shared_ptr<steam_install::SteamClock> clock) {
    if (was_running) {
        auto ask = [install] {
            return steam_install::start_steam_client(install, std::string("-shutdown"),
                                                     "be asked to close");
        };
        if (auto asked = co_await blocking_step(std::move(ask)); !asked)
            co_return asked;
        const auto deadline = clock->now() + steam_close_limit;
        for (;;) {
            if (!watch.borrow().running)
                break;
            if (clock->now() >= deadline)
                co_return err(std::string("Steam didn't close within a minute"));
            auto changed = watch.changed();
            auto slept = clock->sleep_until(deadline);
            auto woke = co_await (std::move(changed) || std::move(slept));
            if (woke.index() == 0 && !std::get<0>(woke) && watch.borrow().running)
                co_return err(std::string("Steam didn't close within a minute"));
        }
    }
    auto write = [install, login_name] {
        return steam_install::set_auto_login_user(install, login_name);
    };
    if (auto written = co_await blocking_step(std::move(write)); !written)
        co_return written;
    auto start = [install] {
        return steam_install::start_steam_client(install, std::nullopt, "start");
    };
    co_return co_await blocking_step(std::move(start));
}

} // namespace tarnik::app
