/*
 * Obtains a Steam auth ticket, sends it to the client as hex and keeps it valid until the client
 * has finished with it. The first wait polls Steam for the ticket; the second polls the controls
 * while still running Steam's callbacks. Both waits come back to run_authticket, whose single exit
 * cancels the ticket.
 */
#include "steam-op/src/log_line.hpp"
#include "steam-op/src/ops/dispatch.hpp"
#include "steam-op/src/ops/operations.hpp"

namespace tarnik::steam_op {

namespace {

constexpr std::uint64_t ticket_limit_s = 30;
// How long the ticket stays valid without a word from the client.
constexpr std::uint64_t done_limit_s = 60;

// Two lowercase digits for each byte, high half first: 0x3f becomes "3f".
std::string hex(const std::vector<std::uint8_t>& bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Waits for the ticket; the ticket, or how the operation ends without one.
std::variant<std::vector<std::uint8_t>, OpOutcome> wait_for_ticket(OpContext& ctx,
                                                                   std::uint64_t start) {
    // A cancel that is already queued ends the operation before the first sleep.
    if (cancel_requested(ctx))
        return OpOutcome(outcome::Cancelled{});
    for (;;) {
        ctx.clock.clock_sleep(poll_interval_ms);
        ctx.steam.run_callbacks();
        auto ticket = ctx.steam.take_auth_ticket();
        // The ticket is looked for before the limit and the controls, so one that arrives in the
        // last pass is still used. A cancel queued in that same pass is left for wait_for_client
        // to find.
        if (!ticket) {
            // The division drops the fraction: 29,999 ms counts as 29 s and waits on, 30,000 ms
            // ends the wait.
            if ((ctx.clock.clock_now() - start) / 1000 >= ticket_limit_s)
                return OpOutcome(outcome::Failed{ErrorCode::NoAnswer,
                                                 "Steam didn't send the auth ticket within 30 s"});
            if (cancel_requested(ctx))
                return OpOutcome(outcome::Cancelled{});
            continue;
        }
        if (!ticket->ok())
            return OpOutcome(outcome::Failed{ErrorCode::Refused,
                                             "Steam refused the auth ticket: " + ticket->error()});
        return std::move(ticket->value());
    }
}

// The ticket is out: it stays valid until the client is done with it.
OpOutcome wait_for_client(OpContext& ctx) {
    // The limit runs from here and isn't restarted by an ignored item cancel.
    std::uint64_t sent = ctx.clock.clock_now();
    for (;;) {
        auto c = ctx.controls.poll_control();
        // Queued controls are taken one after another without a sleep; the time limit is looked at
        // only when none is left.
        if (!c) {
            if ((ctx.clock.clock_now() - sent) / 1000 >= done_limit_s) {
                log_line("no done within 60 s of the ticket; ending");
                return outcome::Done{};
            }
            ctx.clock.clock_sleep(poll_interval_ms);
            ctx.steam.run_callbacks();
            continue;
        }
        switch (c->kind) {
        case Control::Kind::Done:
        case Control::Kind::Closed:
            return outcome::Done{};
        case Control::Kind::Cancel:
            return outcome::Cancelled{};
        case Control::Kind::CancelItem:
            log_line("ignored a cancel of item " + std::to_string(c->id) + " during authticket");
            break;
        }
    }
}

} // namespace

// The helpers return their outcome instead of ending the operation themselves, so timeout,
// refusal, cancel and a failed write all reach the cancel_auth_ticket call at the end.
OpOutcome run_authticket(OpContext& ctx, const std::string& identity) {
    ctx.steam.request_auth_ticket(identity);
    std::uint64_t start = ctx.clock.clock_now();
    auto got = wait_for_ticket(ctx, start);
    OpOutcome result;
    if (auto* ended = std::get_if<OpOutcome>(&got)) {
        result = std::move(*ended);
    } else {
        auto& bytes = std::get<std::vector<std::uint8_t>>(got);
        if (ctx.sink.write_event(ev::Ticket{hex(bytes)})) {
            result = outcome::StdoutClosed{};
        } else {
            log_line("sent an auth ticket of " + std::to_string(bytes.size()) + " bytes");
            result = wait_for_client(ctx);
        }
    }
    // In every case the ticket stops being valid at Steam now.
    ctx.steam.cancel_auth_ticket();
    return result;
}

} // namespace tarnik::steam_op
