#include "launch/src/pipeline.hpp"

#include "db/src/passwords.hpp"
#include "db/src/servers_mods.hpp"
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

#include <chrono>
#include <set>
#include <variant>

namespace tarnik::launch {

namespace asio = boost::asio;

namespace {

const std::shared_ptr<spdlog::logger>& pipeline_log() {
    static const auto log = tarnik::log::get("tarnik::launcher");
    return log;
}

const std::shared_ptr<spdlog::logger>& mods_logger() {
    static const auto log = tarnik::log::get("tarnik_launch::mods");
    return log;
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

asio::awaitable<std::optional<std::vector<mods::ModState>>>
note_unchecked_launch_mods(LaunchEnv& env, std::int64_t server_id, RulesMods rules) {
    auto reading = env.mod_states(server_id, std::move(rules));
    auto states = co_await std::move(reading);
    const auto groups = group_mods_by_state(states);
    if (!groups.not_checked.empty())
        mods_logger()->info("mods not checked yet, linked anyway: {}",
                            names_of(groups.not_checked));
    auto explaining = env.explain_missing_mods(states);
    co_await std::move(explaining);
    co_return states;
}

} // namespace

asio::awaitable<void> LaunchEnv::explain_missing_mods(std::optional<std::vector<mods::ModState>>) {
    co_return;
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

    // The mods the server needs and the plan for them: where nothing is
    // stored of the server, the ones its rules list.
    const RulesMods rules{std::move(checks.rules_mods), std::move(checks.rules_mods_short),
                          checks.rules_keys};
    auto noting = note_unchecked_launch_mods(env, server.id, rules);
    auto states = co_await std::move(noting);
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
            pipeline_log()->warn("the server's password couldn't be read: {}",
                                 read.error().display());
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
        pipeline_log()->info("the pre-launch summary server={} findings={}", server.id,
                             findings_debug_form(findings));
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
        auto reread = [&env, &rules, id = server.id]() {
            return note_unchecked_launch_mods(env, id, rules);
        };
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
            pipeline_log()->info("the password was remembered server={} saved={}", server.id,
                                 *saved ? "ask" : "stored");
        else
            pipeline_log()->warn("the password couldn't be remembered: {}",
                                 saved.error().display());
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
    auto placed = co_await place_profile_folder(status, channels, env, *pipeline_log(), place);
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
    if (auto refused = refused_request_end(request))
        co_return std::move(*refused);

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
            auto hidden = co_await first_folder_hidden_from_steam(std::move(folders), steam);
            if (hidden)
                co_return LaunchEnd{end::Links{std::move(*hidden)}};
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
    pipeline_log()->info("handing DayZ over line={} password={}", command_line_text(command),
                         command.password_argument ? "given" : "none");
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
                                             std::move(lock), env.proc, env.stop);
    if (!handed)
        co_return LaunchEnd{end::Start{handed.error().display()}};
    auto hand_off = std::move(*handed);
    auto on_running = [&env, &server]() -> asio::awaitable<void> {
        if (!is_stored(server))
            co_return;
        const auto at = now_unix_ms();
        auto stored = co_await db::set_last_played(env.db(), server.id, at);
        if (!stored)
            pipeline_log()->warn("last played couldn't be stored: {}", stored.error().display());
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
    auto run = run_until_stopped(run_launch(status, input, *env, channels), env->stop);
    auto finished = co_await std::move(run);
    if (!finished) {
        pipeline_log()->info("the launch stopped where it was: the program is ending server={}",
                             input.server.id);
        co_return std::nullopt;
    }
    auto ended = std::move(*finished);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - began)
                        .count();
    pipeline_log()->info("the launch ended server={} ms={} outcome={}", input.server.id, ms,
                         ended ? end_debug_form(*ended) : std::string("played"));
    LaunchStatus last;
    last.server_id = input.server.id;
    last.phase = LaunchPhase::Idle;
    if (ended) {
        last.detail = end_text(*ended);
        last.counters[counter_end_kind] = end_kind(*ended);
    }
    post_status(last, channels);
    co_return ended;
}

} // namespace tarnik::launch
