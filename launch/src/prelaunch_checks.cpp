/*
 * Gathers, side by side, what a launch wants to know before it starts DayZ: the server's info and
 * rules answers, the DLC it needs, and the state of DayZ on this machine. run_prelaunch_checks
 * joins two server checks with run_machine_checks, which joins three local ones and can also run
 * without a server. Each check is a lazy coroutine that starts only when the joined expression is
 * awaited, and keep puts its value into an optional in the awaiting function's frame. Those
 * optionals may be read only after the join. A question that gets no answer becomes an empty or
 * default value.
 */
#include "launch/src/prelaunch_checks.hpp"

#include "launch/src/process.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"
#include "steam-install/src/install.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <spdlog/logger.h>

#include <algorithm>
#include <utility>

namespace tarnik::launch {

namespace asio = boost::asio;
using namespace boost::asio::experimental::awaitable_operators;

namespace {

const std::shared_ptr<spdlog::logger>& prelaunch_checks_log() {
    static const auto log = tarnik::log::get("tarnik::launcher");
    return log;
}

// Awaits one check and keeps its value. The checks run side by side joined
// as awaitable<void>s: the operators joining values compile a spawn and a
// group of their own for every pair of value types, the bulk of this
// file's build time; joined as voids they share one.
template <class T>
asio::awaitable<void> keep(asio::awaitable<T> check, std::optional<T>& out) {
    // The join finishes normally only when every check has, so callers dereference their optionals
    // without testing them; an exception from a check leaves the join instead.
    auto value = co_await std::move(check);
    out.emplace(std::move(value));
}

// Gives no target when the query port is unknown or the address isn't a numeric IP. The error-code
// overload makes a host name end as nullopt rather than an exception, and no name lookup is done.
std::optional<QueryTarget> query_target(const LaunchServer& server) {
    if (!server.query_port)
        return std::nullopt;
    boost::system::error_code ec;
    auto address = asio::ip::make_address(server.address, ec);
    if (ec)
        return std::nullopt;
    return QueryTarget{address.to_string(), *server.query_port};
}

asio::awaitable<std::optional<InfoAnswer>> info_check(LaunchEnv& env,
                                                      std::optional<QueryTarget> target) {
    if (!target)
        co_return std::nullopt;
    auto info = co_await env.query_info(*target);
    co_return info;
}

// The DLC the server needs with Steam's word on them, and its rules.
struct RulesFacts {
    std::vector<DlcStatus> dlc;
    std::optional<RulesAnswer> rules;
};

// The rules come first because they decide which DLC to ask Steam about, so these two questions
// can't run side by side. Without a target the rules stay empty, but last_dlc can still lead to
// the question to Steam.
asio::awaitable<RulesFacts> rules_check(LaunchEnv& env, std::optional<QueryTarget> target,
                                        std::optional<std::uint16_t> last_dlc) {
    std::optional<RulesAnswer> rules;
    if (target)
        rules = co_await env.query_rules(*target);
    // A mask in the server's answer wins over the remembered one even when it is 0. With last_dlc
    // 2, an answered 0 gives 0, while no answer, or one without a mask, gives 2.
    std::uint16_t mask = 0;
    if (rules && rules->dlc_mask)
        mask = *rules->dlc_mask;
    else if (last_dlc)
        mask = *last_dlc;
    auto dlc = dlc_from_mask(mask);
    auto apps = dlc_apps(dlc);
    if (!apps.empty()) {
        // The limit covers only Steam's answer; the rules query before it has already finished.
        asio::steady_timer limit(co_await asio::this_coro::executor, env.dlc_limit);
        auto ask = env.query_dlc(std::move(apps));
        auto wait = limit.async_wait(asio::use_awaitable);
        // Whichever finishes first cancels the other. Index 0 is Steam's answer, which may itself
        // be empty, and index 1 is the timer.
        auto answered = co_await (std::move(ask) || std::move(wait));
        if (answered.index() == 0) {
            if (auto& answer = std::get<0>(answered)) {
                // Entries without an app id, or that Steam's answer leaves out, keep the owned and
                // installed values dlc_from_mask gave them.
                for (auto& d : dlc) {
                    if (!d.app)
                        continue;
                    auto it = std::find_if(answer->begin(), answer->end(),
                                           [&](const DlcAnswer& a) { return a.app == *d.app; });
                    if (it == answer->end())
                        continue;
                    d.owned = it->owned ? dlc_yes : dlc_no;
                    d.installed = it->installed ? dlc_yes : dlc_no;
                }
            }
        } else {
            prelaunch_checks_log()->info("Steam didn't say within {} ms which DLC are owned",
                                         env.dlc_limit.count());
        }
    }
    co_return RulesFacts{std::move(dlc), std::move(rules)};
}

// A process list that can't be read counts as DayZ not running.
asio::awaitable<bool> running_check(std::filesystem::path proc) {
    auto listed = co_await list_game_processes(std::move(proc));
    co_return listed && !listed->empty();
}

asio::awaitable<std::pair<DayzInstallState, std::optional<std::string>>>
install_check(std::vector<std::filesystem::path> libraries, std::filesystem::path dayz,
              std::uint32_t app_id) {
    // The job owns its copies of the paths, since it runs outside this coroutine through
    // spawn_blocking, which keeps the file reads from holding up the other checks.
    auto job = [libraries = std::move(libraries), dayz = std::move(dayz), app_id] {
        return std::pair{read_dayz_install_state(libraries, app_id),
                         read_exe_product_version(dayz)};
    };
    auto read = co_await rt::spawn_blocking(std::move(job));
    // When the job gives no result the install counts as Ready with no known version, so a failed
    // read doesn't look like an unfinished install.
    if (!read)
        co_return std::pair{DayzInstallState::Ready, std::optional<std::string>{}};
    co_return std::move(*read);
}

// The mods' re-read, as a value: the operators that join the checks
// can't take a void one among values.
asio::awaitable<bool> scan_check(LaunchEnv& env) {
    // The value returned after this is always true and says only that the reload has ended.
    co_await env.reload_installed_mods();
    co_return true;
}

} // namespace

asio::awaitable<MachineChecks> run_machine_checks(LaunchEnv& env,
                                                  const steam_install::SteamInstall& steam,
                                                  const std::filesystem::path& dayz,
                                                  std::uint32_t app_id) {
    auto running = running_check(env.proc);
    auto install = install_check(steam.libraries, dayz, app_id);
    auto scan = scan_check(env);
    std::optional<bool> running_out;
    std::optional<std::pair<DayzInstallState, std::optional<std::string>>> install_out;
    std::optional<bool> scan_out;
    auto running_kept = keep(std::move(running), running_out);
    auto install_kept = keep(std::move(install), install_out);
    auto scan_kept = keep(std::move(scan), scan_out);
    // scan_out is not read below; joining it makes this function return only after the installed
    // mods were reloaded.
    co_await (std::move(running_kept) && std::move(install_kept) && std::move(scan_kept));
    MachineChecks c;
    c.dayz_running = *running_out;
    c.install_state = install_out->first;
    c.installed_version = std::move(install_out->second);
    co_return c;
}

asio::awaitable<Checks> run_prelaunch_checks(LaunchEnv& env, const LaunchInput& input,
                                             const steam_install::SteamInstall& steam,
                                             const std::filesystem::path& dayz,
                                             std::uint32_t app_id) {
    const auto target = query_target(input.server);
    auto info = info_check(env, target);
    auto rules = rules_check(env, target, input.server.last_dlc);
    auto machine = run_machine_checks(env, steam, dayz, app_id);
    // The outer optional says that the check has finished, the inner one whether the server
    // answered. Only the outer is dereferenced below, so a silent server leaves c.info empty.
    std::optional<std::optional<InfoAnswer>> info_out;
    std::optional<RulesFacts> rules_out;
    std::optional<MachineChecks> machine_out;
    auto info_kept = keep(std::move(info), info_out);
    auto rules_kept = keep(std::move(rules), rules_out);
    auto machine_kept = keep(std::move(machine), machine_out);
    co_await (std::move(info_kept) && std::move(rules_kept) && std::move(machine_kept));
    Checks c;
    c.info = std::move(*info_out);
    c.dlc = std::move(rules_out->dlc);
    // Without a rules answer the keys and mod lists keep the defaults of Checks, while c.dlc above
    // is filled either way.
    if (auto& rules = rules_out->rules) {
        c.rules_keys = std::move(rules->keys);
        c.rules_mods = std::move(rules->mods);
        c.rules_mods_short = std::move(rules->mods_short);
    }
    c.dayz_running = machine_out->dayz_running;
    c.install_state = machine_out->install_state;
    c.installed_version = std::move(machine_out->installed_version);
    co_return c;
}

} // namespace tarnik::launch
