#pragma once
// Runs the one operation a request asks for.

#include "steam-op/src/ops/context.hpp"
#include "steam-op/src/protocol.hpp"

namespace tarnik::steam_op {

OpOutcome run_operation(OpContext& ctx, const Request& request);

// Takes every pending control without waiting: true at the first Cancel or
// Closed (later controls stay queued). Controls that only a download or
// authticket takes are logged and dropped.
bool cancel_requested(OpContext& ctx);

} // namespace tarnik::steam_op
