#pragma once
// The "item" event and its state words, shared by download, unsubscribe and
// state.

#include "steam-op/src/protocol.hpp"
#include "steam-op/src/steam_calls.hpp"

#include <vector>

namespace tarnik::steam_op {

// "subscribed" first when `subscribed`, then one word per flag that is set;
// Steam's own subscribed flag is not looked at.
std::vector<ItemStateWord> state_words(std::uint32_t flags, bool subscribed);

ev::Item build_item_event(SteamCalls& steam, std::uint64_t id, bool subscribed);

std::vector<DlcInfo> dlc_infos(SteamCalls& steam, const std::vector<std::uint32_t>& apps);

} // namespace tarnik::steam_op
