/*
 * Downloads a batch of mods by running the Steam helper once per attempt and turning its reports
 * into one outcome per item id. Each round drops items already asked to be cancelled, starts the
 * helper and feeds its events to forward_download_progress, which files an id either as an outcome
 * or as a retry. Ids left unreported are filled in from how the operation ended, and the retries
 * make up the next round. Installed folders are watched for calm only after the last round. All
 * rounds share one Batch, and the coroutine working on it runs on its own strand.
 */
#include "mods/src/download.hpp"

#include "rt/src/channel.hpp"
#include "rt/src/log.hpp"
#include "rt/src/own_strand.hpp"
#include "rt/src/runtime.hpp"
#include "steam-op-client/src/client.hpp"
#include "steam-op-client/src/steam_op.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <set>
#include <sys/stat.h>

namespace tarnik::mods {

namespace fs = std::filesystem;
namespace asio = boost::asio;
namespace ev = steam_op::ev;
namespace sc = steam_op_client;
using namespace asio::experimental::awaitable_operators;
using steam_op::ErrorCode;

namespace {

const std::shared_ptr<spdlog::logger>& download_log() {
    // Looked up once, on the first call, then handed out by reference.
    static const auto log = tarnik::log::get("tarnik_mods::download");
    return log;
}

// A failure that another run may cure. When no run is left, its three values go into a
// download_outcome::Failed. The code stays empty when the helper gave none, as for an item it
// never reported.
struct Retry {
    std::optional<ErrorCode> code;
    std::string message;
    std::optional<sc::HelperExit> exit;
};

// Failures of a single item worth another run; any other code is final when it is reported.
bool retryable(ErrorCode c) {
    return c == ErrorCode::Refused || c == ErrorCode::NoAnswer || c == ErrorCode::NotInstalled;
}

// The batch's working state.
struct Batch {
    DownloadJob job;
    // Final results. record and set_retry each clear the other map, so an id is never in both this
    // one and retry.
    std::map<std::uint64_t, DownloadOutcome> outcomes;
    // Items whose latest run failed but may be repeated. An id's entry is erased when its next run
    // starts, or the old failure would count as a report from the new run.
    std::map<std::uint64_t, Retry> retry;
    // Kept across runs, so an item cancelled during one run is dropped before the next even if its
    // failure was retryable.
    std::set<std::uint64_t> cancel_requested;
    // The ids of the current run; item events for other ids are ignored.
    std::set<std::uint64_t> in_run;

