#include "app/src/launch/start_launch.hpp"

#include "app/src/launch/launch_findings.hpp"
#include "app/src/launch/mod_fix_tasks.hpp"
#include "app/src/list/command.hpp"
#include "app/src/list/demo.hpp"
#include "app/src/list/dialogs.hpp"
#include "app/src/list/dispatch.hpp"
#include "app/src/list/launch_summary.hpp"
#include "app/src/list/links.hpp"
#include "app/src/list/posts.hpp"
#include "app/src/list/rows.hpp"
#include "app/src/list/send_command.hpp"
#include "app/src/list/state.hpp"
#include "app/src/list/tasks.hpp"
#include "app/src/prefs/list_prefs.hpp"
#include "db/src/servers.hpp"
#include "launch/src/mod_fix.hpp"
#include "launch/src/offline.hpp"
#include "launch/src/services_env.hpp"
#include "mods/src/update.hpp"
#include "rt/src/log.hpp"
#include "rt/src/runtime.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <spdlog/logger.h>

#include <atomic>

namespace tarnik::app {

namespace asio = boost::asio;
using namespace boost::asio::experimental::awaitable_operators;

namespace {

// The mod-fix behaviour as the store numbers it (0 ask, 1 fix
// automatically, 2 never) from the list's choice (0 fix automatically,
// 1 ask, 2 never).
std::uint8_t stored_behaviour(std::int32_t choice) {
    return choice == 1 ? 0 : choice == 0 ? 1 : 2;
}

std::optional<std::uint8_t> stored_override(std::optional<std::int64_t> v) {
    if (!v || *v < 0 || *v > 2)
        return std::nullopt;
    return static_cast<std::uint8_t>(*v);
}

// Turns the launch's messages into the list's commands until the launch
// has let go of both channels.
asio::awaitable<void> forward_launch(rt::Receiver<launch::LaunchStatus> status,
                                     rt::Receiver<launch::SummaryRequest> summary,
                                     rt::Sender<ListCommand> list) {
    bool status_open = true;
    bool summary_open = true;
    auto pass_status = [&](std::optional<launch::LaunchStatus> s) {
        if (!s)
            status_open = false;
        else if (!send_list_command(list, cmd::LaunchStatusChanged{list_launch_status(*s)}))
            list_logger()->info("the list service has stopped: a launch's status went nowhere");
    };
    auto pass_summary = [&](std::optional<launch::SummaryRequest> r) {
        if (!r) {
            summary_open = false;
            return;
        }
        auto findings = std::make_shared<LaunchFindings>();
        findings->request = std::move(*r);
        // A list that has gone drops the request, and with it the reply
        // slot: the launch reads that as no answer.
        if (!send_list_command(list, cmd::LaunchFindings{std::move(findings)}))
            list_logger()->info("the list service has stopped: a launch's question went nowhere");
    };
    while (status_open || summary_open) {
        if (status_open && summary_open) {
            auto got = co_await rt::select(status, summary);
            if (got.index() == 0)
                pass_status(std::get<0>(std::move(got)));
            else
                pass_summary(std::get<1>(std::move(got)));
        } else if (status_open) {
            auto s = co_await status.receive();
            pass_status(std::move(s));
        } else {
            auto r = co_await summary.receive();
            pass_summary(std::move(r));
        }
    }
}

asio::awaitable<void> launch_forwarder(rt::Receiver<launch::LaunchStatus> status,
                                       rt::Receiver<launch::SummaryRequest> summary,
                                       rt::Sender<ListCommand> list) {
    auto run = forward_launch(std::move(status), std::move(summary), std::move(list));
    co_await std::move(run);
}

asio::awaitable<void> server_launch_task(launch::LaunchInput input,
                                         std::shared_ptr<launch::LaunchEnv> env,
                                         launch::LaunchChannels channels,
                                         rt::Receiver<launch::LaunchStatus> status,
                                         rt::Receiver<launch::SummaryRequest> summary,
                                         db::DatabaseService db, rt::Sender<ListCommand> list) {
    const auto id = input.server.id;
    const bool stored = id > 0;
    {
        // The channels go with the launch's frame, so the forwarder ends
        // once the last status is through: the end report reaches the list
        // before the server's fresh record.
        auto run = launch::launch_task(std::move(input), std::move(env), std::move(channels));
        auto forward = launch_forwarder(std::move(status), std::move(summary), list);
        co_await (std::move(run) && std::move(forward));
    }
    // A server joined once was never stored: there is no record to re-read.
    if (!stored)
        co_return;
    // The launched server's record, fresh: its last-played time changed.
    auto servers = co_await db::load_saved_servers(db);
    if (!servers)
        co_return;
    for (auto& s : *servers) {
        if (s.id != id)
            continue;
        if (!send_list_command(list,
                               cmd::ServerChanged{std::make_unique<db::SavedServer>(std::move(s))}))
            list_logger()->info("the list service has stopped: the launched server's record "
                                "went nowhere");
        break;
    }
}

asio::awaitable<void>
offline_task(launch::OfflineLaunchInput input, std::shared_ptr<launch::LaunchEnv> env,
             launch::LaunchChannels channels, rt::Receiver<launch::LaunchStatus> status,
             rt::Receiver<launch::SummaryRequest> summary, rt::Sender<ListCommand> list) {
    // An offline launch has no saved server to read again afterwards.
    auto run = launch::offline_launch_task(std::move(input), std::move(env), std::move(channels));
    auto forward = launch_forwarder(std::move(status), std::move(summary), std::move(list));
    co_await (std::move(run) && std::move(forward));
}

// Hands the panel's answer to the waiting launch.
asio::awaitable<void>
relay_answer(rt::OneshotReceiver<FindingsAnswer> answer,
             std::shared_ptr<rt::OneshotSender<launch::SummaryAnswer>> reply) {
    auto got = co_await answer.receive();
    if (got)
        reply->send(summary_answer_of(*got));
    // No answer: the reply slot goes with this frame, which the launch
    // reads as no answer.
}

} // namespace

LaunchStatus list_launch_status(const launch::LaunchStatus& s) {
    LaunchStatus out;
    out.text = s.detail;
    out.target_id = s.server_id;
    out.phase = static_cast<std::int32_t>(s.phase);
    for (std::size_t i = 0; i < 4; ++i)
        out.counters[i] = s.counters[i];
    out.wait_seconds = s.wait_seconds;
    return out;
}

launch::SummaryAnswer summary_answer_of(const FindingsAnswer& a) {
    launch::SummaryAnswer out;
    out.password = a.text;
    out.remember = a.flag;
    out.choice = a.choice == 0   ? launch::SummaryChoice::GoOn
                 : a.choice == 1 ? launch::SummaryChoice::WithoutFixing
                                 : launch::SummaryChoice::NoAnswer;
    return out;
}

launch::LaunchInput launch_input_of(const ListState& state, const db::SavedServer& server,
                                    std::optional<std::string> password) {
    launch::LaunchInput in;
    auto& s = in.server;
    s.id = server.id;
    s.name = server.name;
    s.address = server.address;
    s.game_port = server.game_port;
    s.query_port = server.query_port;
    s.experimental = server.branch != 0;
    s.password_state = server.password_state;
    s.mod_fix = stored_override(server.fix_mods_override);
    s.auto_launch = server.auto_launch_override;
    s.group_id = server.group_id;
    if (server.group_id) {
        for (const auto& g : state.groups) {
            if (g.id != *server.group_id)
                continue;
            s.group_mod_fix = stored_override(g.fix_mods_override);
            s.group_auto_launch = g.auto_launch_override;
        }
    }
    s.extra_arguments = server.extra_args;
    s.last_version = server.last_known.version;
    if (const auto& dlc = server.last_known.required_dlc_flags; dlc && *dlc >= 0 && *dlc <= 0xffff)
        s.last_dlc = static_cast<std::uint16_t>(*dlc);
    in.password = std::move(password);

    in.account = launch_account_of(state);
    in.profiles.profiles = state.profiles_folders.folder;
    in.profiles.previous_root = state.profiles_folders.second;
    return in;
}

launch::LaunchAccount launch_account_of(const ListState& state) {
    launch::LaunchAccount a;
    const auto& prefs = state.launch_prefs;
    if (const auto& account = state.active_account) {
        a.id = account->id;
        a.player = launch::LaunchPlayer{account->default_name.value_or(""), account->profile_path,
                                        account->steam_id};
    }
    a.extra_arguments = prefs.extra_args;
    a.options.no_splash = prefs.options.no_splash;
    a.options.no_benchmark = prefs.options.no_benchmark;
    a.options.script_debug = prefs.options.script_debug;
    a.options.window = prefs.options.window;
    if (prefs.options.no_pause_mode != 2)
        a.options.no_pause = prefs.options.no_pause_mode == 1;
    a.mod_fix = stored_behaviour(prefs.mod_fix_choice);
    a.auto_launch = prefs.auto_launch;
    return a;
}

namespace {

// The launch's environment made of the list's services, its mod fix
// answered through the list (LaunchAnswer) while the launch runs.
launch::LaunchServices launch_services_of(const ListServices& services) {
    launch::LaunchServices ls;
    ls.db = services.db;
    ls.steam = services.steam;
    ls.querier = services.querier;
    ls.helper = services.steam_ops;
    if (services.steam_watch)
        ls.steam_status = services.steam_watch->clone();
    if (services.mods)
        ls.mods = services.mods->mods_service();
    return ls;
}

// The fix's context; its answers come through the list (LaunchAnswer),
// whose sender the list keeps as launch_answers while the fix can ask.
FixContext fix_context_of(ListState& state, const launch::LaunchServices& ls) {
    const auto& services = *state.services;
    FixContext fix;
    fix.steam = launch::fix_steam_of(ls);
    fix.steam_running = launch::steam_running_of(ls);
    fix.steam_notices = services.steam_notices;
    auto [answers_tx, answers_rx] = rt::channel<std::uint8_t>();
    state.launch.launch_answers = std::move(answers_tx);
    fix.db = services.db;
    fix.mods = services.mods ? services.mods->mods_service() : nullptr;
    if (services.steam)
        fix.space_folder = services.steam->root;
    fix.answers = std::make_shared<rt::Receiver<std::uint8_t>>(std::move(answers_rx));
    fix.list = state.list_sender;
    return fix;
}

std::shared_ptr<launch::ServicesLaunchEnv> launch_env_of(ListState& state) {
    auto ls = launch_services_of(*state.services);
    auto fix = fix_context_of(state, ls);
    auto env = std::make_shared<launch::ServicesLaunchEnv>(std::move(ls));
    env->proc = state.services->proc;
    env->fix = [fix](launch::FixStep step) { return launch_mod_fix(fix, std::move(step)); };
    return env;
}

// The list counts the launch as running from now on, so that a second
// Launch waits for this one.
void mark_launch_started(ListState& state, std::int64_t target_id) {
    LaunchStatus first;
    first.target_id = target_id;
    first.phase = static_cast<std::int32_t>(launch::LaunchPhase::Checking);
    state.launch.launch_status = first;
    post_launch_status(state, state.launch.launch_status);
}

} // namespace

bool refuse_second_launch(ListState& state, const char* what) {
    if (!launch_busy(state.launch))
        return false;
    list_logger()->info("a launch is under way; {} waits for it (LAUNCH-005)", what);
    post_list_notice(state, OutcomeKind::LaunchBusy, {});
    return true;
}

namespace {

void start_launch_of(ListState& state, const db::SavedServer& server,
                     std::optional<std::string> password) {
    if (!state.services) {
        list_logger()->warn("the launch can't start: the services haven't started");
        return;
    }
    const auto server_id = server.id;
    auto input = launch_input_of(state, server, std::move(password));
    rt::CancelToken token;
    input.cancel = token;
    state.launch.launch_token = token;
    auto env = launch_env_of(state);

    auto [status_tx, status_rx] = rt::channel<launch::LaunchStatus>();
    auto [summary_tx, summary_rx] = rt::channel<launch::SummaryRequest>();
    launch::LaunchChannels channels{std::move(status_tx), std::move(summary_tx)};
    mark_launch_started(state, server_id);
    const auto& services = *state.services;
    spawn_list_task(state, "launch_task",
                    server_launch_task(std::move(input), std::move(env), std::move(channels),
                                       std::move(status_rx), std::move(summary_rx), services.db,
                                       state.list_sender));
}

} // namespace

void start_launch(ListState& state, std::int64_t server_id, std::optional<std::string> password) {
    const auto* row = list_row_by_id(state, server_id);
    if (!row)
        return;
    start_launch_of(state, row->server, std::move(password));
}

void start_one_time_launch(ListState& state, OneTimeLaunch launch) {
    if (refuse_second_launch(state, "Launch"))
        return;
    // Nothing of a server joined once is stored: no id, no group.
    launch.server.id = 0;
    launch.server.group_id.reset();
    start_launch_of(state, launch.server, std::move(launch.password));
}

void launch_local(ListState& state, OfflineLaunch launch) {
    if (refuse_second_launch(state, "Launch Local"))
        return;
    if (!state.services)
        return;
    const auto& profile = launch.profile;
    state.launch.launched_profile = LaunchedProfile{profile.name, profile.id, profile.overlay};

    launch::OfflineLaunchInput input;
    input.profile = std::move(launch.profile);
    input.workshop_mods = std::move(launch.workshop_mods);
    input.account = launch_account_of(state);
    input.profiles.profiles = state.profiles_folders.folder;
    input.profiles.previous_root = state.profiles_folders.second;
    rt::CancelToken token;
    input.cancel = token;
    state.launch.launch_token = token;
    auto env = launch_env_of(state);

    auto [status_tx, status_rx] = rt::channel<launch::LaunchStatus>();
    auto [summary_tx, summary_rx] = rt::channel<launch::SummaryRequest>();
    launch::LaunchChannels channels{std::move(status_tx), std::move(summary_tx)};
    mark_launch_started(state, launch::offline_launch_identity(input.profile.id));
    spawn_list_task(state, "offline_launch_task",
                    offline_task(std::move(input), std::move(env), std::move(channels),
                                 std::move(status_rx), std::move(summary_rx), state.list_sender));
}

void start_mods_screen_download(ListState& state, std::vector<ModDownloadEntry> requested) {
    if (!state.services)
        return;
    std::vector<launch::ModFixEntry> entries;
    entries.reserve(requested.size());
    for (auto& r : requested) {
        launch::ModFixEntry e;
        e.name = std::move(r.name);
        e.id = r.workshop_id;
        if (r.has_value && r.value >= 0)
            e.size = static_cast<std::uint64_t>(r.value);
        entries.push_back(std::move(e));
    }
    auto ls = launch_services_of(*state.services);
    auto fix = fix_context_of(state, ls);
    spawn_list_task(
        state, "mods_screen_download_task",
        mods_screen_download_task(std::move(fix), std::move(entries), state.mods_screen_sender));
}

void launch_findings_arrived(ListState& state, std::shared_ptr<LaunchFindings> findings) {
    if (!findings || !findings->request.reply)
        return;
    auto& a = state.actions;
    // A question still open is answered "no answer" before the new one.
    if (auto old = std::move(a.prompt_reply)) {
        a.prompt_reply.reset();
        old->send(FindingsAnswer{2, std::nullopt, false});
    }
    auto [answer_tx, answer_rx] = rt::oneshot<FindingsAnswer>();
    a.prompt_reply = std::make_shared<rt::OneshotSender<FindingsAnswer>>(std::move(answer_tx));
    a.prompt_mode = findings->request.password == launch::PasswordNeed::Known ? 2 : 0;
    spawn_list_task(state, "launch_answer_task",
                    relay_answer(std::move(answer_rx), std::move(findings->request.reply)));
    show_launch_question(state, findings->request);
}

} // namespace tarnik::app
