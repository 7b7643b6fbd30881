/*
 * Runs a server launch as one coroutine with a fixed order of steps. A step that can end the
 * launch gives either its value or a LaunchEnd, and a LaunchEnd is returned at once, so later
 * steps may rely on the earlier ones. What is found out about version, DLC, mods and password is
 * gathered before the user is asked, so one summary covers it. The mod states are read first,
 * replaced by the re-check after a fix, then filtered and linked. launch_task wraps this with the
 * stored trouble, the race against the program's end and the final status.
 */
#include "launch/src/pipeline.hpp"

#include "db/src/passwords.hpp"
#include "db/src/servers_mods.hpp"
#include "db/src/service.hpp"
#include "launch/src/pipeline_steps.hpp"
#include "launch/src/prelaunch_checks.hpp"
#include "rt/src/log.hpp"

#include <spdlog/logger.h>

#include <set>
#include <variant>

namespace tarnik::launch {

namespace asio = boost::asio;

namespace {

const std::shared_ptr<spdlog::logger>& pipeline_log() {
    static const auto log = tarnik::log::get("tarnik::launcher");
    return log;
}

// Called where no password text is at hand, so Stored counts as Needed: one should exist but
// couldn't be had. With None the server's own answer decides: None and an answer asking for a
// password gives Needed, None without an answer gives Known.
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

} // namespace

// Does nothing by default, so an environment that has no reasons to log needn't override it.
asio::awaitable<void> LaunchEnv::explain_missing_mods(std::optional<std::vector<mods::ModState>>) {
    co_return;
}

asio::awaitable<std::optional<LaunchEnd>> run_launch(LaunchStatus& status, const LaunchInput& input,
                                                     LaunchEnv& env,
                                                     const LaunchChannels& channels) {
    const auto& server = input.server;
    auto reaching = reach_steam_and_dayz(status, channels, env, server.experimental, input.cancel);
    auto reached = co_await std::move(reaching);
    if (auto* ended = std::get_if<LaunchEnd>(&reached))
        co_return std::move(*ended);
    const auto ground = std::get<LaunchGround>(std::move(reached));

    // The checks, all at once.
    auto checks =
        co_await run_prelaunch_checks(env, input, ground.steam, ground.dayz, ground.app_id);

    // The server's stored key names: a read that fails counts as none.
    if (is_stored(server)) {
        // The stored key names only fill a gap: names from the rules answer just received win over
        // them.
        auto keys = co_await db::load_server_keys(env.db(), server.id);
        if (keys && checks.rules_keys.empty())
            checks.rules_keys = std::move(*keys);
    }

    // The mods the server needs and the plan for them: where nothing is
    // stored of the server, the ones its rules list.
    const RulesMods rules{std::move(checks.rules_mods), std::move(checks.rules_mods_short),
                          checks.rules_keys};
    // Called twice at most: for the first reading here and, handed on in ModsStep, for the
    // re-check after a fix. It holds env and rules by reference, so both must outlive the mod
    // steps; each call passes its own copy of rules.
    ModsReading read = [&env, &rules, id = server.id]() { return env.mod_states(id, rules); };
    auto reading = read_launch_mods(env, read);
    auto states = co_await std::move(reading);
    // The nearest value that is set wins: server, then group, then account. With none on the
    // server, 2 on the group and 0 on the account, the result is DontFix.
    const auto behaviour = behaviour_from_stored(
        server.mod_fix.value_or(server.group_mod_fix.value_or(input.account.mod_fix)));
    // The same order as the behaviour above. A false set on the server is a value too and stops
    // the search there.
    const bool auto_launch =
        server.auto_launch.value_or(server.group_auto_launch.value_or(input.account.auto_launch));
    auto plan = co_await plan_of(env, states, behaviour, auto_launch);

    // The findings.
    FindingsInput fin;
    fin.mods = plan.finding;
    // The version from the last answer is used only while the server doesn't answer now.
    std::optional<std::string> server_version = server.last_version;
    if (checks.info)
        server_version = checks.info->version;
    fin.version = compare_versions(server_version, checks.installed_version);
    fin.dlc = checks.dlc;
    if (checks.info)
        fin.info = InfoFacts{checks.info->players, checks.info->max, checks.info->queue};
    fin.dayz_running = checks.dayz_running;
    fin.install_state = checks.install_state;

    // The password.
    std::optional<std::string> known_password;
    // Stays Known whenever known_password gets a text, so the summary doesn't ask for one. A
    // password handed in with the launch comes first and spares the store's read.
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
            // A failed read doesn't end the launch. The state handed in with the server decides
            // instead, so a password marked Stored is asked for.
            need = need_from_state(server.password_state, info_password);
        } else if (read->kind == db::PasswordLookup::Kind::Text) {
            known_password = std::move(read->password);
        } else {
            // Takes the state just read from the store rather than the one in the input, which may
            // be older.
            need = need_from_state(read->state, info_password);
        }
    }

    // The pre-launch summary, only when there is something to say.
    auto note = [id = server.id](const std::string& findings) {
        pipeline_log()->info("the pre-launch summary server={} findings={}", id, findings);
    };
    SummaryStep asked{build_findings(fin), plan.finding, checks.install_state, server.id,
                      input.trouble,       need,         std::move(note)};
    auto summing = take_summary(status, channels, std::move(asked));
    auto summed = co_await std::move(summing);
    if (auto* ended = std::get_if<LaunchEnd>(&summed))
        co_return std::move(*ended);
    const auto [answer, skip_fix] = std::get<SummaryTaken>(std::move(summed));

    // The mod fix and the re-check.
    ModsStep step{std::move(plan), skip_fix, server.id, server.name, input.trouble, read};
    // `states` is passed by reference: after a re-check it holds the new reading, and the command
    // line below is made from that one. The result names the mods to leave out; an empty set links
    // them all.
    auto fixing = fix_and_recheck(status, channels, env, std::move(step), states);
    auto fixed = co_await std::move(fixing);
    if (auto* ended = std::get_if<LaunchEnd>(&fixed))
        co_return std::move(*ended);
    const auto left_out = std::get<std::set<std::uint64_t>>(std::move(fixed));

    // The password to use.
    std::optional<std::string> password = known_password;
    // A typed password is used only where none was known, and an empty one counts as none typed.
    if (!password && answer.password && !answer.password->empty())
        password = answer.password;
    // Only Needed is remembered. Under Ask the user is to be asked at every join, so the typed
    // text serves this launch alone.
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
    // Without a stored server, an account id or a player there is no choice to look up, and the
    // account's own name and profile path apply.
    if (input.account.player && input.account.id && is_stored(server))
        choice = co_await env.profile_choice(*input.account.id, server.id, server.group_id);

    // DayZ's profile folder: the server's or its group's choice, else the
    // account's.
    const ProfilePlacement place{ground.steam,   ground.dayz,
                                 input.profiles, choice ? choice->profile_path : std::nullopt,
                                 input.account,  input.trouble};
    auto placed = co_await place_profile_folder(status, channels, env, *pipeline_log(), place);
    if (auto* ended = std::get_if<LaunchEnd>(&placed))
        co_return std::move(*ended);
    const auto profile = std::get<PreparedProfile>(std::move(placed));

    // DayZ's command line, with the server's mods less the ones left out.
    RequestWords words{choice ? choice->name_override : std::nullopt, server.extra_arguments,
                       ServerTarget{server.address, server.game_port, password}};
    // No local folders go with a server launch, and the false leaves a too long mod list to the
    // error's own wording.
    ModArgumentStep mods_step{mods_to_link(states, left_out), {}, false};
    auto making =
        dayz_command(env, ground, profile, input.account, std::move(words), std::move(mods_step));
    auto made = co_await std::move(making);
    if (auto* ended = std::get_if<LaunchEnd>(&made))
        co_return std::move(*ended);
    auto command = std::get<LaunchCommand>(std::move(made));

    // The hand-off.
    pipeline_log()->info("handing DayZ over line={} password={}", command_line_text(command),
                         command.password_argument ? "given" : "none");
    // The server id stays unset for a server that isn't stored, and the account id is given only
    // together with a player.
    SessionFacts facts;
    if (is_stored(server))
        facts.server_id = server.id;
    facts.account_id = input.account.player ? input.account.id : std::nullopt;
    facts.name = server.name;
    facts.profile_folder = profile.folder;
    // Runs once DayZ is seen running, so a launch that fails before that leaves last played as it
    // was. It refers to env and server, which stay alive because the session is awaited below.
    auto on_running = [&env, &server]() -> asio::awaitable<void> {
        if (!is_stored(server))
            co_return;
        const auto at = now_unix_ms();
        auto stored = co_await db::set_last_played(env.db(), server.id, at);
        if (!stored)
            pipeline_log()->warn("last played couldn't be stored: {}", stored.error().display());
    };
    auto starting = start_and_follow(status, env, channels, std::move(command), std::move(facts),
                                     std::move(on_running));
    auto ended = co_await std::move(starting);
    co_return ended;
}

asio::awaitable<std::optional<LaunchEnd>>
launch_task(LaunchInput input, std::shared_ptr<LaunchEnv> env, LaunchChannels channels) {
    // Trouble handed in by the caller is kept; the settings are read only where there is none.
    if (!input.trouble)
        input.trouble = co_await stored_launch_trouble(env->db());
    LaunchStatus status;
    status.server_id = input.server.id;
    LaunchTaskNotes notes;
    notes.identity = input.server.id;
    notes.stopped = [id = input.server.id] {
        pipeline_log()->info("the launch stopped where it was: the program is ending server={}",
                             id);
    };
    notes.ended = [id = input.server.id](std::int64_t ms, const std::string& outcome) {
        pipeline_log()->info("the launch ended server={} ms={} outcome={}", id, ms, outcome);
    };
    // Nothing runs until the task is awaited. run_launch keeps references to status, input,
    // channels and the environment, all held by this coroutine's frame, so the task must be
    // awaited here before returning.
    auto launch = run_launch(status, input, *env, channels);
    auto task = run_launch_task(std::move(launch), env->stop, channels, std::move(notes));
    auto ended = co_await std::move(task);
    co_return ended;
}

} // namespace tarnik::launch