    // A send nobody receives is only traced, so the batch carries on after its listener has gone.
    void send(DownloadEvent e) const {
        if (!job.events.send(std::move(e)))
            download_log()->trace("download progress with nobody listening");
    }
    void record(std::uint64_t id, DownloadOutcome o) {
        retry.erase(id);
        outcomes[id] = std::move(o);
    }
    // The latest report wins: a retryable failure displaces an outcome filed earlier, just as
    // record displaces a retry.
    void set_retry(std::uint64_t id, Retry r) {
        outcomes.erase(id);
        retry[id] = std::move(r);
    }
    // Speaks for the current run alone, because an id enters a run with neither an outcome nor a
    // retry entry.
    bool settled_in_run(std::uint64_t id) const { return outcomes.count(id) || retry.count(id); }
};

// One helper event; true when it ends the helper's run.
bool forward_download_progress(Batch& b, const steam_op::Event& e) {
    return std::visit(
        [&](const auto& x) -> bool {
            using E = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<E, ev::Attached>) {
                b.send(download_event::Attached{});
            } else if constexpr (std::is_same_v<E, ev::Progress>) {
                if (b.in_run.count(x.id))
                    b.send(download_event::Progress{x.id, x.bytes, x.total});
            } else if constexpr (std::is_same_v<E, ev::Item>) {
                if (!b.in_run.count(x.id))
                    return false;
                // The state is a list of words, so installed may be one among several.
                const bool installed =
                    std::find(x.state.begin(), x.state.end(), steam_op::ItemStateWord::Installed) !=
                    x.state.end();
                if (installed) {
                    // Sent as soon as Steam is done with the item; run_batch sends it again for
                    // the same id after the wait for its folder.
                    b.send(download_event::ItemDone{x.id});
                    b.record(x.id, download_outcome::Installed{x.folder, x.size, x.installed});
                } else {
                    b.record(x.id, download_outcome::Failed{
                                       ErrorCode::NotInstalled,
                                       "Steam reported the item finished but not installed",
                                       false,
                                       {}});
                }
            } else if constexpr (std::is_same_v<E, ev::ItemFailed>) {
                if (!b.in_run.count(x.id))
                    return false;
                // A retryable failure only parks the item; run_batch decides after the run whether
                // an attempt is left.
                if (retryable(x.code))
                    b.set_retry(x.id, Retry{x.code, x.message, {}});
                else
                    b.record(x.id, download_outcome::Failed{x.code, x.message, false, {}});
            } else if constexpr (std::is_same_v<E, ev::ItemCancelled>) {
                if (b.in_run.count(x.id))
                    b.record(x.id, download_outcome::Cancelled{x.outcome});
            } else if constexpr (std::is_same_v<E, ev::Dlc> || std::is_same_v<E, ev::Appdir> ||
                                 std::is_same_v<E, ev::Ticket>) {
                // The kind only: a ticket is a secret.
                download_log()->debug("download: ignoring {}", steam_op::event_word(e));
            } else {
                return true; // done, cancelled, error
            }
            return false;
        },
        e);
}

// Why wait_next returned. item means something only for ItemCancel, and event is filled only for
// Event; the two Gone kinds say that a channel has closed.
struct Woke {
    enum class Kind { Cancel, ItemCancel, CancelsGone, Event, EventsGone } kind;
    std::uint64_t item = 0;
    std::optional<steam_op::Event> event;
};

Woke from_event(std::optional<steam_op::Event> e) {
    if (!e)
        return Woke{Woke::Kind::EventsGone, 0, std::nullopt};
    return Woke{Woke::Kind::Event, 0, std::move(e)};
}

Woke from_cancel(std::optional<std::uint64_t> id) {
    if (!id)
        return Woke{Woke::Kind::CancelsGone, 0, std::nullopt};
    return Woke{Woke::Kind::ItemCancel, *id, std::nullopt};
}

// Waits for the first of: the batch cancelled (when watched), an item
// cancel (when watched), the helper's next event.
asio::awaitable<Woke> wait_next(sc::SteamOp& op, const rt::CancelToken* token,
                                rt::Receiver<std::uint64_t>* cancels) {
    // The item cancels and the events are two channels: one select takes
    // from either, where two receives raced against each other could drop
    // one.
    if (token && cancels) {
        auto a = token->cancelled();
        auto ce = rt::select(*cancels, op.events);
        // The first side to finish wins and the other is cancelled. Index 0 is the batch cancel;
        // index 1 holds the select's own variant, where 0 is an item cancel and 1 a helper event.
        auto got = co_await (std::move(a) || std::move(ce));
        if (got.index() == 0)
            co_return Woke{Woke::Kind::Cancel, 0, std::nullopt};
        auto taken = std::get<1>(std::move(got));
        if (taken.index() == 0)
            co_return from_cancel(std::get<0>(std::move(taken)));
        // The select takes from op.events directly rather than through next_event, so what it took
        // is passed to took_event here.
        co_return from_event(sc::took_event(op, std::get<1>(std::move(taken))));
    }
    if (token) {
        auto a = token->cancelled();
        auto e = sc::next_event(op);
        auto got = co_await (std::move(a) || std::move(e));
        if (got.index() == 0)
            co_return Woke{Woke::Kind::Cancel, 0, std::nullopt};
        co_return from_event(std::get<1>(std::move(got)));
    }
    if (cancels) {
        auto got = co_await rt::select(*cancels, op.events);
        if (got.index() == 0)
            co_return from_cancel(std::get<0>(std::move(got)));
        co_return from_event(sc::took_event(op, std::get<1>(std::move(got))));
    }
    // Reached once the batch cancel has been sent and item cancels are closed or were never given:
    // only the helper can end this wait.
    auto e = co_await sc::next_event(op);
    co_return from_event(std::move(e));
}

std::string seconds_text(std::chrono::milliseconds d) {
    // Whole seconds, rounded down: 600000 ms gives "600s".
    return fmt::format("{}s", std::chrono::duration_cast<std::chrono::seconds>(d).count());
}

// Waits until the folder has been unchanged for the quiet time.
asio::awaitable<Result<void, std::string>> settle(fs::path folder, rt::Clock& clock,
                                                  std::chrono::milliseconds quiet,
                                                  std::chrono::milliseconds limit) {
    // Two time scales are in use: now() for the deadline and the sleep, unix_ms() for comparing
    // with file times.
    const auto deadline = clock.now() + limit;
    for (;;) {
        auto look = [folder] { return newest_change_time(folder); };
        // Walking a large folder blocks, so it is done off the coroutine's thread.
        auto newest = co_await rt::spawn_blocking(std::move(look));
        // The result has three layers: no value when the job was lost, then the walk's own error,
        // then an empty time when the folder holds nothing, which counts as settled.
        if (!newest)
            co_return err(std::string(
                "reading the mod's files failed: the blocking job ended without a result"));
        if (!*newest)
            co_return err(newest->error().message());
        if (!newest->value())
            co_return Result<void, std::string>{};
        const auto& ts = *newest->value();
        // Brought to milliseconds to match the clock: 100 s and 250000000 ns become 100250.
        const std::int64_t newest_ms = static_cast<std::int64_t>(ts.tv_sec) * 1000 +
                                       static_cast<std::int64_t>(ts.tv_nsec) / 1'000'000;
        const std::int64_t now_ms = clock.unix_ms();
        // A time ahead of the clock gives no usable age, and waiting for the clock to catch up
        // could take far longer than the quiet time, so the folder counts as settled.
        if (newest_ms > now_ms)
            co_return Result<void, std::string>{};
        const auto calm = std::chrono::milliseconds(now_ms - newest_ms);
        if (calm >= quiet)
            co_return Result<void, std::string>{};
        // Tested after the calm check, so a folder that has just become quiet passes even at the
        // deadline.
        if (clock.now() >= deadline)
            co_return err(fmt::format("{} was still being written after {}", folder.string(),
                                      seconds_text(limit)));
        // Sleeps just the missing part: with quiet at 5 s and the last change 2 s ago, 3 s. If
        // nothing is written meanwhile, the next look finds the folder calm; a newer change starts
        // the count afresh.
        const auto until = clock.now() + (quiet - calm);
        co_await clock.sleep_until(until);
    }
}

asio::awaitable<DownloadResult> run_batch(DownloadJob job) {
    Batch b{std::move(job), {}, {}, {}, {}};
    auto& j = b.job;
    if (!j.clock)
        j.clock = rt::system_clock();
    std::vector<steam_op::DownloadItem> pending = j.items;
    // At least one run is made, even for attempts = 0.
    const std::uint32_t last = std::max<std::uint32_t>(j.attempts, 1);
    bool watch_cancels = j.item_cancels.has_value();

    for (std::uint32_t attempt = 1; attempt <= last && !pending.empty(); ++attempt) {
        // Takes the cancels that queued up while no run was waiting on the channel, without
        // blocking, so that they apply before the helper is started again.
        while (watch_cancels) {
            auto id = j.item_cancels->try_receive();
            if (!id)
                break;
            b.cancel_requested.insert(*id);
        }
        std::erase_if(pending, [&](const steam_op::DownloadItem& item) {
            if (!b.cancel_requested.count(item.id))
                return false;
            b.record(item.id, download_outcome::Cancelled{steam_op::CancelOutcome::Cancelled});
            return true;
        });
        // On a batch cancel the items stay in pending; the loops after the rounds give them their
        // outcome.
        if (pending.empty() || j.cancel.is_cancelled())
            break;

        std::vector<std::uint64_t> ids;
        for (const auto& item : pending) {
            ids.push_back(item.id);
            b.retry.erase(item.id);
        }
        b.in_run = std::set<std::uint64_t>(ids.begin(), ids.end());
        // Sent before the helper starts, so a listener sees the attempt even when the start then
        // fails.
        b.send(download_event::Attempt{ids, attempt});

        steam_op::Request request = steam_op::req::Download{pending};
        // Stands as the result when the job has no helper, so both cases share the failure path
        // below.
        Result<sc::SteamOp, sc::SteamOpError> started =
            err(sc::SteamOpError{sc::SteamOpError::Kind::Start, "no Steam helper is set up"});
        if (j.helper) {
            auto start = sc::start_steam_op(j.helper, std::move(request));
            started = co_await std::move(start);
        }
        if (!started) {
            const auto text = started.error().display();
            // A helper that can't be started is not tried again: the ids get outcomes instead of
            // retries, which leaves pending empty and ends the rounds.
            for (auto id : ids)
                b.record(id, download_outcome::Failed{std::nullopt, text, true, {}});
        } else {
            sc::SteamOp op = std::move(started).value();
            bool cancel_sent = false;
            for (;;) {
                // Once cancelled, the token stays so. Watching it further would wake the loop
                // again and again instead of letting the helper's last events through.
                const rt::CancelToken* token = cancel_sent ? nullptr : &j.cancel;
                auto* cancels = watch_cancels ? &*j.item_cancels : nullptr;
                auto woke = co_await wait_next(op, token, cancels);
                if (woke.kind == Woke::Kind::Cancel) {
                    // The run isn't abandoned here. The loop reads on until the helper's closing
                    // event, so items that finished before the cancel took hold keep their real
                    // outcome.
                    cancel_sent = true;
                    auto line = sc::send_cancel_line(op, steam_op::Control{});
                    auto sent = co_await std::move(line);
                    if (!sent)
                        download_log()->debug("couldn't send cancel, the operation has ended: {}",
                                              sent.error());
                } else if (woke.kind == Woke::Kind::ItemCancel) {
                    // Remembered even when no line is sent, for instance for an item outside this
                    // run.
                    b.cancel_requested.insert(woke.item);
                    // An item parked for retry has no outcome yet, so it still gets its cancel
                    // line.
                    if (b.in_run.count(woke.item) && !b.outcomes.count(woke.item)) {
                        steam_op::Control c{steam_op::Control::Kind::CancelItem, woke.item};
                        auto line = sc::send_cancel_line(op, c);
                        auto sent = co_await std::move(line);
                        if (!sent)
                            download_log()->debug("couldn't send an item cancel: {}", sent.error());
                    }
                } else if (woke.kind == Woke::Kind::CancelsGone) {
                    // A closed channel would be ready at every wait, so it is left out from now
                    // on.
                    watch_cancels = false;
                } else if (woke.kind == Woke::Kind::EventsGone) {
                    break;
                } else if (forward_download_progress(b, *woke.event)) {
                    break;
                }
            }
            // The operation is always finished, however the loop ended. finish may hand back
            // events the loop didn't read; they are filed first, so that the fallback below
            // touches only ids without any report.
            auto finishing = sc::finish(std::move(op));
            sc::FinishedOp finished = co_await std::move(finishing);
            for (const auto& e : finished.events)
                (void)forward_download_progress(b, e);
            const sc::OpEnd end = sc::op_end(finished);
            // Ids without a report share the operation's fate. Done without naming the item,
            // NoAnswer, or an unexpected end leads to a retry; a cancelled operation or any other
            // error code is final. This is narrower than retryable, which judges failures reported
            // for one item.
            for (auto id : ids) {
                if (b.settled_in_run(id))
                    continue;
                std::visit(
                    [&](const auto& x) {
                        using E = std::decay_t<decltype(x)>;
                        if constexpr (std::is_same_v<E, sc::end::Done>) {
                            b.set_retry(id, Retry{std::nullopt, "Steam didn't report this item",
                                                  finished.exit});
                        } else if constexpr (std::is_same_v<E, sc::end::Cancelled>) {
                            b.record(id, download_outcome::Cancelled{
                                             steam_op::CancelOutcome::Cancelled});
                        } else if constexpr (std::is_same_v<E, sc::end::Failed>) {
                            if (x.code == ErrorCode::NoAnswer)
                                b.set_retry(id, Retry{x.code, x.message, finished.exit});
                            else
                                b.record(id, download_outcome::Failed{x.code, x.message, false,
                                                                      finished.exit});
                        } else {
                            b.set_retry(id, Retry{std::nullopt,
                                                  "the Steam operation ended unexpectedly",
                                                  finished.exit});
                        }
                    },
                    end);
            }
        }

        // With attempts = 3, failures of runs 1 and 2 are queued again and those of run 3 become
        // Failed. A batch cancel also makes the round final, and a parked item then keeps its
        // failure as the reason rather than turning into Cancelled.
        const bool final_round = attempt == last || j.cancel.is_cancelled();
        std::vector<steam_op::DownloadItem> next;
        for (const auto& item : pending) {
            const auto r = b.retry.find(item.id);
            // No retry entry means that the item already has its outcome.
            if (r == b.retry.end())
                continue;
            if (final_round) {
                auto failure = r->second;
                b.record(item.id, download_outcome::Failed{failure.code, failure.message, false,
                                                           failure.exit});
                continue;
            }
            download_log()->info("download failed ({}); retrying id={} attempt={}",
                                 r->second.message, item.id, attempt);
            next.push_back(item);
        }
        pending = std::move(next);
    }
    // Filled only when the rounds stopped on a batch cancel. An item that was waiting for its next
    // run ends as Cancelled here, and its earlier failure is dropped.
    for (const auto& item : pending)
        if (!b.outcomes.count(item.id))
            b.record(item.id, download_outcome::Cancelled{steam_op::CancelOutcome::Cancelled});
    // Items the batch never got to (it was cancelled before their run).
    for (const auto& item : j.items)
        if (!b.outcomes.count(item.id))
            b.record(item.id, download_outcome::Cancelled{steam_op::CancelOutcome::Cancelled});

    // Goes in ascending id order, not request order, and waits for one folder after another, so
    // settle_limit applies to each folder separately. The batch's cancel is not watched here.
    for (const auto& [id, outcome] : b.outcomes) {
        if (const auto* ok = std::get_if<download_outcome::Installed>(&outcome); ok && ok->folder) {
            b.send(download_event::Settling{id});
            auto wait = settle(fs::path(*ok->folder), *j.clock, j.settle_quiet, j.settle_limit);
            auto settled = co_await std::move(wait);
            // An unsettled folder is only logged; the item stays Installed.
            if (!settled)
                download_log()->warn("the folder didn't settle: {} id={}", settled.error(), id);
        }
        // Sent for every outcome, failed and cancelled ones included, so a listener can close each
        // item.
        b.send(download_event::ItemDone{id});
    }
    co_return std::move(b.outcomes);
}

} // namespace

