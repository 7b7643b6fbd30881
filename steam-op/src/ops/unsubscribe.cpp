/*
 * Sends the unsubscribe requests together, then polls Steam until each has been answered or the
 * shared time limit has passed. Each item ends in one event, an item or an item_failed, written in
 * the order the answers are noticed. A cancel or a closed output ends the loop early.
 */
#include "steam-op/src/log_line.hpp"
#include "steam-op/src/ops/dispatch.hpp"
#include "steam-op/src/ops/item_event.hpp"
#include "steam-op/src/ops/operations.hpp"

namespace tarnik::steam_op {

namespace {
constexpr std::uint64_t answer_limit_s = 30;
}

OpOutcome run_unsubscribe(OpContext& ctx, const std::vector<std::uint64_t>& items) {
    std::uint64_t start = ctx.clock.clock_now();
    // Request order is kept: an item's slot holds its request number while
    // it waits for Steam's answer.
    std::vector<std::optional<std::uint64_t>> pending;
    pending.reserve(items.size());
    // Sending everything before waiting lets one 30 s limit, counted from `start`, cover the whole
    // list.
    for (std::uint64_t id : items)
        pending.emplace_back(ctx.steam.unsubscribe_item(id));
    std::size_t left = items.size();
    while (left > 0) {
        if (cancel_requested(ctx)) {
            log_line("cancelled with " + std::to_string(left) +
                     " unsubscribe(s) unanswered; Steam may still act on them");
            return outcome::Cancelled{};
        }
        ctx.clock.clock_sleep(poll_interval_ms);
        ctx.steam.run_callbacks();
        // Division rounds down: 29,999 ms counts as 29 s and still waits, 30,000 ms gives up.
        std::uint64_t whole_s = (ctx.clock.clock_now() - start) / 1000;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!pending[i])
                continue;
            std::uint64_t id = items[i];
            // Looked up before the limit is tested, so an answer arriving in the last round still
            // counts.
            auto answer = ctx.steam.take_call_result(*pending[i]);
            Event e;
            if (!answer) {
                if (whole_s < answer_limit_s)
                    continue;
                e = ev::ItemFailed{id, ErrorCode::NoAnswer,
                                   "Steam didn't answer the unsubscribe within 30 s"};
            } else if (answer->ok()) {
                e = build_item_event(ctx.steam, id, false);
            } else {
                e = ev::ItemFailed{id, ErrorCode::Refused,
                                   "Steam refused the unsubscribe: " + answer->error()};
            }
            // Emptying the slot keeps later rounds from reporting this item again, and `left` must
            // fall with it or the loop would not end.
            pending[i].reset();
            --left;
            if (ctx.sink.write_event(e))
                return outcome::StdoutClosed{};
        }
    }
    return outcome::Done{};
}

} // namespace tarnik::steam_op
