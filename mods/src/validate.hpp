#pragma once
// The Mods screen's checks of installed mods: validating mods against the
// sizes Steam's manifest recorded (a damaged mod's folder goes, so that
// Steam brings a complete copy), and gathering what the uninstall panel
// shows of the mods to uninstall.

#include "mods/src/service.hpp"
#include "mods/src/task_results.hpp"

#include <boost/asio/awaitable.hpp>

#include <optional>
#include <vector>

namespace tarnik::mods {

// Reports ValidateFinished. A mod whose size can't be judged (no manifest
// size, or a folder that can't be measured) is listed damaged but kept.
boost::asio::awaitable<void> validate_mods(std::vector<std::uint64_t> ids,
                                           std::shared_ptr<ModsService> svc, TaskResultSink report);

// Reports UninstallListed: the ids given, or every unused mod.
boost::asio::awaitable<void> list_mods_for_uninstall(std::vector<std::uint64_t> ids,
                                                     bool unused_only,
                                                     std::optional<std::int64_t> account,
                                                     std::shared_ptr<ModsService> svc,
                                                     TaskResultSink report);

} // namespace tarnik::mods
