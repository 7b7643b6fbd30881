#pragma once
// The list service's logger (tarnik::list), apart from the list's state so
// that what logs under it (the launch's side of a launch, too) needn't see
// that state.

#include <spdlog/logger.h>

#include <memory>

namespace tarnik::app {

const std::shared_ptr<spdlog::logger>& list_logger();

} // namespace tarnik::app
