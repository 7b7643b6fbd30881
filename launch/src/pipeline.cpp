#include "launch/src/pipeline.hpp"
#include "launch/src/offline.hpp"

#include "db/src/mods.hpp"
#include "db/src/offline.hpp"
#include "db/src/passwords.hpp"
#include "db/src/servers_mods.hpp"
#include "db/src/service.hpp"
#include "db/src/settings.hpp"
#include "launch/src/fixbugs.hpp"
#include "launch/src/process.hpp"
#include "launch/src/session_record.hpp"
#include "launch/src/start.hpp"
#include "rt/src/log.hpp"
#include "rt/src/log_form.hpp"
#include "rt/src/runtime.hpp"
#include "steam-install/src/install.hpp"
#include "steam-install/src/paths.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <spdlog/logger.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <variant>

namespace tarnik::launch {

namespace asio = boost::asio;
using namespace boost::asio::experimental::awaitable_operators;

namespace {

const std::shared_ptr<spdlog::logger>& logger() {
    static const auto log = tarnik::log::get("tarnik::launcher");
    return log;
}

const std::shared_ptr<spdlog::logger>& mods_logger() {
    static const auto log = tarnik::log::get("tarnik_launch::mods");
    return log;
}

// Awaits one check and keeps its value. The checks run side by side joined
// as awaitable<void>s: the operators joining values compile a spawn and a
// group of their own for every pair of value types, the bulk of this
// file's build time; joined as voids they share one.
template <class T>
asio::awaitable<void> keep(asio::awaitable<T> check, std::optional<T>& out) {
    auto value = co_await std::move(check);
    out.emplace(std::move(value));
}

void post(const LaunchStatus& status, const LaunchChannels& channels) {
    // A list service that has gone no longer shows anything: the launch
    // goes on without it.
    (void)channels.status.send(status);
}

std::string names_of(const std::vector<mods::ModState>& mods) {
    std::vector<std::string> names;
    names.reserve(mods.size());
    for (const auto& m : mods)
        names.push_back(mod_display_name(m));
    return fmt::format("{}", fmt::join(names, ", "));
}

std::vector<std::string> name_list(const std::vector<mods::ModState>& mods) {
    std::vector<std::string> names;
    for (const auto& m : mods)
        names.push_back(mod_display_name(m));
    return names;
}

asio::awaitable<SummaryAnswer>
ask_user_summary(LaunchStatus& status, const LaunchChannels& channels,
                 std::vector<PreLaunchFinding> findings, std::int64_t server_id,
                 std::optional<db::LaunchTrouble> trouble, PasswordNeed need) {
    const auto before = status.phase;
    send_launch_phase(status, channels, LaunchPhase::WaitingAnswer);
    auto [reply_tx, reply_rx] = rt::oneshot<SummaryAnswer>();
    SummaryRequest request;
    request.findings = std::move(findings);
    request.server_id = server_id;
    request.reply = std::make_shared<rt::OneshotSender<SummaryAnswer>>(std::move(reply_tx));
    request.trouble = trouble.has_value();
    request.trouble_did_not_start = trouble == db::LaunchTrouble::DidNotStart;
    request.password = need;
    // A closed channel drops the request and its reply slot with it: the
    // question then counts as unanswered.
    (void)channels.summary.send(std::move(request));
    auto answer = co_await reply_rx.receive();
    send_launch_phase(status, channels, before);
    if (!answer)
        co_return SummaryAnswer{};
    co_return std::move(*answer);
}

PasswordNeed need_from_state(db::PasswordState state, bool info_says_password) {
    switch (state) {
    case db::PasswordState::None:
        return info_says_password ? PasswordNeed::Needed : PasswordNeed::Known;
    case db::PasswordState::Stored:
    case db::PasswordState::Needed:
        return PasswordNeed::Needed;
    case db::PasswordState::Ask:
        return PasswordNeed::Ask;
    }
    return PasswordNeed::Known;
}

// A server joined once by its address has id 0: nothing of it is in the
// store, so nothing of it is read from there or written there.
bool is_stored(const LaunchServer& server) {
    return server.id > 0;
}

std::optional<QueryTarget> query_target(const LaunchServer& server) {
    if (!server.query_port)
        return std::nullopt;
    boost::system::error_code ec;
    auto address = asio::ip::make_address(server.address, ec);
    if (ec)
        return std::nullopt;
    return QueryTarget{address.to_string(), *server.query_port};
}

struct Checks {
    std::optional<InfoAnswer> info;
    std::vector<std::string> rules_keys;
    std::vector<DlcStatus> dlc;
    bool dayz_running = false;
    DayzInstallState install_state = DayzInstallState::Ready;
    std::optional<std::string> installed_version;
};

asio::awaitable<std::optional<InfoAnswer>> info_check(LaunchEnv& env,
                                                      std::optional<QueryTarget> target) {
    if (!target)
        co_return std::nullopt;
    auto info = co_await env.query_info(*target);
    co_return info;
}

asio::awaitable<std::pair<std::vector<DlcStatus>, std::vector<std::string>>>
rules_check(LaunchEnv& env, std::optional<QueryTarget> target,
            std::optional<std::uint16_t> last_dlc) {
    std::optional<RulesAnswer> rules;
    if (target)
        rules = co_await env.query_rules(*target);
    std::uint16_t mask = 0;
    if (rules && rules->dlc_mask)
        mask = *rules->dlc_mask;
    else if (last_dlc)
        mask = *last_dlc;
    auto dlc = dlc_from_mask(mask);
    auto apps = dlc_apps(dlc);
    if (!apps.empty()) {
        asio::steady_timer limit(co_await asio::this_coro::executor, env.dlc_limit);
        auto ask = env.query_dlc(std::move(apps));
        auto wait = limit.async_wait(asio::use_awaitable);
        auto answered = co_await (std::move(ask) || std::move(wait));
        if (answered.index() == 0) {
            if (auto& answer = std::get<0>(answered)) {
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
            logger()->info("Steam didn't say within {} ms which DLC are owned",
                           env.dlc_limit.count());
        }
    }
    std::vector<std::string> keys;
    if (rules)
        keys = std::move(rules->keys);
    co_return std::pair{std::move(dlc), std::move(keys)};
}

asio::awaitable<bool> running_check(std::filesystem::path proc) {
    auto listed = co_await list_game_processes(std::move(proc));
    co_return listed && !listed->empty();
}

asio::awaitable<std::pair<DayzInstallState, std::optional<std::string>>>
install_check(std::vector<std::filesystem::path> libraries, std::filesystem::path dayz,
              std::uint32_t app_id) {
    auto job = [libraries = std::move(libraries), dayz = std::move(dayz), app_id] {
        return std::pair{read_dayz_install_state(libraries, app_id),
                         read_exe_product_version(dayz)};
    };
    auto read = co_await rt::spawn_blocking(std::move(job));
    if (!read)
        co_return std::pair{DayzInstallState::Ready, std::optional<std::string>{}};
    co_return std::move(*read);
}

// The mods' re-read, as a value: the operators that join the checks
// can't take a void one among values.
asio::awaitable<bool> scan_check(LaunchEnv& env) {
    co_await env.reload_installed_mods();
    co_return true;
}

asio::awaitable<Checks> run_prelaunch_checks(LaunchEnv& env, const LaunchInput& input,
                                             const steam_install::SteamInstall& steam,
                                             const std::filesystem::path& dayz,
                                             std::uint32_t app_id) {
    const auto target = query_target(input.server);
    auto info = info_check(env, target);
    auto rules = rules_check(env, target, input.server.last_dlc);
    auto running = running_check(env.proc);
    auto install = install_check(steam.libraries, dayz, app_id);
    auto scan = scan_check(env);
    std::optional<std::optional<InfoAnswer>> info_out;
    std::optional<std::pair<std::vector<DlcStatus>, std::vector<std::string>>> rules_out;
    std::optional<bool> running_out;
    std::optional<std::pair<DayzInstallState, std::optional<std::string>>> install_out;
    std::optional<bool> scan_out;
    auto info_kept = keep(std::move(info), info_out);
    auto rules_kept = keep(std::move(rules), rules_out);
    auto running_kept = keep(std::move(running), running_out);
    auto install_kept = keep(std::move(install), install_out);
    auto scan_kept = keep(std::move(scan), scan_out);
    co_await (std::move(info_kept) && std::move(rules_kept) && std::move(running_kept) &&
              std::move(install_kept) && std::move(scan_kept));
    Checks c;
    c.info = std::move(*info_out);
    c.dlc = std::move(rules_out->first);
    c.rules_keys = std::move(rules_out->second);
    c.dayz_running = *running_out;
    c.install_state = install_out->first;
    c.installed_version = std::move(install_out->second);
    co_return c;
}

asio::awaitable<std::optional<std::vector<mods::ModState>>>
note_unchecked_launch_mods(LaunchEnv& env, std::int64_t server_id) {
    auto states = co_await env.mod_states(server_id);
    const auto groups = group_mods_by_state(states);
    if (!groups.not_checked.empty())
        mods_logger()->info("mods not checked yet, linked anyway: {}",
                            names_of(groups.not_checked));
    co_return states;
}

asio::awaitable<std::vector<WorkshopSize>> workshop_sizes(const db::DatabaseService& db) {
    std::vector<WorkshopSize> out;
    auto items = co_await db::load_workshop_items(db);
    if (!items)
        co_return out;
    for (const auto& i : *items)
        out.push_back(WorkshopSize{static_cast<std::uint64_t>(i.workshop_id), i.found,
                                   i.file_size.value_or(-1)});
    co_return out;
}

SteamPathRules path_rules(const steam_install::SteamInstall& steam) {
    SteamPathRules rules;
    rules.flatpak = steam.kind == steam_install::SteamInstallKind::Flatpak;
    rules.within_steam_roots = [steam](const std::filesystem::path& p) {
        return steam_install::path_within_steam_roots(steam, p);
    };
    rules.map_for_steam = [steam](const std::filesystem::path& p) {
        return steam_install::map_path_for_steam(steam, p, steam_install::home_dir());
    };
    return rules;
}

// The plan for the launch's mods, and what the summary says of them.
struct ModsPlan {
    std::optional<ModsFinding> finding;
    std::optional<std::vector<mods::ModState>> fix_list;
    bool fix_auto_launch = false;
};

asio::awaitable<ModsPlan> plan_of(LaunchEnv& env, const ModGroups& groups,
                                  ModFixBehaviour behaviour, bool auto_launch) {
    ModsPlan out;
    const auto fix_plan = plan_mod_fix(groups, behaviour, auto_launch);
    if (const auto* p = std::get_if<plan::FixAutomatically>(&fix_plan)) {
        out.fix_list = p->to_download;
        out.fix_auto_launch = p->auto_launch;
    } else if (const auto* p = std::get_if<plan::AskFirst>(&fix_plan)) {
        auto sizes = co_await workshop_sizes(env.db());
        out.finding = mods_finding::Ask{finding_mods(p->to_download, sizes)};
        out.fix_list = p->to_download;
        out.fix_auto_launch = true;
    } else if (const auto* p = std::get_if<plan::NotReady>(&fix_plan)) {
        auto sizes = co_await workshop_sizes(env.db());
        out.finding = mods_finding::NotReady{finding_mods(p->mods, sizes)};
    } else if (std::holds_alternative<plan::CheckNotAvailable>(fix_plan)) {
        out.finding = mods_finding::ListUnknown{};
    }
    co_return out;
}

// The mod fix of a launch and the re-check after it.
struct ModsStep {
    std::optional<std::vector<mods::ModState>> fix_list;
    bool skip_fix = false;
    bool fix_auto_launch = false;
    std::int64_t identity = 0; // the server id, or the offline launch's
    std::string label;
    std::optional<db::LaunchTrouble> trouble;
    // Reads the launch's mod states again.
    std::function<asio::awaitable<std::optional<std::vector<mods::ModState>>>()> reread;
};

// Whether the launch goes on without fixing its mods: the user chose so in
// the summary, or the mods plan isn't one that asks.
bool fix_skipped(std::optional<SummaryChoice> choice,
                 const std::optional<ModsFinding>& mods_finding) {
    const bool plan_skips =
        mods_finding && !std::holds_alternative<mods_finding::Ask>(*mods_finding);
    return choice == SummaryChoice::WithoutFixing || plan_skips;
}

// The Workshop ids a launch leaves out of `-mod=` when it goes on without
// fixing: every mod that isn't ready (unchecked ones still count as there).
std::set<std::uint64_t> mods_not_ready(const std::optional<std::vector<mods::ModState>>& states) {
    std::set<std::uint64_t> ids;
    if (states)
        for (const auto& m : *states)
            if (m.kind != mods::ModStateKind::Ready && m.kind != mods::ModStateKind::NotChecked)
                ids.insert(m.workshop_id);
    return ids;
}

// Runs the planned fix and reads the mods again; sets `skip_fix` when the
// user chose to go on without the mods still not ready, and `states` to
// the re-read states. Gives the launch's end when it ends here.
asio::awaitable<std::optional<LaunchEnd>>
fix_and_recheck(LaunchStatus& status, const LaunchChannels& channels, LaunchEnv& env,
                ModsStep& step, std::optional<std::vector<mods::ModState>>& states) {
    if (!step.fix_list || step.skip_fix)
        co_return std::nullopt;
    const bool had_mods = !step.fix_list->empty();
    if (had_mods) {
        FixStep fix;
        fix.mods = *step.fix_list;
        fix.server_id = step.identity;
        fix.label = step.label;
        fix.auto_launch = step.fix_auto_launch;
        fix.observe = [&status, &channels](LaunchPhase phase, std::uint32_t done,
                                           std::uint32_t total, std::uint32_t percent) {
            status.counters[counter_mods_done] = done;
            status.counters[counter_mods] = total;
            status.counters[counter_percent] = percent;
            send_launch_phase(status, channels, phase);
        };
        const auto outcome = co_await env.run_mod_fix(std::move(fix));
        if (outcome == ModFixOutcome::Ready || outcome == ModFixOutcome::Stopped)
            co_return LaunchEnd{end::Cancelled{}};
        send_launch_phase(status, channels, LaunchPhase::Checking);
    }
    auto again = co_await step.reread();
    auto still = not_ready_mods(group_mods_by_state(again));
    if (still.empty()) {
        if (!step.fix_auto_launch && !had_mods)
            co_return LaunchEnd{end::ModsReady{}};
    } else {
        auto sizes = co_await workshop_sizes(env.db());
        std::vector<PreLaunchFinding> one{
            finding::Mods{mods_finding::NotReady{finding_mods(still, sizes)}}};
        auto second = co_await ask_user_summary(status, channels, std::move(one), step.identity,
                                                step.trouble, PasswordNeed::Known);
        if (second.choice == SummaryChoice::NoAnswer)
            co_return LaunchEnd{end::NotReady{name_list(still)}};
        step.skip_fix = true;
    }
    states = std::move(again);
    co_return std::nullopt;
}

// Follows DayZ to the session's end, then writes its records. Nothing but
// the session's end ends this: a Cancel of the launch doesn't reach here.
asio::awaitable<std::optional<LaunchEnd>>
watch_and_record(LaunchStatus& status, LaunchEnv& env, const LaunchChannels& channels,
                 HandOff hand_off, SessionFacts facts,
                 std::function<asio::awaitable<void>()> on_running) {
    for (;;) {
        auto now = hand_off.status.borrow_and_mark_seen();
        if (now.started_at && status.phase != LaunchPhase::Running) {
            send_launch_phase(status, channels, LaunchPhase::Running);
            co_await on_running();
        }
        if (now.phase == WatchPhase::SessionEnded)
            break;
        const bool more = co_await hand_off.status.changed();
        if (!more)
            break;
    }
    auto final = co_await hand_off.watcher.receive();
    if (!final)
        final = hand_off.status.borrow();
    std::optional<WatchStatus> ended;
    if (final->phase == WatchPhase::SessionEnded)
        ended = std::move(*final);
    const auto verdict = co_await record_session_end(env.db(), std::move(facts), std::move(ended));
    switch (verdict) {
    case SessionVerdict::Crashed:
        co_return LaunchEnd{end::Crashed{}};
    case SessionVerdict::DidNotStart:
        co_return LaunchEnd{end::DidNotStart{}};
    case SessionVerdict::Played:
    case SessionVerdict::Unknown:
        break;
    }
    co_return std::nullopt;
}

} // namespace

ModFixBehaviour behaviour_from_stored(std::uint8_t stored) {
    switch (stored) {
    case 0:
        return ModFixBehaviour::Ask;
    case 1:
        return ModFixBehaviour::FixAutomatically;
    default:
        return ModFixBehaviour::DontFix;
    }
}

void send_launch_phase(LaunchStatus& status, const LaunchChannels& channels, LaunchPhase phase) {
    status.phase = phase;
    post(status, channels);
}

// Waits for Steam's window, showing the wait's seconds; the only step a
// launch's Cancel reaches. Returns the launch's end when Steam never came.
asio::awaitable<std::optional<LaunchEnd>>
wait_for_steam_window(LaunchStatus& status, const LaunchChannels& channels, LaunchEnv& env,
                      const rt::CancelToken& cancel_flag) {
    auto report = [&status, &channels](LaunchPhase phase, std::uint32_t waited_s) {
        status.wait_seconds = phase == LaunchPhase::WaitingSteam ? waited_s : 0;
        if (status.phase != phase || phase == LaunchPhase::WaitingSteam)
            send_launch_phase(status, channels, phase);
    };
    auto cancel = cancel_flag;
    auto ended = co_await env.wait_for_steam(std::move(report), std::move(cancel));
    status.wait_seconds = 0;
    if (!ended)
        send_launch_phase(status, channels, LaunchPhase::Checking);
    co_return ended;
}

// The profile folder a launch starts DayZ with: the launch's own choice
// (`chosen`) when it has one, else the account's; DayZ's caches cleared
// after a troubled last session, and filled from the previous version's
// folder when it is new. A launch that can't have it ends with the returned
// end.
struct ProfilePlacement {
    const steam_install::SteamInstall& steam;
    std::filesystem::path dayz;
    const ProfilePaths& paths;
    std::optional<std::string> chosen;
    const LaunchAccount& account;
    std::optional<db::LaunchTrouble> trouble;
};

asio::awaitable<std::variant<PreparedProfile, LaunchEnd>>
place_profile_folder(LaunchStatus& status, const LaunchChannels& channels, LaunchEnv& env,
                     spdlog::logger& log, const ProfilePlacement& place) {
    const auto& player = place.account.player;
    ProfileTexts texts{place.chosen, player ? player->profile_path : std::nullopt};
    std::optional<std::uint64_t> steam_id;
    if (player)
        steam_id = player->steam_id;
    auto prepared = prepare_profile_folder(path_rules(place.steam), place.paths, texts, steam_id);
    if (!prepared)
        co_return LaunchEnd{end::Profile{prepared.error()}};
    const PreparedProfile profile = *prepared;

    if (place.trouble) {
        send_launch_phase(status, channels, LaunchPhase::ClearingCaches);
        log.info("clearing DayZ's caches after the last session's trouble trouble={}",
                 db::to_text(*place.trouble));
        auto job = [folder = profile.folder, dayz = place.dayz, root = profile.profiles_root] {
            return launch_clear_caches(folder, dayz, root);
        };
        auto cleared = co_await rt::spawn_blocking(std::move(job));
        log.info("Fix Bugs is done cleared={}", cleared.value_or(0));
        co_await remember_launch_trouble(env.db(), std::nullopt);
    }

    send_launch_phase(status, channels, LaunchPhase::Starting);
    auto job = [profile] {
        return copy_previous_profile(profile.folder, profile.profiles_root, profile.previous_root);
    };
    auto copied = co_await rt::spawn_blocking(std::move(job));
    if (!copied)
        co_return LaunchEnd{end::Profile{"the profile copy failed unexpectedly"}};
    if (!*copied)
        co_return LaunchEnd{end::Profile{
            fmt::format("{}: {}", profile.folder.string(), copied->error().message())}};
    if (**copied)
        log.info("copied the profile from Tarnik 3 folder={}", profile.folder.string());
    co_return profile;
}

asio::awaitable<std::optional<LaunchEnd>> run_launch(LaunchStatus& status, const LaunchInput& input,
                                                     LaunchEnv& env,
                                                     const LaunchChannels& channels) {
    const auto& server = input.server;
    send_launch_phase(status, channels, LaunchPhase::Checking);

    // Steam and DayZ.
    if (!env.steam())
        co_return LaunchEnd{end::NoSteam{}};
    const auto steam = *env.steam();
    if (!steam.dayz_dir)
        co_return LaunchEnd{end::NoDayz{}};
    const auto dayz = *steam.dayz_dir;
    const std::uint32_t app_id = server.experimental ? dayz_experimental_app_id : dayz_app_id;
    const bool flatpak = steam.kind == steam_install::SteamInstallKind::Flatpak;

    // Steam's window: the only step the launch's Cancel reaches.
    {
        auto ended = co_await wait_for_steam_window(status, channels, env, input.cancel);
        if (ended)
            co_return ended;
    }

    // The checks, all at once.
    auto checks = co_await run_prelaunch_checks(env, input, steam, dayz, app_id);

    // The server's stored key names: a read that fails counts as none.
    if (is_stored(server)) {
        auto keys = co_await db::load_server_keys(env.db(), server.id);
        if (keys && checks.rules_keys.empty())
            checks.rules_keys = std::move(*keys);
    }

    // The mods the server needs and the plan for them.
    auto states = co_await note_unchecked_launch_mods(env, server.id);
    const auto groups = group_mods_by_state(states);
    const auto behaviour = behaviour_from_stored(
        server.mod_fix.value_or(server.group_mod_fix.value_or(input.account.mod_fix)));
    const bool auto_launch =
        server.auto_launch.value_or(server.group_auto_launch.value_or(input.account.auto_launch));
    auto plan = co_await plan_of(env, groups, behaviour, auto_launch);
    auto mods_finding = std::move(plan.finding);
    auto fix_list = std::move(plan.fix_list);
    const bool fix_auto_launch = plan.fix_auto_launch;

    // The findings.
    FindingsInput fin;
    fin.mods = mods_finding;
    std::optional<std::string> server_version = server.last_version;
    if (checks.info)
        server_version = checks.info->version;
    fin.version = compare_versions(server_version, checks.installed_version);
    fin.dlc = checks.dlc;
    if (checks.info)
        fin.info = InfoFacts{checks.info->players, checks.info->max, checks.info->queue};
    fin.dayz_running = checks.dayz_running;
    fin.install_state = checks.install_state;
    auto findings = build_findings(fin);

    // The password.
    std::optional<std::string> known_password;
    PasswordNeed need = PasswordNeed::Known;
    const bool info_password = checks.info && checks.info->password;
    if (input.password) {
        known_password = input.password;
    } else if (!is_stored(server)) {
        need = need_from_state(server.password_state, info_password);
    } else {
        auto read = co_await db::load_server_password(env.db(), server.id);
        if (!read) {
            logger()->warn("the server's password couldn't be read: {}", read.error().display());
            need = need_from_state(server.password_state, info_password);
        } else if (read->kind == db::PasswordLookup::Kind::Text) {
            known_password = std::move(read->password);
        } else {
            need = need_from_state(read->state, info_password);
        }
    }

    // The pre-launch summary, only when there is something to say.
    SummaryAnswer answer;
    answer.choice = SummaryChoice::GoOn;
    bool skip_fix = false;
    if (!findings.empty() || need != PasswordNeed::Known) {
        const auto unowned = unowned_dlc_names(findings);
        std::vector<std::string> kinds;
        for (const auto& f : findings)
            kinds.push_back(std::to_string(finding_look(f).kind));
        logger()->info("the pre-launch summary server={} findings=[{}]", server.id,
                       fmt::join(kinds, ", "));
        auto asked = findings;
        answer = co_await ask_user_summary(status, channels, std::move(asked), server.id,
                                           input.trouble, need);
        if (answer.choice == SummaryChoice::NoAnswer)
            co_return LaunchEnd{end::Cancelled{}};
        if (!unowned.empty())
            co_return LaunchEnd{end::DlcNotOwned{unowned}};
        skip_fix = fix_skipped(answer.choice, mods_finding);
    } else {
        skip_fix = fix_skipped(std::nullopt, mods_finding);
    }
    // A UpdateRunning finding leaves the summary without a Launch action; a
    // list service that answers anyway gets the clear end rather than a
    // DayZ that Steam won't start.
    if (checks.install_state == DayzInstallState::UpdateRunning)
        co_return LaunchEnd{end::Start{"a DayZ update is running in Steam"}};

    // The mod fix and the re-check.
    std::set<std::uint64_t> left_out;
    {
        auto reread = [&env, id = server.id]() { return note_unchecked_launch_mods(env, id); };
        ModsStep step{std::move(fix_list), skip_fix,      fix_auto_launch,  server.id,
                      server.name,         input.trouble, std::move(reread)};
        auto fixed = co_await fix_and_recheck(status, channels, env, step, states);
        if (fixed)
            co_return fixed;
        skip_fix = step.skip_fix;
    }
    if (skip_fix)
        left_out = mods_not_ready(states);

    // The password to use.
    std::optional<std::string> password = known_password;
    if (!password && answer.password && !answer.password->empty())
        password = answer.password;
    if (is_stored(server) && need == PasswordNeed::Needed && answer.remember && answer.password &&
        !answer.password->empty()) {
        auto typed = *answer.password;
        auto saved = co_await db::remember_server_password(env.db(), server.id, std::move(typed));
        if (saved)
            logger()->info("the password was remembered server={} saved={}", server.id,
                           *saved ? "ask" : "stored");
        else
            logger()->warn("the password couldn't be remembered: {}", saved.error().display());
    }

    // The player name and this account's profile choice for the server.
    std::optional<ProfileChoice> choice;
    if (input.account.player && input.account.id && is_stored(server))
        choice = co_await env.profile_choice(*input.account.id, server.id, server.group_id);

    // DayZ's profile folder: the server's or its group's choice, else the
    // account's.
    const ProfilePlacement place{steam,          dayz,
                                 input.profiles, choice ? choice->profile_path : std::nullopt,
                                 input.account,  input.trouble};
    auto placed = co_await place_profile_folder(status, channels, env, *logger(), place);
    if (auto* ended = std::get_if<LaunchEnd>(&placed))
        co_return std::move(*ended);
    const auto profile = std::get<PreparedProfile>(std::move(placed));

    // DayZ's command line.
    LaunchRequest request;
    if (choice && choice->name_override)
        request.player_name = *choice->name_override;
    else if (input.account.player)
        request.player_name = input.account.player->name;
    request.account_extra_arguments = input.account.extra_arguments;
    request.server_extra_arguments = server.extra_arguments;
    request.target = ServerTarget{server.address, server.game_port, password};
    request.profile_folder = profile.folder.string();
    request.app_id = app_id;
    request.flatpak_steam = flatpak;
    request.options = input.account.options;
    if (auto refused = refuse_launch_request(request)) {
        if (refused->kind == LaunchRefusal::Kind::Profile)
            co_return LaunchEnd{end::Profile{refused->text}};
        co_return LaunchEnd{end::Start{refused->text}};
    }

    // The mods.
    std::optional<std::string> mod_argument;
    {
        std::optional<std::vector<mods::ModState>> to_link;
        if (states) {
            to_link.emplace();
            for (const auto& m : *states)
                if (!left_out.contains(m.workshop_id))
                    to_link->push_back(m);
        }
        const bool any = !to_link || !to_link->empty();
        auto linked = co_await env.link_mods(std::move(to_link));
        if (!linked)
            co_return LaunchEnd{end::Links{linked.error().display()}};
        if (flatpak && !linked->links.empty()) {
            std::vector<std::filesystem::path> folders;
            for (const auto& l : linked->links)
                folders.push_back(l.link);
            auto job = [folders = std::move(folders), steam] {
                return first_hidden_folder(folders, [&steam](const std::filesystem::path& p) {
                    return steam_install::path_within_steam_roots(steam, p);
                });
            };
            auto hidden = co_await rt::spawn_blocking(std::move(job));
            if (hidden && *hidden)
                co_return LaunchEnd{end::Links{**hidden}};
        }
        for (const auto& l : linked->links)
            if (auto refused = refuse_mod_folder(mods::game_path(linked->game_folder, l.link)))
                co_return LaunchEnd{end::Links{refused->text}};
        if (any && !linked->links.empty()) {
            auto within = mods::mod_argument_within(*linked, mod_argument_room(request));
            if (!within)
                co_return LaunchEnd{end::Links{within.error().display()}};
            mod_argument = std::move(*within);
        }
    }

    // The hand-off.
    auto command = build_launch_command(request, mod_argument);
    SessionFacts facts;
    if (is_stored(server))
        facts.server_id = server.id;
    facts.account_id = input.account.player ? input.account.id : std::nullopt;
    facts.name = server.name;
    facts.started_at = now_unix_ms();
    facts.profile_folder = profile.folder;
    auto lock = env.steam_operations_lock();
    auto folder = std::optional<std::filesystem::path>(profile.folder);
    auto handed = co_await hand_over_to_dayz(std::move(command), std::move(folder), env.timings,
                                             std::move(lock), env.proc);
    if (!handed)
        co_return LaunchEnd{end::Start{handed.error().display()}};
    auto hand_off = std::move(*handed);
    auto on_running = [&env, &server]() -> asio::awaitable<void> {
        if (!is_stored(server))
            co_return;
        const auto at = now_unix_ms();
        auto stored = co_await db::set_last_played(env.db(), server.id, at);
        if (!stored)
            logger()->warn("last played couldn't be stored: {}", stored.error().display());
    };
    auto ended = co_await watch_and_record(status, env, channels, std::move(hand_off),
                                           std::move(facts), std::move(on_running));
    co_return ended;
}

asio::awaitable<std::optional<LaunchEnd>>
launch_task(LaunchInput input, std::shared_ptr<LaunchEnv> env, LaunchChannels channels) {
    if (!input.trouble) {
        auto settings = co_await db::load_settings(env->db());
        if (settings)
            input.trouble = parse_trouble(settings->trouble);
    }
    LaunchStatus status;
    status.server_id = input.server.id;
    const auto began = std::chrono::steady_clock::now();
    auto ended = co_await run_launch(status, input, *env, channels);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - began)
                        .count();
    logger()->info("the launch ended server={} ms={} outcome={}", input.server.id, ms,
                   ended ? end_debug_form(*ended) : std::string("played"));
    LaunchStatus last;
    last.server_id = input.server.id;
    last.phase = LaunchPhase::Idle;
    if (ended) {
        last.detail = end_text(*ended);
        last.counters[counter_end_kind] = end_kind(*ended);
    }
    post(last, channels);
    co_return ended;
}

std::int64_t offline_launch_identity(std::int64_t profile_id) {
    return -std::max<std::int64_t>(profile_id, 1);
}

namespace {

const std::shared_ptr<spdlog::logger>& offline_logger() {
    static const auto log = tarnik::log::get("tarnik::launcher::offline");
    return log;
}

// The three checks of an offline launch: no server to ask, no DLC, no
// version to compare.
struct OfflineChecks {
    bool dayz_running = false;
    DayzInstallState install_state = DayzInstallState::Ready;
};

asio::awaitable<OfflineChecks> run_offline_checks(LaunchEnv& env,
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
    co_await (std::move(running_kept) && std::move(install_kept) && std::move(scan_kept));
    OfflineChecks c;
    c.dayz_running = *running_out;
    c.install_state = install_out->first;
    co_return c;
}

asio::awaitable<std::optional<std::vector<mods::ModState>>>
offline_mod_states(LaunchEnv& env, std::vector<OfflineWorkshopMod> mods) {
    auto states = co_await env.profile_mod_states(std::move(mods));
    const auto groups = group_mods_by_state(states);
    if (!groups.not_checked.empty())
        mods_logger()->info("mods not checked yet, linked anyway: {}",
                            names_of(groups.not_checked));
    co_return states;
}

} // namespace

asio::awaitable<std::optional<LaunchEnd>> run_offline_launch(LaunchStatus& status,
                                                             const OfflineLaunchInput& input,
                                                             LaunchEnv& env,
                                                             const LaunchChannels& channels) {
    const auto& profile = input.profile;
    const auto identity = offline_launch_identity(profile.id);
    send_launch_phase(status, channels, LaunchPhase::Checking);

    // Steam and DayZ.
    if (!env.steam())
        co_return LaunchEnd{end::NoSteam{}};
    const auto steam = *env.steam();
    if (!steam.dayz_dir)
        co_return LaunchEnd{end::NoDayz{}};
    const auto dayz = *steam.dayz_dir;
    const std::uint32_t app_id =
        profile.branch == OfflineBranch::Experimental ? dayz_experimental_app_id : dayz_app_id;
    const bool flatpak = steam.kind == steam_install::SteamInstallKind::Flatpak;

    // Steam's window: the only step the launch's Cancel reaches.
    {
        auto ended = co_await wait_for_steam_window(status, channels, env, input.cancel);
        if (ended)
            co_return ended;
    }

    auto checks = co_await run_offline_checks(env, steam, dayz, app_id);

    // The profile's mods and the plan for them.
    auto states = co_await offline_mod_states(env, input.workshop_mods);
    const auto groups = group_mods_by_state(states);
    const auto behaviour = behaviour_from_stored(profile.mod_fix.value_or(input.account.mod_fix));
    const bool auto_launch = profile.auto_launch.value_or(input.account.auto_launch);
    auto plan = co_await plan_of(env, groups, behaviour, auto_launch);
    auto mods_finding = std::move(plan.finding);

    FindingsInput fin;
    fin.mods = mods_finding;
    fin.dayz_running = checks.dayz_running;
    fin.install_state = checks.install_state;
    fin.joins_server = false;
    auto findings = build_findings(fin);

    // The pre-launch summary, only when there is something to say.
    bool skip_fix = false;
    if (!findings.empty()) {
        std::vector<std::string> kinds;
        for (const auto& f : findings)
            kinds.push_back(std::to_string(finding_look(f).kind));
        offline_logger()->info("the offline launch's summary profile={} findings=[{}]", profile.id,
                               fmt::join(kinds, ", "));
        auto asked = findings;
        auto answer = co_await ask_user_summary(status, channels, std::move(asked), identity,
                                                input.trouble, PasswordNeed::Known);
        if (answer.choice == SummaryChoice::NoAnswer)
            co_return LaunchEnd{end::Cancelled{}};
        skip_fix = fix_skipped(answer.choice, mods_finding);
    } else {
        skip_fix = fix_skipped(std::nullopt, mods_finding);
    }
    // As in a server launch: Steam rewriting DayZ ends it after the summary.
    if (checks.install_state == DayzInstallState::UpdateRunning)
        co_return LaunchEnd{end::Start{"a DayZ update is running in Steam"}};

    // The mod fix and the re-check.
    std::set<std::uint64_t> left_out;
    {
        auto reread = [&env, mods = input.workshop_mods]() {
            return offline_mod_states(env, mods);
        };
        ModsStep step{std::move(plan.fix_list),
                      skip_fix,
                      plan.fix_auto_launch,
                      identity,
                      profile.name,
                      input.trouble,
                      std::move(reread)};
        auto fixed = co_await fix_and_recheck(status, channels, env, step, states);
        if (fixed)
            co_return fixed;
        skip_fix = step.skip_fix;
    }
    if (skip_fix)
        left_out = mods_not_ready(states);

    // DayZ's profile folder: the profile's own, else the account's.
    const ProfilePlacement place{steam,         dayz,         input.profiles, profile.profile_path,
                                 input.account, input.trouble};
    auto placed = co_await place_profile_folder(status, channels, env, *offline_logger(), place);
    if (auto* ended = std::get_if<LaunchEnd>(&placed))
        co_return std::move(*ended);
    const auto folder = std::get<PreparedProfile>(std::move(placed));

    // DayZ's command line.
    LaunchRequest request;
    if (profile.player_name)
        request.player_name = *profile.player_name;
    else if (input.account.player)
        request.player_name = input.account.player->name;
    request.account_extra_arguments = input.account.extra_arguments;
    request.server_extra_arguments = profile.extra_arguments;
    request.target = OfflineTarget{};
    request.profile_folder = folder.folder.string();
    request.app_id = app_id;
    request.flatpak_steam = flatpak;
    request.options = input.account.options;
    if (auto refused = refuse_launch_request(request)) {
        if (refused->kind == LaunchRefusal::Kind::Profile)
            co_return LaunchEnd{end::Profile{refused->text}};
        co_return LaunchEnd{end::Start{refused->text}};
    }

    // The mods: the Workshop ones linked, then the local folders as they are.
    std::optional<std::string> mod_argument;
    {
        std::vector<mods::ModState> to_link;
        if (states)
            for (const auto& m : *states)
                if (!left_out.contains(m.workshop_id))
                    to_link.push_back(m);
        std::vector<std::filesystem::path> local;
        for (const auto& m : profile.mods)
            if (m.workshop_id == 0 && m.local_path && !m.local_path->empty())
                local.emplace_back(*m.local_path);

        auto linked = co_await env.link_mods(std::move(to_link));
        if (!linked)
            co_return LaunchEnd{end::Links{linked.error().display()}};
        // Every folder DayZ is to load, local ones too, must be one that
        // Flatpak Steam can reach: DayZ would start without it otherwise.
        if (flatpak) {
            std::vector<std::filesystem::path> folders;
            for (const auto& l : linked->links)
                folders.push_back(l.link);
            folders.insert(folders.end(), local.begin(), local.end());
            auto job = [folders = std::move(folders), steam] {
                return first_hidden_folder(folders, [&steam](const std::filesystem::path& p) {
                    return steam_install::path_within_steam_roots(steam, p);
                });
            };
            auto hidden = co_await rt::spawn_blocking(std::move(job));
            if (hidden && *hidden)
                co_return LaunchEnd{end::Links{**hidden}};
        }
        auto all = *linked;
        for (const auto& l : local)
            all.links.push_back(mods::LinkedMod{l.filename().string(), l, 0});
        for (const auto& l : all.links)
            if (auto refused = refuse_mod_folder(mods::game_path(all.game_folder, l.link)))
                co_return LaunchEnd{end::Links{refused->text}};
        if (!all.links.empty()) {
            auto within = mods::mod_argument_within(all, mod_argument_room(request));
            if (!within)
                co_return LaunchEnd{end::Links{within.error().display()}};
            mod_argument = std::move(*within);
        }
    }

    // The hand-off.
    auto command = build_launch_command(request, mod_argument);
    offline_logger()->info("handing DayZ over, offline line={}", command_line_text(command));
    SessionFacts facts;
    facts.account_id = input.account.player ? input.account.id : std::nullopt;
    facts.name = profile.name;
    facts.started_at = now_unix_ms();
    facts.profile_folder = folder.folder;
    auto lock = env.steam_operations_lock();
    auto where = std::optional<std::filesystem::path>(folder.folder);
    auto handed = co_await hand_over_to_dayz(std::move(command), std::move(where), env.timings,
                                             std::move(lock), env.proc);
    if (!handed)
        co_return LaunchEnd{end::Start{handed.error().display()}};
    auto hand_off = std::move(*handed);
    auto on_running = [&env, id = profile.id]() -> asio::awaitable<void> {
        const auto at = now_unix_ms();
        auto stored = co_await db::mark_offline_profile_launched(env.db(), id, at);
        if (!stored)
            offline_logger()->warn("the profile's last launch couldn't be stored: {}",
                                   stored.error().display());
    };
    auto ended = co_await watch_and_record(status, env, channels, std::move(hand_off),
                                           std::move(facts), std::move(on_running));
    co_return ended;
}

asio::awaitable<std::optional<LaunchEnd>> offline_launch_task(OfflineLaunchInput input,
                                                              std::shared_ptr<LaunchEnv> env,
                                                              LaunchChannels channels) {
    if (!input.trouble) {
        auto settings = co_await db::load_settings(env->db());
        if (settings)
            input.trouble = parse_trouble(settings->trouble);
    }
    const auto identity = offline_launch_identity(input.profile.id);
    LaunchStatus status;
    status.server_id = identity;
    const auto began = std::chrono::steady_clock::now();
    auto ended = co_await run_offline_launch(status, input, *env, channels);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - began)
                        .count();
    offline_logger()->info("the offline launch ended profile={} ms={} outcome={}", input.profile.id,
                           ms, ended ? end_debug_form(*ended) : std::string("played"));
    LaunchStatus last;
    last.server_id = identity;
    last.phase = LaunchPhase::Idle;
    if (ended) {
        last.detail = end_text(*ended);
        last.counters[counter_end_kind] = end_kind(*ended);
    }
    post(last, channels);
    co_return ended;
}

} // namespace tarnik::launch
