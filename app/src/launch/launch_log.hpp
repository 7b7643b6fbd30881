#pragma once
// The launch service's logger (tarnik::launch), shared by its service, its
// launch tasks and its mod fix tasks.

#include <spdlog/logger.h>

#include <memory>

namespace tarnik::app {

const std::shared_ptr<spdlog::logger>& launch_logger();

} // namespace tarnik::app
