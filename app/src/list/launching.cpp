/*
 * Gathers what a launch needs from the list's state, sends it to the launch service and brings the
 * user's answer back to a launch that asks. Saved and one-time servers meet in start_launch_of,
 * which builds the input through launch_input_of; a mods update sends just an id and a name. Both
 * go out through send_launch_start, whose counter list_launch_busy compares with the count of
 * starts taken. Questions come the other way: launch_findings_arrived keeps a reply slot in
 * state.actions, and relay_answer carries what lands there to the launch.
 */
#include "app/src/list/launching.hpp"

#include "app/src/launch/command.hpp"
#include "app/src/launch/launch_findings.hpp"
#include "app/src/list/bar.hpp"
#include "app/src/list/dispatch.hpp"
#include "app/src/list/launch_summary.hpp"
#include "app/src/list/posts.hpp"
#include "app/src/list/rows.hpp"
#include "app/src/list/state.hpp"
#include "app/src/list/tasks.hpp"
#include "db/src/servers.hpp"
#include "rt/src/log.hpp"

#include <spdlog/logger.h>

namespace tarnik::app {

namespace asio = boost::asio;

namespace {

// Keeps 0, 1 and 2 and reads anything else as no override. The range is checked before narrowing,
// since 256 cast to eight bits would come out as a valid 0.
std::optional<std::uint8_t> stored_override(std::optional<std::int64_t> v) {
    if (!v || *v < 0 || *v > 2)
        return std::nullopt;
    return static_cast<std::uint8_t>(*v);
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

// Sends a start to the launch service, which counts as under way until the
// service's watch shows it taken.
void send_launch_start(ListState& state, LaunchCommand start) {
    if (!state.launch_link) {
        list_logger()->warn("the launch can't start: the launch service hasn't started");
        return;
    }
    if (!state.launch_link->sender.send(std::move(start))) {
        list_logger()->info("the launch service has stopped: a launch went nowhere");
        return;
    }
    // Counted only after a successful send: a start that was counted but never taken would keep
    // the sum ahead of starts_taken, and list_launch_busy would go on refusing launches.
    ++state.launch_starts_sent;
}

} // namespace

launch::SummaryAnswer summary_answer_of(const FindingsAnswer& a) {
    launch::SummaryAnswer out;
    out.password = a.text;
    out.remember = a.flag;
    // Any choice but 0 and 1 reads as no answer; launch_findings_arrived relies on this when it
    // sends 2 for a question it replaces.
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
    // A group id that matches nothing in state.groups leaves both group fields as they were, as
    // for a server without a group.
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
    // Flags outside 16 bits count as unknown: 0x10000 would otherwise be cut to 0 and read as no
    // flags at all.
    if (const auto& dlc = server.last_known.required_dlc_flags; dlc && *dlc >= 0 && *dlc <= 0xffff)
        s.last_dlc = static_cast<std::uint16_t>(*dlc);
    in.password = std::move(password);
    // The launch service gives it the account's part and the profiles
    // folders, from the settings in force.
    return in;
}

// The launch state lags behind a send, so the counters cover the gap: with 3 sent and 2 taken the
// list is busy even while state.launch still looks idle.
bool list_launch_busy(const ListState& state) {
    // More sent than taken: one of the list's starts is still on its way.
    return launch_busy(state.launch) || state.launch_starts_sent > state.launch.starts_taken;
}

void tell_launch_refused(ListState& state, const char* what) {
    list_logger()->info("a launch is under way; {} waits for it (LAUNCH-005)", what);
    post_list_notice(state, OutcomeKind::LaunchBusy, {});
}

// True means refused and the user already told, so the caller just returns.
bool refuse_second_launch(ListState& state, const char* what) {
    if (!list_launch_busy(state))
        return false;
    tell_launch_refused(state, what);
    return true;
}

// The two launches share the list's own notice; the Mods screen's download and the mods update
// each have their own way of telling.
void launch_refused(ListState& state, LaunchStart what) {
    switch (what) {
    case LaunchStart::Launch:
        tell_launch_refused(state, "Launch");
        return;
    case LaunchStart::LaunchLocal:
        tell_launch_refused(state, "Launch Local");
        return;
    case LaunchStart::ModsScreenDownload:
        mods_screen_download_refused();
        return;
    case LaunchStart::UpdateMods:
        update_mods_refused();
        return;
    }
}

namespace {

void start_launch_of(ListState& state, const db::SavedServer& server,
                     std::optional<std::string> password) {
    if (!state.services) {
        list_logger()->warn("the launch can't start: the services haven't started");
        return;
    }
    send_launch_start(state,
                      to_launch::LaunchServer{launch_input_of(state, server, std::move(password))});
}

} // namespace

// Doesn't check for a running launch itself. An id that is no longer listed is dropped silently.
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
    // Without a group id launch_input_of skips the group search, so no group's mod fix or
    // auto-launch choice reaches this launch.
    launch.server.group_id.reset();
    start_launch_of(state, launch.server, std::move(launch.password));
}

void start_update_mods(ListState& state, std::int64_t server_id, std::string name) {
    if (!state.services)
        return;
    send_launch_start(state, to_launch::UpdateMods{server_id, std::move(name)});
}

// Findings without a reply slot are dropped, as no launch could receive the answer.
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
    // The reply moves into the relay task, so the request shown below no longer holds it. The
    // panel's answer passes through two slots: prompt_reply to relay_answer, then the launch's own
    // reply.
    spawn_list_task(state, "launch_answer_task",
                    relay_answer(std::move(answer_rx), std::move(findings->request.reply)));
    show_launch_question(state, findings->request);
}

} // namespace tarnik::app
