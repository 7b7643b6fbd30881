/*
 * Loops on a watch of Steam's status and passes each state it reads to the accounts service,
 * paired with a remembered answer to whether DayZ runs. A pass scans the process table if the last
 * scan is old enough, sends the update, then waits for a change or for the period to run out. A
 * failed send or a closed watch ends the loop.
 */
#include "app/src/accounts/steam_relay.hpp"

#include "app/src/accounts/state.hpp"
#include "launch/src/process.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>

namespace tarnik::app {

namespace asio = boost::asio;
using namespace asio::experimental::awaitable_operators;

asio::awaitable<void> steam_state_relay(steam_install::SteamStatusReceiver watch,
                                        rt::Sender<AccountsCommand> accounts,
                                        std::shared_ptr<steam_install::SteamClock> clock,
                                        std::filesystem::path proc) {
    using Clock = steam_install::SteamClock;
    std::optional<Clock::TimePoint> last_check;
    bool dayz = false;
    for (;;) {
        const auto now = clock->now();
        // A burst of Steam changes reuses the last answer, since the period counts from the start
        // of the previous scan.
        if (!last_check || now - *last_check >= steam_relay_period) {
            auto folder = proc;
            auto found = co_await launch::list_game_processes(std::move(folder));
            // A scan that fails counts as DayZ not running.
            dayz = found && !found->empty();
            last_check = now;
        }
        auto status = watch.borrow_and_mark_seen();
        if (!accounts.send(accounts_cmd::SteamUpdate{std::move(status), dayz}))
            co_return;
        const auto deadline = clock->now() + steam_relay_period;
        auto changed = watch.changed();
        auto slept = clock->sleep_until(deadline);
        auto woke = co_await (std::move(changed) || std::move(slept));
        if (woke.index() == 0 && !std::get<0>(woke))
            co_return; // the watch's writer has gone
    }
}

} // namespace tarnik::app
