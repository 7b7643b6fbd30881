/*
 * Runs the mod fix as a loop of passes: wait for Steam, measure the space, download, then judge
 * the outcomes. One ModFixStatus lives through the loop; download events and outcomes change it,
 * and it is sent out after each step. Answers come back on a single channel, read by whichever
 * step is waiting at that time. A pass with failures ends in an automatic retry or a question to
 * the user, and a retry takes just the failed mods. The whole body runs on its own strand, since
 * its concurrent parts share local state without locks.
 */
#include "launch/src/mod_fix.hpp"

#include "db/src/mods.hpp"
#include "rt/src/log.hpp"
#include "rt/src/own_strand.hpp"
#include "rt/src/runtime.hpp"
#include "steam-op/src/protocol.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <spdlog/logger.h>

#include <algorithm>
#include <map>

namespace tarnik::launch {

namespace asio = boost::asio;
using namespace boost::asio::experimental::awaitable_operators;

namespace {

const std::shared_ptr<spdlog::logger>& mod_fix_log() {
    static const auto log = tarnik::log::get("tarnik::launcher::fix");
    return log;
}

// The pointer goes into s.mods, so it holds only while that vector isn't resized. Null means the
// id isn't in the list, which callers have to check.
ModFixEntry* entry_of(ModFixStatus& s, std::uint64_t id) {
    for (auto& e : s.mods)
        if (e.id == id)
            return &e;
    return nullptr;
}

// The observer runs first, on the same status that is then sent. The result of the send is
// dropped, so a status nobody takes doesn't end the fix.
void publish(ModFixStatus& status, ModFixChannels& channels, const ModFixObserver& observer) {
    if (observer)
        observer(status);
    (void)channels.status.send(status);
}

// The order matters: a helper that never started has its own reason, and a failure without a code
// counts as a stopped helper. Several codes share one reason, such as NoAnswer and Stalled, which
// both give SteamStopped. The last return catches a value that has no case.
ModFixFailure failure_of(const mods::download_outcome::Failed& f) {
    using E = steam_op::ErrorCode;
    if (f.start_failed)
        return ModFixFailure::HelperNotStarted;
    if (!f.code)
        return ModFixFailure::HelperStopped;
    switch (*f.code) {
    case E::SteamNotRunning:
        return ModFixFailure::SteamNotRunning;
    case E::NoAnswer:
    case E::Stalled:
        return ModFixFailure::SteamStopped;
    case E::Refused:
        return ModFixFailure::SteamRefused;
    case E::NotInstalled:
        return ModFixFailure::NotInstalled;
    case E::BadRequest:
    case E::AttachFailed:
    case E::LibraryMissing:
        return ModFixFailure::HelperStopped;
    }
    return ModFixFailure::HelperStopped;
}

// Goes through the same order as failure_of but keeps the code's own name, so the log still tells
// apart codes that the window shows as one reason.
std::string failure_debug(const mods::download_outcome::Failed& f) {
    if (f.start_failed)
        return "HelperNotStarted";
    if (f.code)
        return std::string(steam_op::error_code_name(*f.code));
    return "HelperStopped";
}

struct MeasuredSpace {
    std::optional<std::uint64_t> free;
    std::string on;
};

// The disk query can block, so it runs through spawn_blocking and not on the fix's strand. An
// empty folder, a failed query or a job without a result gives no free space and an empty place,
// and the fix carries on without the figure.
asio::awaitable<MeasuredSpace> measure(std::filesystem::path folder) {
    if (folder.empty())
        co_return MeasuredSpace{};
    auto job = [folder = std::move(folder)]() -> MeasuredSpace {
        std::error_code ec;
        auto info = std::filesystem::space(folder, ec);
        if (ec)
            return {};
        return {info.available, folder.string()};
    };
    auto measured = co_await rt::spawn_blocking(std::move(job));
    co_return measured.value_or(MeasuredSpace{});
}

enum class PassEnd { Done, Cancelled };

// One pass: the download while its progress and the user's Cancel are read.
asio::awaitable<mods::DownloadResult> download_pass(std::vector<std::uint64_t> ids,
                                                    const ModFixRequest& request,
                                                    ModFixStatus& status, ModFixChannels& channels,
                                                    const ModFixObserver& observer,
                                                    bool& answers_open, bool& cancelled) {
    // Two coroutines share these locals: run fills result, while read shows the events and may
    // cancel. The token stays here because read needs it to stop the download that was started
    // with a copy of it.
    auto [events_tx, events_rx] = rt::channel<mods::DownloadEvent>();
    rt::CancelToken cancel;
    mods::DownloadResult result;
    // The sender is moved all the way into the download. The reader stops only at an empty event,
    // so a sender kept in this frame could hold the channel open and leave the pass waiting.
    auto run = [&, ids = std::move(ids),
                events = std::move(events_tx)]() mutable -> asio::awaitable<void> {
        auto sender = std::move(events);
        auto token = cancel;
        auto got = co_await request.download(std::move(ids), std::move(token), std::move(sender));
        result = std::move(got);
    };
    auto read = [&]() -> asio::awaitable<void> {
        for (;;) {
            std::optional<mods::DownloadEvent> event;
            // Once the answers have closed or Cancel was taken, only events are read. A closed
            // answer channel would otherwise keep winning the select, and the events would never
            // be reached.
            if (answers_open && !cancelled) {
                // The user's answers go first: a Cancel stops the download
                // before the events that are already queued are shown.
                auto got = co_await rt::select(channels.answers, events_rx);
                if (got.index() == 0) {
                    const auto answer = std::get<0>(got);
                    if (!answer) {
                        // A closed channel isn't taken as a Cancel here: the download goes on
                        // without the user.
                        answers_open = false;
                    } else if (*answer == static_cast<std::uint8_t>(FixAnswer::Cancel)) {
                        mod_fix_log()->info("the mod fix was cancelled server={}",
                                            request.server_id);
                        cancelled = true;
                        cancel.cancel();
                    }
                    // Answers other than Cancel have no meaning during a download and are dropped.
                    continue;
                }
                event = std::get<1>(std::move(got));
            } else {
                // After a Cancel the events are still read to their end, so the status follows
                // what the download does while it stops.
                event = co_await events_rx.receive();
            }
            if (!event)
                break;
            apply_download_progress(status, *event);
            publish(status, channels, observer);
        }
    };
    // A lambda's coroutine reaches its captures through the lambda object, so run and read must
    // stay alive as locals until the wait below is over.
    auto downloading = run();
    auto reading = read();
    // Waits for both sides: result is set when the download returns, and the events still queued
    // by then are applied before the outcomes are judged.
    co_await (std::move(downloading) && std::move(reading));
    co_return result;
}

// Reads answers until one stops the wait (Cancel, StopWaiting, or the
// channel closing), drops the others, then stops the wait.
asio::awaitable<void> watch_stop_answers(rt::Receiver<std::uint8_t>& answers,
                                         rt::CancelToken stop) {
    for (;;) {
        auto a = co_await answers.receive();
        if (!a || *a == static_cast<std::uint8_t>(FixAnswer::Cancel) ||
            *a == static_cast<std::uint8_t>(FixAnswer::StopWaiting))
            break;
    }
    // Reached also when the answer channel closes, so a fix whose user side is gone doesn't wait
    // for Steam without end.
    stop.cancel();
}

// Waits for Steam before a pass. When Steam is closed, or the account
// plays elsewhere, the user is asked: Retry waits again and may start
// Steam; Steam started outside meanwhile waits again without starting it.
// False when the fix is to stop.
asio::awaitable<bool> wait_for_steam_pass(const ModFixRequest& request, ModFixStatus& status,
                                          ModFixChannels& channels, const ModFixObserver& observer,
                                          bool no_start) {
    for (;;) {
        // Drops a report equal to the one before, so a wait that repeats itself doesn't flood the
        // status channel. It starts empty in each round, so the first report of a new wait is
        // shown even when it matches the last one of the old wait.
        std::optional<SteamWaitDetail> last;
        std::function<void(SteamWaitDetail)> report = [&](SteamWaitDetail d) {
            if (last == d)
                return;
            last = d;
            status.phase = ModFixPhase::WaitingForSteam;
            status.detail = static_cast<std::uint32_t>(d);
            publish(status, channels, observer);
        };
        rt::CancelToken stop;
        auto waiting = request.steam->wait(!no_start, std::move(report), stop);
        auto watching = watch_stop_answers(channels.answers, stop);
        auto waited = co_await (std::move(waiting) || std::move(watching));
        // The first side to finish cancels the other. If the answers finish first there is no
        // FixSteamEnd to read, and the round counts as Stopped.
        const auto end = waited.index() == 0 ? std::get<0>(waited) : FixSteamEnd::Stopped;
        if (end == FixSteamEnd::SignedIn)
            co_return true;
        if (end == FixSteamEnd::Stopped)
            co_return false;

        // Only Closed and PlayingElsewhere get this far. The phase stays WaitingForSteam, and the
        // detail tells the window which question it is.
        status.phase = ModFixPhase::WaitingForSteam;
        status.detail = static_cast<std::uint32_t>(end == FixSteamEnd::Closed
                                                       ? SteamWaitDetail::SteamClosed
                                                       : SteamWaitDetail::PlayingElsewhere);
        publish(status, channels, observer);
        auto answer = channels.answers.receive();
        auto started = request.steam->started();
        // Whichever comes first decides: an answer from the user, or Steam running again. A false
        // from started means that Steam can no longer be followed, so waiting on would have no
        // end.
        auto got = co_await (std::move(answer) || std::move(started));
        if (got.index() == 1) {
            if (!std::get<1>(got))
                co_return false;
            mod_fix_log()->info(
                "Steam was started outside Tarnik while the mod fix asked for it: it "
                "carries on");
            no_start = true;
            continue;
        }
        const auto a = std::get<0>(got);
        // Only Retry carries on. Another answer, or a closed channel, stops the fix.
        if (a && *a == static_cast<std::uint8_t>(FixAnswer::Retry)) {
            no_start = false;
            continue;
        }
        co_return false;
    }
}

// Request and channels are held by reference across every suspension, so the caller must keep them
// alive until the outcome is there. The mods are taken over into the status, which stays the full
// list even when a later pass downloads a few of them.
asio::awaitable<ModFixOutcome> fix_body(std::vector<ModFixEntry> mods, const ModFixRequest& request,
                                        ModFixChannels& channels, ModFixObserver observer) {
    ModFixStatus status;
    status.label = request.label;
    status.mods = std::move(mods);
    status.server_id = request.server_id;
    status.nothing_to_launch = request.nothing_to_launch;

    // Shows a phase and waits for one answer. A number above StopWaiting, such as 5, isn't a
    // FixAnswer and comes back empty, just like a closed channel; the callers then take their
    // fallback outcome.
    auto ask = [&](ModFixPhase phase) -> asio::awaitable<std::optional<FixAnswer>> {
        status.phase = phase;
        publish(status, channels, observer);
        auto a = co_await channels.answers.receive();
        if (!a || *a > static_cast<std::uint8_t>(FixAnswer::StopWaiting))
            co_return std::nullopt;
        co_return static_cast<FixAnswer>(*a);
    };
    // Each return in the loop below goes through here, so the last status sent has the phase Idle
    // whatever the outcome was.
    auto finish = [&](ModFixOutcome outcome) {
        status.phase = ModFixPhase::Idle;
        (void)channels.status.send(status);
        return outcome;
    };

    // The first pass takes every mod; later ones take what take_failed_mods gives back.
    std::vector<std::uint64_t> ids;
    for (const auto& e : status.mods)
        ids.push_back(e.id);
    std::uint32_t automatic_retries = 0;
    bool answers_open = true;
    // Set after Steam went away: the next wait asks the user rather than
    // starting Steam again.
    bool no_start = false;

    for (;;) {
        if (request.steam) {
            const bool go_on =
                co_await wait_for_steam_pass(request, status, channels, observer, no_start);
            if (!go_on)
                co_return finish(ModFixOutcome::Stopped);
        }
        // Measured anew for each pass, since an earlier pass may have used up space.
        auto space = co_await measure(request.space_folder);
        status.free_bytes = space.free;
        status.space_on = std::move(space.on);
        status.phase = ModFixPhase::Downloading;
        publish(status, channels, observer);

        bool cancelled = false;
        auto pass_ids = ids;
        auto result = co_await download_pass(std::move(pass_ids), request, status, channels,
                                             observer, answers_open, cancelled);

        std::optional<std::string> steam_away;
        for (const auto& [id, outcome] : result) { // a map: ascending ids
            auto* entry = entry_of(status, id);
            if (const auto* failed = std::get_if<mods::download_outcome::Failed>(&outcome)) {
                // The first such failure, the one with the lowest id, gives the notice its text.
                // The test comes before the entry check, so an outcome for an id outside the list
                // still counts as a sign that Steam went away.
                if (!steam_away && is_steam_gone_failure(*failed))
                    steam_away = failure_debug(*failed) + ": " + failed->message;
                if (!entry)
                    continue;
                mod_fix_log()->warn("a mod couldn't be downloaded id={} failure={} message={}", id,
                                    failure_debug(*failed), failed->message);
                entry->state = ModFixState::Failed;
                entry->failure = failure_of(*failed);
            } else if (entry) {
                // An earlier failure is cleared here, as this mod has since ended in another way.
                entry->failure = ModFixFailure::None;
                entry->state = std::holds_alternative<mods::download_outcome::Cancelled>(outcome)
                                   ? ModFixState::Cancelled
                                   : ModFixState::Done;
            }
        }
        if (steam_away && request.steam_notices) {
            // The watcher marks Steam as not reachable before the fix judges
            // the pass, so the wait that follows doesn't trust the logs.
            auto [applied_tx, applied_rx] = rt::oneshot<Unit>();
            steam_install::SteamNotice notice{*steam_away, std::move(applied_tx)};
            // The acknowledgement is awaited only if the notice was sent. Its value isn't used:
            // what matters is that the next wait for Steam starts after the watcher has dealt with
            // the notice.
            if (request.steam_notices->send(std::move(notice))) {
                auto applied = co_await applied_rx.receive();
                (void)applied;
            }
        }
        asio::steady_timer pause(co_await asio::this_coro::executor, request.settle);
        co_await pause.async_wait(asio::use_awaitable);

        // Checked before the failures: a cancelled fix stops even if every mod was done by then,
        // and it isn't retried.
        if (cancelled)
            co_return finish(ModFixOutcome::Stopped);
        // Looks at the full list and not just this pass's ids; mods finished in earlier passes are
        // still Done there.
        const bool any_failed = std::any_of(status.mods.begin(), status.mods.end(),
                                            [](auto& e) { return e.state == ModFixState::Failed; });
        if (!any_failed) {
            mod_fix_log()->info("the mod fix is done server={} mods={}", request.server_id,
                                status.mods.size());
            // The order decides when both flags are set: auto_launch wins, and neither flag leads
            // to a question.
            if (request.auto_launch)
                co_return finish(ModFixOutcome::GoOn);
            if (request.nothing_to_launch)
                co_return finish(ModFixOutcome::Ready);
            auto answer = co_await ask(ModFixPhase::AskReady);
            // Anything but Launch, a closed channel included, leaves the mods ready without
            // launching.
            co_return finish(answer == FixAnswer::Launch ? ModFixOutcome::GoOn
                                                         : ModFixOutcome::Ready);
        }
        // With Steam gone the failed mods wait for it, however often: that
        // wait may not start Steam, so it asks the user.
        const bool steam_gone = request.steam && request.steam_running && !request.steam_running();
        // With Steam still running, the counter limits the retries: passes one and two raise it to
        // 1 and 2, and a third failing pass asks the user. While Steam isn't running the limit
        // doesn't apply, because the wait before the next pass holds the loop.
        if (steam_gone || (steam_away && automatic_retries < 2)) {
            ++automatic_retries;
            mod_fix_log()->info("Steam went away during the mod fix: its mods wait for Steam, then "
                                "are tried again server={}",
                                request.server_id);
            ids = take_failed_mods(status);
            no_start = true;
            continue;
        }
        // Starts the count again, so a Retry from the user brings two more automatic retries.
        automatic_retries = 0;
        auto answer = co_await ask(ModFixPhase::AskFailed);
        if (answer == FixAnswer::Retry) {
            ids = take_failed_mods(status);
            // The user asked for this retry, so the wait may start Steam again.
            no_start = false;
            continue;
        }
        if (answer == FixAnswer::WithoutFailed)
            co_return finish(ModFixOutcome::GoOnWithout);
        co_return finish(ModFixOutcome::Stopped);
    }
}

} // namespace

// The stored answers only add sizes. If they can't be read, the entries are still made, just
// without a size. Negative sizes are left out, as the cast to unsigned would turn -1 into a huge
// number.
asio::awaitable<std::vector<ModFixEntry>>
read_workshop_answers(const db::DatabaseService& db, std::vector<std::uint64_t> ids,
                      std::vector<mods::ModState> states) {
    std::map<std::uint64_t, std::int64_t> sizes;
    auto items = co_await db::load_workshop_items(db);
    if (items)
        for (const auto& i : *items)
            if (i.found && i.file_size && *i.file_size >= 0)
                sizes[static_cast<std::uint64_t>(i.workshop_id)] = *i.file_size;
    std::vector<ModFixEntry> out;
    for (auto id : ids) {
        ModFixEntry e;
        e.id = id;
        e.name = std::to_string(id);
        // There is no break, so with several states for one id the last name that isn't empty
        // wins.
        for (const auto& s : states)
            if (s.workshop_id == id && !s.name.empty())
                e.name = s.name;
        if (auto it = sizes.find(id); it != sizes.end())
            e.size = static_cast<std::uint64_t>(it->second);
        out.push_back(std::move(e));
    }
    co_return out;
}

// Applies one event to the status without sending it. Failed and Cancelled aren't set here: they
// come from the pass's result. An event for an id outside the list changes no entry.
void apply_download_progress(ModFixStatus& status, const mods::DownloadEvent& event) {
    if (const auto* p = std::get_if<mods::download_event::Progress>(&event)) {
        status.current = p->id;
        if (auto* e = entry_of(status, p->id)) {
            e->bytes_done = p->bytes;
            // A total of 0 tells nothing, so the size known from before is kept.
            if (p->total != 0)
                e->size = p->total;
            e->state = ModFixState::Downloading;
        }
    } else if (const auto* i = std::get_if<mods::download_event::Settling>(&event)) {
        // A Settling event that comes after ItemDone must not take a finished mod back to
        // Installing.
        if (auto* e = entry_of(status, i->id); e && e->state != ModFixState::Done) {
            e->state = ModFixState::Installing;
            status.current = i->id;
        }
    } else if (const auto* d = std::get_if<mods::download_event::ItemDone>(&event)) {
        // Another mod may have become current by now: if 20 is downloading when 10 is done,
        // current stays 20.
        if (status.current == d->id)
            status.current.reset();
        if (auto* e = entry_of(status, d->id))
            e->state = ModFixState::Done;
    }
}

// Taking the ids also resets the entries, so a second call in a row gives an empty list. The size
// is kept, while bytes_done goes back to 0 for the new download.
std::vector<std::uint64_t> take_failed_mods(ModFixStatus& status) {
    std::vector<std::uint64_t> ids;
    for (auto& e : status.mods) {
        if (e.state != ModFixState::Failed)
            continue;
        ids.push_back(e.id);
        e.state = ModFixState::Queued;
        e.failure = ModFixFailure::None;
        e.bytes_done = 0;
    }
    return ids;
}

// A helper that didn't start says nothing about Steam. Refused counts only when the message
// contains "NoConnection"; another refusal is about the request and returns false at once. The
// other codes, and a failure without one, are decided by how the helper exited.
bool is_steam_gone_failure(const mods::download_outcome::Failed& f) {
    using E = steam_op::ErrorCode;
    if (f.start_failed)
        return false;
    if (f.code) {
        if (*f.code == E::SteamNotRunning || *f.code == E::AttachFailed)
            return true;
        if (*f.code == E::Refused)
            return f.message.find("NoConnection") != std::string::npos;
    }
    return f.exit && f.exit->kind == steam_op_client::HelperExit::Kind::NotAttached;
}

asio::awaitable<ModFixOutcome> run_mod_fix(std::vector<ModFixEntry> mods,
                                           const ModFixRequest& request, ModFixChannels& channels,
                                           ModFixObserver observer) {
    // Racing the progress and the answers loses nothing only on a strand.
    auto body = fix_body(std::move(mods), request, channels, std::move(observer));
    auto fixing = rt::on_own_strand(std::move(body));
    auto outcome = co_await std::move(fixing);
    co_return outcome;
}

} // namespace tarnik::launch
