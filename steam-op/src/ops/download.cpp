/*
 * Downloads a set of Workshop items by moving each entry through phases, from subscribing to
 * downloading to finished, with stopping or unsubscribing as the way out on a cancel. One loop
 * takes the controls, sleeps, runs Steam's callbacks, hands out the download results, polls each
 * entry and then checks for a stall. Each item ends with one event of its own, and the loop ends
 * when no entry is left unfinished. The helpers return false only when an event could not be
 * written, which ends the whole operation.
 */
#include "steam-op/src/ops/download.hpp"

#include "steam-op/src/log_line.hpp"
#include "steam-op/src/ops/item_event.hpp"
#include "steam-op/src/ops/operations.hpp"

#include <algorithm>

namespace tarnik::steam_op {

// True only if, of these five flags, the installed one alone is set: installed together with
// needs-update gives false. Flags outside the mask don't matter.
bool installed_and_idle(std::uint32_t flags) {
    constexpr std::uint32_t mask =
        item_legacy | item_installed | item_needs_update | item_downloading | item_download_pending;
    return (flags & mask) == item_installed;
}

// Without an expected time any install counts as current. With one, the install time must be known
// and not older: for an expected 100, 100 passes and 99 doesn't.
bool is_current(const DownloadEntry& e, const std::optional<InstallInfo>& install) {
    return !e.expect || (install && install->time >= *e.expect);
}

// Decides whether a cancel came too late because the wanted version is already in place. An
// expected time takes precedence over the baseline, and without install info the answer is false.
bool is_complete(const DownloadEntry& e, std::uint32_t flags,
                 const std::optional<InstallInfo>& install) {
    if (!installed_and_idle(flags) || !install)
        return false;
    if (e.expect)
        return install->time >= *e.expect;
    // Strictly newer, because the baseline is the install time from before the download: with a
    // baseline of 100, 100 is still the old version and 101 is the new one.
    if (e.baseline)
        return install->time > *e.baseline;
    return true;
}

namespace {

constexpr std::uint64_t subscribe_limit_s = 30;
constexpr std::uint64_t unsubscribe_limit_s = 3;
constexpr std::uint64_t stall_limit_s = 300;
constexpr std::uint64_t progress_every_ms = 250;
// After Steam reports a download as done, how long an older install time is
// given to change before the item fails.
constexpr std::uint64_t install_grace_s = 4;
constexpr std::uint64_t stop_quiet_s = 1;
constexpr std::uint64_t stop_limit_ms = 4500;

// Rounds down, so 1,999 ms gives 1, and gives 0 when `to` isn't after `from` instead of wrapping.
std::uint64_t whole_seconds(std::uint64_t from, std::uint64_t to) {
    return to > from ? (to - from) / 1000 : 0;
}

// Holds the state of one download run. The constructor records how things stood before anything
// was asked of Steam; run() then drives the entries, and the private steps change their phases.
class Download {
public:
    Download(OpContext& ctx, const std::vector<DownloadItem>& items) : ctx_(ctx) {
        // Sorted because the binary search below needs it.
        auto subscribed = ctx_.steam.subscribed_items();
        std::sort(subscribed.begin(), subscribed.end());
        for (const auto& item : items) {
            DownloadEntry e;
            e.id = item.id;
            e.expect = item.expect;
            e.was_subscribed = std::binary_search(subscribed.begin(), subscribed.end(), item.id);
            // Only an installed item gets a baseline. Without one, and without an expected time,
            // any idle install counts as complete.
            if (ctx_.steam.item_state(item.id) & item_installed)
                if (auto install = ctx_.steam.item_install_info(item.id))
                    e.baseline = install->time;
            entries_.push_back(std::move(e));
        }
    }

