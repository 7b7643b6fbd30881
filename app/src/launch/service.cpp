/*
 * Carries out launch commands on one LaunchServiceState. launch_dispatch visits each command with
 * Apply, whose overloads start work, pass on answers and cancels, or take in reported statuses and
 * fix tasks, and afterwards offers the resulting view to the watch. The starts all go through
 * take_start, where a null result means that nothing is started. Started work gets the service's
 * own sender among its ports, so its reports can come back as commands and change the record by
 * the same path as the user's requests.
 */
#include "app/src/launch/service.hpp"

#include "app/src/launch/launch_account.hpp"
#include "app/src/launch/launch_log.hpp"
#include "app/src/launch/start_launch.hpp"
#include "launch/src/fix_tasks.hpp"
#include "rt/src/log.hpp"
#include "rt/src/serve.hpp"

#include <spdlog/logger.h>

namespace tarnik::app {

namespace {

// Gathers what a started task needs from the service: the services it works with, the news sender,
// the way back to this service and the executor. The state keeps its own copies, so later starts
// can be given the same ones.
LaunchPorts launch_ports_of(const LaunchServiceState& state, SharedServicesValue services) {
    return LaunchPorts{std::move(services), state.news, state.own_sender, state.task_executor};
}

SharedServicesValue services_now(const LaunchServiceState& state) {
    return state.services ? state.services->borrow() : nullptr;
}

SettingsValue settings_now(const LaunchServiceState& state) {
    return state.settings ? state.settings->borrow() : nullptr;
}

void tell(const LaunchServiceState& state, LaunchNews news) {
    if (!state.news.send(news))
        launch_logger()->info("nothing follows the launch any more: a launch's news went nowhere");
}

// Counts the start and refuses it while a launch runs or a fix can ask, or
// before the services came; the services to start with when it may go
// ahead.
SharedServicesValue take_start(LaunchServiceState& state, LaunchStart what) {
    // Counted before either check, so a refused start also changes the view that launch_dispatch
    // offers afterwards.
    ++state.launch.starts_taken;
    if (launch_busy(state.launch)) {
        // The list refuses early on what it has seen, so this is a start
        // that crossed the watch on its way: the list shows the notice.
        launch_logger()->debug("a start waits for the launch under way");
        tell(state, LaunchNews{launch_news::Refused{what}});
        return nullptr;
    }
    auto services = services_now(state);
    // Unlike the refusal above, this case is only logged: no Refused news goes out, and the caller
    // gets the null pointer.
    if (!services)
        launch_logger()->warn("the launch can't start: the services haven't started");
    return services;
}

void take_status(LaunchServiceState& state, const launch::LaunchStatus& raw) {
    // The old status is replaced here, so the target_id told below is the one carried by the new
    // status, the one whose phase is None.
    const auto change = take_launch_status(state.launch, list_launch_status(raw));
    // The end goes to the followers as news of its own: the watch keeps
    // only the latest value, and the play time must be read after every end.
    if (change.ended)
        tell(state, LaunchNews{launch_news::Ended{state.launch.launch_status.target_id}});
}

struct Apply {
    LaunchServiceState& state;

    void operator()(to_launch::LaunchServer& c) {
        if (auto services = take_start(state, LaunchStart::Launch)) {
            // Held in a local because launch_account_of gets only a raw pointer; a null value
            // there gives the default account part. Reading it now makes the launch use the
            // settings in force at its start, not those from when the command was sent.
            const auto settings = settings_now(state);
            c.input.account = launch_account_of(settings.get());
            // Has to come before the next call, which moves services away.
            c.input.profiles = launch_profiles_of(*services);
            start_server_launch(state.launch, launch_ports_of(state, std::move(services)),
                                std::move(c.input));
        }
    }
    void operator()(to_launch::LaunchOffline& c) {
        if (auto services = take_start(state, LaunchStart::LaunchLocal)) {
            const auto settings = settings_now(state);
            c.input.account = launch_account_of(settings.get());
            c.input.profiles = launch_profiles_of(*services);
            start_offline_launch(state.launch, launch_ports_of(state, std::move(services)),
                                 std::move(c.input));
        }
    }
    void operator()(to_launch::FixDownload& c) {
        // Takes no account or profiles, since this start passes on only the mod entries; the same
        // busy check still applies, so a download can't begin beside a launch.
        if (auto services = take_start(state, LaunchStart::ModsScreenDownload))
            start_fix_download(state.launch, launch_ports_of(state, std::move(services)),
                               std::move(c.entries));
    }
    void operator()(to_launch::UpdateMods& c) {
        if (auto services = take_start(state, LaunchStart::UpdateMods))
            start_update_mods(state.launch, launch_ports_of(state, std::move(services)),
                              c.server_id, std::move(c.name));
    }
    // No busy check here or for Cancel: both are meant for work already under way, and do nothing
    // when the record holds no answers sender or no token.
    void operator()(to_launch::Answer& c) { answer_fix(state.launch, c.answer); }
    void operator()(to_launch::Cancel&) { cancel_launch(state.launch); }
    void operator()(launch_cmd::Status& c) { take_status(state, c.status); }
    void operator()(launch_cmd::FixBar& c) { take_fix_tasks(state.launch, std::move(c.tasks)); }
};

// The service's shape (rt/src/serve.hpp).
struct LaunchService {
    LaunchServiceState state;
    void handle(LaunchCommand command) { launch_dispatch(state, std::move(command)); }
};

} // namespace

const std::shared_ptr<spdlog::logger>& launch_logger() {
    // Created on the first call and kept from then on, so the returned reference stays valid for
    // callers.
    static const auto log = tarnik::log::get("tarnik::launch");
    return log;
}

LaunchServiceState make_launch_service_state(LaunchServiceInit init) {
    LaunchServiceState s;
    s.own_sender = std::move(init.own_sender);
    s.news = std::move(init.news);
    s.task_executor = std::move(init.task_executor);
    s.view = std::move(init.view);
    s.services = std::move(init.services);
    s.settings = std::move(init.settings);
    return s;
}

void launch_dispatch(LaunchServiceState& state, LaunchCommand command) {
    // The command is visited as an lvalue, which lets the overloads take it by non-const reference
    // and move its contents out; it must not be read after this.
    std::visit(Apply{state}, command);
    // Runs after every kind of command, so the overloads needn't publish their own changes;
    // without a view the state still advances.
    if (state.view)
        state.view->send_if_changed(launch_view_of(state.launch));
}

void spawn_launch_service(rt::Runtime& runtime, LaunchServiceInit init,
                          rt::Receiver<LaunchCommand> commands) {
    // The fallback must be filled in before init is moved into the state below.
    if (!init.task_executor)
        init.task_executor = runtime.executor();
    rt::spawn_serve(runtime, "launch_service", std::move(commands),
                    LaunchService{make_launch_service_state(std::move(init))});
}

} // namespace tarnik::app
