/*
 * Launches DayZ for an offline profile, without a server to join. The outer task owns the input,
 * the environment and the status, and runs the launch under the shared launch task, which gets the
 * stop signal and the log notes. The launch itself is a chain of steps in a fixed order: Steam and
 * DayZ, machine checks, mods, summary, mod fix, profile folder, command line, start. The steps
 * that can end the launch give either a LaunchEnd, which is returned at once, or the value the
 * next step needs.
 */
#include "launch/src/offline.hpp"

#include "db/src/offline.hpp"
#include "launch/src/pipeline_steps.hpp"
#include "launch/src/prelaunch_checks.hpp"
#include "rt/src/log.hpp"

#include <spdlog/logger.h>

#include <algorithm>
#include <set>
#include <variant>

namespace tarnik::launch {

namespace asio = boost::asio;

// Gives a negative number in every case, so it can't be mistaken for a positive id or for the 0
// that means unset in a status. Profile 7 gives -7; an id of 0 or below gives -1.
std::int64_t offline_launch_identity(std::int64_t profile_id) {
    return -std::max<std::int64_t>(profile_id, 1);
}

namespace {

const std::shared_ptr<spdlog::logger>& offline_logger() {
    static const auto log = tarnik::log::get("tarnik::launcher::offline");
    return log;
}

} // namespace

// Status, input, env and channels are references used across suspensions, so they must outlive
// this coroutine; offline_launch_task keeps them in its own frame.
asio::awaitable<std::optional<LaunchEnd>> run_offline_launch(LaunchStatus& status,
                                                             const OfflineLaunchInput& input,
                                                             LaunchEnv& env,
                                                             const LaunchChannels& channels) {
    const auto& profile = input.profile;
    const auto identity = offline_launch_identity(profile.id);
    auto reaching = reach_steam_and_dayz(
        status, channels, env, profile.branch == OfflineBranch::Experimental, input.cancel);
    auto reached = co_await std::move(reaching);
    if (auto* ended = std::get_if<LaunchEnd>(&reached))
        co_return std::move(*ended);
    const auto ground = std::get<LaunchGround>(std::move(reached));

    // This machine's checks: no server to ask, no DLC, no version to compare.
    auto checks = co_await run_machine_checks(env, ground.steam, ground.dayz, ground.app_id);

    // The profile's mods and the plan for them.
    ModsReading read = [&env, mods = input.workshop_mods]() {
        // Kept as a function because the mods are read twice: now for the plan, and again in the
        // re-check after the fix. It holds its own copy of the list, so both readings ask for the
        // same mods.
        return env.profile_mod_states(mods);
    };
    auto reading = read_launch_mods(env, read);
    auto states = co_await std::move(reading);
    // A setting stored in the profile wins, and the account's fills in when the profile has none.
    // The same goes for auto_launch below.
    const auto behaviour = behaviour_from_stored(profile.mod_fix.value_or(input.account.mod_fix));
    const bool auto_launch = profile.auto_launch.value_or(input.account.auto_launch);
    auto plan = co_await plan_of(env, states, behaviour, auto_launch);

    FindingsInput fin;
    fin.mods = plan.finding;
    fin.dayz_running = checks.dayz_running;
    fin.install_state = checks.install_state;
    fin.joins_server = false;

    // The pre-launch summary, only when there is something to say; no
    // password to ask for.
    auto note = [id = profile.id](const std::string& findings) {
        offline_logger()->info("the offline launch's summary profile={} findings={}", id, findings);
    };
    // Identity stands where an online launch would have its server's id. PasswordNeed::Known keeps
    // the summary from asking for a password.
    SummaryStep asked{build_findings(fin), plan.finding,        checks.install_state, identity,
                      input.trouble,       PasswordNeed::Known, std::move(note)};
    auto summing = take_summary(status, channels, std::move(asked));
    auto summed = co_await std::move(summing);
    if (auto* ended = std::get_if<LaunchEnd>(&summed))
        co_return std::move(*ended);
    const bool skip_fix = std::get<SummaryTaken>(summed).skip_fix;

    // The mod fix and the re-check.
    ModsStep step{std::move(plan), skip_fix, identity, profile.name, input.trouble, read};
    auto fixing = fix_and_recheck(status, channels, env, std::move(step), states);
    auto fixed = co_await std::move(fixing);
    if (auto* ended = std::get_if<LaunchEnd>(&fixed))
        co_return std::move(*ended);
    const auto left_out = std::get<std::set<std::uint64_t>>(std::move(fixed));

    // DayZ's profile folder: the profile's own, else the account's.
    const ProfilePlacement place{ground.steam,         ground.dayz,   input.profiles,
                                 profile.profile_path, input.account, input.trouble};
    auto placed = co_await place_profile_folder(status, channels, env, *offline_logger(), place);
    if (auto* ended = std::get_if<LaunchEnd>(&placed))
        co_return std::move(*ended);
    const auto folder = std::get<PreparedProfile>(std::move(placed));

    // DayZ's command line. The mods: the Workshop ones linked (none while
    // the installed mods are unread), then the local folders as they are.
    RequestWords words{profile.player_name, profile.extra_arguments, OfflineTarget{}};
    ModArgumentStep mods_step;
    // The mods left out by the fix are passed in, so that the command line doesn't name a mod the
    // user chose to go without.
    mods_step.to_link = mods_to_link(states, left_out).value_or(std::vector<mods::ModState>{});
    for (const auto& m : profile.mods)
        if (m.workshop_id == 0 && m.local_path && !m.local_path->empty())
            mods_step.local.emplace_back(*m.local_path);
    // An offline launch says how long the list is against DayZ's limit.
    mods_step.say_length = true;
    auto making =
        dayz_command(env, ground, folder, input.account, std::move(words), std::move(mods_step));
    auto made = co_await std::move(making);
    if (auto* ended = std::get_if<LaunchEnd>(&made))
        co_return std::move(*ended);
    auto command = std::get<LaunchCommand>(std::move(made));

    // The hand-off.
    offline_logger()->info("handing DayZ over, offline line={}", command_line_text(command));
    SessionFacts facts;
    // Without a player on the account, the session is recorded with no account id.
    facts.account_id = input.account.player ? input.account.id : std::nullopt;
    facts.name = profile.name;
    facts.profile_folder = folder.folder;
    // The time is taken before the database is awaited, so a slow write doesn't shift it. A failed
    // write is only logged, since it must not disturb a game that has already been started.
    auto on_running = [&env, id = profile.id]() -> asio::awaitable<void> {
        const auto at = now_unix_ms();
        auto stored = co_await db::mark_offline_profile_launched(env.db(), id, at);
        if (!stored)
            offline_logger()->warn("the profile's last launch couldn't be stored: {}",
                                   stored.error().display());
    };
    auto starting = start_and_follow(status, env, channels, std::move(command), std::move(facts),
                                     std::move(on_running));
    auto ended = co_await std::move(starting);
    co_return ended;
}

// Takes its arguments by value, so the coroutine's frame owns them for the whole launch, even
// after the caller has gone on.
asio::awaitable<std::optional<LaunchEnd>> offline_launch_task(OfflineLaunchInput input,
                                                              std::shared_ptr<LaunchEnv> env,
                                                              LaunchChannels channels) {
    // Trouble given by the caller is kept; the database is asked only when there is none.
    if (!input.trouble)
        input.trouble = co_await stored_launch_trouble(env->db());
    const auto identity = offline_launch_identity(input.profile.id);
    LaunchStatus status;
    status.server_id = identity;
    LaunchTaskNotes notes;
    notes.identity = identity;
    // The notes copy the profile's id instead of pointing into input, so they don't depend on how
    // long it lives.
    notes.stopped = [id = input.profile.id] {
        offline_logger()->info("the offline launch stopped where it was: the program is ending "
                               "profile={}",
                               id);
    };
    notes.ended = [id = input.profile.id](std::int64_t ms, const std::string& outcome) {
        offline_logger()->info("the offline launch ended profile={} ms={} outcome={}", id, ms,
                               outcome);
    };
    // This only creates the coroutine: an asio awaitable doesn't run until it is awaited, so the
    // launch starts inside run_launch_task, with the stop signal and the notes already in place.
    auto launch = run_offline_launch(status, input, *env, channels);
    auto task = run_launch_task(std::move(launch), env->stop, channels, std::move(notes));
    auto ended = co_await std::move(task);
    co_return ended;
}

} // namespace tarnik::launch