    // Any event that cannot be written ends the download at once.
    OpOutcome run() {
        last_progress_ = ctx_.clock.clock_now();
        std::uint64_t t = ctx_.clock.clock_now();
        // Items already subscribed go straight to the download; the others must have their
        // subscribe answered first. An item that is already current can finish right here, before
        // the first sleep.
        for (auto& e : entries_) {
            if (e.was_subscribed) {
                if (!start_item_download(e))
                    return outcome::StdoutClosed{};
            } else {
                e.phase = phase::Subscribing{ctx_.steam.subscribe_item(e.id), t};
            }
        }
        for (;;) {
            // Controls come before the check for the end, so a cancel queued during the last pass
            // still makes the outcome Cancelled. With an empty item list the check succeeds at
            // once.
            if (!take_controls())
                return outcome::StdoutClosed{};
            bool all_finished = std::all_of(entries_.begin(), entries_.end(), [](auto& e) {
                return e.template in<phase::Finished>();
            });
            if (all_finished) {
                // After a full cancel the operation ends as Cancelled even if some or all items
                // were finished; the item events tell how each one ended.
                if (full_cancel_)
                    return outcome::Cancelled{};
                return outcome::Done{};
            }
            ctx_.clock.clock_sleep(poll_interval_ms);
            ctx_.steam.run_callbacks();
            std::uint64_t now = ctx_.clock.clock_now();
            // Results are handed out before the entries are polled, so one delivered by this
            // pass's callbacks is used in the same pass. The stall check comes last, after any
            // progress of this pass has been noted.
            if (!take_results(now))
                return outcome::StdoutClosed{};
            for (auto& e : entries_)
                if (!poll_entry(e, now))
                    return outcome::StdoutClosed{};
            if (!check_stall(now))
                return outcome::StdoutClosed{};
        }
    }

private:
    // Each of these returns false when an event could not be written.

    bool write(const Event& ev) { return !ctx_.sink.write_event(ev); }

    // Ends one item only; the others go on. The message is logged before it is moved into the
    // event.
    bool fail_download_item(DownloadEntry& e, ErrorCode code, std::string message) {
        log_line("item " + std::to_string(e.id) + " failed: " + message);
        e.phase = phase::Finished{};
        return write(ev::ItemFailed{e.id, code, std::move(message)});
    }

    bool emit_item_cancelled(DownloadEntry& e, CancelOutcome outcome, bool unsubscribed) {
        e.phase = phase::Finished{};
        return write(ev::ItemCancelled{e.id, outcome, unsubscribed});
    }

    bool emit_item(DownloadEntry& e) {
        e.phase = phase::Finished{};
        return write(build_item_event(ctx_.steam, e.id, true));
    }

    // Finishes the item at once if it is current, otherwise starts its download or fails it. State
    // and install info are read before Steam is asked, so the decision rests on how things were
    // before the request.
    bool start_item_download(DownloadEntry& e) {
        std::uint32_t flags = ctx_.steam.item_state(e.id);
        auto install = ctx_.steam.item_install_info(e.id);
        bool current = installed_and_idle(flags) && is_current(e, install);
        // Asked in both cases: Steam may still hold a newer version.
        bool accepted = ctx_.steam.download_item(e.id);
        if (current) {
            if (!accepted)
                log_line("item " + std::to_string(e.id) +
                         " is current; Steam declined DownloadItem for it");
            return emit_item(e);
        }
        if (accepted) {
            e.phase = phase::Downloading{};
            return true;
        }
        return fail_download_item(
            e, ErrorCode::Refused,
            "Steam wouldn't start the download (DownloadItem returned false)");
    }

    bool take_controls() {
        while (auto c = ctx_.controls.poll_control()) {
            std::uint64_t now = ctx_.clock.clock_now();
            switch (c->kind) {
            case Control::Kind::Cancel:
            case Control::Kind::Closed:
                // Later full cancels are dropped, so the first one's time stands and no entry is
                // cancelled twice; the rest of the queue is still read.
                if (full_cancel_)
                    break;
                log_line(c->kind == Control::Kind::Cancel ? "cancel (Cancel)" : "cancel (Closed)");
                full_cancel_ = now;
                // Passing true lets updates be stopped together, since none of them is meant to go
                // on.
                for (auto& e : entries_)
                    if (!cancel_download_item(e, now, true))
                        return false;
                break;
            case Control::Kind::CancelItem: {
                auto it = std::find_if(entries_.begin(), entries_.end(),
                                       [&](const DownloadEntry& e) { return e.id == c->id; });
                if (it == entries_.end()) {
                    log_line("ignored a cancel of item " + std::to_string(c->id) +
                             ", which isn't in this download");
                } else if (!full_cancel_ && !cancel_download_item(*it, now, false)) {
                    return false;
                }
                break;
            }
            case Control::Kind::Done:
                log_line("ignored done: only authticket waits for it");
                break;
            }
        }
        return true;
    }

