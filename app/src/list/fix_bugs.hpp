#pragma once
// Fix Bugs: counting the DayZ profile folders and checking that DayZ isn't
// running before asking, then clearing DayZ's caches, never while it runs.

#include "app/src/list/actions_state.hpp"
#include "app/src/list/dialog_requests.hpp"
#include "app/src/list_inbox/command.hpp"
#include "rt/src/channel.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <variant>

namespace tarnik::app {

struct ListState;

// The cache-clearing panel's messages.
void on_fixbugs(ListState& state, fixbugs::Open& message);
void on_fixbugs(ListState& state, fixbugs::Found& message);
void on_fixbugs(ListState& state, fixbugs::Confirm& message);
void on_fixbugs(ListState& state, fixbugs::Done& message);

// Fix Bugs from the maintenance screen: the whole of DayZ's data folder in
// Proton's prefix, and the cache folders of every profile folder of the
// profiles root and of the DayZ folder. Gives how many folders went.
// Blocking.
launch::CacheClearing fix_bugs_job(const std::filesystem::path& profiles,
                                   const std::optional<std::filesystem::path>& dayz);

boost::asio::awaitable<void> fixbugs_prepare(std::filesystem::path profiles, MaintenanceHooks hooks,
                                             rt::Sender<ListCommand> list);
boost::asio::awaitable<void> fixbugs_run(std::filesystem::path profiles,
                                         std::optional<std::filesystem::path> dayz,
                                         MaintenanceHooks hooks, rt::Sender<ListCommand> list);

} // namespace tarnik::app
