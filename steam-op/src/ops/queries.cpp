// state, dlc and appdir: answers Steam has at once, without waiting.

#include "steam-op/src/ops/dispatch.hpp"
#include "steam-op/src/ops/item_event.hpp"
#include "steam-op/src/ops/operations.hpp"

#include <algorithm>

namespace tarnik::steam_op {

OpOutcome run_state(OpContext& ctx, const std::vector<std::uint64_t>& items) {
    auto subscribed = ctx.steam.subscribed_items();
    // The binary search below needs sorted ids; on unsorted input it could miss a subscribed item.
    std::sort(subscribed.begin(), subscribed.end());
    for (std::uint64_t id : items) {
        // Checked before each item, so a cancel keeps the item events already written and leaves
        // out the rest.
        if (cancel_requested(ctx))
            return outcome::Cancelled{};
        bool is_subscribed = std::binary_search(subscribed.begin(), subscribed.end(), id);
        if (ctx.sink.write_event(build_item_event(ctx.steam, id, is_subscribed)))
            return outcome::StdoutClosed{};
    }
    return outcome::Done{};
}

OpOutcome run_dlc(OpContext& ctx, const std::vector<std::uint32_t>& apps) {
    // The answers for the whole list go out in one event, so a single check before asking Steam is
    // enough.
    if (cancel_requested(ctx))
        return outcome::Cancelled{};
    if (ctx.sink.write_event(ev::Dlc{dlc_infos(ctx.steam, apps)}))
        return outcome::StdoutClosed{};
    return outcome::Done{};
}

OpOutcome run_appdir(OpContext& ctx, std::uint32_t app) {
    if (cancel_requested(ctx))
        return outcome::Cancelled{};
    // An empty folder from Steam still produces the event and Done, not a failure.
    if (ctx.sink.write_event(ev::Appdir{ctx.steam.app_install_dir(app)}))
        return outcome::StdoutClosed{};
    return outcome::Done{};
}

} // namespace tarnik::steam_op