    // Starts the cancel of one entry or settles it at once. An item that was subscribed beforehand
    // is stopped by suspending downloads and keeps its subscription; one subscribed by this run is
    // unsubscribed again. `whole` says that every item is being cancelled.
    bool cancel_download_item(DownloadEntry& e, std::uint64_t now, bool whole) {
        if (!e.active())
            return true;
        std::uint32_t flags = ctx_.steam.item_state(e.id);
        auto install = ctx_.steam.item_install_info(e.id);
        // Nothing is left to stop, so the item is reported as finished and its subscription is
        // kept.
        if (is_complete(e, flags, install))
            return emit_item_cancelled(e, CancelOutcome::Finished, false);
        if (e.was_subscribed) {
            // An update of an installed item: Steam can only stop all of the
            // app's Workshop downloads, not one.
            bool others = std::any_of(entries_.begin(), entries_.end(),
                                      [&](const auto& o) { return &o != &e && o.active(); });
            // Suspending would also halt the other active items, so the cancel is answered with
            // StillDownloading and this run stops following the item. Once no other entry is
            // active, a single cancel may suspend.
            if (others && !whole) {
                log_line("item " + std::to_string(e.id) +
                         ": Steam has no per-item cancel for an update while others download");
                return emit_item_cancelled(e, CancelOutcome::StillDownloading, false);
            }
            // Several entries may be stopped in one run, but the suspend call is made once.
            if (!suspended_) {
                log_line("suspending Steam's Workshop downloads");
                ctx_.steam.suspend_downloads(true);
                suspended_ = true;
            }
            // Both times start at now: the first moves whenever the download info changes, the
            // second stays fixed for the overall limit.
            e.phase = phase::Stopping{ctx_.steam.item_download_info(e.id), now, now};
            return true;
        }
        // A subscribe still unanswered is abandoned.
        e.phase = phase::Unsubscribing{ctx_.steam.unsubscribe_item(e.id), now};
        return true;
    }

    bool take_results(std::uint64_t now) {
        for (auto& [id, result] : ctx_.steam.take_download_results()) {
            auto it = std::find_if(entries_.begin(), entries_.end(),
                                   [&](const DownloadEntry& e) { return e.id == id; });
            if (it == entries_.end()) {
                log_line("DownloadItemResult for item " + std::to_string(id) +
                         ", which isn't in this download");
                continue;
            }
            last_progress_ = now;
            // Only an entry that is downloading fails here. In other phases the result is stored,
            // so a success that arrives while the subscribe is unanswered still counts once the
            // entry is downloading.
            if (!result.ok() && it->in<phase::Downloading>()) {
                if (!fail_download_item(*it, ErrorCode::Refused,
                                        "Steam's download failed: " + result.error()))
                    return false;
                continue;
            }
            it->result = std::move(result);
            // Start of the grace period that poll_downloading gives an outdated install time.
            it->result_time = now;
        }
        return true;
    }

    bool poll_entry(DownloadEntry& e, std::uint64_t now) {
        if (auto* s = std::get_if<phase::Subscribing>(&e.phase))
            return poll_subscribing(e, *s, now);
        if (e.in<phase::Downloading>())
            return poll_downloading(e, now);
        if (e.in<phase::Stopping>() || e.in<phase::Unsubscribing>())
            return poll_cancelling(e, now);
        return true;
    }

    // The phase is taken by value because start_item_download and fail_download_item replace
    // e.phase, which would destroy the object a reference pointed to.
    bool poll_subscribing(DownloadEntry& e, phase::Subscribing s, std::uint64_t now) {
        auto answer = ctx_.steam.take_call_result(s.request);
        if (!answer) {
            // The answer is looked for first, so one that arrives just as the limit is reached is
            // still accepted.
            if (whole_seconds(s.at, now) >= subscribe_limit_s)
                return fail_download_item(e, ErrorCode::NoAnswer,
                                          "Steam didn't answer the subscribe within 30 s");
            return true;
        }
        if (!answer->ok())
            return fail_download_item(e, ErrorCode::Refused,
                                      "Steam refused the subscribe: " + answer->error());
        // A subscribe answered late doesn't use up the stall time of the download that follows.
        last_progress_ = now;
        return start_item_download(e);
    }

