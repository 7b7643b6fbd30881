#include "launch/src/offline.hpp"

#include "db/src/offline.hpp"
#include "db/src/service.hpp"
#include "db/src/settings.hpp"
#include "launch/src/findings_log.hpp"
#include "launch/src/fixbugs.hpp"
#include "launch/src/pipeline_steps.hpp"
#include "launch/src/prelaunch_checks.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"
#include "steam-install/src/install.hpp"
#include "steam-install/src/paths.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <spdlog/logger.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <variant>

namespace tarnik::launch {

namespace asio = boost::asio;

std::int64_t offline_launch_identity(std::int64_t profile_id) {
    return -std::max<std::int64_t>(profile_id, 1);
}

namespace {

const std::shared_ptr<spdlog::logger>& offline_logger() {
    static const auto log = tarnik::log::get("tarnik::launcher::offline");
    return log;
}

const std::shared_ptr<spdlog::logger>& offline_mods_log() {
    static const auto log = tarnik::log::get("tarnik_launch::mods");
    return log;
}

asio::awaitable<std::optional<std::vector<mods::ModState>>>
offline_mod_states(LaunchEnv& env, std::vector<OfflineWorkshopMod> mods) {
    auto asking = env.profile_mod_states(std::move(mods));
    auto states = co_await std::move(asking);
    const auto groups = group_mods_by_state(states);
    if (!groups.not_checked.empty())
        offline_mods_log()->info("mods not checked yet, linked anyway: {}",
                                 names_of(groups.not_checked));
    auto explaining = env.explain_missing_mods(states);
    co_await std::move(explaining);
    co_return states;
}

// The launch's end when the mod list can't go on DayZ's command line; an
// offline launch says how long the list is against DayZ's limit.
LaunchEnd offline_links_end(const mods::ModLinkError& e) {
    if (e.kind == mods::ModLinkError::Kind::ArgumentTooLong)
        return LaunchEnd{end::Links{fmt::format(
            "the mod list is {} characters long, over DayZ's limit of {}", e.needed, e.left)}};
    return LaunchEnd{end::Links{e.display()}};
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
        offline_logger()->info("the offline launch's summary profile={} findings={}", profile.id,
                               findings_debug_form(findings));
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
    if (auto refused = refused_request_end(request))
        co_return std::move(*refused);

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
            auto hidden = co_await first_folder_hidden_from_steam(std::move(folders), steam);
            if (hidden)
                co_return LaunchEnd{end::Links{std::move(*hidden)}};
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
                co_return offline_links_end(within.error());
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
                                             std::move(lock), env.proc, env.stop);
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
    auto run = run_until_stopped(run_offline_launch(status, input, *env, channels), env->stop);
    auto finished = co_await std::move(run);
    if (!finished) {
        offline_logger()->info("the offline launch stopped where it was: the program is ending "
                               "profile={}",
                               input.profile.id);
        co_return std::nullopt;
    }
    auto ended = std::move(*finished);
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
    post_status(last, channels);
    co_return ended;
}

} // namespace tarnik::launch
