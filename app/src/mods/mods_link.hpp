#pragma once
// The mods service as the server list reads it: reloading the servers'
// mod lists, counting a server's mods to download, following the published
// state and the installed mods for the load order.

#include "app/src/services/shared_services.hpp"
#include "mods/src/service.hpp"

#include <memory>

namespace tarnik::app {

class ServiceModsLink final : public ModsLink, public InstalledModsSource {
public:
    explicit ServiceModsLink(std::shared_ptr<mods::ModsService> svc);

    boost::asio::awaitable<Result<void, std::string>> reload_mod_lists() override;
    boost::asio::awaitable<std::optional<std::size_t>>
    count_to_download(std::vector<db::ServerMod> mods, std::vector<std::string> key_names) override;
    std::optional<std::int64_t> state_mark() override;
    // One reader at a time: the list's watcher.
    boost::asio::awaitable<bool> state_replaced() override;
    std::vector<InstalledModInfo> installed_mods() override;
    std::shared_ptr<mods::ModsService> mods_service() override { return svc_; }

    const std::shared_ptr<mods::ModsService>& service() const { return svc_; }

private:
    std::shared_ptr<mods::ModsService> svc_;
    rt::WatchReceiver<mods::SnapshotPtr> changes_;
};

} // namespace tarnik::app
