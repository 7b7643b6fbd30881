#pragma once
// A launch of an offline profile: DayZ started with the profile's mods and
// settings and no server to join. It runs the server launch's steps in the
// same order through the same LaunchEnv, without the server's answer, DLC,
// password or play time.

#include "launch/src/pipeline.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarnik::launch {

// One mod of the profile: a Workshop mod, or a local folder (Workshop id 0).
struct OfflineMod {
    std::uint64_t workshop_id = 0;
    std::optional<std::string> local_path;
    std::optional<std::string> local_display_name;
    bool operator==(const OfflineMod&) const = default;
};

enum class OfflineBranch : std::uint8_t { Retail = 0, Experimental = 1, Internal = 2 };

// The profile as the offline profiles service resolved it: a variant's
// modpack mods already come first.
struct OfflineProfileInput {
    std::int64_t id = 0;
    std::string name;
    OfflineBranch branch = OfflineBranch::Retail;
    std::string extra_arguments;
    std::optional<std::string> player_name;
    std::optional<std::string> profile_path;
    std::optional<std::uint8_t> mod_fix; // stored behaviour; none: the account's
    std::optional<bool> auto_launch;     // none: the account's
    bool overlay = false;
    std::vector<OfflineMod> mods; // in load order
};

struct OfflineLaunchInput {
    OfflineProfileInput profile;
    // The profile's Workshop mods with their names, in the profile's order.
    std::vector<OfflineWorkshopMod> workshop_mods;
    LaunchAccount account;
    ProfilePaths profiles;
    std::optional<db::LaunchTrouble> trouble;
    rt::CancelToken cancel;
};

// An offline launch's identity where a server launch carries the server id:
// always below 0, so never a server's.
std::int64_t offline_launch_identity(std::int64_t profile_id);

// The whole offline launch; none when DayZ was played to a normal end.
boost::asio::awaitable<std::optional<LaunchEnd>> run_offline_launch(LaunchStatus& status,
                                                                    const OfflineLaunchInput& input,
                                                                    LaunchEnv& env,
                                                                    const LaunchChannels& channels);

// run_offline_launch with the stored trouble read first, its end logged and
// posted as the final status. Gives the end.
boost::asio::awaitable<std::optional<LaunchEnd>> offline_launch_task(OfflineLaunchInput input,
                                                                     std::shared_ptr<LaunchEnv> env,
                                                                     LaunchChannels channels);

} // namespace tarnik::launch
