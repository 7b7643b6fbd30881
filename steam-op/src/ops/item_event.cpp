/*
 * Turns Steam's answers about Workshop items and DLC into the records that go out as events,
 * asking Steam afresh on each call and keeping no state.
 */
#include "steam-op/src/ops/item_event.hpp"

namespace tarnik::steam_op {

std::vector<ItemStateWord> state_words(std::uint32_t flags, bool subscribed) {
    std::vector<ItemStateWord> words;
    if (subscribed)
        words.push_back(ItemStateWord::Subscribed);
    // The table's order is the order of the words in the event: installed plus needing an update
    // gives Installed, then NeedsUpdate. A flag without a row here is dropped silently.
    constexpr std::pair<std::uint32_t, ItemStateWord> table[] = {
        {item_legacy, ItemStateWord::Legacy},
        {item_installed, ItemStateWord::Installed},
        {item_needs_update, ItemStateWord::NeedsUpdate},
        {item_downloading, ItemStateWord::Downloading},
        {item_download_pending, ItemStateWord::DownloadPending},
    };
    for (auto [flag, word] : table)
        if (flags & flag)
            words.push_back(word);
    return words;
}

ev::Item build_item_event(SteamCalls& steam, std::uint64_t id, bool subscribed) {
    // Without install information, folder, size and installed stay empty, while the state words
    // are still filled in from the flags.
    auto install = steam.item_install_info(id);
    std::uint32_t flags = steam.item_state(id);
    ev::Item item;
    item.id = id;
    item.state = state_words(flags, subscribed);
    if (install) {
        item.folder = install->folder;
        item.size = install->size;
        item.installed = install->time;
    }
    return item;
}

std::vector<DlcInfo> dlc_infos(SteamCalls& steam, const std::vector<std::uint32_t>& apps) {
    std::vector<DlcInfo> out;
    out.reserve(apps.size());
    for (std::uint32_t app : apps) {
        DlcInfo info;
        info.app = app;
        info.owned = steam.is_subscribed_app(app);
        info.installed = steam.is_dlc_installed(app);
        out.push_back(info);
    }
    return out;
}

} // namespace tarnik::steam_op