    // Notes progress, reports byte counts and finishes the item. Finishing takes both a successful
    // result from Steam and flags that show the item installed and idle; either alone keeps it
    // waiting.
    bool poll_downloading(DownloadEntry& e, std::uint64_t now) {
        std::uint32_t flags = ctx_.steam.item_state(e.id);
        auto info = ctx_.steam.item_download_info(e.id);
        // Any change in the byte counts or the state flags counts as progress and restarts the
        // stall time for the whole run.
        if (!e.seen_info || *e.seen_info != info || e.seen_state != flags) {
            e.seen_info = info;
            e.seen_state = flags;
            last_progress_ = now;
        }
        if (info) {
            std::pair<std::uint64_t, std::uint64_t> pair{info->bytes, info->total};
            // The first counts go out at once, later ones only if they changed and 250 ms have
            // passed. With passes 100 ms apart, a steady download is reported about every 300 ms.
            // Counts held back are compared again on the next pass, because last_sent changes only
            // after a write.
            bool due = !e.last_sent_time ||
                       (pair != e.last_sent && now - *e.last_sent_time >= progress_every_ms);
            if (due) {
                if (!write(ev::Progress{e.id, info->bytes, info->total}))
                    return false;
                e.last_sent = pair;
                e.last_sent_time = now;
            }
        }
        if (!e.result || !e.result->ok() || !installed_and_idle(flags))
            return true;
        auto install = ctx_.steam.item_install_info(e.id);
        // Without an expected time the item is finished at this point, whatever its install time.
        if (e.expect && (!install || install->time < *e.expect)) {
            // Compared in whole seconds with <=, so the wait lasts until 5,000 ms after the
            // result: 4,999 ms still counts as 4.
            if (whole_seconds(e.result_time, now) <= install_grace_s)
                return true;
            std::string have = install ? std::to_string(install->time) : "none";
            return fail_download_item(e, ErrorCode::NotInstalled,
                                      "Steam finished the download, but the installed version (" +
                                          have + ") is older than expected (" +
                                          std::to_string(*e.expect) + ")");
        }
        return emit_item(e);
    }

    // Follows an entry that is unsubscribing or stopping until it can be reported. Both ways have
    // a time limit, so a silent Steam can't keep a cancel open.
    bool poll_cancelling(DownloadEntry& e, std::uint64_t now) {
        std::uint32_t flags = ctx_.steam.item_state(e.id);
        auto install = ctx_.steam.item_install_info(e.id);
        bool complete = is_complete(e, flags, install);
        if (auto* u = std::get_if<phase::Unsubscribing>(&e.phase)) {
            auto answer = ctx_.steam.take_call_result(u->request);
            std::string message;
            // No answer is waited for up to 3 s. A late or refused unsubscribe leaves the item
            // subscribed, and it is then reported as finished or still downloading by what is
            // installed.
            if (!answer) {
                if (whole_seconds(u->at, now) < unsubscribe_limit_s)
                    return true;
                message = "Steam didn't answer the unsubscribe";
            } else if (answer->ok()) {
                return emit_item_cancelled(e, CancelOutcome::Cancelled, true);
            } else {
                message = "Steam refused the unsubscribe: " + answer->error();
            }
            log_line("item " + std::to_string(e.id) + ": " + message + "; it stays subscribed");
            return emit_item_cancelled(
                e, complete ? CancelOutcome::Finished : CancelOutcome::StillDownloading, false);
        }
        auto& s = std::get<phase::Stopping>(e.phase);
        auto info = ctx_.steam.item_download_info(e.id);
        // Byte counts that still move mean the download hasn't stopped, so the quiet time starts
        // again.
        if (info != s.snapshot) {
            s.snapshot = info;
            s.changed_at = now;
        }
        // Checked before the quiet test, since a download that ran to its end is quiet too and
        // would be reported as cancelled.
        if (complete)
            return emit_item_cancelled(e, CancelOutcome::Finished, false);
        // Stopped means that the downloading flag is off and the counts stood still for 1 s:
        // cancelled at 10,000 ms with no change since, the item is reported from 11,000 ms on.
        if (!(flags & item_downloading) && whole_seconds(s.changed_at, now) >= stop_quiet_s)
            return emit_item_cancelled(e, CancelOutcome::Cancelled, false);
        // If neither happened within 4.5 s of the cancel, the item is given up as still
        // downloading.
        if (now - s.cancelled_at > stop_limit_ms)
            return emit_item_cancelled(e, CancelOutcome::StillDownloading, false);
        return true;
    }

    // The stall time is shared: progress on one item keeps all of them alive, and when it runs out
    // every active entry fails together. After a full cancel the shorter limits of the cancel
    // phases apply instead.
    bool check_stall(std::uint64_t now) {
        if (full_cancel_ || whole_seconds(last_progress_, now) < stall_limit_s)
            return true;
        for (auto& e : entries_)
            if (e.active() &&
                !fail_download_item(e, ErrorCode::Stalled, "Steam made no progress for 5 minutes"))
                return false;
        return true;
    }

    OpContext& ctx_;
    std::vector<DownloadEntry> entries_;
    // Operation time of the last sign of progress from any item, in milliseconds.
    std::uint64_t last_progress_ = 0;
    // Time of the first Cancel or Closed; having a value is what marks the run as cancelled.
    std::optional<std::uint64_t> full_cancel_;
    bool suspended_ = false;
};

} // namespace

// The entries and their phases live only for this call, so nothing carries over to another run.
OpOutcome run_download(OpContext& ctx, const std::vector<DownloadItem>& items) {
    Download d(ctx, items);
    return d.run();
}

} // namespace tarnik::steam_op
