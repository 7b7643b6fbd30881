#include "app/src/launch/mod_fix_tasks.hpp"

#include "app/src/launch/launch_log.hpp"
#include "db/src/servers_mods.hpp"
#include "launch/src/fix_tasks.hpp"
#include "mods/src/download_list.hpp"
#include "mods/src/service.hpp"
#include "mods/src/update.hpp"
#include "rt/src/log.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>

#include <spdlog/logger.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <utility>

namespace tarnik::app {

namespace asio = boost::asio;
using namespace boost::asio::experimental::awaitable_operators;

namespace {

asio::awaitable<mods::DownloadResult>
download_through_service(std::shared_ptr<mods::ModsService> svc, std::vector<std::uint64_t> ids,
                         rt::CancelToken cancel, rt::Sender<mods::DownloadEvent> events) {
    mods::UpdateRequest request;
    request.ids = std::move(ids);
    request.cancel = std::move(cancel);
    request.events = std::move(events);
    auto result = co_await mods::update_mods(std::move(svc), std::move(request));
    co_return result;
}

// The fix bar's statuses, up to the fix's final one.
// The part of a fix request that comes from the context: where mods go,
// Steam's state and the downloads through the mods service.
launch::ModFixRequest request_from(const FixContext& ctx) {
    launch::ModFixRequest request;
    request.space_folder = ctx.space_folder;
    request.steam = ctx.steam;
    request.steam_running = ctx.steam_running;
    request.steam_notices = ctx.steam_notices;
    request.download = [svc = ctx.mods](std::vector<std::uint64_t> ids, rt::CancelToken cancel,
                                        rt::Sender<mods::DownloadEvent> events) {
        return download_through_service(svc, std::move(ids), std::move(cancel), std::move(events));
    };
    return request;
}

asio::awaitable<void> forward_fix_bar(rt::Receiver<launch::ModFixStatus> status,
                                      rt::Sender<LaunchCommand> service) {
    bool told = false;
    for (;;) {
        auto s = co_await status.receive();
        if (!s)
            break;
        const bool last = s->phase == launch::ModFixPhase::Idle;
        auto record = std::make_shared<launch::FixTasks>(launch::fix_tasks(*s));
        // The fix goes on to its end (the shutdown stops its download); once
        // is enough to say that its bar has nowhere to go.
        if (!service.send(launch_cmd::FixBar{std::move(record)}) && !std::exchange(told, true))
            launch_logger()->info("the launch service has stopped: the fix bar went nowhere");
        if (last)
            break;
    }
}

} // namespace

asio::awaitable<launch::ModFixOutcome> launch_mod_fix(FixContext ctx, launch::FixStep step) {
    if (!ctx.mods) {
        launch_logger()->warn("the mods can't be fixed: the mods service hasn't started");
        co_return launch::ModFixOutcome::Stopped;
    }
    std::vector<std::uint64_t> ids;
    for (const auto& m : step.mods)
        ids.push_back(m.workshop_id);
    auto states = step.mods;
    auto entries =
        co_await launch::read_workshop_answers(ctx.db, std::move(ids), std::move(states));

    auto request = request_from(ctx);
    request.label = step.label;
    request.server_id = step.server_id;
    request.auto_launch = step.auto_launch;
    auto observe = step.observe;
    launch::ModFixObserver observer = [observe](const launch::ModFixStatus& s) {
        if (!observe)
            return;
        // The launch's download figures are the fix's task's.
        const auto fix = launch::fix_tasks(s).fix;
        const auto phase = s.phase == launch::ModFixPhase::Downloading
                               ? launch::LaunchPhase::Downloading
                               : launch::LaunchPhase::WaitingAnswer;
        observe(phase, static_cast<std::uint32_t>(fix.done), static_cast<std::uint32_t>(fix.total),
                static_cast<std::uint32_t>(fix.percent));
    };

    auto [status_tx, status_rx] = rt::channel<launch::ModFixStatus>();
    launch::ModFixChannels channels{std::move(status_tx), std::move(*ctx.answers)};
    auto fixing = launch::run_mod_fix(std::move(entries), request, channels, std::move(observer));
    auto forwarding = forward_fix_bar(std::move(status_rx), ctx.service);
    auto both = co_await (std::move(fixing) && std::move(forwarding));
    *ctx.answers = std::move(channels.answers);
    co_return both;
}

namespace {

const char* outcome_word(launch::ModFixOutcome outcome) {
    switch (outcome) {
    case launch::ModFixOutcome::GoOn:
        return "Launch";
    case launch::ModFixOutcome::Ready:
        return "Dismissed";
    case launch::ModFixOutcome::GoOnWithout:
        return "Skipped";
    case launch::ModFixOutcome::Stopped:
        break;
    }
    return "Cancelled";
}

// Hands the list's answers on to the fix and notes a Cancel among them: a
// dismissal ends the fix just as a Cancel does, and only the Cancel tells
// the Mods screen that its download was cancelled. Ends once the list has
// let go of the answers (the fix's last record hid the bar).
asio::awaitable<void> pass_fix_answers(rt::Receiver<std::uint8_t> from, rt::Sender<std::uint8_t> to,
                                       std::shared_ptr<std::atomic<bool>> cancelled) {
    for (;;) {
        auto answer = co_await from.receive();
        if (!answer)
            break;
        if (*answer == static_cast<std::uint8_t>(launch::FixAnswer::Cancel))
            cancelled->store(true);
        if (!to.send(*answer))
            break;
    }
}

} // namespace

asio::awaitable<void> mods_screen_download_task(FixContext ctx,
                                                std::vector<launch::ModFixEntry> entries,
                                                rt::NewsSender<LaunchNews> news) {
    if (!ctx.mods) {
        launch_logger()->warn("the mods can't be downloaded: the mods service hasn't started");
        // The empty record hides the bar and lets the list start another fix.
        if (!ctx.service.send(launch_cmd::FixBar{std::make_shared<launch::FixTasks>()}))
            launch_logger()->info("the launch service has stopped: the fix bar went nowhere");
        co_return;
    }
    auto request = request_from(ctx);
    request.nothing_to_launch = true;

    auto [status_tx, status_rx] = rt::channel<launch::ModFixStatus>();
    auto [fix_answers_tx, fix_answers_rx] = rt::channel<std::uint8_t>();
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    launch::ModFixChannels channels{std::move(status_tx), std::move(fix_answers_rx)};
    auto fixing = launch::run_mod_fix(std::move(entries), request, channels, {});
    auto forwarding = forward_fix_bar(std::move(status_rx), ctx.service);
    auto answering =
        pass_fix_answers(std::move(*ctx.answers), std::move(fix_answers_tx), cancelled);
    auto all = std::move(fixing) && std::move(forwarding) && std::move(answering);
    const auto outcome = co_await std::move(all);
    launch_logger()->info("the Mods screen's download ended end={}", outcome_word(outcome));
    if (outcome == launch::ModFixOutcome::Stopped && cancelled->load())
        (void)news.send(LaunchNews{launch_news::DownloadCancelled{}});
}

asio::awaitable<void> update_mods_task(FixContext ctx, std::int64_t server_id, std::string name,
                                       rt::NewsSender<LaunchNews> news) {
    // Unreadable mods or keys count as none: nothing to download then.
    std::vector<mods::ServerNeed> needs;
    auto stored = co_await db::load_server_mods(ctx.db, server_id);
    if (stored)
        needs = mods::server_needs_from_store(*stored);
    std::vector<std::string> keys;
    if (auto read = co_await db::load_server_keys(ctx.db, server_id))
        keys = std::move(*read);
    std::optional<std::vector<mods::ModState>> states;
    if (ctx.mods && !needs.empty()) {
        auto asking = mods::mods_status_of(*ctx.mods, std::move(needs), std::move(keys));
        states = co_await std::move(asking);
    }
    auto ids = mods::ids_to_download(states);
    if (ids.empty()) {
        launch_logger()->info("Update mods: nothing to download server={}", server_id);
        // The empty record hides the bar and lets the list start another fix.
        if (!ctx.service.send(launch_cmd::FixBar{std::make_shared<launch::FixTasks>()}))
            launch_logger()->info("the launch service has stopped: the fix bar went nowhere");
        co_return;
    }
    auto reading = launch::read_workshop_answers(ctx.db, std::move(ids), std::move(*states));
    auto entries = co_await std::move(reading);

    auto request = request_from(ctx);
    request.label = std::move(name);
    request.server_id = server_id;
    auto [status_tx, status_rx] = rt::channel<launch::ModFixStatus>();
    launch::ModFixChannels channels{std::move(status_tx), std::move(*ctx.answers)};
    auto fixing = launch::run_mod_fix(std::move(entries), request, channels, {});
    auto forwarding = forward_fix_bar(std::move(status_rx), ctx.service);
    auto both = std::move(fixing) && std::move(forwarding);
    const auto outcome = co_await std::move(both);
    launch_logger()->info("Update mods ended server={} end={}", server_id, outcome_word(outcome));
    if (rt::shutdown_token().is_cancelled())
        co_return;

    // The list shows the server's mods' new states and, after Launch, sends
    // the launch as a new start: the fix has ended (its last record went to
    // the launch service before this).
    const bool go_on = outcome == launch::ModFixOutcome::GoOn;
    if (!news.send(LaunchNews{launch_news::UpdateModsEnded{server_id, go_on}}))
        launch_logger()->info("nothing follows the launch any more: Update mods' end went "
                              "nowhere");
}

} // namespace tarnik::app
