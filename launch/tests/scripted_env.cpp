// The scripted stand-in for what a launch asks of the rest of the program.

#include "launch/tests/pipeline_fixture.hpp"

#include "launch/src/mod_fix.hpp"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <algorithm>

namespace tarnik::launch::test {

namespace asio = boost::asio;
using mods::ModState;

// Returns a reference into this object, so the reading lives as long as the env and follows later
// changes to install.
const std::optional<steam_install::SteamInstall>& ScriptedEnv::steam() const {
    return install;
}

const db::DatabaseService& ScriptedEnv::db() const {
    // store must be set before this is called, since it is dereferenced without a check.
    return *store;
}

// Either reports WaitingSteam once and stays suspended until the token fires, ending as Cancelled,
// or gives steam_end at once without reporting a phase.
asio::awaitable<std::optional<LaunchEnd>>
ScriptedEnv::wait_for_steam(std::function<void(LaunchPhase, std::uint32_t)> phase,
                            rt::CancelToken cancel) {
    if (steam_waits_for_cancel) {
        phase(LaunchPhase::WaitingSteam, 3);
        co_await cancel.cancelled();
        co_return LaunchEnd{end::Cancelled{}};
    }
    co_return steam_end;
}

asio::awaitable<std::optional<InfoAnswer>> ScriptedEnv::query_info(QueryTarget) {
    // Info and rules queries share this counter, so asking for one of each adds 2.
    ++queries;
    co_return info;
}

asio::awaitable<std::optional<RulesAnswer>> ScriptedEnv::query_rules(QueryTarget) {
    ++queries;
    co_return rules;
}

asio::awaitable<std::optional<std::vector<DlcAnswer>>>
ScriptedEnv::query_dlc(std::vector<std::uint32_t> apps) {
    // Recorded before the wait below, so a test can see what was asked even when the answer never
    // arrives in time.
    dlc_asked = apps;
    if (dlc_silent) {
        // An hour outlasts a caller that gives up on a silent server. If the wait is cancelled,
        // use_awaitable throws and the answer below isn't given.
        asio::steady_timer never(co_await asio::this_coro::executor, std::chrono::hours(1));
        co_await never.async_wait(asio::use_awaitable);
    }
    co_return dlc;
}

asio::awaitable<void> ScriptedEnv::reload_installed_mods() {
    // There is nothing to reload: what a later check finds comes from the states queue alone.
    co_return;
}

asio::awaitable<std::optional<std::vector<ModState>>> ScriptedEnv::mod_states(std::int64_t,
                                                                              RulesMods rules) {
    rules_given.push_back(std::move(rules));
    // Each call takes the next reading, and the last one stays and repeats: with readings A and B,
    // the first call gives A and the later ones B. The queue must hold at least one reading, as
    // front() needs one.
    auto s = states.front();
    if (states.size() > 1)
        states.pop_front();
    co_return s;
}

asio::awaitable<void>
ScriptedEnv::explain_missing_mods(std::optional<std::vector<ModState>> states) {
    explained.push_back(std::move(states));
    co_return;
}

asio::awaitable<std::optional<std::vector<ModState>>>
ScriptedEnv::profile_mod_states(std::vector<OfflineWorkshopMod> mods) {
    profile_asked = mods;
    // Goes through mod_states, so it uses up a reading from the same queue and adds an empty entry
    // to rules_given. The awaitable only starts when it is awaited, and it can only be moved.
    auto reading = mod_states(0, RulesMods{});
    auto s = co_await std::move(reading);
    co_return s;
}

// Builds the list of links without touching the disk. The install and its dayz_dir must be set,
// and no mods (nullopt) gives no links.
asio::awaitable<mods::LinkResult<mods::LaunchLinks>>
ScriptedEnv::link_mods(std::optional<std::vector<ModState>> mods) {
    ++link_calls;
    linked = mods;
    mods::LaunchLinks links;
    links.game_folder = *install->dayz_dir;
    for (const auto& m : mods.value_or(std::vector<ModState>{}))
        for (std::size_t i = 0; i < std::max<std::size_t>(link_count, 1); ++i)
            links.links.push_back(
                {m.name, *install->dayz_dir / "TNK" / ("@" + m.name), m.workshop_id});
    co_return links;
}

namespace {

// Marks each id as installed, sending no events and never looking at the cancel token.
asio::awaitable<mods::DownloadResult>
install_at_once(std::vector<std::uint64_t> ids, rt::CancelToken, rt::Sender<mods::DownloadEvent>) {
    mods::DownloadResult result;
    for (const auto id : ids)
        result[id] = mods::download_outcome::Installed{};
    co_return result;
}

} // namespace

asio::awaitable<ModFixOutcome> ScriptedEnv::run_mod_fix(FixStep step) {
    // With fix_answers set, the program's own run_mod_fix runs on scripted answers and an instant
    // download. Without it, the step is recorded and fix_outcome returned.
    if (fix_answers) {
        ModFixRequest request;
        request.label = step.label;
        request.server_id = step.server_id;
        request.auto_launch = step.auto_launch;
        request.settle = std::chrono::milliseconds(0);
        request.download = install_at_once;
        std::vector<ModFixEntry> entries;
        for (const auto& m : step.mods) {
            ModFixEntry e;
            e.name = m.name;
            e.id = m.workshop_id;
            entries.push_back(std::move(e));
        }
        // The launch's phases, as the program's fix reports them.
        ModFixObserver observer = [observe = step.observe](const ModFixStatus& s) {
            observe(s.phase == ModFixPhase::Downloading ? LaunchPhase::Downloading
                                                        : LaunchPhase::WaitingAnswer,
                    0, static_cast<std::uint32_t>(s.mods.size()), 0);
        };
        auto [status_tx, status_rx] = rt::channel<ModFixStatus>();
        // Moving the answers out leaves the optional engaged, so one set of answers serves one
        // call. status_rx is not read, but it lives until this coroutine returns.
        ModFixChannels channels{std::move(status_tx), std::move(*fix_answers)};
        // The qualifier picks the free function; the bare name would find this member. The
        // request, channels and observer stay in this frame until the await below is over.
        auto fixing = launch::run_mod_fix(std::move(entries), request, channels, observer);
        const auto outcome = co_await std::move(fixing);
        co_return outcome;
    }
    // Must come before the move below, which takes the callback and the mods out of step.
    step.observe(LaunchPhase::Downloading, 0, static_cast<std::uint32_t>(step.mods.size()), 40);
    fix_asked = std::move(step);
    co_return fix_outcome;
}

asio::awaitable<std::optional<ProfileChoice>>
ScriptedEnv::profile_choice(std::int64_t, std::int64_t, std::optional<std::int64_t>) {
    // The ids asked about are ignored: each call gives the same choice.
    co_return choice;
}

rt::Semaphore ScriptedEnv::steam_operations_lock() {
    return lock;
}

} // namespace tarnik::launch::test
