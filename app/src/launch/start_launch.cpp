/*
 * Starts the launch service's work: a server launch, an offline profile's launch, a mod download
 * and an update of a server's mods. Each start first writes what it needs into the launch record,
 * then hands a coroutine to the executor and returns. A launch's coroutine runs the pipeline
 * beside a forwarder, which turns statuses into commands for the service and questions into news;
 * the two are joined by a pair of channels whose closing ends the forwarder. The fix's answers
 * travel the other way, through a sender kept in the record.
 */
#include "app/src/launch/start_launch.hpp"

#include "app/src/launch/launch_findings.hpp"
#include "app/src/launch/launch_log.hpp"
#include "app/src/launch/mod_fix_tasks.hpp"
#include "db/src/servers.hpp"
#include "launch/src/services_env.hpp"
#include "mods/src/update.hpp"
#include "rt/src/log.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <spdlog/logger.h>

#include <atomic>

namespace tarnik::app {

namespace asio = boost::asio;
using namespace boost::asio::experimental::awaitable_operators;

namespace {

// Turns the launch's statuses into the service's commands and its question
// into its news until the launch has let go of both channels.
asio::awaitable<void> forward_launch(rt::Receiver<launch::LaunchStatus> status,
                                     rt::Receiver<launch::SummaryRequest> summary,
                                     rt::NewsSender<LaunchNews> news,
                                     rt::Sender<LaunchCommand> service) {
    // The two channels can close at different times, so each has its own flag and the loop ends
    // only when both are down.
    bool status_open = true;
    bool summary_open = true;
    // An empty value means the channel has closed. A failed send is only logged and the flag stays
    // up, so the launch's remaining statuses are still taken from the channel.
    auto pass_status = [&](std::optional<launch::LaunchStatus> s) {
        if (!s)
            status_open = false;
        else if (!service.send(launch_cmd::Status{std::move(*s)}))
            launch_logger()->info("the launch service has stopped: a launch's status went nowhere");
    };
    auto pass_summary = [&](std::optional<launch::SummaryRequest> r) {
        if (!r) {
            summary_open = false;
            return;
        }
        auto findings = std::make_shared<LaunchFindings>();
        findings->request = std::move(*r);
        // With nobody to ask the request is dropped, and with it the reply
        // slot: the launch reads that as no answer.
        if (!news.send(LaunchNews{launch_news::Findings{std::move(findings)}}))
            launch_logger()->info("nothing follows the launch any more: a launch's question "
                                  "went nowhere");
    };
    // Both channels are awaited together only while both are open. Once one has closed, the other
    // is received alone, since a select that included the closed one could keep yielding its empty
    // value.
    while (status_open || summary_open) {
        if (status_open && summary_open) {
            // The index follows the argument order: 0 is a status, 1 a question.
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

// Every argument is taken by value, so the coroutine's frame owns the channel ends after the start
// function has returned.
asio::awaitable<void> launch_forwarder(rt::Receiver<launch::LaunchStatus> status,
                                       rt::Receiver<launch::SummaryRequest> summary,
                                       rt::NewsSender<LaunchNews> news,
                                       rt::Sender<LaunchCommand> service) {
    auto run =
        forward_launch(std::move(status), std::move(summary), std::move(news), std::move(service));
    co_await std::move(run);
}

// Runs the launch to its end, then rereads the servers so that followers get the launched one's
// new record.
asio::awaitable<void>
server_launch_task(launch::LaunchInput input, std::shared_ptr<launch::LaunchEnv> env,
                   launch::LaunchChannels channels, rt::Receiver<launch::LaunchStatus> status,
                   rt::Receiver<launch::SummaryRequest> summary, db::DatabaseService db,
                   rt::NewsSender<LaunchNews> news, rt::Sender<LaunchCommand> service) {
    // Read before the input is moved into the launch below.
    const auto id = input.server.id;
    const bool stored = id > 0;
    {
        // The channels go with the launch's frame, so the forwarder ends
        // once the last status is through: the end report is told before
        // the server's fresh record.
        auto run = launch::launch_task(std::move(input), std::move(env), std::move(channels));
        // The news sender is copied here, not moved, because the server's record is sent through
        // it after the launch.
        auto forward =
            launch_forwarder(std::move(status), std::move(summary), news, std::move(service));
        // Waits for both sides, so no status is still in the channel when the code below runs. If
        // one side throws, the other is cancelled.
        co_await (std::move(run) && std::move(forward));
    }
    // A server joined once was never stored: there is no record to re-read;
    // at the program's end nobody reads it.
    if (!stored || rt::shutdown_token().is_cancelled())
        co_return;
    // The launched server's record, fresh: its last-played time changed.
    auto servers = co_await db::load_saved_servers(db);
    // When the read fails, followers are told nothing and keep the record they have.
    if (!servers)
        co_return;
    // A server deleted during the launch matches no row, and the loop then ends without sending
    // news.
    for (auto& s : *servers) {
        if (s.id != id)
            continue;
        // The record is moved out of the list, which is fine because the loop stops at this match
        // and the list isn't used again.
        auto played = std::make_shared<const db::SavedServer>(std::move(s));
        if (!news.send(LaunchNews{launch_news::ServerPlayed{std::move(played)}}))
            launch_logger()->info("nothing follows the launch any more: the launched server's "
                                  "record went nowhere");
        break;
    }
}

asio::awaitable<void>
offline_task(launch::OfflineLaunchInput input, std::shared_ptr<launch::LaunchEnv> env,
             launch::LaunchChannels channels, rt::Receiver<launch::LaunchStatus> status,
             rt::Receiver<launch::SummaryRequest> summary, rt::NewsSender<LaunchNews> news,
             rt::Sender<LaunchCommand> service) {
    // An offline launch has no saved server to read again afterwards.
    auto run = launch::offline_launch_task(std::move(input), std::move(env), std::move(channels));
    auto forward = launch_forwarder(std::move(status), std::move(summary), std::move(news),
                                    std::move(service));
    co_await (std::move(run) && std::move(forward));
}

// Without an executor the task is dropped before its first step, and its arguments, channel ends
// included, are destroyed with it.
void spawn_launch_task(const LaunchPorts& ports, std::string name, asio::awaitable<void> task) {
    if (!ports.executor) {
        launch_logger()->debug("a launch's task has nowhere to run: {}", name);
        return;
    }
    rt::spawn_detached(ports.executor, std::move(name), std::move(task));
}

} // namespace

// The unqualified LaunchStatus is the program's own record; the launch:: one is the pipeline's.
LaunchStatus list_launch_status(const launch::LaunchStatus& s) {
    LaunchStatus out;
    out.text = s.detail;
    out.target_id = s.server_id;
    // The pipeline's phases and the window's share their numbers.
    out.phase = static_cast<ui::LaunchPhase>(s.phase);
    for (std::size_t i = 0; i < 4; ++i)
        out.counters[i] = s.counters[i];
    out.wait_seconds = s.wait_seconds;
    return out;
}

namespace {

// The launch's environment made of the services, its mod fix answered
// through the service (to_launch::Answer) while the launch runs.
launch::LaunchServices launch_services_of(const SharedServices& services) {
    // Steam's status watch and the mods service are optional: without them their fields keep their
    // defaults.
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

// The fix's context; its answers come through the service (to_launch::
// Answer), which keeps their sender as launch_answers while the fix can ask.
FixContext fix_context_of(LaunchState& state, const LaunchPorts& ports,
                          const launch::LaunchServices& ls) {
    // ports.services must be set: it is dereferenced here and by each of the starts.
    const auto& services = *ports.services;
    FixContext fix;
    fix.steam = launch::fix_steam_of(ls);
    fix.steam_running = launch::steam_running_of(ls);
    fix.steam_notices = services.steam_notices;
    auto [answers_tx, answers_rx] = rt::channel<std::uint8_t>();
    // Replaces the sender of any earlier fix, so answers from now on reach only this one.
    state.launch_answers = std::move(answers_tx);
    fix.db = services.db;
    fix.mods = services.mods ? services.mods->mods_service() : nullptr;
    if (services.steam)
        fix.space_folder = services.steam->root;
    // Shared because the context is copied, into the environment's fix callback for one; every
    // copy then reads the same channel of answers.
    fix.answers = std::make_shared<rt::Receiver<std::uint8_t>>(std::move(answers_rx));
    fix.service = ports.launch;
    return fix;
}

std::shared_ptr<launch::ServicesLaunchEnv> launch_env_of(LaunchState& state,
                                                         const LaunchPorts& ports) {
    auto ls = launch_services_of(*ports.services);
    // The fix's context reads the services, so it is built before they are moved into the
    // environment.
    auto fix = fix_context_of(state, ports, ls);
    auto env = std::make_shared<launch::ServicesLaunchEnv>(std::move(ls));
    env->proc = ports.services->proc;
    // The callback keeps its own copy of the context, as it is called from the running task when
    // this function's locals are long gone.
    env->fix = [fix](launch::FixStep step) { return launch_mod_fix(fix, std::move(step)); };
    return env;
}

// The launch counts as running from now on, so that a second Launch waits
// for this one.
void mark_launch_started(LaunchState& state, std::int64_t target_id) {
    LaunchStatus first;
    first.target_id = target_id;
    first.phase = ui::LaunchPhase::CheckingMods;
    state.launch_status = first;
}

} // namespace

void start_server_launch(LaunchState& state, const LaunchPorts& ports, launch::LaunchInput input) {
    // Kept aside because the input is moved into the task before the function ends.
    const auto target_id = input.server.id;
    // A fresh token for each launch, held by both the input and the record, so that a cancel
    // through the record reaches this launch and not an earlier one.
    rt::CancelToken token;
    input.cancel = token;
    state.launch_token = token;
    auto env = launch_env_of(state, ports);

    // The sending ends go to the launch and the receiving ends to the forwarder, which therefore
    // stops once the launch lets go of its own.
    auto [status_tx, status_rx] = rt::channel<launch::LaunchStatus>();
    auto [summary_tx, summary_rx] = rt::channel<launch::SummaryRequest>();
    launch::LaunchChannels channels{std::move(status_tx), std::move(summary_tx)};
    // Set before the task is spawned, so the record shows a running launch without waiting for the
    // pipeline's first status.
    mark_launch_started(state, target_id);
    spawn_launch_task(ports, "launch_task",
                      server_launch_task(std::move(input), std::move(env), std::move(channels),
                                         std::move(status_rx), std::move(summary_rx),
                                         ports.services->db, ports.news, ports.launch));
}

void start_offline_launch(LaunchState& state, const LaunchPorts& ports,
                          launch::OfflineLaunchInput input) {
    // A reference into the input: the name, id and overlay are copied into the record before the
    // input is moved away.
    const auto& profile = input.profile;
    state.launched_profile = LaunchedProfile{profile.name, profile.id, profile.overlay};
    rt::CancelToken token;
    input.cancel = token;
    state.launch_token = token;
    auto env = launch_env_of(state, ports);

    auto [status_tx, status_rx] = rt::channel<launch::LaunchStatus>();
    auto [summary_tx, summary_rx] = rt::channel<launch::SummaryRequest>();
    launch::LaunchChannels channels{std::move(status_tx), std::move(summary_tx)};
    // An offline profile has no server id, so the target is an identity derived from the profile's
    // id.
    mark_launch_started(state, launch::offline_launch_identity(input.profile.id));
    spawn_launch_task(ports, "offline_launch_task",
                      offline_task(std::move(input), std::move(env), std::move(channels),
                                   std::move(status_rx), std::move(summary_rx), ports.news,
                                   ports.launch));
}

// Sets no cancel token and no first status: of the record, only the answers' sender changes here,
// and the task reports through the fix's context and the news.
void start_fix_download(LaunchState& state, const LaunchPorts& ports,
                        std::vector<launch::ModFixEntry> entries) {
    auto ls = launch_services_of(*ports.services);
    auto fix = fix_context_of(state, ports, ls);
    spawn_launch_task(ports, "mods_screen_download_task",
                      mods_screen_download_task(std::move(fix), std::move(entries), ports.news));
}

// Prepares the record as the download above does, but passes a server's id and name in place of a
// ready list of mods.
void start_update_mods(LaunchState& state, const LaunchPorts& ports, std::int64_t server_id,
                       std::string name) {
    auto ls = launch_services_of(*ports.services);
    auto fix = fix_context_of(state, ports, ls);
    spawn_launch_task(ports, "update_mods_task",
                      update_mods_task(std::move(fix), server_id, std::move(name), ports.news));
}

} // namespace tarnik::app
