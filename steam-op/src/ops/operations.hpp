#pragma once
// The six operations; `run_operation` picks one.

#include "steam-op/src/ops/context.hpp"
#include "steam-op/src/protocol.hpp"

#include <vector>

namespace tarnik::steam_op {

// Returns Done, Cancelled (after a full cancel) or StdoutClosed; per-item
// failures are "item_failed" events.
OpOutcome run_download(OpContext& ctx, const std::vector<DownloadItem>& items);
OpOutcome run_unsubscribe(OpContext& ctx, const std::vector<std::uint64_t>& items);
OpOutcome run_state(OpContext& ctx, const std::vector<std::uint64_t>& items);
OpOutcome run_dlc(OpContext& ctx, const std::vector<std::uint32_t>& apps);
OpOutcome run_appdir(OpContext& ctx, std::uint32_t app);
OpOutcome run_authticket(OpContext& ctx, const std::string& identity);

} // namespace tarnik::steam_op
