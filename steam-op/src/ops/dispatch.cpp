/*
 * Hands a request to the function that runs its kind of operation, and gives operations without
 * controls of their own a shared check for cancellation.
 */
#include "steam-op/src/ops/dispatch.hpp"
#include "rt/src/overloaded.hpp"

#include "steam-op/src/log_line.hpp"
#include "steam-op/src/ops/operations.hpp"

namespace tarnik::steam_op {

OpOutcome run_operation(OpContext& ctx, const Request& request) {
    // There is no catch-all handler, so a request type added to the variant without a line here
    // fails to compile.
    return std::visit(rt::Overloaded{
                          [&](const req::Download& r) { return run_download(ctx, r.items); },
                          [&](const req::Unsubscribe& r) { return run_unsubscribe(ctx, r.items); },
                          [&](const req::State& r) { return run_state(ctx, r.items); },
                          [&](const req::Dlc& r) { return run_dlc(ctx, r.apps); },
                          [&](const req::Appdir& r) { return run_appdir(ctx, r.app); },
                          [&](const req::Authticket& r) { return run_authticket(ctx, r.identity); },
                      },
                      request);
}

bool cancel_requested(OpContext& ctx) {
    // An ignored control doesn't end the loop, so a Cancel queued behind it is still found in the
    // same call. Closed counts as a cancel, and an empty queue gives false.
    while (auto c = ctx.controls.poll_control()) {
        switch (c->kind) {
        case Control::Kind::Cancel:
        case Control::Kind::Closed:
            return true;
        case Control::Kind::CancelItem:
            log_line("ignored a cancel of item " + std::to_string(c->id) +
                     ": only a download cancels one item");
            break;
        case Control::Kind::Done:
            log_line("ignored done: only authticket waits for it");
            break;
        }
    }
    return false;
}

} // namespace tarnik::steam_op
