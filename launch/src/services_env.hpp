#pragma once
// The launch's environment made of the program's own services: Steam's
// watched state and start, the A2S querier, the Steam helper client and the
// mods service.

#include "a2s/src/querier.hpp"
#include "db/src/service.hpp"
#include "launch/src/mod_fix.hpp"
#include "launch/src/pipeline.hpp"
#include "steam-install/src/install.hpp"
#include "steam-install/src/wait.hpp"

#include <memory>
#include <optional>

namespace tarnik::steam_op_client {
struct SteamOpClient;
}
namespace tarnik::mods {
class ModsService;
}

namespace tarnik::launch {

struct LaunchServices {
    db::DatabaseService db;
    std::optional<steam_install::SteamInstall> steam;
    std::optional<steam_install::SteamStatusReceiver> steam_status;
    // Starts Steam for the wait; start_steam_for when empty.
    steam_install::SteamStarter start_steam;
    std::optional<a2s::Querier> querier;
    std::shared_ptr<steam_op_client::SteamOpClient> helper;
    std::shared_ptr<mods::ModsService> mods;
};

class ServicesLaunchEnv final : public LaunchEnv {
public:
    explicit ServicesLaunchEnv(LaunchServices services);

    const std::optional<steam_install::SteamInstall>& steam() const override;
    const db::DatabaseService& db() const override;
    boost::asio::awaitable<std::optional<LaunchEnd>>
    wait_for_steam(std::function<void(LaunchPhase, std::uint32_t)> phase,
                   rt::CancelToken cancel) override;
    boost::asio::awaitable<std::optional<InfoAnswer>> query_info(QueryTarget target) override;
    boost::asio::awaitable<std::optional<RulesAnswer>> query_rules(QueryTarget target) override;
    boost::asio::awaitable<std::optional<std::vector<DlcAnswer>>>
    query_dlc(std::vector<std::uint32_t> apps) override;
    boost::asio::awaitable<void> reload_installed_mods() override;
    boost::asio::awaitable<std::optional<std::vector<mods::ModState>>>
    mod_states(std::int64_t server_id, RulesMods rules) override;
    boost::asio::awaitable<void>
    explain_missing_mods(std::optional<std::vector<mods::ModState>> states) override;
    boost::asio::awaitable<std::optional<std::vector<mods::ModState>>>
    profile_mod_states(std::vector<OfflineWorkshopMod> mods) override;
    boost::asio::awaitable<mods::LinkResult<mods::LaunchLinks>>
    link_mods(std::optional<std::vector<mods::ModState>> mods) override;
    boost::asio::awaitable<ModFixOutcome> run_mod_fix(FixStep step) override;
    boost::asio::awaitable<std::optional<ProfileChoice>>
    profile_choice(std::int64_t account_id, std::int64_t server_id,
                   std::optional<std::int64_t> group_id) override;
    rt::Semaphore steam_operations_lock() override;

    // The mod fix the launch runs; until one is set, a fix stops at once.
    std::function<boost::asio::awaitable<ModFixOutcome>(FixStep)> fix;

private:
    LaunchServices s_;
    rt::Semaphore no_helper_lock_{1};
};

// The mod fix's wait for Steam on the services' Steam state; none without
// a Steam installation or a followed state.
std::optional<FixSteam> fix_steam_of(const LaunchServices& services);
// Whether Steam runs now, from the followed state; empty when not followed.
std::function<bool()> steam_running_of(const LaunchServices& services);

// How a wait for Steam that ended without a signed-in account ends a launch.
LaunchEnd end_of_steam_wait(const steam_install::SteamWaitEnd& e);

} // namespace tarnik::launch