asio::awaitable<DownloadResult> run_mod_downloads(DownloadJob job) {
    // Racing the helper's events against cancels loses nothing only on a
    // strand of its own.
    auto body = run_batch(std::move(job));
    auto running = rt::on_own_strand(std::move(body));
    auto result = co_await std::move(running);
    co_return result;
}

// Walks the tree with a stack of folders still to read instead of recursion. The first error ends
// the walk, so a partial answer is never returned as the newest time.
Result<std::optional<timespec>, std::error_code> newest_change_time(const fs::path& folder) {
    std::optional<timespec> newest;
    auto consider = [&](const timespec& t) {
        if (!newest || t.tv_sec > newest->tv_sec ||
            (t.tv_sec == newest->tv_sec && t.tv_nsec > newest->tv_nsec))
            newest = t;
    };
    std::vector<fs::path> stack{folder};
    while (!stack.empty()) {
        const fs::path dir = std::move(stack.back());
        stack.pop_back();
        std::error_code ec;
        fs::directory_iterator it(dir, ec);
        if (ec)
            return err(ec);
        for (; it != fs::directory_iterator(); it.increment(ec)) {
            if (ec)
                return err(ec);
            struct stat st {};
            if (::lstat(it->path().c_str(), &st) != 0)
                return err(std::error_code(errno, std::generic_category()));
            // A link gives neither its time nor its target's, so links that point back up can't
            // make the walk endless.
            if (S_ISLNK(st.st_mode))
                continue;
            // Nanoseconds outside a single second would break the comparison in consider, which
            // relies on them only when the seconds are equal.
            if (st.st_mtim.tv_nsec < 0 || st.st_mtim.tv_nsec > 999'999'999)
                return err(std::make_error_code(std::errc::value_too_large));
            consider(st.st_mtim);
            if (S_ISDIR(st.st_mode))
                stack.push_back(it->path());
        }
        // A failed increment turns the iterator into the end one, so the loop stops with the error
        // still in ec.
        if (ec)
            return err(ec);
    }
    return newest;
}

// Entries of 100 bytes, finished, and 300 bytes with 50 done give 150 of 400, so 15000 / 400 = 37;
// fractions are cut off.
std::uint64_t download_batch_percent(const std::vector<DownloadEntry>& entries) {
    constexpr auto max = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t total = 0;
    std::uint64_t done = 0;
    // Stops at the largest value instead of wrapping; comparing with max - to keeps the test
    // itself from overflowing.
    auto add = [](std::uint64_t& to, std::uint64_t n) { to = n > max - to ? max : to + n; };
    for (const auto& e : entries) {
        // An entry of unknown size is left out of both sides: its bytes
        // counted against the others' totals would pass 100%.
        if (!e.total)
            continue;
        add(total, *e.total);
        // A finished entry counts in full, even if its last progress report fell short of the
        // total.
        add(done, e.finished ? *e.total : e.done);
    }
    // Covers an empty list, no known sizes and totals of 0, and keeps the division below valid.
    if (total == 0)
        return 0;
    const std::uint64_t scaled = done > max / 100 ? max : done * 100;
    // Capped because done may exceed an entry's total.
    return std::min<std::uint64_t>(scaled / total, 100);
}

} // namespace tarnik::mods
