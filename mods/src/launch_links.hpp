#pragma once
// Putting a launch's mods in place right before DayZ starts: for each
// needed mod the copy DayZ should load (the installed one, or the kept
// previous version when the server still runs that one), the "!Workshop"
// and "TNK" links, and the record of which kept versions and mods a launch
// used.

#include "mods/src/link.hpp"
#include "mods/src/service.hpp"

#include <boost/asio/awaitable.hpp>

#include <optional>
#include <vector>

namespace tarnik::mods {

// The launch mods as they will be linked, and which of them use a kept
// version: worked out under the lock.
struct LaunchPlan {
    std::vector<ModToLink> launch;
    std::vector<std::pair<std::uint64_t, std::string>> kept_used; // id, title
    std::vector<ModToLink> installed;
};

LaunchPlan plan_launch_links(const ModsState& s, const std::vector<ModState>& needed);

// No links and nothing touched when the needed mods are unknown.
boost::asio::awaitable<LinkResult<LaunchLinks>>
link_mods_for_launch(std::filesystem::path game_folder, std::shared_ptr<ModsService> svc,
                     std::optional<std::vector<ModState>> needed);

} // namespace tarnik::mods
