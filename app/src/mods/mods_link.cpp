/*
 * Adapts the mods service to the interfaces the server list uses. Queries read the service's
 * current snapshot, while reloads and status questions are awaited on the service itself. A
 * watcher awaits state_replaced, then reads the new state through the other methods.
 */
#include "app/src/mods/mods_link.hpp"

#include "mods/src/download_list.hpp"
#include "mods/src/service.hpp"
#include "ui/bridge/enums/mods_enums.hpp"

#include <limits>

namespace tarnik::app {

namespace asio = boost::asio;

// The subscription goes through svc_, not svc, which is already moved from. This relies on svc_
// being declared before changes_.
ServiceModsLink::ServiceModsLink(std::shared_ptr<mods::ModsService> svc)
    : svc_(std::move(svc)), changes_(svc_->subscribe()) {}

asio::awaitable<Result<void, std::string>> ServiceModsLink::reload_mod_lists() {
    auto reloading = mods::reload_mod_lists(*svc_);
    auto r = co_await std::move(reloading);
    if (!r)
        co_return err(r.error().display());
    co_return Result<void, std::string>{};
}

// None means the count isn't known yet, unlike 0, which means nothing is left to download.
asio::awaitable<std::optional<std::size_t>>
ServiceModsLink::count_to_download(std::vector<db::ServerMod> mods,
                                   std::vector<std::string> key_names) {
    // Before the first reading every mod would look missing.
    if (!svc_->snapshot()->installed_read)
        co_return std::nullopt;
    std::optional<std::vector<mods::ServerNeed>> needs = mods::server_needs_from_store(mods);
    auto asking = mods::mods_status_of(*svc_, std::move(needs), std::move(key_names));
    auto states = co_await std::move(asking);
    co_return mods::ids_to_download(states).size();
}

// The publish number serves as the mark, capped at the signed maximum so that a huge one can't
// turn negative.
std::optional<std::int64_t> ServiceModsLink::state_mark() {
    const auto publish = svc_->snapshot()->publish;
    return static_cast<std::int64_t>(
        std::min<std::uint64_t>(publish, std::numeric_limits<std::int64_t>::max()));
}

asio::awaitable<bool> ServiceModsLink::state_replaced() {
    const bool open = co_await changes_.changed();
    co_return open;
}

std::vector<InstalledModInfo> ServiceModsLink::installed_mods() {
    // Held for the whole loop, so the rows all come from one state even if a new one is published
    // meanwhile.
    const auto snap = svc_->snapshot();
    std::vector<InstalledModInfo> out;
    for (const auto& row : snap->rows) {
        if (!row->installed)
            continue;
        InstalledModInfo info;
        info.workshop_id = row->workshop_id;
        // A name that is only the id is no title: the server's name is better.
        if (row->name != std::to_string(row->workshop_id))
            info.title = row->name;
        // Cast by number, so the two enums must keep matching values; a status added to one needs
        // the same place in the other.
        info.state = static_cast<ui::ModStatus>(row->status);
        info.size = row->installed_size;
        out.push_back(std::move(info));
    }
    return out;
}

} // namespace tarnik::app
