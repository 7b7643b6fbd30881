#pragma once
// The setup service's opening check: whether the funding notice is due and
// whether the first-run flow opens, with what it shows.

#include "app/src/settings/region.hpp"
#include "app/src/setup/command.hpp"
#include "app/src/setup/window.hpp"
#include "db/src/accounts.hpp"
#include "db/src/service.hpp"
#include "rt/src/channel.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <functional>
#include <optional>

namespace tarnik::app {

struct OpeningInput {
    std::optional<db::SteamAccount> account;
    db::DatabaseService db;
    rt::Sender<SetupCommand> own;
    bool snapshot_mode = false;
    SetupPosts window;
    std::function<std::int64_t()> wall_clock;
    EnvReader env;
};

// Reads the settings: unless started for snapshots, sends ShowFundingNotice
// while the notice hasn't been closed once (for after the flow, while the
// setup isn't done); unless the setup is done, posts the flow's opening
// values. Unreadable settings open nothing.
boost::asio::awaitable<void> opening_check_task(OpeningInput in);

} // namespace tarnik::app
