#pragma once
// Uninstalling Workshop mods: Steam is asked through the helper to end the
// subscriptions, is given a while to remove the files itself, and only what
// it left of mods it really unsubscribed is deleted here. The mods are then
// marked uninstalled, the installed mods read again and dead "!Workshop"
// links removed.

#include "mods/src/service.hpp"
#include "mods/src/task_results.hpp"

#include <boost/asio/awaitable.hpp>

#include <filesystem>
#include <optional>
#include <vector>

namespace tarnik::mods {

// Reports UninstallFinished with one outcome per id.
boost::asio::awaitable<void>
uninstall_mods_via_helper(std::vector<std::uint64_t> ids,
                          std::optional<std::filesystem::path> dayz_folder,
                          std::shared_ptr<ModsService> svc, TaskResultSink report);

} // namespace tarnik::mods
